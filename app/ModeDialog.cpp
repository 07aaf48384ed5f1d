// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ModeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QFile>
#include <QFileInfo>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "periph/ChipVariants.h"
#include "program/BoardFile.h"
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
    openBoardButton = new QPushButton(QStringLiteral("Open Board File..."), this);
    openBoardButton->setObjectName(QStringLiteral("openBoard"));
    openBoardButton->setAutoDefault(false);
    connect(openBoardButton, &QPushButton::clicked, this, &CModeDialog::OpenBoardFile);
    boardInfo = new QLabel(this);
    boardInfo->setObjectName(QStringLiteral("boardInfo"));
    boardInfo->setTextFormat(Qt::PlainText);
    boardInfo->setWordWrap(false);
    boardInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    askBoardFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Open Board File"), QString(),
                                            QStringLiteral("Board files (*.toml);;All files (*)"));
    };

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
        ShowBoard(index);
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
    grid->addWidget(openBoardButton, 1, 3);
    grid->addWidget(boardInfo, 2, 1, 1, 3);
    grid->addWidget(startLabel, 3, 0);
    grid->addWidget(startEdit, 3, 1);
    grid->addWidget(entryLabel, 3, 2, 1, 2);
    grid->addWidget(problemLabel, 4, 1, 1, 3);
    grid->addWidget(configLabel, 5, 0);
    grid->addWidget(configEdit, 5, 1);
    grid->addWidget(configHint, 5, 2, 1, 2);
    grid->addWidget(buttons, 6, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    FillBoards();
    ShowBoard(0);
}

QString CModeDialog::Describe(const SBoardDescription& board) {
    static const char* const kModes[4] = {"bootstrap", "special test", "single-chip", "expanded"};
    const SChipVariant* chip = ChipVariants::Find(board.chip);
    QString text = QStringLiteral("Chip: %1, %2 mode")
                       .arg(QString::fromLatin1(chip ? chip->partName : board.chip.c_str()),
                            QString::fromLatin1(kModes[board.mode & 3]));
    QStringList own, external;
    for (const LoadFlow::SMemorySpan& span : LoadFlow::BoardMemoryMap(board))
        (span.external ? external : own)
            << QStringLiteral("%1-%2 %3")
                   .arg(Hex4(span.from), Hex4(span.to), QString::fromLatin1(span.what));
    text += QStringLiteral("\nOn the chip: ") + own.join(QStringLiteral(", "));
    text += QStringLiteral("\nOn the board: ") +
            (external.isEmpty() ? QStringLiteral("nothing") : external.join(QStringLiteral(", ")));
    if (!board.path.empty())
        text += QStringLiteral("\nFile: ") + QString::fromStdString(board.path);
    return text;
}

void CModeDialog::FillBoards() {
    if (boards.empty())
        for (int n = 1; n <= 3; ++n)
            boards.push_back(BoardFile::BuiltIn(n));
    const QSignalBlocker block(modeCombo);
    modeCombo->clear();
    for (const SBoardDescription& b : boards) {
        QString name = QString::fromStdString(b.name);
        if (!b.path.empty()) {
            // A board file's name may repeat another's: the file tells them apart.
            for (const SBoardDescription& other : boards)
                if (&other != &b && other.name == b.name) {
                    name += QStringLiteral(" (%1)").arg(
                        QFileInfo(QString::fromStdString(b.path)).fileName());
                    break;
                }
        }
        modeCombo->addItem(name);
    }
}

uint8_t CModeDialog::ConfigOf(int index) const {
    if (index < 3) return configs[size_t(index)];
    const SBoardDescription& b = boards[size_t(index)];
    const SChipVariant* chip = ChipVariants::Find(b.chip);
    return b.config.value_or(chip ? chip->configShipped : 0x0C);
}

void CModeDialog::ShowBoard(int index) {
    if (index < 0 || size_t(index) >= boards.size()) return;
    shownBoard = index;
    configEdit->setText(
        QStringLiteral("%1").arg(ConfigOf(index), 2, 16, QLatin1Char('0')).toUpper());
    SBoardDescription shown = boards[size_t(index)];
    shown.config = ConfigOf(index);
    boardInfo->setText(Describe(shown));
}

void CModeDialog::OpenBoardFile() {
    const QString path = askBoardFile ? askBoardFile() : QString();
    if (path.isEmpty()) return;
    SBoardDescription board;
    SBoardError error;
    if (!BoardFile::ReadFile(QFile::encodeName(path).toStdString(), board, error)) {
        showMessage(QString::fromStdString(error.Text()));
        return;
    }
    if (!TakeConfig()) return;
    // The same file again is chosen, not added twice.
    int index = -1;
    for (size_t i = 3; i < boards.size(); ++i)
        if (boards[i].path == board.path) index = int(i);
    if (index < 0) {
        boards.push_back(std::move(board));
        index = int(boards.size()) - 1;
    } else {
        boards[size_t(index)] = std::move(board);
    }
    FillBoards();
    {
        const QSignalBlocker block(modeCombo);
        modeCombo->setCurrentIndex(index);
    }
    ShowBoard(index);
}

std::optional<uint16_t> CModeDialog::ReadStart(const QString& text) {
    return ParseAddress(text.toStdString(), nullptr);
}

int CModeDialog::exec() {
    fileLabel->setText(fileName);
    fileLabel->setVisible(!fileName.isEmpty());
    fileCaption->setVisible(!fileName.isEmpty());
    entryLabel->setText(entryPoint ? (elfEntry ? QStringLiteral("ELF entry point: %1")
                                               : QStringLiteral("S9 entry point: %1"))
                                         .arg(Hex4(*entryPoint))
                                   : QString());
    startEdit->setText(startText);
    FillBoards();
    const int index = modeIndex >= 0 && modeIndex < modeCombo->count() ? modeIndex : 0;
    {
        const QSignalBlocker block(modeCombo);
        modeCombo->setCurrentIndex(index);
    }
    ShowBoard(index);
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
    if (shownBoard < 3)
        configs[size_t(shownBoard)] = uint8_t(value);
    else if (value != ConfigOf(shownBoard))
        boards[size_t(shownBoard)].config = uint8_t(value);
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
