// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// Splits text into lines, and a line longer than `maxPiece` characters into
// pieces of at most that many, the way a fixed-size line read would bring
// them in. A line feed, a carriage return and the pair CR LF each end a line;
// every other byte, NUL included, is part of its line. A line of exactly
// `maxPiece` characters is one piece, and the text after the last line end
// is a last line.
class CTextPieces {
public:
    CTextPieces(std::string_view text_, size_t maxPiece_) : text(text_), maxPiece(maxPiece_) {}

    // The next piece and the 1-based number of its line; false at the end.
    bool Next(std::string_view& piece, int& line) {
        if (pos >= text.size()) return false;
        size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        line = lineNumber;
        if (end - pos > maxPiece) {
            piece = text.substr(pos, maxPiece);
            pos += maxPiece;
            return true;
        }
        piece = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size()) {
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            ++pos;
        }
        ++lineNumber;
        return true;
    }

    // Lengthens the piece Next just gave to at most `length` characters of
    // its line (a piece cut at maxPiece goes on into the line's next
    // pieces, which are then not given).
    void Extend(std::string_view& piece, size_t length) {
        if (piece.size() != maxPiece || piece.size() >= length) return;
        const size_t start = size_t(piece.data() - text.data());
        size_t end = start + piece.size();
        if (end >= text.size() || text[end] == '\n' || text[end] == '\r') return;  // whole line
        while (end < text.size() && end - start < length && text[end] != '\n' && text[end] != '\r')
            ++end;
        piece = text.substr(start, end - start);
        pos = end;
        if (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r')) {
            if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            ++pos;
            ++lineNumber;
        }
    }

private:
    std::string_view text;
    size_t maxPiece;
    size_t pos = 0;
    int lineNumber = 1;
};
