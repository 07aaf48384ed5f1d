// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Options.h"

class CHc11Cpu;
class CLineTable;
class CSymbolTable;

// Addresses on the command line that name a symbol: `--break done`,
// `--mem table:table+F`. They are read when the options are, and looked up in
// the program's symbol table once it has been loaded.
namespace SymbolArgs {

// Whether the text has the shape of a symbol with an optional hexadecimal
// offset: a name of letters, digits, '_', '.' and '$' not starting with a
// digit, then optionally '+' or '-' and hexadecimal digits ("$" or "0x" in
// front allowed).
bool IsSymbolText(const std::string& text);

// Resolves every symbolic --break and --mem address of the options with the
// program's symbols (null: the program has none). False, with the error line,
// when one is not a symbol of the program or a range ends below its start.
bool Resolve(CRunOptions& options, const CSymbolTable* symbols, std::string& error);

// One address of `option` that names a symbol, looked up in `symbols`. The
// error names the program (as the user typed it).
bool Lookup(const std::string& option, const std::string& text, const CSymbolTable* symbols,
            const std::string& program, uint16_t& address, std::string& error);

// Resolves every --break FILE:LINE with the program's line table: FILE is a
// source file's path or its last parts ("prog.c", "src/prog.c"), and the
// breakpoint goes on the lowest address of LINE, or of the first line after
// it that has code. False, with the error line, when FILE is no source file
// of the program or has no code from LINE on.
bool ResolveLines(CRunOptions& options, const CLineTable& lines, std::string& error);

// Sets the registers of --set, in command-line order, their symbols looked
// up in `symbols`.
bool ApplySets(const CRunOptions& options, const CSymbolTable* symbols, CHc11Cpu& cpu,
               std::string& error);

}  // namespace SymbolArgs
