// SPDX-License-Identifier: GPL-3.0-or-later
// Every hexadecimal and number field parser: the start address of the load
// flow, the formatted-input fields of the windows, typed addresses with
// symbols and the listing offset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/LoadFlow.h"
#include "program/SymbolTable.h"
#include "ui/FormattedInput.h"
#include "ui/ListingFormat.h"

namespace {

void CheckScan(std::string_view text, std::optional<int32_t> (*scan)(std::string_view, size_t&)) {
    size_t pos = 0;
    for (int i = 0; i < 8; ++i) {
        const size_t before = pos;
        if (!scan(text, pos)) {
            if (pos != before) std::abort();  // a failed read moves nothing
            return;
        }
        if (pos <= before || pos > text.size()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string s(text);

    const auto start = LoadFlow::ParseHex16(s);
    if (LoadFlow::StartAddressFromText(s) != start.value_or(0)) std::abort();
    (void)LoadFlow::HasS19Ending(s);

    CheckScan(text, FormattedInput::ScanHex);
    CheckScan(text, FormattedInput::ScanDecimal);
    (void)FormattedInput::ReadHex(text);
    (void)FormattedInput::ReadDecimal(text);
    (void)FormattedInput::ReadBinaryDigits(text);
    char buffer[9];
    if (size && FormattedInput::EightBinaryDigits(data[0], buffer).size() != 8) std::abort();
    (void)ListingFormat::OffsetFromText(text);

    CSymbolTable symbols;
    symbols.Add("loop", 0x8000);
    symbols.Add("table", 0x0010);
    symbols.Add("end", 0xFFFF);
    // A name from the input itself, so that its own text is looked up.
    const size_t cut = text.find_first_of("+-");
    if (cut != std::string_view::npos && cut > 0)
        symbols.Add(std::string(text.substr(0, cut)), 0x1234);
    (void)ParseAddress(text, &symbols);
    (void)ParseAddress(text, nullptr);
    if (size >= 2) (void)symbols.Describe(uint16_t(data[0] << 8 | data[1]));
    return 0;
}
