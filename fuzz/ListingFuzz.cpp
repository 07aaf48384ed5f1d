// SPDX-License-Identifier: GPL-3.0-or-later
// The listing reader in every dialect: the rows the code view would keep,
// the address index it builds from them, and look-ups in that index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

#include "program/TextPieces.h"
#include "ui/ListingFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // An offset from the input itself, so that sums near the 32-bit limits
    // are reached too.
    int32_t offset = 0;
    if (size >= 4)
        offset = int32_t(uint32_t(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3]);
    for (int32_t off : {0, 0x100, -0x8000, offset}) {
        for (int dialect = 0; dialect < ListingFormat::kDialectCount; ++dialect) {
            CTextPieces pieces(text, ListingFormat::kMaxRow);
            std::vector<std::string_view> rows;
            std::map<int32_t, size_t> index;
            std::string_view piece;
            int line = 0, lastLine = 0;
            while (pieces.Next(piece, line)) {
                if (piece.size() > ListingFormat::kMaxRow || line < lastLine) std::abort();
                lastLine = line;
                if (const auto address = ListingFormat::LineAddress(dialect, piece, off))
                    index[*address] = rows.size();
                rows.push_back(piece);
            }
            // Every indexed row reads back as its address.
            for (const auto& [address, row] : index) {
                if (row >= rows.size()) std::abort();
                const auto again = ListingFormat::LineAddress(dialect, rows[row], off);
                if (!again || *again != address) std::abort();
            }
            // Look-ups of the addresses a program counter could hold.
            for (uint32_t pc = 0; pc < 0x10000; pc += 0x0FFF) {
                const auto it = index.find(int32_t(pc));
                if (it != index.end() && it->second >= rows.size()) std::abort();
            }
        }
    }
    (void)ListingFormat::OffsetFromText(text);
    return 0;
}
