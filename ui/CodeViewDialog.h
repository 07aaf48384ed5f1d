// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "program/LineTable.h"
#include "ui/ModelessWindow.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CListingFormatDialog;

// "Code View": the lines of one or more assembler listings, one row each, in
// a fixed-pitch font, with an index from address to row so that the program
// counter can be followed. Only the address at the start of a line is read;
// the text is shown as it is, with tabs expanded.
class CCodeViewDialog : public CModelessWindow {
    Q_OBJECT
public:
    explicit CCodeViewDialog(QWidget* parent = nullptr);

    // Appends the lines of a listing file after asking for its dialect; a
    // file that cannot be opened changes nothing, and one that InputFile
    // refuses (a device, a FIFO, over 16 MiB) changes nothing and says why.
    void LoadListing(const QString& path);
    // A program was loaded from `programPath`. Listings loaded for another
    // program are dropped; those loaded for this one are read again (it may
    // have been reassembled) with the dialect chosen before. When no listing
    // is left and the code view is in use, NAME.lst or NAME.rst beside
    // NAME.s19 is offered (or when the view is next opened).
    void ProgramLoaded(const QString& programPath);
    // The listing files now shown, in the order they were loaded.
    QStringList ListingPaths() const;
    // Appends one row; a line with an address becomes the row of that address.
    void AddLine(const QString& text, std::optional<int32_t> address,
                 const QString& origin = QString());
    // The program's source lines: the rows become the lines of its source
    // files, each row of a line that code was assembled from indexed by the
    // first address of that line. A file that cannot be read is left out.
    // False when no source file could be read (the rows are then empty).
    bool ShowSource(const CLineTable& lines);
    // Appends one source file whose addresses come from the last line table
    // given to ShowSource (the "Source" choice of the format dialog); the
    // file is matched by its path, else by its name.
    bool LoadSourceFile(const QString& path);
    const CLineTable& SourceLines() const { return sourceLines; }
    // A program without source lines was loaded: its line table is dropped,
    // and the rows too when ShowSource made them.
    void ForgetSource();
    // Selects and shows the row of the address; false when no row has it.
    bool ShowAddress(uint16_t address);
    // Where the program counter is: the row of the address, else the row of
    // the nearest address below it within kNearBytes (a line whose code goes
    // on in continuation lines), else no row is selected, so that no row of
    // another place stays highlighted.
    static constexpr int kNearBytes = 64;
    void ShowProgramCounter(uint16_t pc);
    void Clear();

    // The gutter left of the rows: breakpoint marks (a click toggles one, the
    // context menu sets a condition) and PC's arrow. The debugger behind them
    // is the caller's: `origin` is "file:line" for a source row, else empty.
    static constexpr int kGutterWidth = 30;
    std::function<int(uint16_t address)> breakpointMark;  // 0 none, 1 on, 2 off
    std::function<void(uint16_t address, const QString& origin)> toggleBreakpoint;
    std::function<void(uint16_t address, const QString& origin)> editCondition;
    std::function<void(uint16_t address)> runTo;
    // Told when the user chooses a row with an address (Run to Cursor).
    std::function<void(uint16_t address)> cursorChosen;
    // The breakpoints changed elsewhere: the marks are drawn again.
    void BreakpointsChanged();
    // PC's row, marked with the arrow and its own colour apart from the
    // selection; -1 when PC has none.
    int PcRow() const { return pcRow; }
    // The address and the "file:line" of a row, if it has them.
    std::optional<uint16_t> RowAddress(int row) const;
    QString RowOrigin(int row) const;
    // Whether the row is the header of a source file.
    bool IsHeader(int row) const;
    // The rows from the gutter's point of view (tests): a click on a row.
    void GutterClicked(int row);

    // The "Load LST File" file choice; empty when cancelled. Replaceable.
    std::function<QString()> chooseFile;
    // Runs the format dialog modally. Replaceable.
    std::function<void(CListingFormatDialog&)> runFormatDialog;
    // Asks whether to load the listing found beside a program. Replaceable.
    std::function<bool(const QString& listingPath)> offerListing;
    // Shows why a listing was refused; tests replace it.
    std::function<void(const QString&)> showMessage;

    // What the window shows.
    int RowCount() const;
    QString RowText(int row) const;
    int SelectedRow() const;  // -1 when none
    std::optional<int> IndexedRow(int32_t address) const;
    QTreeWidget* RowList() const { return rowList; }
    QPushButton* LoadButton() const { return loadButton; }
    QPushButton* ClearButton() const { return clearButton; }
    QPushButton* CloseButton() const { return closeButton; }

signals:
    // A listing was read in: whoever knows PC can show its row.
    void listingLoaded();
    // Every listing file read, with its dialect and offset (the debugger
    // reads its labels).
    void listingRead(const QString& path, int dialect, int32_t offset);
    // The rows were cleared (the debugger forgets the labels).
    void cleared();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A listing as it was loaded: its file, dialect and offset, and the
    // program that was loaded at the time.
    struct Listing {
        QString path;
        int dialect = 0;
        int32_t offset = 0;
        QString program;
    };
    void LoadClicked();
    void FitColumn();
    void ShowMenu(const QPoint& at);
    // Scrolls so that PC's row is in view with a few rows around it.
    void KeepPcInView();
    void ScrollTo(QTreeWidgetItem* item, QAbstractItemView::ScrollHint hint);
    // The lowest address of the program's S1 records, if any.
    static std::optional<int32_t> LowestLoadedAddress(const QString& programPath);
    // Appends the rows of a listing file; false when it cannot be read.
    bool AppendListing(const QString& path, int dialect, int32_t offset);

    std::vector<Listing> listings;
    int widestRow = 0;   // pixels
    QString program;     // the program loaded last
    QString offeredFor;  // the program whose listing was offered
    void OfferListing();

    bool AddSourceFile(const QString& path, uint32_t file);

    CLineTable sourceLines;
    bool rowsFromSource = false;  // the rows are ShowSource's
    std::map<int32_t, int32_t> addressIndex;
    int pcRow = -1;
    QFont listingFont;
    QTreeWidget* rowList = nullptr;
    QPushButton* loadButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* closeButton = nullptr;
};
