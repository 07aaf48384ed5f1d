// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "periph/SpiLink.h"

class COutputFile;

// The SPI's other end for velmora-run: each byte shifted out goes to a file
// (if one is given), each byte shifted in comes from a file read at the
// start, then 0xFF.
class CSpiFiles final : public CSpiLink {
public:
    explicit CSpiFiles(COutputFile* out_) : out(out_) {}
    // Reads the whole input file; on failure `error` holds "PATH: reason".
    bool ReadInput(const std::string& path, std::string& error);
    uint8_t Exchange(uint8_t byte, uint32_t cycle) override;
    size_t Exchanged() const { return exchanged; }

private:
    COutputFile* out;
    std::vector<uint8_t> in;
    size_t next = 0;
    size_t exchanged = 0;
};
