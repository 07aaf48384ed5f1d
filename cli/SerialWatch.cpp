#include "cli/SerialWatch.h"

#include "cli/CEscapes.h"
#include "cli/SciLink.h"
#include "periph/Sci.h"

namespace {

bool EndsWith(const std::string& text, size_t from, const std::string& tail) {
    return text.size() >= from + tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

CSerialWatch::CSerialWatch(CSci& sci_, CSciLink& link_, std::vector<std::string> expected_,
                           std::vector<std::string> failures_)
    : sci(sci_), link(link_), expected(std::move(expected_)), failures(std::move(failures_)) {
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
    const std::string& sent = link.Sent();
    if (failed < 0)
        for (size_t i = 0; i < failures.size(); ++i)
            if (EndsWith(sent, 0, failures[i])) {
                failed = int(i);
                if (outcome == Outcome::Pending) outcome = Outcome::Failed;
                break;
            }
    if (seen < expected.size() && EndsWith(sent, searchFrom, expected[seen])) {
        searchFrom = sent.size();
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
