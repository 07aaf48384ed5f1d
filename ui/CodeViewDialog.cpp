// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CodeViewDialog.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "program/InputFile.h"
#include "program/TextPieces.h"
#include "ui/DialogUnits.h"
#include "ui/MessageBox.h"
#include "ui/ListingFont.h"
#include "ui/ListingFormat.h"
#include "ui/ListingFormatDialog.h"

namespace {

// One piece of a listing as a row's text: UTF-8 when it is, else Latin-1.
QString DecodePiece(std::string_view piece) {
    const QByteArray bytes(piece.data(), qsizetype(piece.size()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    return text;
}

// Each tab becomes four spaces; the result stops at the longest row.
QString ExpandTabs(const QString& text) {
    const qsizetype limit = qsizetype(ListingFormat::kMaxRow);
    QString out;
    out.reserve(limit);
    for (QChar c : text) {
        if (c == QLatin1Char('\t'))
            out.append(QStringLiteral("    "));
        else
            out.append(c);
        if (out.size() >= limit) {
            out.truncate(limit);
            break;
        }
    }
    return out;
}

constexpr int kAddressRole = Qt::UserRole;     // int, -1 for none
constexpr int kOriginRole = Qt::UserRole + 1;  // "file:line"
constexpr int kHeaderRole = Qt::UserRole + 2;  // a source file's header row
const QColor kPcColour(255, 244, 160);

// Draws the gutter of a row (breakpoint mark, PC's arrow) left of its text,
// and PC's row in its own colour under the selection.
class CCodeRowDelegate : public QStyledItemDelegate {
public:
    CCodeRowDelegate(const CCodeViewDialog& view_, QObject* parent)
        : QStyledItemDelegate(parent), view(view_) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const int gutter = CCodeViewDialog::kGutterWidth;
        const QRect line = option.rect;
        p->save();
        p->fillRect(QRect(line.left(), line.top(), gutter, line.height()), option.palette.window());
        const bool header = index.data(kHeaderRole).toBool();
        if (header) p->fillRect(line.adjusted(gutter, 0, 0, 0), option.palette.alternateBase());
        if (row == view.PcRow()) p->fillRect(line.adjusted(gutter, 0, 0, 0), kPcColour);
        p->restore();

        QStyleOptionViewItem text(option);
        text.rect.setLeft(line.left() + gutter);
        if (header) text.font.setBold(true);
        QStyledItemDelegate::paint(p, text, index);

        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const int h = line.height();
        const bool hasAddress = index.data(kAddressRole).toInt() >= 0;
        const uint16_t address = uint16_t(index.data(kAddressRole).toInt());
        if (const int mark = hasAddress && view.breakpointMark ? view.breakpointMark(address) : 0) {
            const int d = std::min(h - 4, 12);
            const QRect dot(line.left() + 3, line.top() + (h - d) / 2, d, d);
            p->setPen(QColor(170, 0, 0));
            p->setBrush(mark == 1 ? QColor(210, 30, 30) : Qt::NoBrush);
            p->drawEllipse(dot);
        }
        if (row == view.PcRow()) {
            const int right = line.left() + gutter - 2, y = line.center().y();
            const int a = std::max(3, h / 4);
            QPainterPath arrow;
            arrow.moveTo(right - 12, y - a / 2);
            arrow.lineTo(right - 6, y - a / 2);
            arrow.lineTo(right - 6, y - a);
            arrow.lineTo(right, y);
            arrow.lineTo(right - 6, y + a);
            arrow.lineTo(right - 6, y + a / 2);
            arrow.lineTo(right - 12, y + a / 2);
            arrow.closeSubpath();
            p->setPen(QColor(120, 90, 0));
            p->setBrush(QColor(250, 200, 0));
            p->drawPath(arrow);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(CCodeViewDialog::kGutterWidth, 0);
    }

private:
    const CCodeViewDialog& view;
};

}  // namespace

CCodeViewDialog::CCodeViewDialog(QWidget* parent)
    : CModelessWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Code View"));
    const CDialogUnits du(font());

    rowList = new QTreeWidget(this);
    rowList->setColumnCount(1);
    rowList->setHeaderLabels({QStringLiteral("Source Listing")});
    rowList->setHeaderHidden(true);
    rowList->setRootIsDecorated(false);
    rowList->setUniformRowHeights(true);
    rowList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long lines scroll sideways rather than being cut.
    rowList->setTextElideMode(Qt::ElideNone);
    rowList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rowList->header()->setStretchLastSection(false);
    // The selection is a light wash over the row, so that PC's colour shows
    // through where both fall on one row.
    QPalette palette = rowList->palette();
    QColor wash = palette.color(QPalette::Active, QPalette::Highlight);
    wash.setAlpha(80);
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, wash);
        palette.setColor(group, QPalette::HighlightedText, palette.color(QPalette::Text));
    }
    rowList->setPalette(palette);
    rowList->setItemDelegate(new CCodeRowDelegate(*this, rowList));
    rowList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rowList, &QWidget::customContextMenuRequested, this, &CCodeViewDialog::ShowMenu);
    connect(rowList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || !cursorChosen) return;
        if (const auto a = RowAddress(rowList->indexOfTopLevelItem(item))) cursorChosen(*a);
    });
    listingFont = ListingFont();
    rowList->setFont(listingFont);
    rowList->viewport()->installEventFilter(this);

    loadButton = new QPushButton(QStringLiteral("Load LST File"), this);
    clearButton = new QPushButton(QStringLiteral("Clear"), this);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {loadButton, clearButton, closeButton}) {
        b->setAutoDefault(false);
        b->resize(du.X(60), du.Y(14));
    }
    closeButton->setAutoDefault(false);
    connect(loadButton, &QPushButton::clicked, this, &CCodeViewDialog::LoadClicked);
    connect(clearButton, &QPushButton::clicked, this, &CCodeViewDialog::Clear);
    connect(closeButton, &QPushButton::clicked, this, &CCodeViewDialog::CloseWindow);

    chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Relocated Listings (*.rst);;"
                                                           "Listing files (*.lst);;"
                                                           "All files (*.*)"));
    };
    runFormatDialog = [](CListingFormatDialog& dialog) { dialog.exec(); };
    offerListing = [this](const QString& listingPath) {
        return QMessageBox::question(this, QStringLiteral("Velmora"),
                                     QStringLiteral("Load the listing %1 into the code view?")
                                         .arg(QFileInfo(listingPath).fileName())) ==
               QMessageBox::Yes;
    };
    showMessage = [this](const QString& text) { VelmoraMessage(this, text); };

    resize(du.X(348), du.Y(165));
    // The three buttons side by side over a few rows.
    setMinimumSize(3 * du.X(60) + 40, du.Y(80));
}

void CCodeViewDialog::LoadClicked() {
    const QString path = chooseFile ? chooseFile() : QString();
    if (path.isEmpty()) return;
    LoadListing(path);
}

void CCodeViewDialog::LoadListing(const QString& path) {
    // Only a regular file of at most 16 MiB is read: a device, a FIFO or a
    // huge file is refused with a message before anything is shown. A file
    // that cannot be opened is passed over in silence.
    std::string content, error;
    if (!InputFile::Read(QFile::encodeName(path).toStdString(), content, error)) {
        if (error.rfind("cannot open", 0) == 0) return;
        if (error.rfind("is ", 0) == 0) error = "The file " + error;
        if (showMessage)
            showMessage(QStringLiteral("Cannot open the file %1.\n%2.")
                            .arg(QFileInfo(path).fileName(), QString::fromStdString(error)));
        return;
    }

    CListingFormatDialog dialog(this);
    // The dialect the file's lines are written in comes preselected; a GNU as
    // listing of sections that start at 0 gets the offset that puts its
    // lowest line at the program's lowest loaded address.
    const std::string_view text(content);
    dialog.dialectIndex = ListingFormat::DetectDialect(text);
    constexpr int kGnuAs = 3;
    if (dialog.dialectIndex == kGnuAs) {
        const auto listed = ListingFormat::LowestAddress(kGnuAs, text);
        const auto loaded = LowestLoadedAddress(program);
        if (listed && loaded && *listed < *loaded)
            dialog.offsetText = QString::number(*loaded - *listed, 16).toUpper();
    }
    if (runFormatDialog) runFormatDialog(dialog);
    const int dialect = dialog.dialectIndex;
    if (dialect == CListingFormatDialog::kSourceIndex) {
        LoadSourceFile(path);
        return;
    }
    if (dialect < 0 || dialect >= ListingFormat::kDialectCount) return;
    const int32_t offset = ListingFormat::OffsetFromText(dialog.offsetText.toStdString());
    if (!AppendListing(path, dialect, offset)) return;
    listings.push_back({path, dialect, offset, program});
    emit listingLoaded();
}

std::optional<int32_t> CCodeViewDialog::LowestLoadedAddress(const QString& programPath) {
    if (programPath.isEmpty()) return std::nullopt;
    QFile file(programPath);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // "S1", the byte count, then the four hexadecimal digits of the address.
    std::optional<int32_t> lowest;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.size() < 8 || line[0] != 'S' || line[1] != '1') continue;
        bool ok = false;
        const int address = QByteArray(line.constData() + 4, 4).toInt(&ok, 16);
        if (ok && (!lowest || address < *lowest)) lowest = address;
    }
    return lowest;
}

QStringList CCodeViewDialog::ListingPaths() const {
    QStringList paths;
    for (const Listing& listing : listings)
        paths.append(listing.path);
    return paths;
}

void CCodeViewDialog::ProgramLoaded(const QString& programPath) {
    const QString loaded = QFileInfo(programPath).absoluteFilePath();
    const bool inUse = IsShown() || !listings.empty();
    std::vector<Listing> kept;
    for (const Listing& listing : listings)
        if (listing.program == loaded) kept.push_back(listing);
    program = loaded;
    Clear();
    for (const Listing& listing : kept)
        if (AppendListing(listing.path, listing.dialect, listing.offset))
            listings.push_back(listing);
    offeredFor.clear();
    if (inUse) OfferListing();
}

void CCodeViewDialog::OnShow() {
    // Opened without a listing: the program's own is offered once the window
    // is up.
    if (listings.empty() && !program.isEmpty() && offeredFor != program)
        QTimer::singleShot(0, this, [this] {
            if (IsShown()) OfferListing();
        });
}

void CCodeViewDialog::OfferListing() {
    if (program.isEmpty() || !listings.empty() || offeredFor == program) return;
    offeredFor = program;
    const QFileInfo info(program);
    for (const char* ending : {".lst", ".rst"}) {
        const QString candidate =
            info.dir().filePath(info.completeBaseName() + QLatin1String(ending));
        if (!QFileInfo::exists(candidate)) continue;
        if (offerListing && offerListing(candidate)) LoadListing(candidate);
        return;
    }
}

bool CCodeViewDialog::AppendListing(const QString& path, int dialect, int32_t offset) {
    // Bounded as LoadListing checked it; a file changed since then to
    // something that is refused now is simply not shown.
    std::string content, error;
    if (!InputFile::Read(QFile::encodeName(path).toStdString(), content, error)) return false;

    // Each read brings in at most kMaxRow characters of a line; a longer line
    // goes on in the next read. CR, LF and CR LF all end a line.
    CTextPieces pieces(content, ListingFormat::kMaxRow);
    std::string_view piece;
    int line = 0;
    rowList->setUpdatesEnabled(false);
    while (pieces.Next(piece, line))
        AddLine(DecodePiece(piece), ListingFormat::LineAddress(dialect, piece, offset));
    rowList->setUpdatesEnabled(true);
    emit listingRead(path, dialect, offset);
    return true;
}

void CCodeViewDialog::AddLine(const QString& text, std::optional<int32_t> address,
                              const QString& origin) {
    const QString row = ExpandTabs(text);
    if (address) addressIndex[*address] = int32_t(rowList->topLevelItemCount());
    auto* item = new QTreeWidgetItem(QStringList{row});
    item->setData(0, kAddressRole, address && *address >= 0 && *address <= 0xFFFF ? *address : -1);
    if (!origin.isEmpty()) item->setData(0, kOriginRole, origin);
    rowList->addTopLevelItem(item);
    const int width = QFontMetrics(listingFont).horizontalAdvance(row) + 12 + kGutterWidth;
    if (width > widestRow) {
        widestRow = width;
        FitColumn();
    }
}

void CCodeViewDialog::ForgetSource() {
    if (rowsFromSource) Clear();
    sourceLines.Clear();
}

bool CCodeViewDialog::ShowSource(const CLineTable& lines) {
    Clear();
    sourceLines = lines;
    rowsFromSource = true;
    bool any = false;
    for (uint32_t f = 0; f < uint32_t(lines.Files().size()); ++f)
        any = AddSourceFile(QFile::decodeName(lines.Files()[f].c_str()), f) || any;
    return any;
}

bool CCodeViewDialog::LoadSourceFile(const QString& path) {
    const QFileInfo chosen(path);
    std::optional<uint32_t> byName;
    for (uint32_t f = 0; f < uint32_t(sourceLines.Files().size()); ++f) {
        const QFileInfo known(QFile::decodeName(sourceLines.Files()[f].c_str()));
        if (known.canonicalFilePath() == chosen.canonicalFilePath() && chosen.exists())
            return AddSourceFile(path, f);
        if (!byName && known.fileName() == chosen.fileName()) byName = f;
    }
    // A file the program was not assembled from still shows, without addresses.
    return AddSourceFile(path, byName.value_or(uint32_t(sourceLines.Files().size())));
}

bool CCodeViewDialog::AddSourceFile(const QString& path, uint32_t file) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray content = in.readAll();
    content.replace("\r\n", "\n");
    const std::string_view all(content.constData(), size_t(content.size()));
    // The lowest address of each line of the file.
    std::unordered_map<uint32_t, uint16_t> lineAddress;
    for (const SSourceLine& row : sourceLines.Rows())
        if (row.file == file) lineAddress.emplace(row.line, row.address);
    rowList->setUpdatesEnabled(false);
    // Each file under a header with its name.
    const QString name = QFileInfo(path).fileName();
    auto* header = new QTreeWidgetItem(QStringList{QStringLiteral("\u2500\u2500 %1").arg(name)});
    header->setData(0, kAddressRole, -1);
    header->setData(0, kHeaderRole, true);
    header->setToolTip(0, QDir::toNativeSeparators(path));
    header->setFlags(header->flags() & ~Qt::ItemIsSelectable);
    rowList->addTopLevelItem(header);
    uint32_t line = 1;
    for (size_t pos = 0; pos < all.size(); ++line) {
        size_t end = all.find('\n', pos);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view piece = all.substr(pos, std::min(end - pos, ListingFormat::kMaxRow));
        const auto found = lineAddress.find(line);
        AddLine(DecodePiece(piece),
                found == lineAddress.end() ? std::optional<int32_t>()
                                           : std::optional<int32_t>(found->second),
                QStringLiteral("%1:%2").arg(name).arg(line));
        pos = end + 1;
    }
    rowList->setUpdatesEnabled(true);
    return true;
}

bool CCodeViewDialog::ShowAddress(uint16_t address) {
    const auto found = addressIndex.find(int32_t(address));
    if (found == addressIndex.end()) return false;
    QTreeWidgetItem* item = rowList->topLevelItem(found->second);
    if (!item) return false;
    {
        // Moved there for the program, not chosen by the user.
        const QSignalBlocker quiet(rowList);
        rowList->setCurrentItem(item);
    }
    rowList->viewport()->update();
    ScrollTo(item, QAbstractItemView::EnsureVisible);
    return true;
}

void CCodeViewDialog::ShowProgramCounter(uint16_t pc) {
    const int before = pcRow;
    pcRow = -1;
    if (ShowAddress(pc)) {
        pcRow = addressIndex[int32_t(pc)];
    } else {
        auto below = addressIndex.upper_bound(int32_t(pc));
        if (below != addressIndex.begin()) {
            --below;
            if (int32_t(pc) - below->first < kNearBytes && ShowAddress(uint16_t(below->first)))
                pcRow = below->second;
        }
    }
    if (pcRow < 0) {
        rowList->clearSelection();
        const QSignalBlocker quiet(rowList);
        rowList->setCurrentItem(nullptr);
    }
    KeepPcInView();
    if (before != pcRow) rowList->viewport()->update();
}

void CCodeViewDialog::KeepPcInView() {
    QTreeWidgetItem* item = pcRow >= 0 ? rowList->topLevelItem(pcRow) : nullptr;
    if (!item) return;
    const QRect row = rowList->visualItemRect(item);
    const int margin = std::min(3 * row.height(), rowList->viewport()->height() / 3);
    const QRect room = rowList->viewport()->rect().adjusted(0, margin, 0, -margin);
    if (row.isValid() && row.top() >= room.top() && row.bottom() <= room.bottom()) return;
    // Out of view, cut off at an edge or too close to it: a few rows of the
    // code around it come into view.
    ScrollTo(item, QAbstractItemView::PositionAtCenter);
}

void CCodeViewDialog::ScrollTo(QTreeWidgetItem* item, QAbstractItemView::ScrollHint hint) {
    // Up or down only: the text stays where the user scrolled it sideways.
    QScrollBar* sideways = rowList->horizontalScrollBar();
    const int x = sideways->value();
    rowList->scrollToItem(item, hint);
    sideways->setValue(x);
}

std::optional<uint16_t> CCodeViewDialog::RowAddress(int row) const {
    const QTreeWidgetItem* item = rowList->topLevelItem(row);
    if (!item) return std::nullopt;
    const int a = item->data(0, kAddressRole).toInt();
    if (a < 0) return std::nullopt;
    return uint16_t(a);
}

QString CCodeViewDialog::RowOrigin(int row) const {
    const QTreeWidgetItem* item = rowList->topLevelItem(row);
    return item ? item->data(0, kOriginRole).toString() : QString();
}

bool CCodeViewDialog::IsHeader(int row) const {
    const QTreeWidgetItem* item = rowList->topLevelItem(row);
    return item && item->data(0, kHeaderRole).toBool();
}

void CCodeViewDialog::GutterClicked(int row) {
    const auto address = RowAddress(row);
    if (!address || !toggleBreakpoint) return;
    toggleBreakpoint(*address, RowOrigin(row));
    rowList->viewport()->update();
}

void CCodeViewDialog::BreakpointsChanged() {
    rowList->viewport()->update();
}

void CCodeViewDialog::ShowMenu(const QPoint& at) {
    QTreeWidgetItem* item = rowList->itemAt(at);
    const int row = item ? rowList->indexOfTopLevelItem(item) : -1;
    const auto address = RowAddress(row);
    if (!address) return;
    if (item->flags() & Qt::ItemIsSelectable) rowList->setCurrentItem(item);
    const QString origin = RowOrigin(row);
    QMenu menu(this);
    const bool set = breakpointMark && breakpointMark(*address) != 0;
    QAction* toggle = menu.addAction(set ? QStringLiteral("Remove Breakpoint")
                                         : QStringLiteral("Set Breakpoint"));
    QAction* condition = menu.addAction(QStringLiteral("Breakpoint Condition..."));
    QAction* run = menu.addAction(QStringLiteral("Run to Cursor"));
    toggle->setEnabled(bool(toggleBreakpoint));
    condition->setEnabled(bool(editCondition));
    run->setEnabled(bool(runTo));
    QAction* chosen = menu.exec(rowList->viewport()->mapToGlobal(at));
    if (chosen == toggle) GutterClicked(row);
    if (chosen == condition) editCondition(*address, origin);
    if (chosen == run) runTo(*address);
    rowList->viewport()->update();
}

void CCodeViewDialog::Clear() {
    rowsFromSource = false;
    pcRow = -1;
    widestRow = 0;
    addressIndex.clear();
    rowList->clear();
    listings.clear();
    FitColumn();
    emit cleared();
}

int CCodeViewDialog::RowCount() const {
    return rowList->topLevelItemCount();
}

QString CCodeViewDialog::RowText(int row) const {
    const QTreeWidgetItem* item = rowList->topLevelItem(row);
    return item ? item->text(0) : QString();
}

int CCodeViewDialog::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = rowList->selectedItems();
    return selected.isEmpty() ? -1 : rowList->indexOfTopLevelItem(selected.front());
}

std::optional<int> CCodeViewDialog::IndexedRow(int32_t address) const {
    const auto found = addressIndex.find(address);
    if (found == addressIndex.end()) return std::nullopt;
    return found->second;
}

void CCodeViewDialog::resizeEvent(QResizeEvent* event) {
    CModelessWindow::resizeEvent(event);
    if (!rowList) return;
    const int w = width();
    const int h = height();
    rowList->setGeometry(10, 10, w - 20, h - 50);
    const QSize b = closeButton->size();
    loadButton->move(10, h - loadButton->height() - 10);
    clearButton->move(w / 2 - clearButton->width() / 2, h - clearButton->height() - 10);
    closeButton->move(w - b.width() - 10, h - b.height() - 10);
    FitColumn();
}

bool CCodeViewDialog::eventFilter(QObject* watched, QEvent* event) {
    if (rowList && watched == rowList->viewport()) {
        if (event->type() == QEvent::Resize) {
            FitColumn();
            // A dock opened beside it or the window shrank: PC stays in view.
            QTimer::singleShot(0, this, [this] { KeepPcInView(); });
        }
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int x = int(mouse->position().x()) + rowList->horizontalScrollBar()->value();
            if (mouse->button() == Qt::LeftButton && x < kGutterWidth) {
                // The gutter: a breakpoint, not a new selection.
                if (QTreeWidgetItem* item = rowList->itemAt(mouse->position().toPoint()))
                    if (event->type() == QEvent::MouseButtonPress)
                        GutterClicked(rowList->indexOfTopLevelItem(item));
                return true;
            }
        }
    }
    return CModelessWindow::eventFilter(watched, event);
}

void CCodeViewDialog::FitColumn() {
    rowList->setColumnWidth(0, qMax(rowList->viewport()->width(), widestRow));
}
