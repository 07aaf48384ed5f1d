// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "program/BoardDescription.h"

// Board files written: the TOML that BoardFile::ReadText reads back to the
// same board (its chip, mode, CONFIG, start, memory, pseudo-vectors and
// devices). Image paths are written as absolute paths.
namespace BoardFile {

std::string Text(const SBoardDescription& board);

// Writes Text(board) to `path` through a temporary file beside it that is
// renamed into place, so that a failed write leaves the file there as it
// was. A symbolic link is followed: the file it names is replaced. False with
// `error` ("cannot write PATH: WHY") when the file could not be written.
bool WriteFile(const std::string& path, const SBoardDescription& board, std::string& error);

}  // namespace BoardFile
