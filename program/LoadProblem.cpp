// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/LoadProblem.h"

namespace {

bool WordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNumber(const std::string& word) {
    bool digit = false, hex = word.size() >= 2;
    for (const char c : word) {
        digit = digit || (c >= '0' && c <= '9');
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    }
    return digit || hex;
}

}  // namespace

std::string CProblemLimit::KindOf(const std::string& message) {
    std::string kind;
    kind.reserve(message.size());
    for (size_t i = 0; i < message.size();) {
        if (!WordChar(message[i])) {
            kind += message[i++];
            continue;
        }
        size_t end = i;
        while (end < message.size() && WordChar(message[end]))
            ++end;
        const std::string word = message.substr(i, end - i);
        kind += IsNumber(word) ? std::string("#") : word;
        i = end;
    }
    return kind;
}

void CProblemLimit::Add(int line, std::string message) {
    if (!problems) return;
    SKind& kind = kinds[KindOf(message)];
    if (++kind.count == 1) kind.example = message;
    if (kind.count <= kShownOfAKind) {
        problems->push_back({line, std::move(message)});
    } else if (kind.count == kShownOfAKind + 1) {
        cut.push_back(KindOf(message));
    }
}

void CProblemLimit::Finish() {
    if (!problems) return;
    for (const std::string& k : cut) {
        const SKind& kind = kinds[k];
        problems->push_back({0, "... and " + std::to_string(kind.count - kShownOfAKind) +
                                    " more problems like \"" + kind.example + "\" (not listed)"});
    }
    cut.clear();
    kinds.clear();
}
