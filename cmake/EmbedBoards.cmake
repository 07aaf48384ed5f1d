# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT, a C++ source holding the texts of the board files in IN (a
# ;-list, in order) as kBuiltInBoardTexts.
set(body "// Generated from the built-in board files; do not edit.\n#include \"program/BuiltInBoards.h\"\n\nconst char* const kBuiltInBoardTexts[3] = {\n")
foreach(file ${IN})
    file(READ ${file} text)
    string(APPEND body "    R\"velmora-board(${text})velmora-board\",\n")
endforeach()
string(APPEND body "};\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
