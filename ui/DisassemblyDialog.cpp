// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DisassemblyDialog.h"

#include <cstring>

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "debug/Debugger.h"
#include "ui/ListingFont.h"

namespace {

constexpr int kLabelChars = 14;
constexpr int kBytesChars = 15;
constexpr int kTextChars = 26;
// Following PC puts four instructions above it, each found from up to 24
// bytes back.
constexpr int kScrollBackBytes = 4 * 24;

}  // namespace

CDisassemblyListing::CDisassemblyListing(CMachineGate& gate_, CGuarded<CDebugger>& debugger_,
                                         QWidget* parent)
    : QAbstractScrollArea(parent), gate(gate_), debuggerState(debugger_), memory(0x10000) {
    setFont(ListingFont());
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setRange(0, 0xFFFF);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            &CDisassemblyListing::ScrollAction);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, [this](int v) {
        if (uint16_t(v) == top) return;
        top = uint16_t(v);
        Decode();
    });
    menu = new QMenu(this);
    // Docked beside other windows it may be narrower than a whole row: the
    // address, the bytes and the start of the instruction stay in view.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int scroll = verticalScrollBar()->sizeHint().width() + 8;
    fullWidth = MarginWidth() + digit * (6 + kLabelChars + kBytesChars + kTextChars + 12) + scroll;
    setMinimumWidth(MarginWidth() + digit * (6 + kBytesChars + 14) + scroll);
}

QSize CDisassemblyListing::sizeHint() const {
    return QSize(fullWidth, QAbstractScrollArea::sizeHint().height());
}

int CDisassemblyListing::RowHeight() const {
    return fontMetrics().height() + 2;
}

int CDisassemblyListing::MarginWidth() const {
    return RowHeight() + 6;
}

int CDisassemblyListing::VisibleRows() const {
    return std::max(1, viewport()->height() / RowHeight() + 1);
}

void CDisassemblyListing::Reload(uint16_t pc_, bool around) {
    // What the rows from an address on can show, and the bytes before it
    // that finding the instructions above it looks at.
    const auto span = [this](uint16_t from, auto&& read) {
        const int before = kScrollBackBytes, after = VisibleRows() * 5 + 8;
        for (int i = -before; i < after; ++i)
            read(uint16_t(from + i));
    };
    {
        // A whole reload copies plain pages in one go, so that the worker
        // waits microseconds for the 64 KiB, not a View per byte through the
        // device list.
        CMachineGate::Access access(gate);
        const CMemoryMap& map = access.Cpu().memory;
        const auto read = [&](uint16_t a) { memory[a] = map.View(a); };
        if (around) {
            span(top, read);
            span(pc_, read);
        } else {
            for (unsigned page = 0; page < 0x10000; page += 0x100) {
                if (const StorageByte* bytes = map.ReadableBytes(uint16_t(page), 0x100)) {
                    std::memcpy(&memory[page], bytes, 0x100);
                    continue;
                }
                for (unsigned a = page; a < page + 0x100; ++a)
                    read(uint16_t(a));
            }
        }
    }
    pc = pc_;
    Decode();
}

// The symbols and breakpoints are the worker's too: read under the gate.
void CDisassemblyListing::Decode() {
    rows.clear();
    labels.clear();
    marks.clear();
    uint32_t a = top;
    const int n = VisibleRows();
    const int32_t panel = panelBreakpoint ? panelBreakpoint() : -1;
    CMachineGate::Access access(gate);
    CDebugger& debugger = debuggerState.Get(access);
    for (int i = 0; i < n && a <= 0xFFFF; ++i) {
        rows.push_back(DisassembleAt(
            uint16_t(a), [this](uint16_t x) { return Byte(x); }, &debugger.symbols));
        const std::string* name = debugger.symbols.NameAt(uint16_t(a));
        labels.push_back(name ? QString::fromStdString(*name) + QLatin1Char(':') : QString());
        int mark = int32_t(a) == panel ? 1 : 0;
        for (const SBreakpoint& b : debugger.Breakpoints())
            if (b.address == a && mark != 1) mark = b.enabled ? 1 : 2;  // enabled wins
        marks.push_back(mark);
        a += rows.back().length;
    }
    viewport()->update();
}

void CDisassemblyListing::SetTop(uint16_t address) {
    top = address;
    const QSignalBlocker block(verticalScrollBar());
    verticalScrollBar()->setValue(address);
    Decode();
}

uint16_t CDisassemblyListing::PreviousInstruction(uint16_t address) const {
    if (address == 0) return 0;
    // Decoding from up to 24 bytes back mostly falls into step with the
    // instructions before the address; the start that does so from furthest
    // back wins.
    for (unsigned back = std::min(24u, unsigned(address)); back >= 1; --back) {
        uint32_t a = address - back;
        uint32_t last = a;
        while (a < address) {
            last = a;
            a += DisassembleAt(uint16_t(a), [this](uint16_t x) { return Byte(x); }).length;
        }
        if (a == address) return uint16_t(last);
    }
    return uint16_t(address - 1);
}

void CDisassemblyListing::ScrollAction(int action) {
    QScrollBar* bar = verticalScrollBar();
    uint16_t next = top;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            if (!rows.empty()) next = uint16_t(std::min<uint32_t>(top + rows[0].length, 0xFFFF));
            break;
        case QAbstractSlider::SliderSingleStepSub:
            next = PreviousInstruction(top);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            if (rows.size() > 1) next = rows[rows.size() - 2].address;
            break;
        case QAbstractSlider::SliderPageStepSub:
            for (int i = 0; i < VisibleRows() - 1; ++i)
                next = PreviousInstruction(next);
            break;
        default:
            return;  // a drag moves to the raw address
    }
    bar->setSliderPosition(next);
}

void CDisassemblyListing::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 40;
    for (int i = 0; i < std::abs(steps); ++i)
        ScrollAction(steps < 0 ? QAbstractSlider::SliderSingleStepAdd
                               : QAbstractSlider::SliderSingleStepSub);
    event->accept();
}

void CDisassemblyListing::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Down:
            ScrollAction(QAbstractSlider::SliderSingleStepAdd);
            return;
        case Qt::Key_Up:
            ScrollAction(QAbstractSlider::SliderSingleStepSub);
            return;
        case Qt::Key_PageDown:
            ScrollAction(QAbstractSlider::SliderPageStepAdd);
            return;
        case Qt::Key_PageUp:
            ScrollAction(QAbstractSlider::SliderPageStepSub);
            return;
        default:
            QAbstractScrollArea::keyPressEvent(event);
    }
}

void CDisassemblyListing::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    verticalScrollBar()->setPageStep(VisibleRows());
    Decode();
}

int CDisassemblyListing::RowAt(int y) const {
    const int row = y / RowHeight();
    return row >= 0 && row < int(rows.size()) ? row : -1;
}

int CDisassemblyListing::RowOf(uint16_t address) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].address == address) return int(i);
    return -1;
}

QString CDisassemblyListing::RowText(int row) const {
    if (row < 0 || row >= int(rows.size())) return {};
    const SDisassembly& d = rows[size_t(row)];
    QString label = labels[size_t(row)];
    if (label.size() > kLabelChars) label = label.left(kLabelChars - 1) + QChar(0x2026);
    const QString cycles = d.cycles ? QStringLiteral("[%1]").arg(d.cycles) : QString();
    return QStringLiteral("%1  %2 %3 %4 %5")
        .arg(d.address, 4, 16, QLatin1Char('0'))
        .toUpper()
        .arg(label, -kLabelChars)
        .arg(QString::fromStdString(d.BytesText()), -kBytesChars)
        .arg(QString::fromStdString(d.Text()), -kTextChars)
        .arg(cycles);
}

void CDisassemblyListing::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.base());
    const int h = RowHeight();
    const int margin = MarginWidth();
    p.fillRect(QRect(0, 0, margin, viewport()->height()), pal.window());
    for (size_t i = 0; i < rows.size(); ++i) {
        const SDisassembly& d = rows[i];
        const QRect line(0, int(i) * h, viewport()->width(), h);
        if (d.address == pc) p.fillRect(line.adjusted(margin, 0, 0, 0), QColor(255, 244, 160));
        // The chosen row (Run to Cursor's target) apart from PC's.
        if (hasCursor && d.address == cursor) {
            QColor chosen = pal.highlight().color();
            chosen.setAlpha(70);
            p.fillRect(line.adjusted(margin, 0, 0, 0), chosen);
            p.setPen(pal.highlight().color());
            p.setBrush(Qt::NoBrush);
            p.drawRect(line.adjusted(margin, 0, -1, -1));
        }
        if (const int mark = marks[i]) {
            const bool enabled = mark == 1;
            const QRect dot(3, line.top() + 2, h - 4, h - 4);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QColor(170, 0, 0));
            p.setBrush(enabled ? QColor(210, 30, 30) : Qt::NoBrush);
            p.drawEllipse(dot);
        }
        if (d.address == pc) {
            QPainterPath arrow;
            const int y = line.center().y();
            arrow.moveTo(margin - 13, y - 4);
            arrow.lineTo(margin - 7, y - 4);
            arrow.lineTo(margin - 7, y - 7);
            arrow.lineTo(margin - 1, y);
            arrow.lineTo(margin - 7, y + 7);
            arrow.lineTo(margin - 7, y + 4);
            arrow.lineTo(margin - 13, y + 4);
            arrow.closeSubpath();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QColor(120, 90, 0));
            p.setBrush(QColor(250, 200, 0));
            p.drawPath(arrow);
        }
        p.setPen(d.legal ? pal.text().color() : QColor(130, 130, 130));
        p.drawText(line.adjusted(margin + 4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   RowText(int(i)));
    }
}

void CDisassemblyListing::mousePressEvent(QMouseEvent* event) {
    const int row = RowAt(int(event->position().y()));
    if (event->button() == Qt::LeftButton && row >= 0 && event->position().x() < MarginWidth() &&
        marginClicked) {
        marginClicked(rows[size_t(row)].address);
        return;
    }
    if (row >= 0 && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        SetCursor(rows[size_t(row)].address);
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CDisassemblyListing::SetCursor(uint16_t address) {
    cursor = address;
    hasCursor = true;
    viewport()->update();
    if (cursorChosen) cursorChosen(address);
}

void CDisassemblyListing::contextMenuEvent(QContextMenuEvent* event) {
    const int row = RowAt(event->pos().y());
    if (row < 0) return;
    SetCursor(rows[size_t(row)].address);
    menu->popup(event->globalPos());
}

CDisassemblyDialog::CDisassemblyDialog(CMachineGate& gate_, CGuarded<CDebugger>& debugger_,
                                       QWidget* parent)
    : CModelessWindow(parent, Qt::Window), gate(gate_), debuggerState(debugger_) {
    setWindowTitle(QStringLiteral("Disassembly"));
    listing = new CDisassemblyListing(gate, debuggerState, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(listing);
    listing->marginClicked = [this](uint16_t a) { ToggleBreakpoint(a); };
    QMenu* menu = listing->ContextMenu();
    connect(menu->addAction(QStringLiteral("Run to Cursor")), &QAction::triggered, this, [this] {
        if (runTo) runTo(listing->CursorAddress());
    });
    connect(menu->addAction(QStringLiteral("Set PC Here")), &QAction::triggered, this,
            [this] { SetPcHere(listing->CursorAddress()); });
    connect(menu->addAction(QStringLiteral("Toggle Breakpoint")), &QAction::triggered, this,
            [this] { ToggleBreakpoint(listing->CursorAddress()); });
    resize(listing->sizeHint().width() + 8, 420);
}

void CDisassemblyDialog::OnShow() {
    Refresh();
}

void CDisassemblyDialog::Refresh(bool live) {
    uint16_t pc = 0;
    {
        CMachineGate::Access access(gate);
        pc = access.Cpu().PC;
    }
    listing->Reload(pc, live);
    const int row = listing->RowOf(pc);
    // Follows PC: scrolls when PC is not on a row well inside the window.
    if (row < 0 || row >= int(listing->Rows().size()) - 2) {
        uint16_t topAddress = pc;
        for (int i = 0; i < 4; ++i)
            topAddress = listing->PreviousInstruction(topAddress);
        listing->SetTop(topAddress);
    }
}

void CDisassemblyDialog::ToggleBreakpoint(uint16_t address) {
    {
        CMachineGate::Access access(gate);
        CDebugger& debugger = debuggerState.Get(access);
        debugger.ToggleBreakpoint(address);
    }
    listing->Redecode();
    if (changed) changed();
}

void CDisassemblyDialog::SetPcHere(uint16_t address) {
    {
        CMachineGate::Access access(gate);
        access.Cpu().PC = address;
    }
    Refresh();
    if (changed) changed();
}
