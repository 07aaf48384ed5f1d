// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// One problem a program reader found: the 1-based line (0 where the format
// has no lines, as in ELF) and what was wrong.
struct S19Problem {
    int line = 0;
    std::string message;
};

// The problems of one read, at most kShownOfAKind of each kind (the same
// message but for its numbers and addresses), so that a file made of
// nothing but one fault gives a list a person can read, not a million
// lines. The count of the rest of each kind is the last line of the list,
// added when the limit ends. Without a list (nullptr) nothing is kept.
class CProblemLimit {
public:
    static constexpr size_t kShownOfAKind = 100;
    explicit CProblemLimit(std::vector<S19Problem>* problems_) : problems(problems_) {}
    ~CProblemLimit() { Finish(); }
    CProblemLimit(const CProblemLimit&) = delete;
    CProblemLimit& operator=(const CProblemLimit&) = delete;

    bool Wanted() const { return problems != nullptr; }
    void Add(int line, std::string message);
    // Appends the counts of what was left out ("... and 434366 more like
    // ..."); later problems start counting again.
    void Finish();

    // The kind of a message: each word that holds a digit, or is a
    // hexadecimal number of two or more upper-case digits, as "#".
    static std::string KindOf(const std::string& message);

private:
    struct SKind {
        size_t count = 0;
        std::string example;  // the first message of the kind
    };
    std::vector<S19Problem>* problems;
    std::unordered_map<std::string, SKind> kinds;
    std::vector<std::string> cut;  // kinds with some left out, in order
};
