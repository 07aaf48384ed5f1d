// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run's command line: the input is the argument list, one argument
// per NUL-separated part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "periph/ChipVariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += char(data[i]);
    }
    const CParseResult r = ParseOptions(args);
    switch (r.action) {
        case CParseResult::Action::Run: {
            const CRunOptions& o = r.options;
            if (o.program.empty() || o.boardMode < 1 || o.boardMode > 3) std::abort();
            // --chip takes only a variant's name, --board any name or file.
            if (!o.chipName.empty() && !ChipVariants::Find(o.chipName)) std::abort();
            if (o.listBoards && o.program.empty()) std::abort();
            // A range with a symbolic end is checked once the program's
            // symbols are known.
            for (const CMemRange& m : o.mems)
                if (m.fromText.empty() && m.toText.empty() && m.from > m.to) std::abort();
            for (const CLineEvent& e : o.events) {
                if (e.target == CLineEvent::Target::Analog) continue;
                if (e.level > 1) std::abort();
                if (e.target == CLineEvent::Target::Pin &&
                    (e.port < 0 || e.port > 4 || e.pin < 0 || e.pin > 7))
                    std::abort();
            }
            break;
        }
        case CParseResult::Action::ListBoards:
            if (!r.options.program.empty() || !r.options.listBoards) std::abort();
            break;
        case CParseResult::Action::Error:
            if (r.message.empty()) std::abort();
            break;
        default:
            break;
    }
    return 0;
}
