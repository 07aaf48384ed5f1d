#include "app/ModeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/Hc11Board.h"
#include "program/SymbolTable.h"
#include "ui/MessageBox.h"

namespace {

QString Hex4(uint16_t value) {
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

CModeDialog::CModeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Set HC11 Mode"));
    setProperty("id", IDD);

    fileCaption = new QLabel(QStringLiteral("File:"), this);
    fileLabel = new QLabel(this);
    fileLabel->setObjectName(QStringLiteral("file"));
    fileLabel->setTextFormat(Qt::PlainText);
    fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* modeLabel = new QLabel(QStringLiteral("Mode:"), this);
    modeCombo = new QComboBox(this);
    modeCombo->setObjectName(QStringLiteral("mode"));
    modeCombo->setProperty("id", IDC_MODE);
    for (const char* name : kBoardNames)
        modeCombo->addItem(QString::fromLatin1(name));
    modeLabel->setBuddy(modeCombo);

    auto* startLabel = new QLabel(QStringLiteral("Start Address:"), this);
    startEdit = new QLineEdit(this);
    startEdit->setObjectName(QStringLiteral("start"));
    startEdit->setProperty("id", IDC_START);
    startEdit->setMaxLength(6);  // "0xFFFF"
    startEdit->setMinimumWidth(
        startEdit->fontMetrics().horizontalAdvance(QStringLiteral("0xFFFF")) + 16);
    startEdit->setToolTip(QStringLiteral("Hexadecimal: C000, $C000 or 0xC000"));
    startLabel->setBuddy(startEdit);
    entryLabel = new QLabel(this);
    entryLabel->setObjectName(QStringLiteral("entry"));
    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("problem"));
    QPalette red = problemLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    problemLabel->setPalette(red);
    problemLabel->hide();
    connect(startEdit, &QLineEdit::textEdited, problemLabel, &QWidget::hide);

    auto* configLabel = new QLabel(QStringLiteral("CONFIG:"), this);
    configEdit = new QLineEdit(this);
    configEdit->setObjectName(QStringLiteral("config"));
    configEdit->setProperty("id", IDC_CONFIG);
    configEdit->setMaxLength(2);
    configEdit->setToolTip(
        QStringLiteral("The CONFIG byte in the chip's EEPROM, in hex: "
                       "0C has the EEPROM and the COP off, 0D the EEPROM on"));
    configLabel->setBuddy(configEdit);
    auto* configHint = new QLabel(QStringLiteral("hex, read at reset"), this);
    connect(modeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index == shownBoard) return;
        if (!TakeConfig()) {
            const QSignalBlocker block(modeCombo);
            modeCombo->setCurrentIndex(shownBoard);
            return;
        }
        shownBoard = index;
        configEdit->setText(
            QStringLiteral("%1").arg(configs[size_t(index)], 2, 16, QLatin1Char('0')).toUpper());
    });
    showMessage = [this](const QString& text) { VelmoraMessage(this, text); };

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setObjectName(QStringLiteral("ok"));
    okButton->setProperty("id", 1);
    okButton->setDefault(true);
    cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    cancelButton->setProperty("id", 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CModeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CModeDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(fileCaption, 0, 0);
    grid->addWidget(fileLabel, 0, 1, 1, 2);
    grid->addWidget(modeLabel, 1, 0);
    grid->addWidget(modeCombo, 1, 1, 1, 2);
    grid->addWidget(startLabel, 2, 0);
    grid->addWidget(startEdit, 2, 1);
    grid->addWidget(entryLabel, 2, 2);
    grid->addWidget(problemLabel, 3, 1, 1, 2);
    grid->addWidget(configLabel, 4, 0);
    grid->addWidget(configEdit, 4, 1);
    grid->addWidget(configHint, 4, 2);
    grid->addWidget(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

std::optional<uint16_t> CModeDialog::ReadStart(const QString& text) {
    return ParseAddress(text.toStdString(), nullptr);
}

int CModeDialog::exec() {
    fileLabel->setText(fileName);
    fileLabel->setVisible(!fileName.isEmpty());
    fileCaption->setVisible(!fileName.isEmpty());
    entryLabel->setText(entryPoint ? QStringLiteral("S9 entry point: %1").arg(Hex4(*entryPoint))
                                   : QString());
    startEdit->setText(startText);
    shownBoard = modeIndex >= 0 && modeIndex < modeCombo->count() ? modeIndex : 0;
    configEdit->setText(
        QStringLiteral("%1").arg(configs[size_t(shownBoard)], 2, 16, QLatin1Char('0')).toUpper());
    {
        const QSignalBlocker block(modeCombo);
        modeCombo->setCurrentIndex(shownBoard);
    }
    problemLabel->hide();
    startEdit->setFocus();
    startEdit->selectAll();
    return QDialog::exec();
}

bool CModeDialog::TakeConfig() {
    bool ok = false;
    const QString text = configEdit->text().trimmed();
    const unsigned value = text.toUInt(&ok, 16);
    if (!ok || text.isEmpty() || value > 0xFF) {
        showMessage(QStringLiteral("invalid value!"));
        configEdit->setFocus();
        return false;
    }
    configs[size_t(shownBoard)] = uint8_t(value);
    return true;
}

void CModeDialog::accept() {
    const std::optional<uint16_t> start = ReadStart(startEdit->text());
    if (!start) {
        problemLabel->setText(
            QStringLiteral("Not a hexadecimal address: type C000, $C000 or 0xC000"));
        problemLabel->show();
        startEdit->setFocus();
        startEdit->selectAll();
        return;
    }
    if (!TakeConfig()) return;
    startText = Hex4(*start);
    modeIndex = modeCombo->currentIndex();
    QDialog::accept();
}
