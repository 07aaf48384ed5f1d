#include "core/LoadFlow.h"

#include <cctype>

namespace LoadFlow {

bool HasS19Ending(const std::string& path) {
    if (path.size() < 3) return false;
    const std::string tail = path.substr(path.size() - 3);
    return tail == "s19" || tail == "S19";
}

std::optional<uint16_t> ParseHex16(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        i += 2;
    unsigned long value = 0;
    bool any = false;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = text[i];
        const unsigned d = unsigned(std::isdigit(static_cast<unsigned char>(c))
                                        ? c - '0'
                                        : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        if (value <= 0xFFFFF) value = value * 16 + d;  // saturates well above 0xFFFF
        any = true;
    }
    if (!any) return std::nullopt;
    if (negative && value != 0) return std::nullopt;
    if (value > 0xFFFF) return std::nullopt;
    return uint16_t(value);
}

uint16_t StartAddressFromText(const std::string& text) {
    return ParseHex16(text).value_or(0);
}

bool Load(CHc11Board& board, int boardMode, uint16_t startAddress, const std::string& path,
          std::vector<S19Problem>* problems) {
    board.SetBoardMode(boardMode);
    board.SetStartAddress(startAddress);
    board.cpu.Reset();
    return board.LoadS19File(path, problems);
}

void InitialSetup(CHc11Board& board) {
    board.SetBoardMode(1);
    board.SetStartAddress(0x0000);
    board.cpu.Reset();
}

}  // namespace LoadFlow
