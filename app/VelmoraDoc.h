// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/CycleTotal.h"
#include "core/Hc11Board.h"
#include "core/Guarded.h"
#include "core/MachineGate.h"
#include "core/RunLoop.h"
#include "debug/Debugger.h"
#include "debug/Pacer.h"
#include "debug/TraceRing.h"
#include "devices/BoardDevices.h"
#include "program/LineTable.h"
#include "program/SymbolTable.h"

struct SWorkerDebugState;
class QEvent;
struct SProgramImage;

// The application's single document: the simulated machine, the run state,
// the breakpoint and the worker thread that runs the machine in the
// background.
//
// The worker waits on the run event; while `running` is set it holds the gate
// and steps, testing the breakpoint after every step and giving the gate up
// whenever the user-interface thread asks for it. When its run loop ends it
// posts an event of type kRunEndedEvent to the view. The user-interface
// thread reaches the machine only through `gate`.
//
// The document knows nothing of the windows: after a step or a stop it emits
// `stepped` or `stopped` with the new PC, and the view follows.
class CVelmoraDoc : public QObject {
    Q_OBJECT
public:
    // The worker's notification to the view.
    static constexpr int kRunEndedEvent = 1025;

    // Command ids of the document commands.
    static constexpr int ID_SIMULATOR_STEP = 32780;
    static constexpr int ID_FILE_OPEN = 57601;
    static constexpr int ID_FILE_CLOSE = 32826;
    static constexpr int ID_TOOLS_ADD_RMB_WATCHES = 32827;
    static constexpr int ID_SHOW_PARDIX = 32828;

    explicit CVelmoraDoc(QObject* parent = nullptr);
    ~CVelmoraDoc() override;
    CVelmoraDoc(const CVelmoraDoc&) = delete;
    CVelmoraDoc& operator=(const CVelmoraDoc&) = delete;

private:
    CHc11Board board;  // the worker's; everybody else goes through the gate

public:
    CMachineGate gate{board};
    // The devices of the loaded board's file, built anew by every open; like
    // the board, reached only through the gate (the Board window's snapshots
    // and clicks) while a run may be active.
    CBoardDevices devices{board};
    // The loaded program's names and source lines (an ELF executable's; empty
    // for S-records). Changed only by an open, on the user-interface thread.
    CSymbolTable symbols;
    CLineTable lines;
    std::atomic<int> running{0};
    std::atomic<int32_t> breakpoint{-1};

    // The debugger's stops, the pacing and the trace of the worker's runs:
    // the worker's while it runs, anybody else's only during a turn of the
    // gate (debugger.Get(access)), as the board is.
    CGuarded<CDebugger> debugger{gate, board.cpu};
    CGuarded<CPacer> pacer{gate};
    CGuarded<CTraceRing> trace{gate};
    std::atomic<bool> tracing{false};
    // The window's 64-bit cycle count and stopwatch, restarted by a reset
    // and a load.
    CGuarded<CCycleTotal> cycles{gate};

    // Where a breakpoint or watchpoint came from when it was given by name
    // (a symbol, "loop+4", "buf:buf+F") or by source line ("main.c:12"): a
    // reload of the same program finds it there again. Breakpoints given by a
    // bare address have none.
    void NoteBreakpointOrigin(int id, const std::string& text);
    void NoteWatchpointOrigin(int id, const std::string& fromText, const std::string& toText);
    // "C00D", or "C00D in done, sum.s:14" with the program's names and lines.
    QString Where(uint16_t address) const;
    // What the last open told: "Loaded sum.elf: 3 segments, 23 bytes, entry
    // C000", and what it did with the breakpoints of the program before.
    QString LoadSummary() const { return loadSummary; }
    // Changes the speed (0 as fast as possible, else times the 2 MHz E
    // clock), at once when a run is active.
    void SetSpeed(const CMachineGate::Access& access, double factor);

    // True while a run is meant to go on or the worker has not yet left its
    // run loop; step, open, close and reset are refused meanwhile.
    bool IsRunning() const;
    void StartRun();
    // Clears the flag and emits `stopped` with PC.
    void StopRun();
    // One step on the calling thread, then `stepped` with PC; refused while
    // running.
    void StepOnce();
    // Processor reset; refused while running. False when refused.
    bool ResetMachine();

    // The view receives the worker's notification; null: nobody is told.
    void SetView(QObject* view);
    QObject* View() const { return view; }

    // True once the worker has left its run loop (or was not in it).
    bool WaitUntilIdle(int timeoutMs);

    // The open of an S-record file: mode dialog, board set-up, reset, load.
    // True when the caller should take the file as the document's file: only
    // a file that was loaded cleanly. A file whose name does not end in "s19"
    // is not read at all and fails with a problem that says so.
    bool OpenDocument(const QString& path);
    // The problems the last open ran into, each as "name:line: what" (or
    // "name: what" when no line is to blame); empty when there were none.
    QStringList LastOpenProblems() const { return lastOpenProblems; }
    QString LastOpenProblem() const {
        return lastOpenProblems.isEmpty() ? QString() : lastOpenProblems.front();
    }
    // Why the last run ended by itself when it was not the control panel's
    // breakpoint or the user ("Breakpoint 1 at C012", "stopped by STOP with
    // no wake-up source"), or empty. Read once the run has ended.
    QString StopText() const {
        std::lock_guard lock(eventMutex);
        return stopText;
    }

    // The document's file: empty for "Untitled".
    QString PathName() const { return pathName; }
    void SetPathName(const QString& path);
    QString Title() const;
    // The Close command: only the title changes. False while running.
    bool CloseDocument();

    // The two message-only commands.
    void AddRmbWatches();
    void ShowPardix();

    // What an open asks about before it loads: the file, and the start
    // address its S9 record gives, if any.
    struct ModeQuestion {
        QString fileName;
        std::optional<uint16_t> entryPoint;
        bool elfEntry = false;  // the entry point is an ELF executable's
        // The boards to choose from (the built-in ones first, then the board
        // files found); modeIndex indexes it, and the dialog may add to it.
        std::vector<SBoardDescription>* boards = nullptr;
    };
    // Asks for the board (combo index) and start-address text, starting from
    // the last answer for the file (else index 0 and the entry point or "0");
    // false when the user cancels the load. The default shows the "Set HC11
    // Mode" dialog; tests replace it.
    // The CONFIG byte of each board's chip comes and goes with them.
    std::function<bool(const ModeQuestion& question, int& modeIndex, QString& startText,
                       std::array<uint8_t, 3>& configs)>
        askMode;
    // Shows a message with one OK button; tests replace it.
    std::function<void(const QString& text)> showMessage;
    // The boards the last open offered (built-in, found, opened by file).
    std::vector<SBoardDescription> boards;

signals:
    void titleChanged();
    // A run has ended (the flag is clear) with the machine at `pc`.
    void stopped(uint16_t pc);
    // A single step has ended with the machine at `pc`.
    void stepped(uint16_t pc);
    // An open has set the board up, reset the machine and read `path` into
    // it (cleanly or not).
    void loaded(const QString& path);

private:
    void AttachDevices(CHc11Board& board);
    void WorkerLoop();
    // Why it ended, when it ended by itself (StopText).
    QString RunLoop();
    template <bool kTrace, bool kMarks>
    CRunTotals DebugRun(const SWorkerDebugState& state, QString& why);

    // A load keeps the breakpoints and watchpoints of the same program (found
    // again by their origin) and drops those of another; under the gate.
    void CarryStops(const CMachineGate::Access& access, bool sameProgram);
    QString Summary(const QString& path, const SProgramImage& program, uint16_t start) const;

    QObject* view = nullptr;  // GUI thread
    QString loadedProgram;    // the absolute path of the program loaded last
    QString loadSummary;
    std::map<int, std::string> breakpointOrigins;
    std::map<int, std::pair<std::string, std::string>> watchpointOrigins;
    QObject* notifyTarget = nullptr;  // guarded by eventMutex
    QString pathName;
    QStringList lastOpenProblems;
    double speed = 0;          // read when a run starts; changed under the gate
    uint64_t pacedCycles = 0;  // worker only
    uint32_t paceMark = 0;     // worker only

    mutable std::mutex eventMutex;
    std::condition_variable eventCv;
    std::condition_variable idleCv;
    // The manual-reset event, guarded by eventMutex. Set from StartRun until
    // the worker has left its run loop, so it also says that a run is going on.
    bool runEvent = false;
    bool quitting = false;            // guarded by eventMutex
    QEvent* runEndedEvent = nullptr;  // the next notification, guarded by eventMutex
    QString stopText;                 // written by the worker, guarded by eventMutex
    std::thread worker;
};
