// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/SerialTerminalDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "periph/Sci.h"
#include "ui/pins/RepaintRequest.h"

namespace {

constexpr size_t kArrivedLimit = size_t(1) << 20;  // bytes kept while not drawn
constexpr int kScreenLines = 5000;

// The terminal's screen: 80 columns by 24 lines at first, down to 40 by 6
// where a dock has less room.
class CTerminalScreen : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(QLatin1Char('M')) * 82,
                     metrics.lineSpacing() * 24 + 2 * frameWidth());
    }
};

}  // namespace

CSerialTerminalDialog::CSerialTerminalDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent), gate(gate_) {
    setWindowTitle(QStringLiteral("Serial Terminal"));
    repaint = new CRepaintRequest(this, [this] { return Redraw(); });

    auto* column = new QVBoxLayout(this);
    screen = new CTerminalScreen(this);
    screen->setReadOnly(true);
    screen->setUndoRedoEnabled(false);
    screen->setMaximumBlockCount(kScreenLines);
    screen->setLineWrapMode(QPlainTextEdit::NoWrap);
    screen->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    screen->setFocusPolicy(Qt::StrongFocus);
    screen->installEventFilter(this);
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Base, QColor(16, 16, 16));
    colours.setColor(QPalette::Text, QColor(220, 220, 220));
    screen->setPalette(colours);
    const QFontMetrics metrics(screen->font());
    screen->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('M')) * 40,
                           metrics.lineSpacing() * 6);
    column->addWidget(screen);

    auto* row = new QHBoxLayout;
    status = new QLabel(this);
    row->addWidget(status, 1);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    connect(clear, &QPushButton::clicked, this, &CSerialTerminalDialog::Clear);
    row->addWidget(clear);
    auto* sendFile = new QPushButton(QStringLiteral("Send File..."), this);
    connect(sendFile, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Send File"));
        if (!path.isEmpty()) SendFile(path);
    });
    row->addWidget(sendFile);
    ptyButton = new QPushButton(QStringLiteral("Pseudo-terminal"), this);
    ptyButton->setCheckable(true);
    connect(ptyButton, &QPushButton::toggled, this, &CSerialTerminalDialog::SetPseudoTerminal);
    row->addWidget(ptyButton);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    connect(closeButton, &QPushButton::clicked, this, &CSerialTerminalDialog::CloseWindow);
    row->addWidget(closeButton);
    column->addLayout(row);
    // Return belongs to the screen: no button takes it.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    statusTimer = new QTimer(this);
    statusTimer->setInterval(250);
    connect(statusTimer, &QTimer::timeout, this, &CSerialTerminalDialog::UpdateStatus);

    CMachineGate::Access access(gate);
    access.Cpu().Unit<CSci>().SetHost(this);
}

CSerialTerminalDialog::~CSerialTerminalDialog() {
    delete ptyNotifier;  // before the pseudo-terminal closes its descriptor
    CMachineGate::Access access(gate);
    access.Cpu().Unit<CSci>().SetHost(nullptr);
}

void CSerialTerminalDialog::OnShow() {
    statusTimer->start();
    Refresh();
    screen->setFocus();
}

void CSerialTerminalDialog::OnHide() {
    if (!pty.IsOpen()) statusTimer->stop();
}

void CSerialTerminalDialog::SetPseudoTerminal(bool on) {
    if (on == pty.IsOpen()) return;
    delete ptyNotifier;
    ptyNotifier = nullptr;
    ptyPending.clear();
    if (on) {
        std::string error;
        if (!pty.Open(error)) {
            QMessageBox::warning(this, QStringLiteral("Velmora"), QString::fromStdString(error));
            const QSignalBlocker quiet(ptyButton);
            ptyButton->setChecked(false);
            return;
        }
        ptyNotifier = new QSocketNotifier(pty.Descriptor(), QSocketNotifier::Read, this);
        connect(ptyNotifier, &QSocketNotifier::activated, this,
                &CSerialTerminalDialog::PtyReadable);
        statusTimer->start();
    } else {
        pty.Close();
        if (!IsShown()) statusTimer->stop();
    }
    {
        const QSignalBlocker quiet(ptyButton);
        ptyButton->setChecked(pty.IsOpen());
    }
    UpdateStatus();
}

void CSerialTerminalDialog::PtyReadable() {
    uint8_t buffer[4096];
    const size_t n = pty.Read(buffer, sizeof buffer);
    SendKeys(QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(n)));
}

// Hands the pseudo-terminal what it takes now; with nobody reading, what
// does not fit is kept up to a limit and the oldest is dropped.
void CSerialTerminalDialog::PtyFlush() {
    if (!pty.IsOpen() || ptyPending.empty()) return;
    ptyPending.erase(0, pty.Write(ptyPending.data(), ptyPending.size()));
    if (ptyPending.size() > kArrivedLimit) ptyPending.erase(0, ptyPending.size() - kArrivedLimit);
}

void CSerialTerminalDialog::SciTransmitted(uint8_t byte, uint32_t) {
    {
        std::lock_guard<std::mutex> hold(arrivedLock);
        if (arrived.size() < kArrivedLimit) arrived += char(byte);
    }
    repaint->Request();
}

void CSerialTerminalDialog::SendKeys(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    {
        CMachineGate::Access access(gate);
        access.Cpu().Unit<CSci>().QueueInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                             size_t(bytes.size()), CSci::Pacing::Unpaced);
    }
    // Typed while the program stands still, they wait: the status says so.
    UpdateStatus();
}

void CSerialTerminalDialog::SendFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, QStringLiteral("Velmora"),
                             path + QStringLiteral(": ") + file.errorString());
        return;
    }
    const QByteArray bytes = file.readAll();
    CMachineGate::Access access(gate);
    access.Cpu().Unit<CSci>().QueueInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         size_t(bytes.size()), CSci::Pacing::Paced);
}

void CSerialTerminalDialog::Refresh() {
    repaint->Flush();
    UpdateStatus();
}

void CSerialTerminalDialog::Clear() {
    {
        std::lock_guard lock(arrivedLock);
        arrived.clear();
    }
    screen->clear();
    line.clear();
}

QString CSerialTerminalDialog::StatusText(uint8_t baud, uint8_t sccr1, uint8_t sccr2) {
    const uint32_t bit = CSci::BitTimeOf(baud);
    const uint32_t rate = (2000000 + bit / 2) / bit;
    QString text = QStringLiteral("%1 baud %2N1").arg(rate).arg(sccr1 & SciBits::M ? 9 : 8);
    if (!(sccr2 & SciBits::TE)) text += QStringLiteral(", transmitter off");
    if (!(sccr2 & SciBits::RE)) text += QStringLiteral(", receiver off");
    return text;
}

void CSerialTerminalDialog::UpdateStatus() {
    uint8_t baud, sccr1, sccr2;
    size_t queued = 0;
    {
        CMachineGate::Access access(gate);
        const CSci& sci = access.Cpu().Unit<CSci>();
        baud = sci.Baud();
        sccr1 = sci.Control1();
        sccr2 = sci.Control2();
        queued = sci.InputQueued();
    }
    QString text = StatusText(baud, sccr1, sccr2);
    if (queued > 0)
        text += QStringLiteral("; %1 byte%2 queued for the program's next run")
                    .arg(queued)
                    .arg(queued == 1 ? QString() : QStringLiteral("s"));
    if (pty.IsOpen()) text += QStringLiteral("; ") + QString::fromStdString(pty.PathName());
    if (status->text() != text) status->setText(text);
    PtyFlush();
}

// Appends what arrived as a terminal shows it: the last line is rewritten in
// place so that CR returns to its start and BS steps back.
bool CSerialTerminalDialog::Redraw() {
    std::string bytes;
    {
        std::lock_guard<std::mutex> hold(arrivedLock);
        bytes.swap(arrived);
    }
    if (bytes.empty()) return false;
    if (pty.IsOpen()) {
        ptyPending += bytes;
        PtyFlush();
    }
    QString done;  // finished lines
    int column = int(line.size());
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case 0x00:
                break;  // padding
            case '\r':
                column = 0;
                break;
            case '\n':
                done += line + QLatin1Char('\n');
                line.clear();
                column = 0;
                break;
            case '\b':
                if (column > 0) --column;
                break;
            case '\t':
                do {
                    if (column >= int(line.size())) line += QLatin1Char(' ');
                    ++column;
                } while (column % 8);
                break;
            case 0x07:
                QApplication::beep();
                break;
            default: {
                const QString glyph =
                    c >= 0x20 && c < 0x7F
                        ? QString(QLatin1Char(char(c)))
                        : QStringLiteral("<%1>").arg(c, 2, 16, QLatin1Char('0')).toUpper();
                for (const QChar g : glyph) {
                    if (column < int(line.size()))
                        line[column] = g;
                    else
                        line += g;
                    ++column;
                }
            }
        }
    }
    QScrollBar* bar = screen->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(screen->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(done + line);
    if (atEnd) bar->setValue(bar->maximum());
    return true;
}

// Keys typed into the screen go to the program; Ctrl+V pastes.
bool CSerialTerminalDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == screen && event->type() == QEvent::ShortcutOverride) {
        // Docked, the main window's shortcuts would take Ctrl+T and the like
        // before the screen sees them; a key that types a byte is the program's
        // (Alt stays with the menus' mnemonics).
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste) && !key->matches(QKeySequence::Copy) &&
            !(key->modifiers() & Qt::AltModifier) && !key->text().isEmpty()) {
            event->accept();
            return true;
        }
    }
    if (watched != screen || event->type() != QEvent::KeyPress)
        return CModelessWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
        SendKeys(QApplication::clipboard()->text().toLatin1());
        return true;
    }
    if (key->matches(QKeySequence::Copy)) return false;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SendKeys(QByteArray("\r"));
            return true;
        case Qt::Key_Backspace:
            SendKeys(QByteArray("\b"));
            return true;
        case Qt::Key_Escape:
            SendKeys(QByteArray("\x1b"));
            return true;
        default:
            break;
    }
    const QByteArray text = key->text().toLatin1();
    if (!text.isEmpty()) {
        SendKeys(text);
        return true;
    }
    return CModelessWindow::eventFilter(watched, event);
}
