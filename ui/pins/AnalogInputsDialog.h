// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;

// "Analog Inputs": the analog level of each port E pin and of VRH and VRL,
// each with a slider and an exact entry field (0.00 to 5.00 V), and the code
// the A/D converter makes of each pin's level. A change reaches the machine
// at once, through the gate, also while a program runs.
class CAnalogInputsDialog : public CModelessWindow {
    Q_OBJECT
public:
    // Rows 0..7: PE0..PE7; then VRH and VRL.
    static constexpr int kRows = 10;
    static constexpr int kVrhRow = 8;
    static constexpr int kVrlRow = 9;

    explicit CAnalogInputsDialog(CMachineGate& gate, QWidget* parent = nullptr);

    // Re-reads the levels from the machine.
    void Refresh();

    QSlider* Slider(int row) const { return sliders[size_t(row)]; }
    QDoubleSpinBox* Entry(int row) const { return entries[size_t(row)]; }
    // The code column of a pin row ("$80").
    QString CodeText(int pin) const;
    QPushButton* CloseButton() const { return closeButton; }

protected:
    void OnShow() override;

private:
    void SetLevel(int row, double volts);
    void ShowLevel(int row, double volts);
    void UpdateCodes();

    CMachineGate& gate;
    std::array<double, kRows> levels{};
    std::array<QSlider*, kRows> sliders{};
    std::array<QDoubleSpinBox*, kRows> entries{};
    std::array<QLabel*, 8> codes{};
    QPushButton* closeButton = nullptr;
};
