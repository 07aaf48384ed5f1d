// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// What the "Set HC11 Mode" dialog was last answered for each program file,
// kept in the settings store beside the recent files, so that reloading a
// program after reassembling it needs no retyping.
namespace ModeMemory {

struct Choice {
    int modeIndex = 0;
    QString startText;
    QString boardFile;  // the board file chosen; empty for a built-in board
};

// The last answer for the file (by absolute path), if any.
std::optional<Choice> Recall(const QString& path);
// Remembers the answer for the file; the oldest of many files are forgotten.
void Remember(const QString& path, const Choice& choice);

// The address of the file's S9 record, where the program says it starts:
// nothing when the file has no readable S9 record or it gives 0x0000.
std::optional<uint16_t> EntryPoint(const QString& path);

}  // namespace ModeMemory
