// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/BoardDescription.h"

// Board files: TOML that names a board's chip, mode, CONFIG, start address,
// memory, pseudo-vectors and devices. For example:
//
//   name = "Test board"
//   chip = "E9"            # A0 A1 A8 E0 E1 E9 E20 E2
//   mode = "expanded"      # single-chip, expanded, bootstrap, test
//   config = 0x0D          # optional; default: the variant's usual value
//   start = 0xC000         # optional; default: the reset vector
//   [[memory]]
//   kind = "ram"           # ram or rom
//   from = 0x8000
//   to = 0xFFFF
//   # image = "monitor.s19"   # rom: its contents, relative to the board file
//
// A file that is not such a board (bad TOML, an unknown key or chip,
// overlapping regions, a missing image) is refused whole with its file, line
// and column.
namespace BoardFile {

// Reads a board file (at most 1 MiB, a regular file).
bool ReadFile(const std::string& path, SBoardDescription& board, SBoardError& error);
// The same for text already in memory; `path` names it in messages and is
// where image paths are relative to ("" for the working directory).
// `checkImages` false leaves the image files unlooked-at (the fuzzer).
bool ReadText(std::string_view text, const std::string& path, SBoardDescription& board,
              SBoardError& error, bool checkImages = true);

// The three built-in boards, boardMode 1..3: "Brief Case", "Rug Warrior
// Bootstrap", "Rug Warrior Expanded".
const SBoardDescription& BuiltIn(int boardMode);
// The built-in board of that name (case-insensitively, or as the runner's
// "brief-case"), 1..3; 0 for none.
int BuiltInNumber(std::string_view name);

// Where board files are looked for, in order: $XDG_CONFIG_HOME/velmora/boards
// (~/.config when unset), then the installed data directory.
std::vector<std::string> SearchDirectories();
// The built-in boards, then every readable *.toml in the search directories
// (a name seen before is skipped). Files that fail go to `errors` when given.
std::vector<SBoardDescription> AllBoards(std::vector<SBoardError>* errors = nullptr);
// A board by name (built-in or found) or, when `what` names a file (it holds
// a '/' or ends in ".toml"), that file.
bool Resolve(const std::string& what, SBoardDescription& board, SBoardError& error);

}  // namespace BoardFile
