// SPDX-License-Identifier: GPL-3.0-or-later
// The window's worker against velmora-run: a benchmark program run to its
// `done` breakpoint in the application (offscreen), once with no window open
// and once with every window of the workbench shown (memory, registers, I/O
// registers, ports, pin scope, code view, disassembly, trace, logic
// analyzer...; and all of them but the trace, which records every step while
// shown), and by velmora-run on the same program, in alternating rounds;
// prints the best of each in M E cycles per second. VELMORA_EACH=1: bench2
// with each window on its own. VELMORA_SETUP=N (1 no window, 2 all but the
// trace, 3 all): that set-up alone, without velmora-run, for a profiler.
//
//   velmora-gui-bench [ROUNDS]      (5 to begin with)
//
// velmora-run's figure is its cycles over the process's wall time, start-up
// included (a few milliseconds of a run of about a second).
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "ui/CodeViewDialog.h"
#include "ui/ListingFormatDialog.h"
#include "ui/ModelessWindow.h"

namespace {

struct SProgram {
    const char* name;
    int32_t done;
};
constexpr SProgram kPrograms[] = {{"bench1", 0x805B}, {"bench2", 0x8037}};

QString Path(const SProgram& p) {
    return QStringLiteral(VELMORA_BENCH_DIR "/%1.s19").arg(QLatin1String(p.name));
}

// Cycles per second of velmora-run on the program to its breakpoint.
double RunnerRate(const SProgram& p) {
    QProcess run;
    QElapsedTimer t;
    t.start();
    run.start(QStringLiteral(VELMORA_RUN),
              {QStringLiteral("--json"), QStringLiteral("-q"), QStringLiteral("-b"),
               QStringLiteral("rug-warrior-expanded"), QStringLiteral("-s"), QStringLiteral("8000"),
               QStringLiteral("--break"), QString::number(p.done, 16).toUpper(),
               QStringLiteral("--max-cycles"), QStringLiteral("4000000000"), Path(p)});
    if (!run.waitForFinished(120000)) return 0;
    const double seconds = double(t.nsecsElapsed()) * 1e-9;
    const QJsonObject report = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
    if (report.value(QStringLiteral("stop")).toString() != QStringLiteral("break")) return 0;
    return report.value(QStringLiteral("cycles")).toDouble() / seconds;
}

class CWorkbench {
public:
    CWorkbench() {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("Velmora"))
            .clear();
        app.InitInstance();
        app.Doc().askMode = [](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                               std::array<uint8_t, 3>&) {
            index = 2;  // Rug Warrior Expanded
            text = QStringLiteral("8000");
            return true;
        };
        app.Doc().showMessage = [](const QString&) {};
        // The code view follows the listing beside the program, as a user
        // who says yes to its offer sees it.
        CCodeViewDialog& code = *app.View()->CodeView();
        code.offerListing = [](const QString&) { return true; };
        code.showMessage = [](const QString&) {};
        code.runFormatDialog = [](CListingFormatDialog& d) {
            d.DialectList()->setCurrentIndex(d.DialectList()->findData(3));  // GNU as
            d.OffsetEdit()->setText(QStringLiteral("8000"));
            d.OkButton()->click();
        };
        app.Frame()->resize(1600, 1000);
    }

    // Shows or hides every window, but the one titled `except`, which is hidden.
    void ShowWindows(bool shown, const QString& except = QString()) {
        for (CModelessWindow* w : Windows())
            w->Show(shown && w->windowTitle() != except);
        QApplication::processEvents();
    }
    QList<CModelessWindow*> Windows() const {
        return app.Frame()->findChildren<CModelessWindow*>();
    }

    // Cycles per second of the worker from the start to the breakpoint, the
    // windows following it as they do for a user.
    double Rate(const SProgram& p) {
        if (!app.OpenDocumentFile(Path(p))) return 0;
        CVelmoraDoc& doc = app.Doc();
        doc.breakpoint = p.done;
        uint32_t c0 = 0;
        {
            CMachineGate::Access access(doc.gate);
            c0 = access.Cpu().cycleCount;
        }
        QElapsedTimer t;
        t.start();
        doc.StartRun();
        while (doc.IsRunning()) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            QTest::qSleep(1);
        }
        const double seconds = double(t.nsecsElapsed()) * 1e-9;
        CMachineGate::Access access(doc.gate);
        if (access.Cpu().PC != uint16_t(p.done)) return 0;
        return double(access.Cpu().cycleCount - c0) / seconds;
    }

private:
    CVelmoraApp app;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    CWorkbench bench;
    if (getenv("VELMORA_EACH")) {
        // Each window on its own, on bench2.
        for (CModelessWindow* w : bench.Windows()) {
            bench.ShowWindows(false);
            w->Show(true);
            QApplication::processEvents();
            std::printf("%-28s %7.2f M cycles/s\n", qPrintable(w->windowTitle()),
                        bench.Rate(kPrograms[1]) / 1e6);
            std::fflush(stdout);
        }
        return 0;
    }
    if (const char* setup = getenv("VELMORA_SETUP")) {
        const int mode = std::clamp(std::atoi(setup), 1, 3);
        for (const SProgram& p : kPrograms) {
            double best = 0;
            for (int i = 0; i < rounds; ++i) {
                bench.ShowWindows(mode > 1, mode == 2 ? QStringLiteral("Trace") : QString());
                best = std::max(best, bench.Rate(p));
            }
            std::printf("%s: set-up %d %6.1f M cycles/s\n", p.name, mode, best / 1e6);
        }
        return 0;
    }
    for (const SProgram& p : kPrograms) {
        // velmora-run; no window; every window but the trace, which records
        // every step while it is shown; every window.
        double rates[4] = {};
        for (int i = 0; i < rounds; ++i) {
            rates[0] = std::max(rates[0], RunnerRate(p));
            for (int mode = 1; mode < 4; ++mode) {
                bench.ShowWindows(mode > 1, mode == 2 ? QStringLiteral("Trace") : QString());
                rates[mode] = std::max(rates[mode], bench.Rate(p));
            }
        }
        bench.ShowWindows(false);
        std::printf(
            "%s: velmora-run %6.1f M cycles/s; window: no window %6.1f M (%3.0f%%), "
            "all but the trace %6.1f M (%3.0f%%), all %d %6.1f M (%3.0f%%)\n",
            p.name, rates[0] / 1e6, rates[1] / 1e6, rates[1] / rates[0] * 100, rates[2] / 1e6,
            rates[2] / rates[0] * 100, int(bench.Windows().size()), rates[3] / 1e6,
            rates[3] / rates[0] * 100);
        std::fflush(stdout);
    }
    return 0;
}
