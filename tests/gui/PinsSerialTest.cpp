// SPDX-License-Identifier: GPL-3.0-or-later
// The Serial Terminal window talking to the monitor: the banner, a typed
// command echoed and answered, the status line, and the bytes a terminal
// shows in its own way.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSocketNotifier>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "program/BoardFile.h"
#include "app/VelmoraDoc.h"
#include "core/MachineGate.h"
#include "periph/Sci.h"
#include "ui/pins/SerialTerminalDialog.h"

namespace {

struct TerminalMachine {
    CHc11Board board;
    CMachineGate gate{board};
    CSerialTerminalDialog terminal{gate};
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            board.cpu.Step();
    }
    QString Shown() {
        terminal.Refresh();
        return terminal.Screen()->toPlainText();
    }
};

TEST(SerialTerminal, TalksToTheMonitor) {
    TerminalMachine m;
    LoadFlow::InitialSetup(m.board);
    ASSERT_TRUE(LoadFlow::Load(m.board, 3, 0xE000,
                               std::string(VELMORA_CORPUS_DIR) + "/buffalo25/buf25.s19"));
    m.terminal.Show(true);
    m.Steps(100000);
    EXPECT_TRUE(m.Shown().contains(QStringLiteral("BUFFALO 2.5 (ext)")));
    EXPECT_EQ(m.terminal.StatusLine()->text(), QStringLiteral("9615 baud 8N1"));
    QTest::keyClick(m.terminal.Screen(), Qt::Key_Return);
    m.Steps(20000);
    QTest::keyClicks(m.terminal.Screen(), QStringLiteral("MD E000 E00F"));
    m.Steps(200000);
    QTest::keyClick(m.terminal.Screen(), Qt::Key_Return);
    m.Steps(300000);
    const QString shown = m.Shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("\n>MD E000 E00F\n"))) << shown.toStdString();
    EXPECT_TRUE(
        shown.contains(QStringLiteral("E000 CE 10 0A 1F 00 01 03 7E B6 00 86 93 B7 10 39 86")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1Char('\r')));
    const QByteArray dir = qgetenv("VELMORA_GRAB_DIR");
    if (!dir.isEmpty())
        m.terminal.grab().toImage().save(
            QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("serial_terminal.png")));
}

// The EVBU's board file with BUFFALO as its E9's ROM: from reset to the
// banner, the prompt and a memory dump, as on the real board.
TEST(SerialTerminal, BuffaloOnTheEvbuBoardFile) {
    TerminalMachine m;
    LoadFlow::InitialSetup(m.board);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string board = dir.filePath(QStringLiteral("evbu.toml")).toStdString();
    const std::string data = dir.filePath(QStringLiteral("data.s19")).toStdString();
    {
        QFile f(QString::fromStdString(board));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("name = \"EVBU\"\nchip = \"E9\"\nmode = \"single-chip\"\nrom_image = \"" +
                 std::string(VELMORA_CORPUS_DIR) + "/buffalo25/buf25.s19\"\n")
                    .c_str());
        QFile d(QString::fromStdString(data));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("S1040100A555\n");  // a byte in the E9's RAM
    }
    SBoardDescription evbu;
    SBoardError error;
    ASSERT_TRUE(BoardFile::ReadFile(board, evbu, error)) << error.Text();
    ASSERT_TRUE(LoadFlow::Load(m.board, evbu, {}, std::nullopt, data));
    EXPECT_EQ(m.board.cpu.PC, 0xE000);  // BUFFALO's reset vector in the ROM
    m.terminal.Show(true);
    m.Steps(100000);
    EXPECT_TRUE(m.Shown().contains(QStringLiteral("BUFFALO 2.5 (ext)")));
    QTest::keyClick(m.terminal.Screen(), Qt::Key_Return);
    m.Steps(20000);
    QTest::keyClicks(m.terminal.Screen(), QStringLiteral("MD 0100 010F"));
    m.Steps(200000);
    QTest::keyClick(m.terminal.Screen(), Qt::Key_Return);
    m.Steps(300000);
    const QString shown = m.Shown();
    EXPECT_TRUE(shown.contains(QStringLiteral("\n>MD 0100 010F\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("0100 A5 00 00"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QLatin1Char('>'))) << shown.toStdString();
}

// A terminal program on the pseudo-terminal sees what the window sees, and
// its keys reach the program.
TEST(SerialTerminal, PseudoTerminalCarriesTheTraffic) {
    TerminalMachine m;
    LoadFlow::InitialSetup(m.board);
    ASSERT_TRUE(LoadFlow::Load(m.board, 3, 0xE000,
                               std::string(VELMORA_CORPUS_DIR) + "/buffalo25/buf25.s19"));
    m.terminal.Show(true);
    m.terminal.PseudoTerminalButton()->click();
    ASSERT_TRUE(m.terminal.PseudoTerminal().IsOpen());
    const std::string path = m.terminal.PseudoTerminal().PathName();
    EXPECT_TRUE(m.terminal.StatusLine()->text().endsWith(QString::fromStdString("; " + path)))
        << m.terminal.StatusLine()->text().toStdString();
    const int line = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(line, 0);
    auto drain = [line] {
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = read(line, buffer, sizeof buffer)) > 0;)
            got.append(buffer, size_t(n));
        return got;
    };
    m.Steps(100000);
    m.Shown();
    EXPECT_NE(drain().find("BUFFALO 2.5"), std::string::npos);
    ASSERT_EQ(write(line, "\r", 1), 1);
    pollfd p{m.terminal.PseudoTerminal().Descriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    // Once the notifier has handed the key to the receiver, the monitor
    // answers with its prompt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m.Shown().endsWith(QLatin1Char('>')) && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        m.Steps(2000);
    }
    EXPECT_TRUE(m.Shown().endsWith(QStringLiteral(">")));
    EXPECT_NE(drain().find('>'), std::string::npos);
    close(line);
    m.terminal.PseudoTerminalButton()->click();
    EXPECT_FALSE(m.terminal.PseudoTerminal().IsOpen());
    EXPECT_EQ(m.terminal.StatusLine()->text(), QStringLiteral("9615 baud 8N1"));
}

// During a run on the worker thread: the run goes on while the window takes
// the monitor's output and sends keys through the gate (run under
// ThreadSanitizer to check that).
TEST(SerialTerminal, WorksWhileTheRunGoesOn) {
    CVelmoraDoc doc;
    {
        CMachineGate::Access access(doc.gate);
        ASSERT_TRUE(LoadFlow::Load(access.Board(), 3, 0xE000,
                                   std::string(VELMORA_CORPUS_DIR) + "/buffalo25/buf25.s19"));
    }
    CSerialTerminalDialog terminal(doc.gate);
    terminal.Show(true);
    doc.breakpoint = -1;
    doc.StartRun();
    auto waitFor = [&terminal](const QString& text) {
        for (int i = 0; i < 2000 && !terminal.Screen()->toPlainText().contains(text); ++i)
            QTest::qWait(5);
        return terminal.Screen()->toPlainText().contains(text);
    };
    EXPECT_TRUE(waitFor(QStringLiteral("Logical Operation")));
    QTest::keyClick(terminal.Screen(), Qt::Key_Return);
    EXPECT_TRUE(waitFor(QStringLiteral("\n>")));
    QTest::keyClicks(terminal.Screen(), QStringLiteral("MD E000 E00F"));
    QTest::keyClick(terminal.Screen(), Qt::Key_Return);
    EXPECT_TRUE(waitFor(QStringLiteral("E000 CE 10 0A 1F")));
    EXPECT_TRUE(doc.IsRunning());
    doc.running = 0;
    EXPECT_TRUE(doc.WaitUntilIdle(5000));
}

// "Send File..." queues the file paced: the echo program returns every byte.
TEST(SerialTerminal, SendFileArrivesWhole) {
    TerminalMachine m;
    LoadFlow::InitialSetup(m.board);
    ASSERT_TRUE(LoadFlow::Load(m.board, 3, 0x8000,
                               std::string(VELMORA_PROGRAM_DIR) + "/periph_sci_echo.s19"));
    const QString path = QDir::temp().filePath(QStringLiteral("velmora_send_file.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray text = "S00600004844521B\nS9030000FC\n";
    file.write(text);
    file.close();
    m.terminal.SendFile(path);
    m.Steps(100000);
    EXPECT_EQ(m.Shown(), QStringLiteral("S00600004844521B\nS9030000FC\n"));
    QFile::remove(path);
}

// CR returns to the line's start, BS steps back, TAB goes to the next stop,
// NUL is padding and other control bytes show as hex.
TEST(SerialTerminal, ControlBytesAsATerminalShowsThem) {
    TerminalMachine m;
    const std::string bytes = std::string("abc\rX\tY\b!\x1b\x00\n", 12) + "\x80z";
    for (const char c : bytes)
        m.terminal.SciTransmitted(uint8_t(c), 0);
    EXPECT_EQ(m.Shown(), QStringLiteral("Xbc     !<1B>\n<80>z"));
    m.terminal.Clear();
    EXPECT_EQ(m.Shown(), QString());
}

TEST(SerialTerminal, StatusLine) {
    using namespace SciBits;
    EXPECT_EQ(CSerialTerminalDialog::StatusText(0x30, 0, TE | RE), QStringLiteral("9615 baud 8N1"));
    EXPECT_EQ(CSerialTerminalDialog::StatusText(0x30, M, TE | RE), QStringLiteral("9615 baud 9N1"));
    EXPECT_EQ(CSerialTerminalDialog::StatusText(0x22, 0, RE),
              QStringLiteral("7813 baud 8N1, transmitter off"));
    EXPECT_EQ(CSerialTerminalDialog::StatusText(0x00, 0, 0),
              QStringLiteral("125000 baud 8N1, transmitter off, receiver off"));
}

}  // namespace
