// SPDX-License-Identifier: GPL-3.0-or-later
// The S-record loader on every board, then a short run of what it loaded: a
// record may write the register block, move RAM or plant a STOP anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int boardMode = 1; boardMode <= 3; ++boardMode) {
        CHc11Board board;
        LoadFlow::InitialSetup(board);
        board.SetBoardMode(boardMode);
        board.SetStartAddress(0x8000);
        board.cpu.Reset();
        std::vector<S19Problem> problems;
        const bool ok = board.LoadS19Text(text, &problems);
        // A failed load always says why; a clean one says nothing.
        if (ok != problems.empty()) std::abort();
        for (const S19Problem& p : problems)
            if (p.line < 0 || p.message.empty()) std::abort();
        for (int i = 0; i < 2000; ++i)
            board.cpu.Step();
    }
    return 0;
}
