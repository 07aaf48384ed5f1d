// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include "core/Hc11Board.h"
#include "program/HexField.h"
#include "program/InputFile.h"
#include "program/LoadProblem.h"
#include "program/TextPieces.h"

#include <cstdio>

namespace {

constexpr int kPieceLength = 255;                   // a longer line is read in pieces
constexpr size_t kLongestRecord = 2 + 2 * 255 + 2;  // "S1", count FF's bytes, checksum

// The byte at text[pos], text[pos + 1], or -1 when either is not a hex digit
// or lies beyond the end of the piece.
int HexByte(const char* text, size_t length, size_t pos) {
    if (pos + 2 > length) return -1;
    const int hi = HexField::HexDigit(text[pos]), lo = HexField::HexDigit(text[pos + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

void Report(CProblemLimit& problems, int line, std::string message) {
    problems.Add(line, std::move(message));
}

// One piece that starts with "S1". Returns false when it made the result false.
bool LoadRecord(const std::function<void(uint16_t, uint8_t)>& put, const char* text, size_t length,
                int line, CProblemLimit& problems) {
    const int count = HexByte(text, length, 2);
    if (count < 0) {
        Report(problems, line, "count is not hexadecimal (record not loaded)");
        return false;
    }
    if (count < 3) {
        Report(problems, line, "count too small for an address and a checksum (record not loaded)");
        return false;
    }
    const size_t checksumPos = 2 + 2 * size_t(count);
    if (checksumPos + 2 > length) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "count 0x%02X needs a line of %zu characters, the line has %zu (record not "
                      "loaded)",
                      unsigned(count), checksumPos + 2, length);
        Report(problems, line, text);
        return false;
    }
    const int addrHi = HexByte(text, length, 4), addrLo = HexByte(text, length, 6);
    if (addrHi < 0 || addrLo < 0) {
        Report(problems, line, "address is not hexadecimal (record not loaded)");
        return false;
    }
    unsigned sum = unsigned(count + addrHi + addrLo);
    uint8_t data[255];
    const int dataCount = count - 3;
    for (int i = 0; i < dataCount; ++i) {
        const int b = HexByte(text, length, 8 + 2 * size_t(i));
        if (b < 0) {
            Report(problems, line, "data byte is not hexadecimal (record not loaded)");
            return false;
        }
        data[i] = uint8_t(b);
        sum += unsigned(b);
    }
    const int checksum = HexByte(text, length, checksumPos);
    if (checksum < 0) {
        Report(problems, line, "checksum is not hexadecimal (record not loaded)");
        return false;
    }
    const uint16_t address = uint16_t(addrHi << 8 | addrLo);
    for (int i = 0; i < dataCount; ++i)
        put(uint16_t(address + i), data[i]);
    if ((~sum & 0xFF) != unsigned(checksum)) {
        Report(problems, line, "checksum mismatch (record loaded)");
        return false;
    }
    return true;
}

}  // namespace

bool CHc11Board::LoadS19File(const std::string& path, std::vector<S19Problem>* problems) {
    std::string text, error;
    if (!InputFile::Read(path, text, error)) {
        CProblemLimit limit(problems);
        Report(limit, 0, error.rfind("cannot open", 0) == 0 ? "cannot open file" : error);
        return false;
    }
    return LoadS19Text(text, problems);
}

bool CHc11Board::LoadS19Text(std::string_view text, std::vector<S19Problem>* problems) {
    return ReadS19Text(
        text, [this](uint16_t a, uint8_t v) { LoadByte(a, v); }, problems);
}

bool CHc11Board::ReadS19Text(std::string_view text,
                             const std::function<void(uint16_t, uint8_t)>& put,
                             std::vector<S19Problem>* list) {
    CProblemLimit problems(list);
    bool result = true;
    bool anyRecord = false;
    CTextPieces pieces(text, kPieceLength);
    std::string_view piece;
    int line = 0;
    while (pieces.Next(piece, line)) {
        if (piece.size() >= 2 && piece[0] == 'S' && piece[1] == '1') {
            // A record is read whole however long its count makes it (count
            // FF: 514 characters), not in the pieces of a line read.
            pieces.Extend(piece, kLongestRecord);
            anyRecord = true;
            result = LoadRecord(put, piece.data(), piece.size(), line, problems) && result;
        }
    }
    if (!anyRecord) {
        Report(problems, 0, "no S1 data records");
        return false;
    }
    return result;
}
