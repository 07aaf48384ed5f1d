// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/Machine.h"

// One instruction run on given registers, with the registers expected after.
struct Regs {
    uint8_t a = 0, b = 0;
    uint16_t x = 0, y = 0, sp = 0x01F0;
    uint8_t ccr = 0;
};

struct RegisterCase {
    const char* what;
    std::vector<uint8_t> code;
    Regs in;
    Regs out;
};

inline void CheckCase(const RegisterCase& c) {
    SCOPED_TRACE(c.what);
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.A = c.in.a;
    m.cpu.B = c.in.b;
    m.cpu.X = c.in.x;
    m.cpu.Y = c.in.y;
    m.cpu.SP = c.in.sp;
    m.cpu.CCR = c.in.ccr;
    m.Run(c.code);
    EXPECT_EQ(m.cpu.A, c.out.a);
    EXPECT_EQ(m.cpu.B, c.out.b);
    EXPECT_EQ(m.cpu.X, c.out.x);
    EXPECT_EQ(m.cpu.Y, c.out.y);
    EXPECT_EQ(m.cpu.SP, c.out.sp);
    EXPECT_EQ(m.cpu.CCR, c.out.ccr);
}

inline void CheckCases(const std::vector<RegisterCase>& cases) {
    for (const RegisterCase& c : cases)
        CheckCase(c);
}
