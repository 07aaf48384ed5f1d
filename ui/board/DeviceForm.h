// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "program/DeviceSpec.h"

class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

// The small form that adds a device to the board or edits one: its kind,
// its name, and the options of that kind (pins or address and the rest),
// each left empty for its default. OK hands the spec to `apply`, which
// builds the device or answers why it cannot; the answer stays in the form
// and nothing changes until the device is built.
class CDeviceForm : public QDialog {
    Q_OBJECT
public:
    // `spec` null: a new device.
    CDeviceForm(const SDeviceSpec* spec, QWidget* parent = nullptr);

    // Builds the device; empty when it was built, else the problem.
    std::function<QString(const SDeviceSpec& spec)> apply;

    // The spec as the form stands; false with `problem` set for a value
    // that is not of its option's type (a pin list, a number).
    bool Spec(SDeviceSpec& spec, QString& problem) const;

    QComboBox* KindBox() const { return kindBox; }
    QLineEdit* NameEdit() const { return nameEdit; }
    // The field of option `key` of the kind shown (a QLineEdit or a
    // QComboBox), or null.
    QWidget* Field(const std::string& key) const;
    QLabel* ProblemLabel() const { return problemLabel; }
    // OK: builds the device through `apply` and closes the form when it was.
    void Submit();

private:
    enum class Type { Pin, Pins, Integer, Number, Choice, Boolean, Strings };
    struct SOption {
        std::string key;
        Type type;
        const char* label;
        const char* hint;  // the placeholder text: the default or an example
        std::vector<std::string> choices;
    };
    static const std::vector<SOption>& OptionsOf(const std::string& kind);
    void ShowKind(const std::string& kind, const SDeviceSpec* spec);

    QComboBox* kindBox = nullptr;
    QLineEdit* nameEdit = nullptr;
    QFormLayout* optionsForm = nullptr;
    QLabel* problemLabel = nullptr;
    QDialogButtonBox* buttons = nullptr;
    std::vector<std::pair<SOption, QWidget*>> fields;
};
