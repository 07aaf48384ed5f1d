// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/BoardDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/MachineGate.h"
#include "devices/BoardDevices.h"
#include "program/BoardFile.h"
#include "program/BoardFileWriter.h"
#include "ui/board/BoardView.h"
#include "ui/board/DeviceForm.h"

CBoardDialog::CBoardDialog(CMachineGate& gate_, CBoardDevices& devices_, QWidget* parent)
    : CModelessWindow(parent), gate(gate_), devices(devices_) {
    setWindowTitle(QStringLiteral("Board"));
    auto* column = new QVBoxLayout(this);
    // The picture scrolls when the window is docked smaller than the board.
    view = new CBoardView(gate, devices);
    scroll = new QScrollArea(this);
    scroll->setWidget(view);
    scroll->setAlignment(Qt::AlignCenter);
    column->addWidget(scroll);
    auto* edits = new QHBoxLayout;
    deviceBox = new QComboBox(this);
    deviceBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    deviceBox->setToolTip(QStringLiteral("The device to edit or remove"));
    edits->addWidget(deviceBox);
    const auto button = [&](const char* text, void (CBoardDialog::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        edits->addWidget(b);
        return b;
    };
    addButton = button("Add...", &CBoardDialog::AddDevice);
    editButton = button("Edit...", &CBoardDialog::EditDevice);
    removeButton = button("Remove", &CBoardDialog::RemoveDevice);
    edits->addStretch();
    column->addLayout(edits);
    auto* buttons = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("Save Board File..."), this);
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &CBoardDialog::SaveBoardFileAs);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &CBoardDialog::CloseWindow);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    timer = new QTimer(this);
    timer->setInterval(100);  // the views' 10 Hz
    connect(timer, &QTimer::timeout, this, &CBoardDialog::Refresh);

    runForm = [](CDeviceForm& form) { form.exec(); };
    askSavePath = [this](const QString& suggested) {
        QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Save Board File"), suggested,
                                         QStringLiteral("Board files (*.toml)"));
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".toml");
        return path;
    };
    showMessage = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Board"), text);
    };
    view->Rebuild();
    FillDeviceBox();
}

void CBoardDialog::DevicesChanged() {
    view->Rebuild();
    FillDeviceBox();
    updateGeometry();
}

void CBoardDialog::FillDeviceBox() {
    const QString chosen = deviceBox->currentData().toString();
    deviceBox->clear();
    {
        CMachineGate::Access access(gate);
        for (const SDeviceSpec& s : devices.Specs()) {
            if (s.kind == "chardisplay") continue;
            const QString name = QString::fromStdString(s.name);
            deviceBox->addItem(QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(s.kind)),
                               name);
        }
    }
    if (const int i = deviceBox->findData(chosen); i >= 0) deviceBox->setCurrentIndex(i);
    const bool any = deviceBox->count() > 0;
    deviceBox->setEnabled(any);
    editButton->setEnabled(any);
    removeButton->setEnabled(any);
}

std::vector<SDeviceSpec> CBoardDialog::OtherSpecs() {
    CMachineGate::Access access(gate);
    std::vector<SDeviceSpec> others;
    // A built-in board has its display without a spec in its description.
    const SBoardDescription& board = access.Board().Description();
    for (const SDeviceSpec& s :
         board.path.empty() ? CBoardDevices::BuiltInSpecs() : board.devices) {
        if (s.kind != "chardisplay") continue;
        bool built = false;
        for (const SDeviceSpec& b : devices.Specs())
            built = built || b.name == s.name;
        if (!built) others.push_back(s);
    }
    return others;
}

QString CBoardDialog::ChangeDevices(const std::vector<SDeviceSpec>& specs) {
    for (const SDeviceSpec& other : OtherSpecs())
        for (const SDeviceSpec& s : specs)
            if (s.name == other.name)
                return QStringLiteral(
                           "device '%1': the board's four-character display has "
                           "this name")
                    .arg(QString::fromStdString(s.name));
    std::vector<SDeviceProblem> problems;
    bool built = false;
    {
        // Between two steps of a run, if one is going on: the program finds
        // the devices changed at an instruction's end, the others as they were.
        CMachineGate::Access access(gate);
        SPinClaims claims;
        claims.ClaimFromBoard(access.Board());
        built = devices.Change(specs, claims, problems);
    }
    if (!built) {
        QStringList lines;
        for (const SDeviceProblem& p : problems)
            lines << QString::fromStdString(p.Text());
        return lines.join(QLatin1Char('\n'));
    }
    view->Rebuild();
    FillDeviceBox();
    updateGeometry();
    if (isVisible() && !Dock()) {
        QSize s = sizeHint().expandedTo(size());
        if (const QScreen* screen = this->screen())
            s = s.boundedTo(screen->availableSize() * 9 / 10);
        resize(s);
    }
    return {};
}

void CBoardDialog::ShowForm(const SDeviceSpec* spec, int index) {
    CDeviceForm form(spec, this);
    form.apply = [this, index](const SDeviceSpec& s) {
        std::vector<SDeviceSpec> specs;
        {
            CMachineGate::Access access(gate);
            specs = devices.Specs();
        }
        if (index < 0)
            specs.push_back(s);
        else if (size_t(index) < specs.size())
            specs[size_t(index)] = s;
        const QString problem = ChangeDevices(specs);
        if (problem.isEmpty()) {
            const int i = deviceBox->findData(QString::fromStdString(s.name));
            if (i >= 0) deviceBox->setCurrentIndex(i);
        }
        return problem;
    };
    runForm(form);
}

void CBoardDialog::AddDevice() {
    ShowForm(nullptr, -1);
}

void CBoardDialog::EditDevice() {
    const std::string name = deviceBox->currentData().toString().toStdString();
    SDeviceSpec spec;
    int index = -1;
    {
        CMachineGate::Access access(gate);
        const std::vector<SDeviceSpec>& specs = devices.Specs();
        for (size_t i = 0; i < specs.size(); ++i)
            if (specs[i].name == name) {
                spec = specs[i];
                index = int(i);
            }
    }
    if (index >= 0) ShowForm(&spec, index);
}

void CBoardDialog::RemoveDevice() {
    const std::string name = deviceBox->currentData().toString().toStdString();
    std::vector<SDeviceSpec> specs;
    {
        CMachineGate::Access access(gate);
        specs = devices.Specs();
    }
    const auto it = std::find_if(specs.begin(), specs.end(),
                                 [&](const SDeviceSpec& s) { return s.name == name; });
    if (it == specs.end()) return;
    specs.erase(it);
    if (const QString problem = ChangeDevices(specs); !problem.isEmpty())
        showMessage(QStringLiteral("Cannot remove device '%1'.\n%2")
                        .arg(QString::fromStdString(name), problem));
}

bool CBoardDialog::SaveBoardFile(const QString& path) {
    SBoardDescription board;
    std::vector<SDeviceSpec> specs = OtherSpecs();
    {
        CMachineGate::Access access(gate);
        board = access.Board().Description();
        for (const SDeviceSpec& s : devices.Specs())
            specs.push_back(s);
    }
    board.devices = std::move(specs);
    // A built-in board saved keeps its chip, mode and memory under the file's
    // name: the built-in name would hide it among the boards offered.
    if (board.path.empty() || board.name.empty())
        board.name = QFileInfo(path).completeBaseName().toStdString();
    if (board.name.empty()) board.name = "Board";
    std::string error;
    if (!BoardFile::WriteFile(QFile::encodeName(path).toStdString(), board, error)) {
        showMessage(QStringLiteral("Cannot save the board file.\n%1")
                        .arg(QString::fromLocal8Bit(error.c_str())));
        return false;
    }
    return true;
}

void CBoardDialog::SaveBoardFileAs() {
    QString suggested;
    {
        CMachineGate::Access access(gate);
        suggested = QFile::decodeName(access.Board().Description().path.c_str());
    }
    if (suggested.isEmpty()) {
        // The user's board directory, where the board chooser finds it, when
        // there is one.
        QString dir = QDir::homePath();
        const std::vector<std::string> dirs = BoardFile::SearchDirectories();
        if (!dirs.empty() && QFileInfo(QFile::decodeName(dirs.front().c_str())).isDir())
            dir = QFile::decodeName(dirs.front().c_str());
        suggested = dir + QStringLiteral("/board.toml");
    }
    const QString path = askSavePath(suggested);
    if (!path.isEmpty()) SaveBoardFile(path);
}

QSize CBoardDialog::sizeHint() const {
    // The whole board when the screen has room for it.
    const QSize board = view->size() + QSize(2 * scroll->frameWidth(), 2 * scroll->frameWidth());
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    // The rows of buttons below, with the spacing and margins, as the layout
    // lays them out.
    const int others = layout()->sizeHint().height() - scroll->sizeHint().height();
    return QSize(std::max(board.width() + m.left() + m.right(), layout()->minimumSize().width()),
                 board.height() + others + contentsMargins().top() + contentsMargins().bottom());
}

QSize CBoardDialog::minimumSizeHint() const {
    return QSize(160, 120);
}

void CBoardDialog::Refresh() {
    view->Refresh();
}

void CBoardDialog::OnShow() {
    view->Rebuild();
    FillDeviceBox();
    // On its own the window takes the whole board, as far as the screen has
    // room; in a dock the dock decides.
    if (!Dock()) {
        QSize s = sizeHint();
        if (const QScreen* screen = this->screen())
            s = s.boundedTo(screen->availableSize() * 9 / 10);
        resize(s);
    }
    timer->start();
}

void CBoardDialog::OnHide() {
    timer->stop();
}
