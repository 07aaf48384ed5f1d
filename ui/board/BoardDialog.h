#pragma once

#include "ui/ModelessWindow.h"

class CBoardDevices;
class CBoardView;
class CMachineGate;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

// "Board": the devices of the board, drawn as they look (CBoardView), live
// while shown: ten snapshots a second through the gate, also during a run;
// clicks and drags reach a running program the same way.
class CBoardDialog : public CModelessWindow {
    Q_OBJECT
public:
    CBoardDialog(CMachineGate& gate, CBoardDevices& devices, QWidget* parent = nullptr);

    // After the board's devices were built anew (a load).
    void DevicesChanged();
    void Refresh();
    CBoardView* View() const { return view; }
    QPushButton* CloseButton() const { return closeButton; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    CBoardView* view = nullptr;
    QScrollArea* scroll = nullptr;
    QTimer* timer = nullptr;
    QPushButton* closeButton = nullptr;
};
