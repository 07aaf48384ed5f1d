// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

// Where the program's one section starts: the address of the first S1 record
// of the S-record file beside the listing (0x8000 for the programs of
// tests/programs/link.x, 0xC000 for those of programs/briefcase/).
inline uint16_t SectionStart(const std::string& listing) {
    std::ifstream in(listing.substr(0, listing.rfind('.')) + ".s19");
    std::string line;
    while (std::getline(in, line))
        if (line.size() > 8 && line.compare(0, 2, "S1") == 0)
            return uint16_t(std::stoul(line.substr(4, 4), nullptr, 16));
    return 0x8000;
}

// The run address of a label in a GNU as listing of a program of one
// section: the address field of the label's line or, when the label stands
// alone, of the next line that has one, from the section's start.
inline uint16_t LabelAddress(const std::string& listing, const std::string& label) {
    const uint16_t base = SectionStart(listing);
    std::ifstream in(listing);
    std::string line;
    bool pending = false;
    while (std::getline(in, line)) {
        if (!pending && line.find(label + ":") != std::string::npos) pending = true;
        if (!pending) continue;
        std::istringstream fields(line);
        int number;
        std::string offset;
        if (!(fields >> number >> offset)) continue;
        if (offset.size() == 4 &&
            offset.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
            return uint16_t(base + std::stoi(offset, nullptr, 16));
    }
    ADD_FAILURE() << "no label " << label << " in " << listing;
    return 0;
}
