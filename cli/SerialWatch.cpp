// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SerialWatch.h"

#include <algorithm>

#include "cli/CEscapes.h"
#include "cli/SciLink.h"
#include "periph/Sci.h"

namespace {

// Whether the bytes sent end with `tail`, all of it sent from byte `from` on;
// `recent` holds the last of the `total` bytes sent.
bool EndsWith(const std::string& recent, uint64_t total, uint64_t from, const std::string& tail) {
    return total >= from + tail.size() && recent.size() >= tail.size() &&
           recent.compare(recent.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

CSerialWatch::CSerialWatch(CSci& sci_, CSciLink& link_, std::vector<std::string> expected_,
                           std::vector<std::string> failures_)
    : sci(sci_), link(link_), expected(std::move(expected_)), failures(std::move(failures_)) {
    for (const std::string& t : expected)
        longest = std::max(longest, t.size());
    for (const std::string& t : failures)
        longest = std::max(longest, t.size());
    sci.SetHost(this);
}

CSerialWatch::~CSerialWatch() {
    sci.SetHost(&link);
}

void CSerialWatch::SciBreakSent(uint32_t cycle) {
    link.SciBreakSent(cycle);
}

void CSerialWatch::SciTransmitted(uint8_t byte, uint32_t cycle) {
    link.SciTransmitted(byte, cycle);
    if (!Watching()) return;
    // Only the last bytes can end a text: the longest text's worth is kept.
    if (recent.size() >= 2 * longest + 64) recent.erase(0, recent.size() - longest);
    recent += char(byte);
    ++total;
    const std::string& sent = recent;
    if (failed < 0)
        for (size_t i = 0; i < failures.size(); ++i)
            if (EndsWith(sent, total, 0, failures[i])) {
                failed = int(i);
                if (outcome == Outcome::Pending) outcome = Outcome::Failed;
                break;
            }
    if (seen < expected.size() && EndsWith(sent, total, searchFrom, expected[seen])) {
        searchFrom = total;
        if (++seen == expected.size() && outcome == Outcome::Pending) outcome = Outcome::Expected;
    }
}

std::string CSerialWatch::Detail() const {
    if (outcome == Outcome::Failed)
        return "Failure text \"" + CEscapes::Write(FailureText()) + "\" sent";
    if (outcome == Outcome::Expected)
        return expected.size() == 1
                   ? "Expected text \"" + CEscapes::Write(expected[0]) + "\" sent"
                   : "Every expected text sent (" + std::to_string(expected.size()) + ", in order)";
    return std::string();
}
