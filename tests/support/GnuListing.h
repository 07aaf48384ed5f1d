#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

// The run address of a label in a GNU as listing of a program linked at
// 0x8000: the address field of the label's line or, when the label stands
// alone, of the next line that has one.
inline uint16_t LabelAddress(const std::string& listing, const std::string& label) {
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
            return uint16_t(0x8000 + std::stoi(offset, nullptr, 16));
    }
    ADD_FAILURE() << "no label " << label << " in " << listing;
    return 0;
}
