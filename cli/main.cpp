// velmora-run: loads an S-record program as the window's load flow does, runs
// it without a window until a stop condition and reports the final state.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "cli/OutputFile.h"
#include "cli/OutputPaths.h"
#include "cli/Report.h"
#include "cli/StartUp.h"
#include "cli/SymbolArgs.h"
#include "cli/RunLoop.h"
#include "cli/SpiFiles.h"
#include "cli/SciLink.h"
#include "cli/TraceWriter.h"
#include "cli/VcdWriter.h"
#include "core/Hc11Board.h"
#include "program/InputFile.h"
#include "core/LoadFlow.h"
#include "periph/Adc.h"
#include "periph/Spi.h"
#include "periph/Sci.h"
#include "debug/Debugger.h"
#include "debug/ListingSymbols.h"
#include "debug/Pacer.h"

namespace {

constexpr int kExitStopped = 0;
constexpr int kExitLoadProblem = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-run: %s\n", message.c_str());
    return kExitUsage;
}

// Whether the program can be read, so that an unreadable file is told apart
// from a file with bad records. Nothing is read yet, and a FIFO or device is
// refused without waiting on it.
bool CheckReadable(const std::string& path, std::string& error) {
    if (InputFile::Check(path, error)) return true;
    error = path + ": " + error;
    return false;
}

// Standard output flushed; false after a write error on it.
bool StdoutWritten() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// Reads the labels of the listing --symbols names. False with `error` set for
// a file that cannot be read.
bool LoadSymbols(const CRunOptions& o, CSymbolTable& symbols, std::string& error) {
    if (!CheckReadable(o.symbolsPath, error)) return false;
    if (ElfLoader::IsElfFile(o.symbolsPath)) {
        error = o.symbolsPath +
                ": an ELF file's symbols come with the program; name the ELF file as the program";
        return false;
    }
    return LoadListingSymbols(o.symbolsPath, o.listingFormat, o.listingOffset, symbols, error);
}

int Run(CRunOptions o) {
    std::string error;
    if (!CheckReadable(o.program, error)) return Fail(error);
    if (!CheckRunFiles(o, error)) return Fail(error);
    COutputFile traceFile, vcdFile, spiOutFile;
    if (!o.tracePath.empty() && !traceFile.Open(o.tracePath, error)) return Fail(error);
    if (!o.vcdPath.empty() && !vcdFile.Open(o.vcdPath, error)) return Fail(error);
    if (!o.chip.spiOutPath.empty() && !spiOutFile.Open(o.chip.spiOutPath, error))
        return Fail(error);
    CSpiFiles spiFiles(spiOutFile.IsOpen() ? &spiOutFile : nullptr);
    if (!o.chip.spiInPath.empty() && !spiFiles.ReadInput(o.chip.spiInPath, error))
        return Fail(error);

    CHc11Board board;
    if (o.chip.config) board.configSetting[size_t(o.boardMode - 1)] = *o.chip.config;
    CDebugger debugger(board.cpu);
    if (!o.symbolsPath.empty() && !LoadSymbols(o, debugger.symbols, error)) return Fail(error);
    LoadFlow::InitialSetup(board);
    std::vector<S19Problem> problems;
    // An ELF program starts at its entry point unless --start says otherwise.
    SProgramImage program;
    const bool clean = LoadFlow::LoadAtEntry(board, o.boardMode, o.startAddress, !o.startGiven,
                                             o.program, &problems, &program);
    for (const S19Problem& p : problems) {
        if (p.line > 0)
            std::fprintf(stderr, "%s:%d: %s\n", o.program.c_str(), p.line, p.message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", o.program.c_str(), p.message.c_str());
    }
    if (!clean && !o.force) {
        std::fprintf(stderr, "velmora-run: %s did not load cleanly; not run (--force runs it)\n",
                     o.program.c_str());
        return kExitLoadProblem;
    }
    // The names of addresses: the listing of --symbols, else the program's own.
    if (o.symbolsPath.empty()) debugger.symbols = program.symbols;
    const CSymbolTable* const symbols = &debugger.symbols;
    if (!SymbolArgs::Resolve(o, symbols, error)) return Fail(error);
    for (const CWatchOption& w : o.watches) {
        const auto from = ParseAddress(w.from, symbols);
        const auto to = w.to.empty() ? from : ParseAddress(w.to, symbols);
        if (!from || !to || *from > *to)
            return Fail("--watch: '" + w.from + (w.to.empty() ? "" : ":" + w.to) +
                        "' is no address range" +
                        (o.symbolsPath.empty() ? "" : " of " + o.symbolsPath));
        debugger.AddWatchpoint(*from, *to, WatchKind(w.kind), w.value);
    }
    CHc11Cpu& cpu = board.cpu;
    if (o.chip.vrh) cpu.adc.SetVrh(*o.chip.vrh);
    if (o.chip.vrl) cpu.adc.SetVrl(*o.chip.vrl);
    cpu.spi.SetLink(&spiFiles);
    // With the serial output on standard output the runner reports on
    // standard error.
    std::FILE* const report = o.sciOut == "-" ? stderr : stdout;
    const bool text = !o.quiet && !o.json;
    if (text)
        std::fprintf(report, "loaded %s: %s, start %04X\n", o.program.c_str(),
                     kBoardNames[o.boardMode - 1], o.startAddress);

    CSciLink serial(cpu.sci);
    serial.KeepSent(o.json ? CSciLink::kReportLimit : 0);
    if (!o.sciIn.empty() && !serial.OpenInput(o.sciIn, error)) return Fail(error);
    if (!o.sciOut.empty() && !serial.OpenOutput(o.sciOut, error)) return Fail(error);
    if (o.sciPty) {
        if (!serial.OpenPty(error)) return Fail(error);
        std::fprintf(stderr, "velmora-run: SCI on %s\n", serial.PtyPath().c_str());
    }
    std::fflush(report);
    if (o.terminal && !serial.UseTerminal(error)) return Fail(error);
    const bool serialUsed = !o.sciIn.empty() || !o.sciOut.empty() || o.sciPty || o.terminal;

    CCycleClock clock(cpu);
    std::unique_ptr<CVcdWriter> vcd;
    if (vcdFile.IsOpen()) {
        vcd = std::make_unique<CVcdWriter>(vcdFile, clock);
        vcd->Attach(cpu);
    }
    std::unique_ptr<CTraceWriter> trace;
    if (traceFile.IsOpen()) {
        trace = std::make_unique<CTraceWriter>(traceFile, symbols);
        trace->SetLines(&program.lines);
    }

    if (o.untilReturn) debugger.StepOut();
    debugger.BeginRun();  // the load wrote memory
    CPacer pacer;
    pacer.Start(clock.Synced(), o.speed);
    CRunLoop loop(cpu, clock, o);
    loop.SetTrace(trace.get());
    if (serialUsed) loop.SetSerial(&serial);
    loop.SetDebugger(&debugger);
    loop.SetPacer(&pacer);
    const CRunResult result = loop.Run();
    if (vcd) vcd->Finish();
    std::string serialError;
    const bool serialWritten = serial.Finish(serialError);
    if (o.terminal) std::fputc('\n', report);  // off the program's last line

    if (o.json) {
        std::fputs(JsonReport(cpu, result, o.mems, serial.Sent()).c_str(), report);
        if (serial.SentTotal() > serial.Sent().size())
            std::fprintf(stderr, "velmora-run: sci_out holds the first %zu of %llu bytes sent\n",
                         serial.Sent().size(), (unsigned long long)serial.SentTotal());
    } else {
        if (text && cpu.chipResets)
            std::fprintf(report, "resets: %u by the chip, the last through the %s vector\n",
                         unsigned(cpu.chipResets),
                         cpu.lastResetCause == ResetCause::Cop ? "COP" : "clock monitor");
        if (text) {
            const std::string where = debugger.symbols.Describe(cpu.PC);
            std::fprintf(report, "stop: %s at PC=%04X%s after %llu steps, %llu cycles\n",
                         StopName(result.stop), cpu.PC,
                         where.empty() ? "" : (" (" + where + ")").c_str(),
                         (unsigned long long)result.steps, (unsigned long long)result.cycles);
        }
        if (text && !result.detail.empty()) std::fprintf(report, "%s\n", result.detail.c_str());
        if (o.regs) std::fputs(RegistersText(cpu, result).c_str(), report);
        for (const CMemRange& m : o.mems)
            std::fputs(HexDumpText(cpu, m).c_str(), report);
    }

    // One line for the first output that failed; the others are still closed.
    std::string firstError;
    if (!serialWritten) firstError = serialError;
    if (!CommitOutputs({&traceFile, &vcdFile, &spiOutFile, serial.Output()}, error) &&
        firstError.empty())
        firstError = error;
    if ((std::fflush(report) != 0 || std::ferror(report)) && firstError.empty())
        firstError =
            report == stdout ? "standard output: write error" : "standard error: write error";
    if (!StdoutWritten() && firstError.empty()) firstError = "standard output: write error";
    return firstError.empty() ? kExitStopped : Fail(firstError);
}

}  // namespace

int main(int argc, char** argv) {
    PrepareProcess();
    const CParseResult parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
        case CParseResult::Action::PrintHelp:
            std::fputs(UsageText(), stdout);
            return StdoutWritten() ? 0 : Fail("standard output: write error");
        case CParseResult::Action::PrintVersion:
            std::printf("velmora-run %s\n", VELMORA_VERSION);
            return StdoutWritten() ? 0 : Fail("standard output: write error");
        case CParseResult::Action::Error:
            return Fail(parsed.message);
        case CParseResult::Action::Run:
            break;
    }
    return Run(parsed.options);
}
