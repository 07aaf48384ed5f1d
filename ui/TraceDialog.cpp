// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TraceDialog.h"

#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "debug/TraceRing.h"
#include "ui/ListingFont.h"

CTraceDialog::CTraceDialog(CGuarded<CTraceRing>& ring_, CGuarded<CDebugger>& debugger_,
                           CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent, Qt::Window), ringState(ring_), debuggerState(debugger_), gate(gate_) {
    setWindowTitle(QStringLiteral("Trace"));
    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(ListingFont());
    capacity = new QSpinBox(this);
    capacity->setRange(1, 1000000);
    capacity->setValue(int(ringState.Get(CMachineGate::Access(gate)).Capacity()));
    capacity->setSuffix(QStringLiteral(" instructions"));
    countLabel = new QLabel(QStringLiteral("0 recorded"), this);
    clearButton = new QPushButton(QStringLiteral("Clear"), this);
    saveButton = new QPushButton(QStringLiteral("Save As..."), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Keep the last"), this));
    bar->addWidget(capacity);
    bar->addWidget(countLabel, 1);
    bar->addWidget(clearButton);
    bar->addWidget(saveButton);
    bar->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(text, 1);
    layout->addLayout(bar);
    connect(capacity, &QSpinBox::editingFinished, this, [this] {
        {
            CMachineGate::Access access(gate);
            CTraceRing& ring = ringState.Get(access);
            if (size_t(capacity->value()) != ring.Capacity())
                ring.SetCapacity(size_t(capacity->value()));
        }
        Refresh();
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        {
            CMachineGate::Access access(gate);
            ringState.Get(access).Clear();
        }
        Refresh();
    });
    connect(saveButton, &QPushButton::clicked, this, &CTraceDialog::SaveAs);
    connect(close, &QPushButton::clicked, this, [this] { CloseWindow(); });
    chooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save Trace"), QString(),
                                            QStringLiteral("Text files (*.txt);;All files (*)"));
    };
    resize(820, 420);
}

void CTraceDialog::OnShow() {
    if (recording) recording(true);
    Refresh();
}

void CTraceDialog::OnHide() {
    if (recording) recording(false);
}

void CTraceDialog::Refresh() {
    uint64_t offset = 0;
    {
        CMachineGate::Access access(gate);
        const CSymbolTable& symbols = debuggerState.Get(access).symbols;
        if (symbols.Generation() != names.Generation()) names = symbols;
        ringState.Get(access).CopyTo(entries);
        offset = countOffset ? countOffset(access) : 0;
    }
    const auto same = [](const STraceEntry& a, const STraceEntry& b) {
        return a.cycle == b.cycle && a.pc == b.pc;
    };
    if (offset == shownOffset && entries.size() == shown.size() &&
        (entries.empty() ||
         (same(entries.front(), shown.front()) && same(entries.back(), shown.back()))))
        return;
    std::swap(entries, shown);
    shownOffset = offset;
    QString all;
    all.reserve(qsizetype(shown.size() * 100));
    const bool lines = sourceLines && !sourceLines->Empty();
    std::vector<QString> fileNames;
    if (lines)
        for (const std::string& path : sourceLines->Files())
            fileNames.push_back(QFileInfo(QString::fromStdString(path)).fileName());
    for (const STraceEntry& e : shown) {
        all += QString::fromStdString(CTraceRing::Line(e, &names, offset));
        if (lines)
            if (const SSourceLine* at = sourceLines->At(e.pc); at && at->file < fileNames.size())
                all += QStringLiteral("  ; %1:%2").arg(fileNames[at->file]).arg(at->line);
        all += QLatin1Char('\n');
    }
    text->setPlainText(all);
    text->moveCursor(QTextCursor::End);
    countLabel->setText(QStringLiteral("%1 recorded").arg(shown.size()));
}

bool CTraceDialog::SaveTo(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write(text->toPlainText().toUtf8()) < 0 || !file.flush()) {
        if (error) *error = file.errorString();
        return false;
    }
    file.close();
    return file.error() == QFile::NoError;
}

void CTraceDialog::SaveAs() {
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty()) return;
    QString error;
    if (!SaveTo(path, &error))
        QMessageBox::warning(this, QStringLiteral("Velmora"),
                             QStringLiteral("Cannot write %1.\n%2").arg(path, error));
}
