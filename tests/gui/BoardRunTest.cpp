// SPDX-License-Identifier: GPL-3.0-or-later
// The Board window during a run: a key clicked in it reaches the running
// program through the gate.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "BoardFixture.h"
#include "app/Hc11View.h"
#include "app/VelmoraDoc.h"
#include "ui/board/BoardDialog.h"
#include "ui/board/BoardView.h"

using namespace apptest;

namespace {

class BoardRun : public BriefCaseWindow {};

TEST_F(BoardRun, AKeyClickedReachesTheRunningScan) {
    ASSERT_TRUE(doc.OpenDocument(Program("dev_keypad_scan")));
    {
        CMachineGate::Access access(doc.gate);
        SDeviceSpec keys;
        keys.kind = "keypad";
        keys.name = "keys";
        keys.options["rows"] = std::vector<std::string>{"PC0", "PC1", "PC2", "PC3"};
        keys.options["columns"] = std::vector<std::string>{"PC4", "PC5", "PC6", "PC7"};
        std::vector<SDeviceProblem> problems;
        ASSERT_TRUE(doc.devices.Build({keys}, {}, problems));
        doc.devices.Attach();
    }
    CBoardDialog* board = view.BoardWindow();
    ASSERT_NE(board, nullptr);
    board->Show(true);
    CBoardView* keypad = board->View();
    ASSERT_EQ(keypad->DeviceCount(), 1);

    view.Button(CHc11View::IDC_RUN)->click();
    ASSERT_TRUE(WaitFor([&] { return ReadByte(doc, 0x0000) == 0xFF; }));  // scanning
    QTest::mousePress(keypad, Qt::LeftButton, {}, keypad->KeyCentre("keys", "9"));
    EXPECT_TRUE(WaitFor([&] { return ReadByte(doc, 0x0000) == 10; }));  // row 2, column 2
    QTest::mouseRelease(keypad, Qt::LeftButton, {}, keypad->KeyCentre("keys", "9"));
    view.Button(CHc11View::IDC_RUN)->click();
    EXPECT_TRUE(WaitFor([&] { return !view.ShowsRunning(); }));
    board->Show(false);
}

}  // namespace
