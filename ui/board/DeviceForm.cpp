// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/DeviceForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <charconv>
#include <map>

#include "devices/DeviceFactory.h"

namespace {

struct SKind {
    const char* kind;
    const char* label;
};
// The kinds a user puts on the board here; the four-character display has a
// window of its own.
const SKind kKinds[] = {
    {"led", "LED"},
    {"button", "Push button"},
    {"switch", "Toggle switch"},
    {"dip", "DIP switch bank"},
    {"digits", "Seven-segment digits"},
    {"lcd", "Character LCD"},
    {"keypad", "Matrix keypad"},
    {"pot", "Potentiometer"},
    {"meter", "Pulse meter"},
};

QString Shortest(double v) {
    char t[64];
    const auto r = std::to_chars(t, t + sizeof t, v);
    return QString::fromLatin1(t, int(r.ptr - t));
}

QString Joined(const std::vector<std::string>& list) {
    QStringList parts;
    for (const std::string& s : list)
        parts << QString::fromStdString(s);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

const std::vector<CDeviceForm::SOption>& CDeviceForm::OptionsOf(const std::string& kind) {
    using T = Type;
    static const std::vector<std::string> kLevel{"high", "low"};
    static const std::map<std::string, std::vector<SOption>> kOptions{
        {"led",
         {{"pin", T::Pin, "Pin", "PB0", {}},
          {"active", T::Choice, "Lit when", "", {"high", "low"}},
          {"colour",
           T::Choice,
           "Colour",
           "",
           {"red", "green", "yellow", "blue", "white", "orange"}}}},
        {"button",
         {{"pin", T::Pin, "Pin", "PE0", {}},
          {"active", T::Choice, "Pressed drives", "", {"low", "high"}},
          {"pressed", T::Boolean, "Pressed at start", "", {}}}},
        {"switch",
         {{"pin", T::Pin, "Pin", "PE0", {}},
          {"active", T::Choice, "On drives", "", {"low", "high"}},
          {"on", T::Boolean, "On at start", "", {}}}},
        {"dip",
         {{"pins", T::Pins, "Pins", "PE0, PE1, PE2, PE3", {}},
          {"active", T::Choice, "On drives", "", {"low", "high"}},
          {"value", T::Integer, "Switches on", "0 (bit 0: the first pin)", {}}}},
        {"digits",
         {{"segments", T::Pins, "Segment pins", "PB (a to g, point) or PB0, PB1, ...", {}},
          {"select", T::Pins, "Digit selects", "none; PD2, PD3, ... to multiplex", {}},
          {"segment_active", T::Choice, "Segments lit when", "", {"high", "low"}},
          {"select_active", T::Choice, "Digit selected when", "", {"high", "low"}},
          {"persistence_ms", T::Integer, "Persistence (ms)", "20", {}}}},
        {"lcd",
         {{"size", T::Choice, "Size", "", {"16x2", "20x4", "40x2"}},
          {"address", T::Integer, "Bus address", "none; 0x6000 on the expanded bus", {}},
          {"rs_line", T::Integer, "RS address line", "0", {}},
          {"rs", T::Pin, "RS pin", "PC0", {}},
          {"rw", T::Pin, "R/W pin", "none: writes only", {}},
          {"e", T::Pin, "E pin", "PC2", {}},
          {"data", T::Pins, "Data pins", "PC4, PC5, PC6, PC7 (D4 to D7) or 8", {}},
          {"fosc_khz", T::Number, "Oscillator (kHz)", "270", {}}}},
        {"keypad",
         {{"rows", T::Pins, "Row pins", "PD2, PD3, PD4, PD5", {}},
          {"columns", T::Pins, "Column pins", "PA0, PA1, PA2, PA7", {}},
          {"pull", T::Choice, "Columns pulled", "", {"up", "down"}},
          {"keys", T::Strings, "Key labels by row", "123A, 456B, 789C, *0#D", {}}}},
        {"pot",
         {{"pin", T::Pin, "Pin", "PE1", {}}, {"volts", T::Number, "Volts at start", "0", {}}}},
        {"meter",
         {{"pin", T::Pin, "Pin", "PA6", {}},
          {"min_us", T::Number, "Servo pulse min (us)", "1000", {}},
          {"max_us", T::Number, "Servo pulse max (us)", "2000", {}},
          {"min_angle", T::Number, "Angle at min", "0", {}},
          {"max_angle", T::Number, "Angle at max", "180", {}}}},
    };
    static const std::vector<SOption> kNone;
    const auto it = kOptions.find(kind);
    return it == kOptions.end() ? kNone : it->second;
}

CDeviceForm::CDeviceForm(const SDeviceSpec* spec, QWidget* parent) : QDialog(parent) {
    setWindowTitle(spec ? QStringLiteral("Edit Device") : QStringLiteral("Add Device"));
    auto* column = new QVBoxLayout(this);
    // One form, so that the options' fields line up with the kind's and
    // the name's.
    optionsForm = new QFormLayout;
    QFormLayout* top = optionsForm;
    kindBox = new QComboBox(this);
    for (const SKind& k : kKinds)
        kindBox->addItem(QString::fromLatin1(k.label), QString::fromLatin1(k.kind));
    top->addRow(QStringLiteral("&Kind:"), kindBox);
    nameEdit = new QLineEdit(this);
    nameEdit->setPlaceholderText(QStringLiteral("letters, digits, _ and -"));
    top->addRow(QStringLiteral("&Name:"), nameEdit);
    column->addLayout(optionsForm);
    problemLabel = new QLabel(this);
    problemLabel->setWordWrap(true);
    problemLabel->setStyleSheet(QStringLiteral("color: #b00020;"));
    problemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    problemLabel->hide();
    column->addWidget(problemLabel);
    column->addStretch();
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDeviceForm::Submit);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    std::string kind = kKinds[0].kind;
    if (spec) {
        const int i = kindBox->findData(QString::fromStdString(spec->kind));
        if (i >= 0) {
            kindBox->setCurrentIndex(i);
            kind = spec->kind;
        }
        nameEdit->setText(QString::fromStdString(spec->name));
    }
    ShowKind(kind, spec);
    connect(kindBox, &QComboBox::currentIndexChanged, this,
            [this] { ShowKind(kindBox->currentData().toString().toStdString(), nullptr); });
    setMinimumWidth(420);
}

void CDeviceForm::ShowKind(const std::string& kind, const SDeviceSpec* spec) {
    // The kind and the name stay; the options are the kind's.
    while (optionsForm->rowCount() > 2)
        optionsForm->removeRow(2);
    fields.clear();
    for (const SOption& o : OptionsOf(kind)) {
        const SDeviceSpec::Value* value = nullptr;
        if (spec)
            if (auto it = spec->options.find(o.key); it != spec->options.end()) value = &it->second;
        QWidget* field = nullptr;
        if (o.type == Type::Choice || o.type == Type::Boolean) {
            auto* box = new QComboBox(this);
            // The first entry leaves the option out: the device's default.
            const std::vector<std::string> choices =
                o.type == Type::Boolean ? std::vector<std::string>{"false", "true"} : o.choices;
            box->addItem(QStringLiteral("default (%1)").arg(QString::fromStdString(choices[0])),
                         QString());
            for (const std::string& c : choices)
                box->addItem(QString::fromStdString(c), QString::fromStdString(c));
            if (value) {
                QString current;
                if (auto* s = std::get_if<std::string>(value)) current = QString::fromStdString(*s);
                if (auto* b = std::get_if<bool>(value))
                    current = *b ? QStringLiteral("true") : QStringLiteral("false");
                if (const int i = box->findData(current); i > 0) box->setCurrentIndex(i);
            }
            field = box;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setPlaceholderText(QString::fromLatin1(o.hint));
            if (value) {
                QString text;
                if (auto* s = std::get_if<std::string>(value)) text = QString::fromStdString(*s);
                if (auto* l = std::get_if<std::vector<std::string>>(value)) text = Joined(*l);
                if (auto* d = std::get_if<double>(value)) text = Shortest(*d);
                if (auto* n = std::get_if<int64_t>(value))
                    text = o.key == "address" && *n >= 0
                               ? QStringLiteral("0x") +
                                     QString::number(*n, 16).toUpper().rightJustified(4, u'0')
                               : QString::number(*n);
                edit->setText(text);
            }
            field = edit;
        }
        field->setObjectName(QString::fromStdString(o.key));
        optionsForm->addRow(QString::fromLatin1(o.label) + QLatin1Char(':'), field);
        fields.push_back({o, field});
    }
    problemLabel->hide();
    adjustSize();
}

QWidget* CDeviceForm::Field(const std::string& key) const {
    for (const auto& [o, w] : fields)
        if (o.key == key) return w;
    return nullptr;
}

bool CDeviceForm::Spec(SDeviceSpec& spec, QString& problem) const {
    spec = SDeviceSpec();
    spec.kind = kindBox->currentData().toString().toStdString();
    spec.name = nameEdit->text().trimmed().toStdString();
    for (const auto& [o, w] : fields) {
        const QString what = QStringLiteral("'%1'").arg(QString::fromStdString(o.key));
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            const QString v = box->currentData().toString();
            if (v.isEmpty()) continue;
            if (o.type == Type::Boolean)
                spec.options[o.key] = v == QStringLiteral("true");
            else
                spec.options[o.key] = v.toStdString();
            continue;
        }
        const QString text = static_cast<QLineEdit*>(w)->text().trimmed();
        if (text.isEmpty()) continue;
        switch (o.type) {
            case Type::Pin:
                spec.options[o.key] = text.toStdString();
                break;
            case Type::Pins:
            case Type::Strings: {
                std::vector<std::string> list;
                static const QRegularExpression kSeparators(QStringLiteral("[,\\s]+"));
                for (const QString& s : text.split(kSeparators, Qt::SkipEmptyParts))
                    list.push_back(s.toStdString());
                spec.options[o.key] = std::move(list);
                break;
            }
            case Type::Integer: {
                bool ok = false;
                QString t = text;
                int base = 10;
                if (t.startsWith(QLatin1Char('$'))) {
                    t = t.mid(1);
                    base = 16;
                } else if (t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
                    t = t.mid(2);
                    base = 16;
                }
                const qlonglong v = t.toLongLong(&ok, base);
                if (!ok) {
                    problem = QStringLiteral("%1 must be a whole number (0x for hex): \"%2\"")
                                  .arg(what, text);
                    return false;
                }
                spec.options[o.key] = int64_t(v);
                break;
            }
            case Type::Number: {
                bool ok = false;
                const double v = text.toDouble(&ok);
                if (!ok) {
                    problem = QStringLiteral("%1 must be a number: \"%2\"").arg(what, text);
                    return false;
                }
                spec.options[o.key] = v;
                break;
            }
            case Type::Choice:
            case Type::Boolean:
                break;
        }
    }
    return true;
}

void CDeviceForm::Submit() {
    SDeviceSpec spec;
    QString problem;
    if (Spec(spec, problem) && apply) problem = apply(spec);
    if (problem.isEmpty()) {
        accept();
        return;
    }
    problemLabel->setText(problem);
    problemLabel->show();
}
