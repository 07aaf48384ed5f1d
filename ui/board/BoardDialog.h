// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "program/DeviceSpec.h"
#include "ui/ModelessWindow.h"

class CBoardDevices;
class CDeviceForm;
class QComboBox;
class CBoardView;
class CMachineGate;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

// "Board": the devices of the board, drawn as they look (CBoardView), live
// while shown: ten snapshots a second through the gate, also during a run;
// clicks and drags reach a running program the same way.
//
// Devices are added, edited and removed here (CDeviceForm), each change
// built and attached through the gate between two steps, also while a program
// runs; "Save Board File..." writes the board with its devices as a board
// file.
class CBoardDialog : public CModelessWindow {
    Q_OBJECT
public:
    CBoardDialog(CMachineGate& gate, CBoardDevices& devices, QWidget* parent = nullptr);

    // After the board's devices were built anew (a load).
    void DevicesChanged();
    void Refresh();
    CBoardView* View() const { return view; }
    QPushButton* CloseButton() const { return closeButton; }
    QComboBox* DeviceBox() const { return deviceBox; }
    QPushButton* AddButton() const { return addButton; }
    QPushButton* EditButton() const { return editButton; }
    QPushButton* RemoveButton() const { return removeButton; }
    QPushButton* SaveButton() const { return saveButton; }

    // The devices as they are to be: built and attached through the gate, or
    // left as they were with the problem as the answer (empty when built).
    QString ChangeDevices(const std::vector<SDeviceSpec>& specs);
    // The form for a new device, or for the device chosen in the list; shown
    // by `runForm` (modal by default; tests fill it in instead).
    void AddDevice();
    void EditDevice();
    // Removes the device chosen in the list.
    void RemoveDevice();
    // Writes the board with its devices to `path`; false with the problem
    // shown when it could not be written.
    bool SaveBoardFile(const QString& path);
    // "Save Board File...": asks for the file (`askSavePath`), then saves.
    void SaveBoardFileAs();

    std::function<void(CDeviceForm& form)> runForm;
    // The file to save to, starting from `suggested`; empty: cancelled.
    std::function<QString(const QString& suggested)> askSavePath;
    std::function<void(const QString& text)> showMessage;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void FillDeviceBox();
    void ShowForm(const SDeviceSpec* spec, int index);
    // The board's four-character displays (a built-in board's, a board
    // file's): devices that the window does not build (they have their own
    // window), kept in a save.
    std::vector<SDeviceSpec> OtherSpecs();

    CMachineGate& gate;
    CBoardDevices& devices;
    CBoardView* view = nullptr;
    QComboBox* deviceBox = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* saveButton = nullptr;
    QScrollArea* scroll = nullptr;
    QTimer* timer = nullptr;
    QPushButton* closeButton = nullptr;
};
