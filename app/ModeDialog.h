// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "program/BoardDescription.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Set HC11 Mode": the board the program was built for (the built-in boards,
// the board files found and any opened with "Open Board File...", with the
// chosen board's chip and memory map shown), its start address and the
// CONFIG byte in the EEPROM of each board's chip (shown for the board
// chosen), for the file named in the dialog. "OK" takes the entries over when the
// start address reads as a hexadecimal address ("C000", "$C000", "0xC000");
// other text is refused with a note beside the field, and a CONFIG that is
// not a hexadecimal byte with "invalid value!". "Cancel" and Escape
// abandon the load.
class CModeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 217;
    static constexpr int IDC_MODE = 1098;
    static constexpr int IDC_START = 1041;
    static constexpr int IDC_CONFIG = 1042;

    explicit CModeDialog(QWidget* parent = nullptr);

    int exec() override;

    // Shown above the choices; empty: no file line.
    QString fileName;
    // The file's entry point (its S9 record's, or an ELF executable's),
    // named beside the start address.
    std::optional<uint16_t> entryPoint;
    bool elfEntry = false;
    // The boards offered, the three built-in ones first (those alone when
    // left empty); "Open Board File..." appends to it. modeIndex indexes it.
    std::vector<SBoardDescription> boards;
    // Asks for a board file's path ("" for none); tests replace it.
    std::function<QString()> askBoardFile;
    // After "OK": the start address as hexadecimal digits.
    QString startText = QStringLiteral("0000");
    int modeIndex = 0;
    // The CONFIG byte of each built-in board's chip; after "OK" as edited (a
    // board file's CONFIG goes into its entry of `boards`).
    std::array<uint8_t, 3> configs{0x0C, 0x0C, 0x0C};
    // How "invalid value!" is shown; tests replace it.
    std::function<void(const QString&)> showMessage;

    // The start address a text stands for, or nothing.
    static std::optional<uint16_t> ReadStart(const QString& text);

    QComboBox* ModeCombo() const { return modeCombo; }
    QLineEdit* StartEdit() const { return startEdit; }
    QLineEdit* ConfigEdit() const { return configEdit; }
    QLabel* FileLabel() const { return fileLabel; }
    QLabel* EntryLabel() const { return entryLabel; }
    QLabel* ProblemLabel() const { return problemLabel; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }
    QPushButton* OpenBoardButton() const { return openBoardButton; }
    QLabel* BoardInfo() const { return boardInfo; }
    // The chip and memory map of a board, as the dialog shows them.
    static QString Describe(const SBoardDescription& board);

protected:
    void accept() override;

private:
    QLabel* fileLabel = nullptr;
    QLabel* fileCaption = nullptr;
    QComboBox* modeCombo = nullptr;
    QLineEdit* startEdit = nullptr;
    QLabel* entryLabel = nullptr;
    QLabel* problemLabel = nullptr;
    QLineEdit* configEdit = nullptr;
    QLabel* boardInfo = nullptr;
    QPushButton* openBoardButton = nullptr;
    int shownBoard = 0;  // the board whose CONFIG the edit holds
    bool TakeConfig();
    void FillBoards();
    void ShowBoard(int index);
    void OpenBoardFile();
    uint8_t ConfigOf(int index) const;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
