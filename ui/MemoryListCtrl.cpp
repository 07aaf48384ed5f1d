// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MemoryListCtrl.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <algorithm>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/CellEdit.h"
#include "ui/FormattedInput.h"

// Rows and columns of the table, produced on request.
class CMemoryModel : public QAbstractTableModel {
public:
    explicit CMemoryModel(CMemoryListCtrl& table_) : QAbstractTableModel(&table_), table(table_) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : CMemoryListCtrl::kRows;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : CMemoryListCtrl::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        if (role == Qt::DisplayRole) return table.CellText(index.row(), index.column());
        const int column = index.column();
        if (column == CMemoryListCtrl::kAsciiColumn && role == Qt::FontRole)
            return table.AsciiFont();
        if (column < 1 || column > 16) return {};
        // The highlight of a changed byte. The roles of a cell are asked in
        // turn while it is drawn; the byte is read at the first of them.
        if (role != Qt::ForegroundRole && role != Qt::FontRole) return {};
        const uint16_t address = uint16_t(index.row() * 16 + column - 1);
        if (!table.ChangedNow(address)) return {};
        if (role == Qt::ForegroundRole) return QColor(Qt::red);
        QFont bold = table.font();
        bold.setBold(true);
        return bold;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return Heading(section);
    }
    static QString Heading(int column) {
        if (column == 0) return QStringLiteral("address");
        if (column == CMemoryListCtrl::kAsciiColumn) return QStringLiteral("ASCII");
        return QStringLiteral("%1").arg(column - 1, 2, 16, QLatin1Char('0')).toUpper();
    }

private:
    CMemoryListCtrl& table;
};

CMemoryListCtrl::CMemoryListCtrl(CMachineGate& gate_, QWidget* parent)
    : QTableView(parent), gate(gate_) {
    memoryModel = new CMemoryModel(*this);
    setModel(memoryModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics headerMetrics(horizontalHeader()->font());
    for (int c = 0; c < kAsciiColumn; ++c)
        setColumnWidth(c, headerMetrics.horizontalAdvance(CMemoryModel::Heading(c)) + 15);
    // The characters in a fixed-pitch font, so that they line up like bytes.
    asciiFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    asciiFont.setPointSizeF(font().pointSizeF());
    setColumnWidth(kAsciiColumn,
                   QFontMetrics(asciiFont).horizontalAdvance(QString(16, QLatin1Char('W'))) + 15);
}

void CMemoryListCtrl::NewState() {
    ++state;
    viewport()->update();
}

void CMemoryListCtrl::GoTo(uint16_t address) {
    const QModelIndex index = memoryModel->index(address / 16, address % 16 + 1);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    setCurrentIndex(index);
    setFocus(Qt::OtherFocusReason);
}

uint8_t CMemoryListCtrl::Byte(uint16_t address) {
    if (paintAccess && paintSeen[address] == paintSerial) return paintValue[address];
    uint8_t byte = 0;
    if (paintAccess) {
        byte = paintAccess->Cpu().memory.View(address);
        paintSeen[address] = paintSerial;
        paintValue[address] = byte;
    } else {
        CMachineGate::Access access(gate);
        byte = access.Cpu().memory.View(address);
    }
    ++readCount;
    if (shownState[address] != state) {
        // First sight in this state: changed when it was shown before with
        // another value.
        changed[address] = shownState[address] != 0 && shownValue[address] != byte;
        shownState[address] = state;
    } else if (shownValue[address] != byte) {
        changed[address] = 1;
    }
    shownValue[address] = byte;
    return byte;
}

CMemoryListCtrl::~CMemoryListCtrl() {
    // An open edit reports to a table that is going away: drop it unread.
    if (cellEdit) cellEdit->cancelled = true;
}

QString CMemoryListCtrl::CellText(int row, int column) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
    const uint16_t base = uint16_t(row * 16);
    if (column == 0) return QStringLiteral("%1").arg(base, 4, 16, QLatin1Char('0')).toUpper();
    if (column == kAsciiColumn) {
        QString text(16, QLatin1Char('.'));
        for (int i = 0; i < 16; ++i) {
            const uint8_t byte = Byte(uint16_t(base + i));
            if (byte >= 0x20 && byte < 0x7F) text[i] = QLatin1Char(char(byte));
        }
        return text;
    }
    const uint8_t byte = Byte(uint16_t(base + column - 1));
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

void CMemoryListCtrl::paintEvent(QPaintEvent* event) {
    // One turn of the gate for the whole drawing, not one per cell.
    paintAccess.emplace(gate);
    if (++paintSerial == 0) {
        std::fill(paintSeen.begin(), paintSeen.end(), 0);
        paintSerial = 1;
    }
    QTableView::paintEvent(event);
    paintAccess.reset();
}

void CMemoryListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    // The address and character columns are never edited.
    if (!hit.isValid() || hit.column() == 0 || hit.column() == kAsciiColumn) return;
    StartEdit(hit.row(), hit.column());
}

bool CMemoryListCtrl::StartEdit(int row, int column) {
    if (row < 0 || row >= kRows || column < 1 || column >= kAsciiColumn) return false;
    if (columnWidth(column) < 5) return false;
    const QModelIndex index = memoryModel->index(row, column);
    scrollTo(index, QAbstractItemView::EnsureVisible);
    const QRect cell = visualRect(index);
    if (cell.isEmpty() || cell.bottom() < 0 || cell.top() > viewport()->height()) return false;

    if (cellEdit) cellEdit->Finish();
    const int left = cell.left() + 4;
    const int right = qMin(left + columnWidth(column) - 3, viewport()->width());
    auto* edit =
        new CCellEdit(row, column, CellText(row, column), viewport(),
                      [this](int r, int c, std::optional<QString> text) { EndEdit(r, c, text); });
    edit->setObjectName(QStringLiteral("101"));
    edit->setGeometry(left, cell.top(), qMax(right - left, 1), cell.height());
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    cellEdit = edit;
    return true;
}

void CMemoryListCtrl::EndEdit(int row, int column, const std::optional<QString>& text) {
    if (!text) return;
    const int32_t value = FormattedInput::ReadHex(text->toStdString()).value_or(-1);
    if (value != -1) {
        CMachineGate::Access access(gate);
        access.Cpu().memory.Write(uint16_t(row * 16 + column - 1), uint8_t(value));
    }
    // The cell shows what memory holds, so a dropped write shows the old byte.
    viewport()->update();
}

void CMemoryListCtrl::TakeFocusBeforeScrolling() {
    if (!cellEdit) return;
    setFocus(Qt::OtherFocusReason);
    if (cellEdit) cellEdit->Finish();
}

void CMemoryListCtrl::scrollContentsBy(int dx, int dy) {
    TakeFocusBeforeScrolling();
    QTableView::scrollContentsBy(dx, dy);
}

void CMemoryListCtrl::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    TakeFocusBeforeScrolling();
    QTableView::wheelEvent(event);
}
