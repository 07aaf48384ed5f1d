# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_CORE_SOURCES
    program/BoardFile.cpp
    program/BoardFileWriter.cpp
    program/ElfLoader.cpp
    program/HexField.cpp
    program/InputFile.cpp
    program/LoadProblem.cpp
    program/LineTable.cpp
    program/SymbolTable.cpp)
