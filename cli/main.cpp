// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run: loads an S-record program or an ELF executable as the window's
// load flow does, runs it without a window until a stop condition and reports
// the final state; its exit status says how the run ended.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/CEscapes.h"
#include "cli/DeviceReport.h"
#include "cli/Options.h"
#include "cli/OutputFile.h"
#include "cli/OutputPaths.h"
#include "cli/Report.h"
#include "cli/SymbolArgs.h"
#include "cli/RunLoop.h"
#include "cli/SerialWatch.h"
#include "cli/StartUp.h"
#include "cli/SpiFiles.h"
#include "cli/SciLink.h"
#include "cli/StdinProgram.h"
#include "cli/TraceWriter.h"
#include "cli/VcdWriter.h"
#include "core/Hc11Board.h"
#include "program/ElfLoader.h"
#include "program/InputFile.h"
#include "core/LoadFlow.h"
#include "periph/ChipVariants.h"
#include "program/BoardFile.h"
#include "periph/Adc.h"
#include "periph/Spi.h"
#include "periph/Sci.h"
#include "debug/Debugger.h"
#include "debug/ListingSymbols.h"
#include "debug/Pacer.h"
#include "devices/BoardDevices.h"

namespace {

// The exit statuses: the run stopped where the user asked, the program did
// not load, a usage or file error, the run stopped at a limit or failed its
// serial texts.
constexpr int kExitStopped = 0;
constexpr int kExitLoadProblem = 1;
constexpr int kExitUsage = 2;
constexpr int kExitLimit = 3;

int Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-run: %s\n", message.c_str());
    return kExitUsage;
}

// Standard output flushed; false after a write error on it.
bool StdoutWritten() {
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

std::string VersionText() {
    return std::string("velmora-run ") + VELMORA_VERSION +
           "\n"
           "Copyright (C) 2026 Velmora developers\n"
           "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

// The exit status a stop stands for.
int StopStatus(StopReason stop) {
    switch (stop) {
        case StopReason::MaxCycles:
        case StopReason::MaxSteps:
        case StopReason::FailText:
            return kExitLimit;
        case StopReason::WriteError:
            return kExitUsage;
        case StopReason::Break:
        case StopReason::Watch:
        case StopReason::Return:
        case StopReason::Expect:
        case StopReason::Terminal:
        case StopReason::Reset:
        case StopReason::Stop:
            break;
    }
    return kExitStopped;
}

// Builds the board's devices: those of its board file (a built-in board has
// the four-character display) and those of --attach, none on a pin a unit of
// the chip owns. Every --device event must name one of them and give it a
// value it takes.
bool BuildDevices(const CRunOptions& o, const SBoardDescription& description, CHc11Board& board,
                  CBoardDevices& devices, std::string& error) {
    std::vector<SDeviceSpec> specs =
        description.path.empty() ? CBoardDevices::BuiltInSpecs() : description.devices;
    specs.insert(specs.end(), o.devices.begin(), o.devices.end());
    SPinClaims claims;
    claims.ClaimFromBoard(board);
    if (!o.sciIn.empty() || !o.sciOut.empty() || o.sciPty || o.terminal) claims.ClaimSci();
    if (!o.chip.spiInPath.empty() || !o.chip.spiOutPath.empty()) claims.ClaimSpi();
    std::vector<SDeviceProblem> problems;
    if (!devices.Build(specs, claims, problems)) {
        // A board file's devices have their place in it; --attach's none.
        for (const SDeviceProblem& p : problems) {
            if (!error.empty()) error += "\nvelmora-run: ";
            error += p.line > 0 ? "--board: " + description.path + ":" + p.Text()
                                : "--attach: " + p.Text();
        }
        return false;
    }
    for (const CLineEvent& e : o.events) {
        if (e.target != CLineEvent::Target::Device) continue;
        const SDeviceSpec* spec = nullptr;
        for (const SDeviceSpec& s : specs)
            if (s.name == e.device) spec = &s;
        if (!spec) {
            error = "--device: no device '" + e.device + "' on the board";
            return false;
        }
        // A spare device of the same spec takes the value first.
        SDeviceProblem problem;
        const SDeviceBuild spare = BuildDevice(*spec, problem);
        std::string why;
        if (spare.device && !spare.device->SetInput(e.value, why)) {
            error = "--device: " + e.device + " " + why;
            return false;
        }
    }
    return true;
}

// A run of the options: it reports an error that ends it before the program
// runs on standard error and, with --json, as a JSON object on standard
// output too, so that a script reading the JSON always gets one.
class CRunner {
public:
    explicit CRunner(CRunOptions options) : o(std::move(options)) {}
    int Run();

private:
    int Error(const std::string& message) {
        if (o.json) std::fputs(JsonError(message).c_str(), stdout);
        return Fail(message);
    }
    // A program that cannot be read or did not load.
    int LoadError(const std::string& detail, const std::vector<S19Problem>& problems, int status) {
        if (o.json) std::fputs(JsonLoadError(detail, problems).c_str(), stdout);
        std::fprintf(stderr, "velmora-run: %s\n", detail.c_str());
        return status;
    }
    // The name of the file the program is read from: the program's own, or
    // the copy of standard input.
    bool ProgramPath(std::string& error);
    bool LoadSymbols(CSymbolTable& symbols, std::string& error);
    bool ResolveStart(const CSymbolTable& listing, const CSymbolTable* elfSymbols,
                      std::string& error);

    CRunOptions o;
    std::string path;  // what the loaders read
    CStdinProgram stdinProgram;
};

bool CRunner::ProgramPath(std::string& error) {
    if (o.program == "-") return stdinProgram.Read(path, error);
    path = o.program;
    if (InputFile::Check(path, error)) return true;
    error = path + ": " + error;
    return false;
}

// Reads the labels of the listing --symbols names. False with `error` set for
// a file that cannot be read.
bool CRunner::LoadSymbols(CSymbolTable& symbols, std::string& error) {
    if (!InputFile::Check(o.symbolsPath, error)) {
        error = o.symbolsPath + ": " + error;
        return false;
    }
    if (ElfLoader::IsElfFile(o.symbolsPath)) {
        error = o.symbolsPath +
                ": an ELF file's symbols come with the program; name the ELF file as the program";
        return false;
    }
    return LoadListingSymbols(o.symbolsPath, o.listingFormat, o.listingOffset, symbols, error);
}

// -s SYMBOL: the address is needed before the load, which writes it as the
// reset vector; it comes from the listing of --symbols, else from the ELF
// program's own symbol table (none for S-records).
bool CRunner::ResolveStart(const CSymbolTable& listing, const CSymbolTable* elfSymbols,
                           std::string& error) {
    if (o.startSymbol.empty()) return true;
    const CSymbolTable* symbols = o.symbolsPath.empty() ? elfSymbols : &listing;
    return SymbolArgs::Lookup("--start", o.startSymbol, symbols, o.program, o.startAddress, error);
}

// What the run loop asks every so often: whether an output has failed.
struct COutputs {
    COutputFile* files[3];
    CSciLink* serial;
    static bool Failed(void* context) {
        const auto* outputs = static_cast<const COutputs*>(context);
        for (const COutputFile* f : outputs->files)
            if (f->Failed()) return true;
        return outputs->serial->OutputFailed();
    }
};

int CRunner::Run() {
    std::string error;
    if (!ProgramPath(error)) return LoadError(error, {{0, error}}, kExitUsage);
    if (!CheckRunFiles(o, error)) return Error(error);
    COutputFile traceFile, vcdFile, spiOutFile;
    if (!o.tracePath.empty() && !traceFile.Open(o.tracePath, error)) return Error(error);
    if (!o.vcdPath.empty() && !vcdFile.Open(o.vcdPath, error)) return Error(error);
    if (!o.chip.spiOutPath.empty() && !spiOutFile.Open(o.chip.spiOutPath, error))
        return Error(error);
    CSpiFiles spiFiles(spiOutFile.IsOpen() ? &spiOutFile : nullptr);
    if (!o.chip.spiInPath.empty() && !spiFiles.ReadInput(o.chip.spiInPath, error))
        return Error(error);

    // The board: a built-in one, or one --board names (a found board or a
    // file), refused whole when its file is broken.
    SBoardDescription description = BoardFile::BuiltIn(o.boardMode);
    if (!o.boardFile.empty()) {
        SBoardError boardError;
        if (!BoardFile::Resolve(o.boardFile, description, boardError))
            return Error("--board: " + boardError.Text());
    }
    if (o.chip.config) description.config = *o.chip.config;
    CHc11Board board;
    CDebugger debugger(board.cpu);
    if (!o.symbolsPath.empty() && !LoadSymbols(debugger.symbols, error)) return Error(error);
    LoadFlow::InitialSetup(board);
    // An ELF program starts at its entry point unless --start says otherwise;
    // else the board's start address, else where its reset vector points.
    // The ELF program is read once, for its entry point, its symbols and its
    // image.
    std::vector<S19Problem> problems;
    SProgramImage program;
    const bool elf = ElfLoader::IsElfFile(path);
    const bool read = elf && ElfLoader::ReadFile(path, program, &problems);
    std::optional<uint16_t> start;
    if (!o.startGiven) {
        if (elf && program.entry) start = *program.entry;
    } else {
        if (!ResolveStart(debugger.symbols, elf ? &program.symbols : nullptr, error))
            return Error(error);
        start = o.startAddress;
    }
    const bool clean =
        elf ? LoadFlow::LoadImage(board, description, o.chipName, start, program, read, &problems)
            : LoadFlow::Load(board, description, o.chipName, start, path, &problems, &program);
    o.startAddress = start.value_or(description.start.value_or(board.cpu.PC));
    for (const S19Problem& p : problems) {
        if (p.line > 0)
            std::fprintf(stderr, "velmora-run: %s:%d: %s\n", o.program.c_str(), p.line,
                         p.message.c_str());
        else
            std::fprintf(stderr, "velmora-run: %s: %s\n", o.program.c_str(), p.message.c_str());
    }
    if (!clean && !o.force)
        return LoadError(o.program + " did not load cleanly; not run (--force runs it)", problems,
                         kExitLoadProblem);
    // The names of addresses: the listing of --symbols, else the program's own.
    if (o.symbolsPath.empty()) debugger.symbols = program.symbols;
    const CSymbolTable* const symbols = &debugger.symbols;
    if (!SymbolArgs::Resolve(o, symbols, error)) return Error(error);
    if (!SymbolArgs::ResolveLines(o, program.lines, error)) return Error(error);
    for (const CWatchOption& w : o.watches) {
        const auto from = ParseAddress(w.from, symbols);
        const auto to = w.to.empty() ? from : ParseAddress(w.to, symbols);
        if (!from || !to || *from > *to)
            return Error("--watch: '" + w.from + (w.to.empty() ? "" : ":" + w.to) +
                         "' is no address range" +
                         (o.symbolsPath.empty() ? "" : " of " + o.symbolsPath));
        debugger.AddWatchpoint(*from, *to, WatchKind(w.kind), w.value);
    }
    CBoardDevices devices(board);
    if (!BuildDevices(o, description, board, devices, error)) return Error(error);
    CHc11Cpu& cpu = board.cpu;
    if (!SymbolArgs::ApplySets(o, symbols, cpu, error)) return Error(error);
    if (o.chip.vrh) cpu.Unit<CAdc>().SetVrh(*o.chip.vrh);
    if (o.chip.vrl) cpu.Unit<CAdc>().SetVrl(*o.chip.vrl);
    cpu.Unit<CSpi>().SetLink(&spiFiles);
    // The text report goes to standard error when standard output carries the
    // serial output, the trace or the VCD; the JSON report always goes to
    // standard output (the options see that nothing else does then).
    const bool stdoutTaken = o.sciOut == "-" || o.tracePath == "-" || o.vcdPath == "-";
    std::FILE* const report = !o.json && stdoutTaken ? stderr : stdout;
    const bool text = !o.quiet && !o.json;
    if (text) {
        const SChipVariant& chip = board.Chip();
        std::fprintf(report, "loaded %s: %s%s%s%s, start %04X\n", o.program.c_str(),
                     description.name.c_str(), chip.classic ? "" : " (",
                     chip.classic ? "" : chip.partName, chip.classic ? "" : ")", o.startAddress);
    }

    CSciLink serial(cpu.Unit<CSci>());
    serial.KeepSent(o.json ? CSciLink::kReportLimit : 0);
    if (!o.sciIn.empty() && !serial.OpenInput(o.sciIn, error)) return Error(error);
    if (o.sciUnpaced) serial.SetInputPacing(CSci::Pacing::Unpaced);
    if (!o.sciOut.empty() && !serial.OpenOutput(o.sciOut, error)) return Error(error);
    if (o.sciPty) {
        if (!serial.OpenPty(error)) return Error(error);
        std::fprintf(stderr, "velmora-run: SCI on %s\n", serial.PtyPath().c_str());
    }
    std::fflush(report);
    if (o.terminal && !serial.UseTerminal(error)) return Error(error);
    const bool serialUsed = !o.sciIn.empty() || !o.sciOut.empty() || o.sciPty || o.terminal;
    CSerialWatch watch(cpu.Unit<CSci>(), serial, o.expectTexts, o.failTexts);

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

    // After the VCD writer: the four-character display passes STRB on to it.
    devices.Attach();

    if (o.untilReturn) debugger.StepOut();
    debugger.BeginRun();  // the load wrote memory
    CPacer pacer;
    pacer.Start(clock.Synced(), o.speed);
    CRunLoop loop(cpu, clock, o);
    loop.SetTrace(trace.get(), &traceFile, o.traceLimit);
    if (serialUsed) loop.SetSerial(&serial);
    loop.SetDebugger(&debugger);
    loop.SetPacer(&pacer);
    loop.SetSerialWatch(&watch);
    loop.SetDevices(&devices);
    COutputs outputs{{&traceFile, &vcdFile, &spiOutFile}, &serial};
    if (traceFile.IsOpen() || vcdFile.IsOpen() || spiOutFile.IsOpen() || !o.sciOut.empty())
        loop.SetWriteCheck(&COutputs::Failed, &outputs);
    CRunResult result = loop.Run();
    // The report shows the machine as it stopped; the serial output is
    // completed after that.
    CStopState state = TakeStopState(cpu, o.mems);
    state.board = description.name;
    state.chip = board.Chip().name;
    const std::string devicesJson = o.json ? DevicesJson(devices) : std::string();
    const std::string devicesText = text ? DevicesText(devices) : std::string();
    if (result.stop != StopReason::WriteError) DrainTransmitter(cpu);
    if (vcd) vcd->Finish();
    std::string serialError;
    const bool serialWritten = serial.Finish(serialError);
    if (o.terminal) std::fputc('\n', report);  // off the program's last line

    // One line for the first output that failed; the others are still closed.
    std::string firstError;
    if (!serialWritten) firstError = serialError;
    if (!CommitOutputs({&traceFile, &vcdFile, &spiOutFile, serial.Output()}, error) &&
        firstError.empty())
        firstError = error;
    if (!firstError.empty()) {
        result.stop = StopReason::WriteError;
        result.detail = firstError;
    }

    const size_t expectPending = watch.ExpectedCount() - watch.ExpectedSeen();
    if (o.json) {
        const std::string failSent = watch.FailureSeen() ? watch.FailureText() : std::string();
        std::fputs(
            JsonReport(state, result, o.mems, serial.Sent(), expectPending, failSent, devicesJson)
                .c_str(),
            report);
        if (serial.SentTotal() > serial.Sent().size())
            std::fprintf(stderr, "velmora-run: sci_out holds the first %zu of %llu bytes sent\n",
                         serial.Sent().size(), (unsigned long long)serial.SentTotal());
    } else {
        if (text && state.resets)
            std::fprintf(report, "resets: %u by the chip, the last through the %s vector\n",
                         unsigned(state.resets),
                         cpu.lastResetCause == ResetCause::Cop ? "COP" : "clock monitor");
        if (text) {
            const std::string where = debugger.symbols.Describe(state.pc);
            std::fprintf(report, "stop: %s at PC=%04X%s after %llu steps, %llu cycles\n",
                         StopName(result.stop), state.pc,
                         where.empty() ? "" : (" (" + where + ")").c_str(),
                         (unsigned long long)result.steps, (unsigned long long)result.cycles);
        }
        if (text && !result.detail.empty()) std::fprintf(report, "%s\n", result.detail.c_str());
        if (text && expectPending)
            std::fprintf(report, "expected text not sent: %zu of %zu\n", expectPending,
                         watch.ExpectedCount());
        if (text && watch.FailureSeen() && result.stop != StopReason::FailText)
            std::fprintf(report, "failure text sent: \"%s\"\n",
                         CEscapes::Write(watch.FailureText()).c_str());
        if (o.regs) std::fputs(RegistersText(state, result).c_str(), report);
        std::fputs(devicesText.c_str(), report);
        for (size_t i = 0; i < o.mems.size(); ++i)
            std::fputs(HexDumpText(o.mems[i], state.mems[i]).c_str(), report);
    }

    if ((std::fflush(report) != 0 || std::ferror(report)) && firstError.empty())
        firstError =
            report == stdout ? "standard output: write error" : "standard error: write error";
    if (!StdoutWritten() && firstError.empty()) firstError = "standard output: write error";
    if (!firstError.empty()) return Fail(firstError);
    // The serial output is judged whole: every expected text must be in it,
    // and no failure text.
    if (expectPending || watch.FailureSeen()) return kExitLimit;
    return StopStatus(result.stop);
}

// --list-boards: one line a board, built-in ones first; a board file that
// cannot be read is named on standard error.
int ListBoards() {
    std::vector<SBoardError> errors;
    static const char* const kModes[4] = {"bootstrap", "test", "single-chip", "expanded"};
    for (const SBoardDescription& b : BoardFile::AllBoards(&errors)) {
        const SChipVariant* chip = ChipVariants::Find(b.chip);
        std::printf("%s: %s, %s mode, %s\n", b.name.c_str(), chip ? chip->partName : b.chip.c_str(),
                    kModes[b.mode & 3], b.path.empty() ? "built-in" : b.path.c_str());
    }
    for (const SBoardError& e : errors)
        std::fprintf(stderr, "velmora-run: %s\n", e.Text().c_str());
    return StdoutWritten() ? 0 : Fail("standard output: write error");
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
            std::fputs(VersionText().c_str(), stdout);
            return StdoutWritten() ? 0 : Fail("standard output: write error");
        case CParseResult::Action::Error:
            return Fail(parsed.message);
        case CParseResult::Action::ListBoards:
            return ListBoards();
        case CParseResult::Action::Run:
            break;
    }
    CRunner runner(parsed.options);
    return runner.Run();
}
