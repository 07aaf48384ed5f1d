// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "core/MachineGate.h"
#include "periph/SpiLink.h"
#include "ui/ModelessWindow.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class CEClockTotal;
class CRepaintRequest;

// "SPI": the other end of the chip's SPI. It lists every byte a master
// transfer shifted out with the byte shifted in and the cycle it ended at,
// and answers from the bytes queued in its entry field, then with 0xFF.
//
// Exchange runs on the thread that steps the machine; it records under a
// lock of its own, with the E-clock total at the cycle the SPI gives it, and
// asks for a repaint, and the list is drawn on the window's thread, each
// transfer in the count countOffset gives at that moment.
class CSpiDialog : public CModelessWindow, public CSpiLink {
    Q_OBJECT
public:
    explicit CSpiDialog(CMachineGate& gate, QWidget* parent = nullptr);
    ~CSpiDialog() override;

    uint8_t Exchange(uint8_t out, uint32_t cycle) override;

    // The transfers listed, one line each: "cycle  out XX  in YY".
    QStringList Lines() const;
    QLineEdit* QueueEdit() const { return queueEdit; }
    QPushButton* QueueButton() const { return queueButton; }
    QPushButton* ClearButton() const { return clearButton; }
    // The bytes still queued to be shifted in.
    size_t Queued() const;
    // What turns an E-clock total into the cycle count the window shows
    // (added to it), asked under the gate; none: the total itself.
    std::function<uint64_t(const CMachineGate::Access&)> countOffset;

    static constexpr int kMaxLines = 2000;

protected:
    void OnShow() override;

private:
    struct Transfer {
        uint64_t cycle;  // the E-clock total
        uint8_t out;
        uint8_t in;
    };
    void QueueClicked();
    bool Redraw();

    CMachineGate& gate;
    // The processor's, read by Exchange only, with the machine held.
    const CEClockTotal* total = nullptr;
    const uint32_t* clock = nullptr;
    mutable std::mutex mutex;
    std::deque<uint8_t> queue;    // guarded by mutex
    std::vector<Transfer> fresh;  // guarded by mutex: not yet listed
    QPlainTextEdit* list = nullptr;
    QLineEdit* queueEdit = nullptr;
    QPushButton* queueButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* closeButton = nullptr;
    CRepaintRequest* repaint = nullptr;
};
