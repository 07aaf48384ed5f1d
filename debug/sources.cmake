# SPDX-License-Identifier: GPL-3.0-or-later
list(APPEND VELMORA_CORE_SOURCES
    debug/CallStack.cpp
    debug/Condition.cpp
    debug/Debugger.cpp
    debug/Disassembler.cpp
    debug/FormattedInput.cpp
    debug/ListingFormat.cpp
    debug/ListingSymbols.cpp
    debug/OpcodeMap.cpp
    debug/Pacer.cpp
    debug/TraceRing.cpp)
