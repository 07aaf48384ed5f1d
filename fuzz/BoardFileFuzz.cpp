// SPDX-License-Identifier: GPL-3.0-or-later
// The board-file reader: any text is a board or an error with its place; a
// board it accepts is written out again and reads back as the same board, and
// is applied to a machine, which then runs a little.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/Hc11Board.h"
#include "periph/ChipVariants.h"
#include "program/BoardFile.h"
#include "program/BoardFileWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SBoardDescription board;
    SBoardError error;
    if (!BoardFile::ReadText(text, "fuzz.toml", board, error, false)) {
        if (error.message.empty() || error.line < 0 || error.column < 0) std::abort();
        return 0;
    }
    if (board.name.empty() || !ChipVariants::Find(board.chip) || board.mode < 0 || board.mode > 3)
        std::abort();
    for (size_t i = 0; i < board.memory.size(); ++i) {
        const SBoardMemory& m = board.memory[i];
        if (m.from > m.to) std::abort();
        for (size_t j = 0; j < i; ++j)
            if (m.from <= board.memory[j].to && board.memory[j].from <= m.to) std::abort();
    }
    // Written and read again: the same board, written the same.
    const std::string written = BoardFile::Text(board);
    SBoardDescription back;
    if (!BoardFile::ReadText(written, "fuzz.toml", back, error, false)) std::abort();
    if (BoardFile::Text(back) != written) std::abort();
    // Image paths name files of this machine: left out.
    board.romImage.clear();
    for (SBoardMemory& m : board.memory)
        m.image.clear();
    CHc11Board machine;
    machine.ApplyBoard(board);
    machine.SetStartAddress(board.start.value_or(0));
    machine.cpu.Reset();
    for (int i = 0; i < 200; ++i)
        machine.cpu.Step();
    // Back to a built-in board: nothing of the last one stays in the map.
    machine.SetBoardMode(1);
    machine.cpu.Reset();
    return 0;
}
