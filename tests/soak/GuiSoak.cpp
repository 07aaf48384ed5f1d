// SPDX-License-Identifier: GPL-3.0-or-later
// The window's worker running bench3 for a long time (SOAK_SECONDS, default
// 600) with every window open and live: run to `done`, reset, run again.
// The process's resident memory and heap are measured after a warm-up and at
// the end; neither may grow by more than 512 KiB.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "support/GnuListing.h"
#include "ui/CodeViewDialog.h"
#include "ui/ListingFormatDialog.h"

namespace {

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

long HeapKiB() {
    return long(mallinfo2().uordblks / 1024);
}

void Spin(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
}

TEST(Soak, Bench3WithEveryWindowOpenKeepsItsMemory) {
    const char* env = std::getenv("SOAK_SECONDS");
    const int seconds = env ? std::atoi(env) : 600;
    const QString program = QStringLiteral(VELMORA_BENCH_DIR "/bench3.s19");
    const std::string listing = VELMORA_BENCH_DIR "/bench3.lst";

    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CVelmoraDoc& doc = app.Doc();
    doc.askMode = [](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                     std::array<uint8_t, 3>&) {
        index = 2;  // Rug Warrior Expanded
        text = QStringLiteral("8000");
        return true;
    };
    doc.showMessage = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    ASSERT_TRUE(app.OpenDocumentFile(program));
    CHc11View& view = *app.View();
    for (int id : {CHc11View::IDC_CPU, CHc11View::IDC_BROWSE_MEM, CHc11View::IDC_MEMORY_WATCH,
                   CHc11View::IDC_VIEW_CODE, CHc11View::IDC_REGISTERS, CHc11View::IDC_DISPLAY,
                   CHc11View::IDC_PORT_A, CHc11View::IDC_PORT_B, CHc11View::IDC_PORT_C,
                   CHc11View::IDC_PORT_D, CHc11View::IDC_PORT_E, CHc11View::IDC_PIN_SCOPE})
        view.Button(id)->click();
    view.CodeView()->runFormatDialog = [](CListingFormatDialog& d) {
        d.DialectList()->setCurrentIndex(3);
        d.OffsetEdit()->setText(QStringLiteral("8000"));
        d.OkButton()->click();
    };
    view.CodeView()->LoadListing(QString::fromStdString(listing));
    char doneText[8];
    std::snprintf(doneText, sizeof doneText, "%04X", LabelAddress(listing, "done"));
    view.BreakpointEdit()->setText(QString::fromLatin1(doneText));

    // Runs of two seconds each, or to `done` when it comes sooner, each
    // after a reset; the worker runs at idle priority, so on a busy machine
    // a run may not get far.
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    const auto warm = start + std::chrono::seconds(std::max(5, seconds / 10));
    long rss0 = -1, heap0 = -1;
    int runs = 0, done = 0;
    while (std::chrono::steady_clock::now() < end) {
        view.Button(CHc11View::IDC_RESET)->click();
        view.Button(CHc11View::IDC_RUN)->click();
        const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (doc.IsRunning() && std::chrono::steady_clock::now() < stop)
            Spin(20);
        if (doc.IsRunning()) {
            view.Button(CHc11View::IDC_RUN)->click();
            while (doc.IsRunning())
                Spin(5);
        } else {
            ++done;
        }
        ++runs;
        Spin(5);
        if (rss0 < 0 && std::chrono::steady_clock::now() >= warm) {
            rss0 = ResidentKiB();
            heap0 = HeapKiB();
        }
    }
    const long rss1 = ResidentKiB(), heap1 = HeapKiB();
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "soak: %.0f s, %d runs of bench3 (%d to done); after warm-up resident %ld -> %ld KiB, "
        "heap %ld -> %ld KiB\n",
        elapsed, runs, done, rss0, rss1, heap0, heap1);
    ASSERT_GE(rss0, 0) << "too short to measure";
    EXPECT_LE(rss1 - rss0, 512);
    EXPECT_LE(heap1 - heap0, 512);
    app.Frame()->Action(CMainFrame::ID_APP_EXIT)->trigger();
}

}  // namespace
