// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the application tests: the test programs, waiting for the
// worker's notification, and answering the mode dialog without showing it.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <functional>
#include <ostream>

#include "app/VelmoraDoc.h"

// Grabs a window into NAME.png under $VELMORA_GRAB_DIR when that is set, for
// a person to look at.
inline void Grab(QWidget* window, const char* name) {
    QCoreApplication::processEvents();
    const QByteArray dir = qgetenv("VELMORA_GRAB_DIR");
    if (dir.isEmpty()) return;
    window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png"));
}

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace apptest {

// The addresses of tests/programs/app_count.s and app_irq.s.
constexpr uint16_t kCountStart = 0x8000;
constexpr uint16_t kCountLoop = 0x8004;    // 31 INCA, then BRA loop
constexpr uint16_t kCountStarts = 0x9000;  // incremented at every start
constexpr uint16_t kIrqIdle = 0x801E;
constexpr uint16_t kIrqHandler = 0x8020;
constexpr uint16_t kIrqCount = 0x9000;
constexpr uint16_t kXirqCount = 0x9001;

inline QString Program(const char* name) {
    return QStringLiteral(VELMORA_PROGRAM_DIR "/%1.s19").arg(QString::fromLatin1(name));
}

// Spins the event loop until `done` holds or `ms` pass. The worker runs at
// idle priority, so on a busy machine it may take a while.
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qSleep(1);
    }
    return true;
}

// Makes the document's mode question answer with this board and text (or
// cancel), counts how often it was asked and keeps what it offered last.
struct ModeAnswer {
    int modeIndex = 2;
    QString startText = QStringLiteral("8000");
    bool cancel = false;
    int asked = 0;
    CVelmoraDoc::ModeQuestion question;
    int offeredIndex = -1;
    QString offeredText;
    void Install(CVelmoraDoc& doc) {
        doc.askMode = [this](const CVelmoraDoc::ModeQuestion& q, int& index, QString& text,
                             std::array<uint8_t, 3>&) {
            ++asked;
            question = q;
            offeredIndex = index;
            offeredText = text;
            if (cancel) return false;
            index = modeIndex;
            text = startText;
            return true;
        };
    }
};

// Collects the texts of the message boxes the document would show.
struct Messages {
    QStringList shown;
    void Install(CVelmoraDoc& doc) {
        doc.showMessage = [this](const QString& text) { shown.append(text); };
    }
};

// The machine, for a test's set-up and checks made while no run is active.
inline CHc11Cpu& Cpu(CVelmoraDoc& doc) {
    return CMachineGate::Access(doc.gate).Cpu();
}
inline CHc11Board& Board(CVelmoraDoc& doc) {
    return CMachineGate::Access(doc.gate).Board();
}

// A byte of the machine, read through the gate (a run may be active).
inline uint8_t ReadByte(CVelmoraDoc& doc, uint16_t address) {
    CMachineGate::Access access(doc.gate);
    return access.Cpu().memory.Read(address);
}

inline uint16_t ReadPc(CVelmoraDoc& doc) {
    CMachineGate::Access access(doc.gate);
    return access.Cpu().PC;
}

}  // namespace apptest
