// SPDX-License-Identifier: GPL-3.0-or-later
// The inspection windows used while a simulation runs on the worker thread:
// the run goes on, and every access goes through the document's gate (run
// under ThreadSanitizer to check the latter).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "app/VelmoraDoc.h"
#include "tests/gui/UiHelpers.h"
#include "ui/CellEdit.h"
#include "ui/McuDialog.h"
#include "ui/MemoryDialog.h"
#include "ui/MemoryListCtrl.h"
#include "ui/MemoryWatchDialog.h"
#include "ui/RegisterWatchDialog.h"
#include "ui/ValueEntryDialog.h"

namespace {

class Running : public ::testing::Test {
protected:
    CVelmoraDoc doc;
    CHc11Cpu& cpu = CMachineGate::Access(doc.gate).Cpu();  // read under the gate

    void SetUp() override {
        {
            CMachineGate::Access access(doc.gate);
            ASSERT_TRUE(LoadFlow::Load(access.Board(), 3, 0x8000,
                                       std::string(VELMORA_PROGRAM_DIR) + "/ui_count.s19"));
        }
        doc.breakpoint = -1;
        doc.StartRun();
    }
    void TearDown() override {
        doc.running = 0;
        EXPECT_TRUE(doc.WaitUntilIdle(5000));
    }
    uint32_t Cycles() {
        CMachineGate::Access access(doc.gate);
        return cpu.cycleCount;
    }
    // The run is still going and has advanced since `before`.
    void ExpectStillRunning(uint32_t& before) {
        const QElapsedTimer t = [] {
            QElapsedTimer e;
            e.start();
            return e;
        }();
        while (Cycles() == before && t.elapsed() < 20000)
            uitest::Pump(1);
        EXPECT_TRUE(doc.IsRunning());
        const uint32_t now = Cycles();
        EXPECT_NE(now, before) << "the run has stalled";
        before = now;
    }
    void AnswerValue(const QString& text) {
        uitest::OnNextModal([text](QWidget* w) {
            auto* d = qobject_cast<CValueEntryDialog*>(w);
            ASSERT_NE(d, nullptr);
            d->Edit()->setText(text);
            d->OkButton()->click();
        });
    }
};

TEST_F(Running, WatchesAndRegistersUpdateAndModifyDuringARun) {
    CMemoryWatchDialog watch(doc.gate);
    CRegisterWatchDialog registers(doc.gate);
    CMcuDialog mcu(doc.gate);
    watch.AddWatch(QStringLiteral("count"), 0x0010);
    watch.AddWatch(QStringLiteral("spare"), 0x0030);
    watch.Show(true);
    registers.Show(true);
    mcu.Show(true);
    uint32_t cycles = Cycles();

    QString seen[3];
    for (int i = 0; i < 3; ++i) {
        ExpectStillRunning(cycles);
        watch.UpdateButton()->click();
        registers.UpdateButton()->click();
        mcu.UpdateButton()->click();
        seen[i] = watch.Table()->topLevelItem(0)->text(2) + mcu.Table()->topLevelItem(6)->text(1);
    }
    EXPECT_FALSE(seen[0] == seen[1] && seen[1] == seen[2]) << "the values follow the run";

    watch.Table()->setCurrentItem(watch.Table()->topLevelItem(1));
    AnswerValue(QStringLiteral("5A"));
    watch.ModifyButton()->click();
    ExpectStillRunning(cycles);
    {
        CMachineGate::Access access(doc.gate);
        EXPECT_EQ(cpu.memory.Read(0x0030), 0x5A);
    }

    mcu.Table()->setCurrentItem(mcu.Table()->topLevelItem(4));  // IY: the program leaves it
    AnswerValue(QStringLiteral("BEEF"));
    mcu.ModifyButton()->click();
    ExpectStillRunning(cycles);
    {
        CMachineGate::Access access(doc.gate);
        EXPECT_EQ(cpu.Y, 0xBEEF);
    }
}

TEST_F(Running, TheMemoryWindowScrollsAndEditsDuringARun) {
    CMemoryDialog window(doc.gate);
    window.Show(true);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CMemoryListCtrl* table = window.Table();
    uint32_t cycles = Cycles();

    QScrollBar* bar = table->verticalScrollBar();
    for (int i = 0; i < 20; ++i) {
        bar->setValue(i * 200);
        window.UpdateButton()->click();
        table->repaint();
    }
    ExpectStillRunning(cycles);

    // Edit the byte at 0x0030 while the program runs.
    table->scrollToTop();
    const QModelIndex cell = table->model()->index(3, 1);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    ASSERT_NE(table->ActiveEdit(), nullptr);
    QTest::keyClicks(table->ActiveEdit(), QStringLiteral("c3"));
    table->repaint();
    QTest::keyClick(table->ActiveEdit(), Qt::Key_Return);
    ExpectStillRunning(cycles);
    {
        CMachineGate::Access access(doc.gate);
        EXPECT_EQ(cpu.memory.Read(0x0030), 0xC3);
    }
    // The counter the program writes shows up as the run goes on.
    const QModelIndex counter = table->model()->index(1, 1);
    const QString first = counter.data().toString();
    ExpectStillRunning(cycles);
    // The worker runs at idle priority: on a busy machine it may wait long.
    bool changed = false;
    QElapsedTimer waited;
    waited.start();
    while (!changed && waited.elapsed() < 20000) {
        uitest::Pump(1);
        changed = counter.data().toString() != first;
    }
    EXPECT_TRUE(changed);
}

}  // namespace
