#include "ui/CodeViewDialog.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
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
    QPalette palette = rowList->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    rowList->setPalette(palette);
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

void CCodeViewDialog::AddLine(const QString& text, std::optional<int32_t> address) {
    const QString row = ExpandTabs(text);
    if (address) addressIndex[*address] = int32_t(rowList->topLevelItemCount());
    auto* item = new QTreeWidgetItem(QStringList{row});
    rowList->addTopLevelItem(item);
    const int width = QFontMetrics(listingFont).horizontalAdvance(row) + 12;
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
    uint32_t line = 1;
    for (size_t pos = 0; pos < all.size(); ++line) {
        size_t end = all.find('\n', pos);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view piece = all.substr(pos, std::min(end - pos, ListingFormat::kMaxRow));
        const auto found = lineAddress.find(line);
        AddLine(DecodePiece(piece), found == lineAddress.end()
                                        ? std::optional<int32_t>()
                                        : std::optional<int32_t>(found->second));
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
    rowList->setCurrentItem(item);
    rowList->scrollToItem(item, QAbstractItemView::EnsureVisible);
    return true;
}

void CCodeViewDialog::ShowProgramCounter(uint16_t pc) {
    if (ShowAddress(pc)) return;
    auto below = addressIndex.upper_bound(int32_t(pc));
    if (below != addressIndex.begin()) {
        --below;
        if (int32_t(pc) - below->first < kNearBytes && ShowAddress(uint16_t(below->first))) return;
    }
    rowList->clearSelection();
    rowList->setCurrentItem(nullptr);
}

void CCodeViewDialog::Clear() {
    rowsFromSource = false;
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
    if (rowList && watched == rowList->viewport() && event->type() == QEvent::Resize) FitColumn();
    return CModelessWindow::eventFilter(watched, event);
}

void CCodeViewDialog::FitColumn() {
    rowList->setColumnWidth(0, qMax(rowList->viewport()->width(), widestRow));
}
