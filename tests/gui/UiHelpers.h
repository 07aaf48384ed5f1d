// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the inspection-window tests: driving modal dialogs without
// blocking, a machine with a program loaded, and the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"

namespace uitest {

// Closes a modal dialog that has been up for five seconds, so that a test
// that does not answer one fails instead of hanging.
inline void StartModalWatchdog() {
    static QTimer* watchdog = nullptr;
    if (watchdog) return;
    watchdog = new QTimer(qApp);
    watchdog->setInterval(100);
    QObject::connect(watchdog, &QTimer::timeout, [] {
        static QPointer<QWidget> seen;
        static QElapsedTimer since;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal != seen.data()) {
            seen = modal;
            since.start();
            return;
        }
        if (since.elapsed() < 5000) return;
        ADD_FAILURE() << "a modal dialog was left unanswered: " << modal->metaObject()->className();
        modal->close();
        seen = nullptr;
    });
    watchdog->start();
}

// Runs `act` on the next modal dialog that comes up, from inside its event
// loop.
inline void OnNextModal(std::function<void(QWidget*)> act) {
    StartModalWatchdog();
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (clock->elapsed() > 5000) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                ADD_FAILURE() << "no modal dialog came up";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
        act(modal);
    });
    timer->start();
}

// The text of a message box that comes up next, which is then confirmed.
// `text` must outlive the dialog.
inline void ExpectMessage(QString* text) {
    OnNextModal([text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << "expected a message box";
        *text = box->text();
        box->accept();
    });
}

// Lets queued events and paints happen.
inline void Pump(int ms = 0) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() < ms);
}

// A machine as a new document has it.
struct Machine {
    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;
    CMachineGate gate{board};
    Machine() { LoadFlow::InitialSetup(board); }
    // Loads one of the assembled test programs on the "Rug Warrior Expanded"
    // board (RAM from 0x8000), started at 0x8000.
    bool LoadProgram(const std::string& name) {
        return LoadFlow::Load(board, 3, 0x8000, std::string(VELMORA_PROGRAM_DIR) + "/" + name);
    }
};

inline QString ProgramPath(const char* name) {
    return QString::fromUtf8(VELMORA_PROGRAM_DIR) + QLatin1Char('/') + QLatin1String(name);
}
inline QString CorpusPath(const char* name) {
    return QString::fromUtf8(VELMORA_CORPUS_DIR) + QLatin1Char('/') + QLatin1String(name);
}

}  // namespace uitest
