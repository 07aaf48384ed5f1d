// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/SpiDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/Hc11Cpu.h"
#include "periph/Spi.h"
#include "ui/pins/RepaintRequest.h"

namespace {

QString Hex2(unsigned v) {
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

CSpiDialog::CSpiDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent), gate(gate_) {
    setWindowTitle(QStringLiteral("SPI"));
    repaint = new CRepaintRequest(this, [this] { return Redraw(); });

    list = new QPlainTextEdit(this);
    list->setReadOnly(true);
    list->setMaximumBlockCount(kMaxLines);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = list->font();
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFamily(QStringLiteral("Monospace"));
    list->setFont(mono);
    list->setMinimumSize(list->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 34,
                         list->fontMetrics().height() * 5);
    list->setAccessibleName(QStringLiteral("Transfers"));

    auto* queueLabel = new QLabel(QStringLiteral("Shift in:"), this);
    queueEdit = new QLineEdit(this);
    queueEdit->setPlaceholderText(QStringLiteral("hex, e.g. 12 A5"));
    queueEdit->setAccessibleName(QStringLiteral("Shift in"));
    queueButton = new QPushButton(QStringLiteral("Queue"), this);
    queueButton->setAutoDefault(false);
    connect(queueButton, &QPushButton::clicked, this, &CSpiDialog::QueueClicked);
    connect(queueEdit, &QLineEdit::returnPressed, this, &CSpiDialog::QueueClicked);
    clearButton = new QPushButton(QStringLiteral("Clear"), this);
    clearButton->setAutoDefault(false);
    connect(clearButton, &QPushButton::clicked, list, &QPlainTextEdit::clear);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &CSpiDialog::CloseWindow);

    auto* queueRow = new QHBoxLayout;
    queueRow->addWidget(queueLabel);
    queueRow->addWidget(queueEdit, 1);
    queueRow->addWidget(queueButton);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(clearButton);
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    auto* column = new QVBoxLayout(this);
    // The heading in the list's font, over its columns.
    auto* heading = new QLabel(QStringLiteral("     Cycle  Out  In"), this);
    heading->setFont(mono);
    heading->setContentsMargins(list->frameWidth() + int(list->document()->documentMargin()), 0, 0,
                                0);
    column->addWidget(heading);
    column->addWidget(list, 1);
    column->addLayout(queueRow);
    column->addLayout(bottom);

    CMachineGate::Access access(gate);
    total = &access.Cpu().eClockTotal;
    clock = &access.Cpu().cycleCount;
    access.Cpu().Unit<CSpi>().SetLink(this);
}

CSpiDialog::~CSpiDialog() {
    CMachineGate::Access access(gate);
    access.Cpu().Unit<CSpi>().SetLink(nullptr);
}

uint8_t CSpiDialog::Exchange(uint8_t out, uint32_t cycle) {
    uint8_t in = 0xFF;
    {
        std::lock_guard lock(mutex);
        if (!queue.empty()) {
            in = queue.front();
            queue.pop_front();
        }
        // The transfer's end as a total: the clock may stand before or after
        // it (a catch-up), by far less than 2^31 cycles.
        const uint64_t at = total->Now() + uint64_t(int64_t(int32_t(cycle - *clock)));
        if (fresh.size() < size_t(kMaxLines)) fresh.push_back({at, out, in});
    }
    repaint->Request();
    return in;
}

void CSpiDialog::QueueClicked() {
    const QStringList words =
        queueEdit->text().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    std::vector<uint8_t> bytes;
    for (const QString& w : words) {
        bool ok = false;
        const unsigned v = w.toUInt(&ok, 16);
        if (!ok || v > 0xFF || w.size() > 2) {
            queueEdit->setStyleSheet(QStringLiteral("color: #b00000"));
            queueEdit->setToolTip(QStringLiteral("'%1' is not a byte in hex").arg(w));
            return;
        }
        bytes.push_back(uint8_t(v));
    }
    queueEdit->setStyleSheet(QString());
    queueEdit->setToolTip(QString());
    {
        std::lock_guard lock(mutex);
        queue.insert(queue.end(), bytes.begin(), bytes.end());
    }
    queueEdit->clear();
}

size_t CSpiDialog::Queued() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

bool CSpiDialog::Redraw() {
    std::vector<Transfer> taken;
    {
        std::lock_guard lock(mutex);
        taken.swap(fresh);
    }
    if (taken.empty()) return false;
    uint64_t offset = 0;
    if (countOffset) offset = countOffset(CMachineGate::Access(gate));
    for (const Transfer& t : taken)
        list->appendPlainText(QStringLiteral("%1  %2   %3")
                                  .arg(qlonglong(t.cycle + offset), 10)
                                  .arg(Hex2(t.out), Hex2(t.in)));
    return true;
}

QStringList CSpiDialog::Lines() const {
    return list->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void CSpiDialog::OnShow() {
    repaint->Flush();
}
