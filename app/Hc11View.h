// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>

class CVelmoraDoc;
class CCodeViewDialog;
class CMemoryWatchDialog;
class CRegisterWatchDialog;
class CMcuDialog;
class CMemoryDialog;
class CPortDialog;
class CPinScopeDialog;
class CLogicAnalyzerDialog;
class CCharDisplayDialog;
class CAnalogInputsDialog;
class CBoardDialog;
class CSpiDialog;
class CSerialTerminalDialog;
class QLineEdit;
class QPushButton;
class QTimer;

// The control panel: the form of buttons that drives the simulation and opens
// every other window. It owns those windows; they are created once, hidden,
// at its first initialisation.
class CHc11View : public QWidget {
    Q_OBJECT
public:
    // The form and its controls.
    static constexpr int IDD = 130;
    static constexpr int IDC_CPU = 1004;
    static constexpr int IDC_BROWSE_MEM = 1001;
    static constexpr int IDC_MEMORY_WATCH = 1011;
    static constexpr int IDC_VIEW_CODE = 1123;
    static constexpr int IDC_IRQ = 1078;
    static constexpr int IDC_XIRQ = 1079;
    static constexpr int IDC_RESET = 1087;
    static constexpr int IDC_RUN = 1102;
    static constexpr int IDC_STEP = 1103;
    static constexpr int IDC_REGISTERS = 1075;
    static constexpr int IDC_DISPLAY = 1122;
    static constexpr int IDC_BREAKPOINT = 1105;
    static constexpr int IDC_PORT_A = 1003;
    static constexpr int IDC_PORT_B = 1005;
    static constexpr int IDC_PORT_C = 1006;
    static constexpr int IDC_PORT_D = 1007;
    static constexpr int IDC_PORT_E = 1002;
    static constexpr int IDC_PIN_SCOPE = 1121;
    // The Serial Terminal's menu command; it has no button.
    static constexpr int IDC_SERIAL_TERMINAL = 1124;

    // How often the shown windows follow a running machine.
    static constexpr int kLiveIntervalMs = 100;

    explicit CHc11View(CVelmoraDoc& doc, QWidget* parent = nullptr);
    ~CHc11View() override;

    // Called when the view is attached to the document and again after
    // every open; only the first call creates the windows.
    void InitialUpdate();
    // Re-reads the machine in the shown watch, register and memory windows.
    void Refresh();

    // The button actions (also reached through the menu).
    void RunClicked();
    void StepClicked();
    void ResetClicked();

    // The processor's PC, read through the gate.
    uint16_t CurrentPc() const;

    // The control with the given id, or null.
    QWidget* Control(int id) const;
    QPushButton* Button(int id) const;
    QLineEdit* BreakpointEdit() const { return breakpointEdit; }
    QString breakpointText() const;
    // Whether the RUN button shows the running (green) image.
    bool ShowsRunning() const { return showsRunning; }
    const QPixmap& RunningImage() const { return runningImage; }
    const QPixmap& StoppedImage() const { return stoppedImage; }
    const QPixmap& StepImage() const { return stepImage; }

    // The windows (null before the first initialisation).
    CCodeViewDialog* CodeView() const { return codeView; }
    CMemoryWatchDialog* MemoryWatch() const { return memoryWatch; }
    CRegisterWatchDialog* RegisterWatch() const { return registerWatch; }
    CMcuDialog* Mcu() const { return mcu; }
    CMemoryDialog* MemoryWindow() const { return memoryWindow; }
    CPortDialog* Port(int index) const { return ports[size_t(index)]; }
    CPinScopeDialog* PinScope() const { return pinScope; }
    CLogicAnalyzerDialog* LogicAnalyzer() const { return logicAnalyzer; }
    CCharDisplayDialog* CharDisplay() const { return charDisplay; }
    CAnalogInputsDialog* AnalogInputs() const { return analogInputs; }
    CSpiDialog* SpiWindow() const { return spiWindow; }
    CBoardDialog* BoardWindow() const { return boardWindow; }

    // What the status bar says of the resets the chip made of itself (COP,
    // clock monitor) since the last open, empty while there were none.
    QString ChipResetText() const { return chipResetText; }
    CSerialTerminalDialog* SerialTerminal() const { return serialTerminal; }

    // The form's size in pixels.
    QSize sizeHint() const override;

signals:
    // The run state the panel shows changed (run started or ended).
    void runStateChanged();
    // The chip reset itself (ChipResetText).
    void chipResetsChanged(const QString& text);
    // The Reset button reset the processor.
    void machineReset();
    // The shown windows re-read the machine (after a run, a step, a reset).
    void refreshed();
    // The first initialisation created the windows.
    void windowsCreated();

protected:
    bool event(QEvent* event) override;

private:
    void BuildForm();
    QPushButton* AddButton(int id, const QString& caption, int x, int y, int w, int h);
    void RunEnded();
    // After a step, a stop or a reset: the code view moves to PC, the windows
    // re-read.
    void FollowMachine(uint16_t pc);
    // After an open has loaded a program: the breakpoint field, the code
    // view's listings and every window follow the new machine.
    void ProgramLoaded(const QString& path);
    void BreakpointEdited(const QString& text);
    void CreateWindows();
    void UpdateChipResets();

    CVelmoraDoc& doc;
    QPixmap stepImage;
    QPixmap stoppedImage;
    QPixmap runningImage;
    bool showsRunning = false;
    QTimer* liveClock = nullptr;
    QSize formSize;

    QLineEdit* breakpointEdit = nullptr;
    QPushButton* stepButton = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* irqButton = nullptr;
    QPushButton* xirqButton = nullptr;

    std::array<CPortDialog*, 5> ports{};
    CMemoryWatchDialog* memoryWatch = nullptr;
    CRegisterWatchDialog* registerWatch = nullptr;
    CMcuDialog* mcu = nullptr;
    CPinScopeDialog* pinScope = nullptr;
    CLogicAnalyzerDialog* logicAnalyzer = nullptr;
    CCharDisplayDialog* charDisplay = nullptr;
    CSerialTerminalDialog* serialTerminal = nullptr;
    CMemoryDialog* memoryWindow = nullptr;
    CCodeViewDialog* codeView = nullptr;
    CAnalogInputsDialog* analogInputs = nullptr;
    CSpiDialog* spiWindow = nullptr;
    CBoardDialog* boardWindow = nullptr;
    QTimer* resetPoll = nullptr;  // while a run goes on
    uint32_t shownChipResets = 0;
    uint32_t resetBaseline = 0;  // the count at the last open
    QString chipResetText;
};
