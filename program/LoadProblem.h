#pragma once

#include <string>

// One problem a program reader found: the 1-based line (0 where the format
// has no lines, as in ELF) and what was wrong.
struct S19Problem {
    int line = 0;
    std::string message;
};
