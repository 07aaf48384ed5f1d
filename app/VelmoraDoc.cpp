// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/VelmoraDoc.h"

#include <pthread.h>
#include <sched.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/ModeDialog.h"
#include "app/ModeMemory.h"
#include "program/BoardFile.h"
#include "program/InputFile.h"
#include "core/LoadFlow.h"
#include "core/RunLoop.h"
#include "app/WorkerRun.h"
#include "debug/WorkerDebug.h"
#include "ui/MessageBox.h"

namespace {

// The lowest priority Linux gives a thread: it runs only when nothing else
// wants the processor.
void LowerToIdlePriority() {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

// A paced run sleeps most of the time and must wake on time: it runs at the
// normal priority while it lasts (where the system lets it), so that a busy
// machine does not starve it.
void SetPacedPriority(bool paced) {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), paced ? SCHED_OTHER : SCHED_IDLE, &param);
}

}  // namespace

CVelmoraDoc::CVelmoraDoc(QObject* parent) : QObject(parent) {
    askMode = [](const ModeQuestion& question, int& modeIndex, QString& startText,
                 std::array<uint8_t, 3>& configs) {
        CModeDialog dialog;
        dialog.fileName = question.fileName;
        dialog.entryPoint = question.entryPoint;
        dialog.elfEntry = question.elfEntry;
        if (question.boards) dialog.boards = *question.boards;
        dialog.startText = startText;
        dialog.modeIndex = modeIndex;
        dialog.configs = configs;
        if (dialog.exec() != QDialog::Accepted) return false;
        startText = dialog.startText;
        modeIndex = dialog.modeIndex;
        configs = dialog.configs;
        if (question.boards) *question.boards = dialog.boards;
        return true;
    };
    showMessage = [](const QString& text) { VelmoraMessage(nullptr, text); };
    worker = std::thread([this] {
        gate.MarkWorkerThread();
        LowerToIdlePriority();
        WorkerLoop();
    });
    breakpoint = -1;
    LoadFlow::InitialSetup(board);
    CMachineGate::Access access(gate);
    cycles.Get(access).Restart(access.Cpu());
}

CVelmoraDoc::~CVelmoraDoc() {
    {
        std::lock_guard lock(eventMutex);
        quitting = true;
        notifyTarget = nullptr;
        running.store(0, std::memory_order_relaxed);
    }
    eventCv.notify_all();
    if (worker.joinable()) worker.join();
    delete runEndedEvent;
}

void CVelmoraDoc::WorkerLoop() {
    std::unique_lock lock(eventMutex);
    for (;;) {
        eventCv.wait(lock, [this] { return runEvent || quitting; });
        if (quitting) return;
        lock.unlock();
        QString why = RunLoop();
        lock.lock();
        stopText = std::move(why);
        runEvent = false;
        idleCv.notify_all();
        // Posted under the event mutex, so SetView(nullptr) on the other
        // thread guarantees that no event reaches a view that is gone.
        QEvent* notification = std::exchange(runEndedEvent, nullptr);
        if (notifyTarget && notification)
            QCoreApplication::postEvent(notifyTarget, notification);
        else
            delete notification;
    }
}

// The one run loop with the worker's hooks: the plain ones without
// breakpoints, watchpoints, goals, pacing or trace, the debugger's otherwise.
// What the window changed while it held the gate takes effect after each
// yield: a run whose hooks no longer fit leaves (RunStop::Requested) and the
// next one picks them anew. Says why it ended when it ended by itself: the
// debugger's stop, or a STOP that nothing can wake.
QString CVelmoraDoc::RunLoop() {
    CHc11Cpu& cpu = board.cpu;
    CPacer& pace = pacer.Worker();
    const SWorkerDebugState state{debugger.Worker(), pace,        trace.Worker(),
                                  tracing,           pacedCycles, paceMark};
    gate.WorkerEnter();
    state.debugger.BeginRun();
    pacedCycles = 0;
    paceMark = cpu.cycleCount;
    pace.Start(0, speed);
    bool paced = false;
    CRunTotals r;
    QString why;
    for (;;) {
        if (pace.Paced() != paced) {
            paced = pace.Paced();
            SetPacedPriority(paced);
        }
        if (!state.DebugWanted()) {
            r = RunWorkerPlain(cpu, gate, running, breakpoint, state);
        } else {
            // Both kinds of question take their own loop (CWorkerDebug).
            const bool trace = tracing.load(), marks = state.debugger.MarksAddresses();
            r = trace
                    ? (marks ? DebugRun<true, true>(state, why) : DebugRun<true, false>(state, why))
                    : (marks ? DebugRun<false, true>(state, why)
                             : DebugRun<false, false>(state, why));
        }
        if (r.stop != RunStop::Requested || running.load(std::memory_order_relaxed) == 0) break;
    }
    if (paced) SetPacedPriority(false);
    gate.WorkerLeave();
    if (r.stop == RunStop::Stop) why = QStringLiteral("stopped by STOP with no wake-up source");
    return why;
}

template <bool kTrace, bool kMarks>
CRunTotals CVelmoraDoc::DebugRun(const SWorkerDebugState& state, QString& why) {
    bool stopped = false;
    const CRunTotals r =
        RunWorkerDebug<kTrace, kMarks>(board.cpu, gate, running, breakpoint, state, stopped);
    if (stopped) why = QString::fromStdString(state.debugger.LastStop().text);
    return r;
}

void CVelmoraDoc::SetSpeed(const CMachineGate::Access& access, double factor) {
    speed = factor;
    // The schedule starts again from here, from the cycles run so far; the
    // worker reads the pacer anew after it gets the gate back.
    const uint32_t now = access.Cpu().cycleCount;
    pacedCycles += uint32_t(now - paceMark);
    paceMark = now;
    pacer.Get(access).Start(pacedCycles, factor);
}

bool CVelmoraDoc::IsRunning() const {
    if (running.load(std::memory_order_relaxed) != 0) return true;
    std::lock_guard lock(eventMutex);
    return runEvent;
}

void CVelmoraDoc::StartRun() {
    {
        std::lock_guard lock(eventMutex);
        running.store(1, std::memory_order_relaxed);
        runEvent = true;
        stopText.clear();
        // The notification is made here, on the thread that will read it;
        // the worker only hands it on.
        if (!runEndedEvent) runEndedEvent = new QEvent(QEvent::Type(kRunEndedEvent));
    }
    eventCv.notify_all();
}

void CVelmoraDoc::StopRun() {
    running.store(0, std::memory_order_relaxed);
    uint16_t pc = 0;
    {
        CMachineGate::Access access(gate);
        pc = access.Cpu().PC;
    }
    emit stopped(pc);
}

void CVelmoraDoc::StepOnce() {
    if (IsRunning()) return;
    uint16_t pc = 0;
    {
        CMachineGate::Access access(gate);
        CHc11Cpu& cpu = access.Cpu();
        if (tracing.load()) trace.Get(access).Record(cpu);
        debugger.Get(access).BeginRun();
        cpu.Step();
        pc = cpu.PC;
    }
    emit stepped(pc);
}

bool CVelmoraDoc::ResetMachine() {
    if (IsRunning()) return false;
    CMachineGate::Access access(gate);
    access.Cpu().Reset();
    cycles.Get(access).Restart(access.Cpu());
    return true;
}

void CVelmoraDoc::SetView(QObject* newView) {
    view = newView;
    std::lock_guard lock(eventMutex);
    notifyTarget = newView;
}

bool CVelmoraDoc::WaitUntilIdle(int timeoutMs) {
    std::unique_lock lock(eventMutex);
    return idleCv.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return !runEvent; });
}

bool CVelmoraDoc::OpenDocument(const QString& path) {
    lastOpenProblems.clear();
    if (IsRunning()) return false;

    // Checked without blocking: a FIFO or a device is refused, not waited on.
    const std::string localPath = QFile::encodeName(path).toStdString();
    std::string error;
    if (!InputFile::Check(localPath, error)) {
        if (error.rfind("cannot open: ", 0) == 0) error = error.substr(13);
        showMessage(QStringLiteral("Cannot open the file %1.\n%2")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(error)));
        return false;
    }

    const QString name = QFileInfo(path).fileName();
    // S-records by name; an ELF executable by its content, whatever its name.
    // An ELF executable is read here, once: for its entry point and the load.
    const LoadFlow::SProgramFile programFile = LoadFlow::ReadProgram(localPath);
    if (!programFile.elf && !LoadFlow::HasS19Ending(localPath)) {
        // Nothing would be loaded: the file does not become the document's.
        lastOpenProblems.append(
            QStringLiteral("%1: not read: only a file whose name ends in .s19, or an ELF "
                           "executable, is loaded")
                .arg(name));
        return false;
    }

    // The last answer for this file, else the board of a new document and
    // the file's own entry point.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // An ELF executable's entry point, else an S-record file's S9 record.
    const bool elfEntry = programFile.elf;
    const std::optional<uint16_t> entryPoint =
        elfEntry ? programFile.image.entry : ModeMemory::EntryPoint(path);
    int modeIndex = 0;
    QString startText = QStringLiteral("0");
    // The boards: the built-in ones, the board files found now and those
    // opened before.
    std::vector<SBoardDescription> found = BoardFile::AllBoards();
    for (const SBoardDescription& b : boards)
        if (std::none_of(found.begin(), found.end(),
                         [&](const SBoardDescription& f) { return f.path == b.path; }))
            found.push_back(b);
    boards = std::move(found);
    if (const auto last = ModeMemory::Recall(absolute)) {
        modeIndex = last->modeIndex;
        startText = last->startText;
        if (!last->boardFile.isEmpty()) {
            // A board file's board by its path: found again, else read again.
            const std::string file = QFile::encodeName(last->boardFile).toStdString();
            modeIndex = 0;
            for (size_t i = 3; i < boards.size(); ++i)
                if (boards[i].path == file) modeIndex = int(i);
            SBoardDescription b;
            SBoardError e;
            if (modeIndex == 0 && BoardFile::ReadFile(file, b, e)) {
                boards.push_back(std::move(b));
                modeIndex = int(boards.size()) - 1;
            }
        }
    } else if (entryPoint) {
        startText = QStringLiteral("%1").arg(*entryPoint, 4, 16, QLatin1Char('0')).toUpper();
    }
    // The worker is idle (see above): the board's CONFIG settings are copied
    // out for the dialog and back after it.
    std::array<uint8_t, 3> configs;
    {
        CMachineGate::Access access(gate);
        configs = access.Board().configSetting;
    }
    if (!askMode(ModeQuestion{name, entryPoint, elfEntry && entryPoint.has_value(), &boards},
                 modeIndex, startText, configs))
        return false;
    {
        CMachineGate::Access access(gate);
        access.Board().configSetting = configs;
    }
    if (modeIndex < 0 || size_t(modeIndex) >= std::max<size_t>(boards.size(), 3)) modeIndex = 0;
    const SBoardDescription* fileBoard = modeIndex >= 3 ? &boards[size_t(modeIndex)] : nullptr;
    ModeMemory::Remember(
        absolute,
        {modeIndex, startText, fileBoard ? QFile::decodeName(fileBoard->path.c_str()) : QString()});
    const uint16_t start = LoadFlow::StartAddressFromText(startText.toStdString());

    std::vector<S19Problem> problems;
    bool clean = false, sameProgram = false;
    SProgramImage program;
    {
        CMachineGate::Access access(gate);
        if (fileBoard)
            clean = LoadFlow::Load(access.Board(), *fileBoard, {}, start, programFile, &problems,
                                   &program);
        else
            clean = LoadFlow::Load(access.Board(), modeIndex + 1, start, programFile, &problems,
                                   &program);
        // A clean start: the clock and the stopwatch at the reset, no trace
        // of the program before, its symbols gone.
        cycles.Get(access).Restart(access.Cpu());
        trace.Get(access).Clear();
        debugger.Get(access).symbols = program.symbols;
        debugger.Get(access).ClearGoal();
        symbols = program.symbols;
        lines = program.lines;
        sameProgram = absolute == loadedProgram;
        CarryStops(access, sameProgram);
    }
    {
        CMachineGate::Access access(gate);
        AttachDevices(access.Board());
    }
    loadedProgram = absolute;
    const QString carried = loadSummary;
    loadSummary = Summary(path, program, start) + carried;
    for (const S19Problem& problem : problems)
        lastOpenProblems.append(
            problem.line > 0
                ? QStringLiteral("%1:%2: %3")
                      .arg(name)
                      .arg(problem.line)
                      .arg(QString::fromStdString(problem.message))
                : QStringLiteral("%1: %2").arg(name, QString::fromStdString(problem.message)));
    // The panel's breakpoint goes with the others: kept for the same
    // program, cleared for another.
    if (clean && !sameProgram) breakpoint = -1;
    emit loaded(path);
    return clean;
}

// The board file's devices, on the board that was just set up. The built-in
// boards' four-character display has its own window, which follows STRB
// while shown: the window is that device here.
void CVelmoraDoc::AttachDevices(CHc11Board& b) {
    std::vector<SDeviceSpec> specs;
    for (const SDeviceSpec& s : b.Description().devices)
        if (s.kind != "chardisplay") specs.push_back(s);
    SPinClaims claims;
    claims.ClaimFromBoard(b);
    std::vector<SDeviceProblem> problems;
    if (devices.Build(specs, claims, problems)) {
        devices.Attach();
        return;
    }
    for (const SDeviceProblem& p : problems)
        lastOpenProblems.append(QStringLiteral("%1:%2").arg(
            QString::fromStdString(b.Description().path), QString::fromStdString(p.Text())));
}

void CVelmoraDoc::SetPathName(const QString& path) {
    pathName = path;
    emit titleChanged();
}

QString CVelmoraDoc::Title() const {
    return pathName.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(pathName).fileName();
}

bool CVelmoraDoc::CloseDocument() {
    if (IsRunning()) return false;
    SetPathName(QString());
    return true;
}

void CVelmoraDoc::AddRmbWatches() {
    showMessage(QStringLiteral("This command is not currently implemented"));
}

void CVelmoraDoc::ShowPardix() {
    showMessage(QStringLiteral("Show PARDIX now"));
}

void CVelmoraDoc::NoteBreakpointOrigin(int id, const std::string& text) {
    breakpointOrigins[id] = text;
}

void CVelmoraDoc::NoteWatchpointOrigin(int id, const std::string& fromText,
                                       const std::string& toText) {
    watchpointOrigins[id] = {fromText, toText};
}

namespace {

// A name typed for an address in the program just loaded: an expression of
// its symbols, or FILE:LINE of its source.
std::optional<uint16_t> Resolve(const std::string& text, const CSymbolTable& symbols,
                                const CLineTable& lines) {
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos && colon + 1 < text.size()) {
        const std::string file = text.substr(0, colon);
        char* end = nullptr;
        const unsigned long line = std::strtoul(text.c_str() + colon + 1, &end, 10);
        if (end && *end == '\0' && line > 0)
            for (uint32_t f = 0; f < uint32_t(lines.Files().size()); ++f) {
                const std::string& known = lines.Files()[f];
                if (known == file || QFileInfo(QString::fromStdString(known)).fileName() ==
                                         QString::fromStdString(file))
                    return lines.AddressOf(f, uint32_t(line));
            }
    }
    return ParseAddress(text, &symbols);
}

}  // namespace

void CVelmoraDoc::CarryStops(const CMachineGate::Access& access, bool sameProgram) {
    CDebugger& d = debugger.Get(access);
    loadSummary.clear();
    if (!sameProgram) {
        // Another program: the stops of the one before mean nothing here.
        const size_t count = d.Breakpoints().size() + d.Watchpoints().size();
        while (!d.Breakpoints().empty())
            d.RemoveBreakpoint(d.Breakpoints().front().id);
        while (!d.Watchpoints().empty())
            d.RemoveWatchpoint(d.Watchpoints().front().id);
        breakpointOrigins.clear();
        watchpointOrigins.clear();
        if (count > 0)
            loadSummary = QStringLiteral("; the %1 breakpoint%2 and watchpoint%2 of %3 cleared")
                              .arg(count)
                              .arg(count == 1 ? QString() : QStringLiteral("s"))
                              .arg(QFileInfo(loadedProgram).fileName());
        return;
    }
    // The same program, perhaps reassembled: what was given by name moves to
    // where the name is now.
    d.ResetHitCounts();
    const std::vector<SBreakpoint> before = d.Breakpoints();
    for (const SBreakpoint& b : before) {
        const auto origin = breakpointOrigins.find(b.id);
        if (origin == breakpointOrigins.end()) continue;
        const std::optional<uint16_t> now = Resolve(origin->second, symbols, lines);
        if (!now || *now == b.address) continue;
        std::string error;
        d.RemoveBreakpoint(b.id);
        const int id = d.AddBreakpoint(*now, b.conditionText, b.hitTarget, error);
        const std::string text = origin->second;
        breakpointOrigins.erase(origin);
        if (id <= 0) continue;
        if (!b.enabled) d.EnableBreakpoint(id, false);
        breakpointOrigins[id] = text;
    }
    const std::vector<SWatchpoint> watched = d.Watchpoints();
    for (const SWatchpoint& w : watched) {
        const auto origin = watchpointOrigins.find(w.id);
        if (origin == watchpointOrigins.end()) continue;
        const auto from = Resolve(origin->second.first, symbols, lines);
        const auto to =
            origin->second.second.empty() ? from : Resolve(origin->second.second, symbols, lines);
        if (!from || !to || *to < *from || (*from == w.from && *to == w.to)) continue;
        const auto texts = origin->second;
        d.RemoveWatchpoint(w.id);
        watchpointOrigins.erase(origin);
        const int id = d.AddWatchpoint(*from, *to, w.kind, w.value);
        if (!w.enabled) d.EnableWatchpoint(id, false);
        watchpointOrigins[id] = texts;
    }
}

QString CVelmoraDoc::Summary(const QString& path, const SProgramImage& program,
                             uint16_t start) const {
    size_t pieces = program.blocks.size(), bytes = 0;
    for (const SMemoryBlock& block : program.blocks)
        bytes += block.bytes.size();
    QString unit = QStringLiteral("segment");
    if (pieces == 0) {
        // S-records: the S1 records of the file.
        unit = QStringLiteral("record");
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            while (!file.atEnd()) {
                const QByteArray line = file.readLine(1024).trimmed();
                if (line.size() < 4 || !line.startsWith("S1")) continue;
                bool ok = false;
                const int count = line.mid(2, 2).toInt(&ok, 16);
                if (!ok || count < 3) continue;
                ++pieces;
                bytes += size_t(count - 3);
            }
    }
    return QStringLiteral("Loaded %1: %2 %3%4, %5 byte%6, entry %7")
        .arg(QFileInfo(path).fileName())
        .arg(pieces)
        .arg(unit, pieces == 1 ? QString() : QStringLiteral("s"))
        .arg(bytes)
        .arg(bytes == 1 ? QString() : QStringLiteral("s"))
        .arg(QStringLiteral("%1").arg(start, 4, 16, QLatin1Char('0')).toUpper());
}

QString CVelmoraDoc::Where(uint16_t address) const {
    QString text = QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
    const std::string name = symbols.Describe(address);
    if (!name.empty()) text += QStringLiteral(" in ") + QString::fromStdString(name);
    if (const SSourceLine* at = lines.At(address); at && at->file < lines.Files().size())
        text += QStringLiteral(", %1:%2")
                    .arg(QFileInfo(QString::fromStdString(lines.Files()[at->file])).fileName())
                    .arg(at->line);
    return text;
}
