// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "periph/SciHost.h"

class CSci;
class CSciLink;

// Watches what the serial port sends for the texts of --expect-sci and
// --fail-sci. It stands between the port and the runner's link, handing every
// character on to the link first, and matches against the bytes sent, of
// which it keeps only as many as the longest text.
//
// The expected texts must appear in order: each one is looked for only after
// the end of the one before. A failure text counts wherever it appears.
class CSerialWatch final : public CSciHost {
public:
    CSerialWatch(CSci& sci, CSciLink& link, std::vector<std::string> expected,
                 std::vector<std::string> failures);
    ~CSerialWatch() override;
    CSerialWatch(const CSerialWatch&) = delete;
    CSerialWatch& operator=(const CSerialWatch&) = delete;

    void SciTransmitted(uint8_t byte, uint32_t cycle) override;
    void SciBreakSent(uint32_t cycle) override;

    enum class Outcome : uint8_t { Pending, Expected, Failed };
    // Expected once every expected text has been seen (never without one),
    // Failed once a failure text has; the first of the two stays.
    // The run loop reads it after every step.
    const Outcome& Result() const { return outcome; }
    bool Watching() const { return !expected.empty() || !failures.empty(); }
    size_t ExpectedSeen() const { return seen; }
    size_t ExpectedCount() const { return expected.size(); }
    // Whether a failure text has appeared at all, and the first one that did.
    bool FailureSeen() const { return failed >= 0; }
    const std::string& FailureText() const { return failures[size_t(failed)]; }
    // The stop detail of an Expected or Failed outcome.
    std::string Detail() const;

private:
    CSci& sci;
    CSciLink& link;
    std::vector<std::string> expected;
    std::vector<std::string> failures;
    size_t seen = 0;          // expected texts found
    uint64_t searchFrom = 0;  // the next one starts here in the sent bytes
    std::string recent;       // the last bytes sent, at least `longest` of them
    uint64_t total = 0;       // bytes sent
    size_t longest = 0;       // of the texts
    int failed = -1;
    Outcome outcome = Outcome::Pending;
};
