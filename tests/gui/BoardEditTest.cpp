// SPDX-License-Identifier: GPL-3.0-or-later
// Devices added, edited and removed in the "Board" window's form, the
// factory's answer shown in the form, the board saved as a board file and
// read back; and the same while a program runs. Set VELMORA_GRAB_DIR to keep
// pictures of the window and its form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "AppFixture.h"
#include "BoardFixture.h"
#include "app/Hc11View.h"
#include "app/VelmoraDoc.h"
#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"
#include "devices/BoardDevices.h"
#include "program/BoardFile.h"
#include "ui/board/BoardDialog.h"
#include "ui/board/BoardView.h"
#include "ui/board/DeviceForm.h"

using namespace apptest;

namespace {

// Fills in the form: the kind, the name, then option fields by key (a line
// edit's text, or a combo box's entry by its text).
struct SFill {
    QString kind;
    QString name;
    std::vector<std::pair<std::string, QString>> fields;
};

void Fill(CDeviceForm& form, const SFill& f) {
    if (!f.kind.isEmpty()) form.KindBox()->setCurrentIndex(form.KindBox()->findData(f.kind));
    if (!f.name.isNull()) form.NameEdit()->setText(f.name);
    for (const auto& [key, text] : f.fields) {
        QWidget* w = form.Field(key);
        ASSERT_NE(w, nullptr) << key;
        if (auto* box = qobject_cast<QComboBox*>(w))
            box->setCurrentIndex(box->findText(text));
        else
            static_cast<QLineEdit*>(w)->setText(text);
    }
}

void GrabInto(QWidget& w, const char* name) {
    if (const char* dir = std::getenv("VELMORA_GRAB_DIR"))
        w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

class BoardEdit : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFlow::InitialSetup(board);
        // The "Brief Case" board, with its four-character display.
        ASSERT_TRUE(LoadFlow::Load(board, 1, 0xC000, VELMORA_PROGRAM_DIR "/blink_pb0.s19"));
        std::vector<SDeviceProblem> problems;
        SDeviceSpec led;
        led.kind = "led";
        led.name = "run";
        led.options["pin"] = std::string("PB0");
        ASSERT_TRUE(devices.Build({led}, {}, problems));
        devices.Attach();
        window.DevicesChanged();
        window.showMessage = [this](const QString& t) { messages << t; };
    }
    // Runs the form for Add (or Edit): fills it in, presses OK; true when
    // the form closed, else its problem text is in `problem`.
    bool Submit(bool edit, const SFill& fill, QString* problem = nullptr,
                const char* grab = nullptr) {
        bool closed = false;
        window.runForm = [&](CDeviceForm& form) {
            Fill(form, fill);
            form.show();
            form.Submit();
            closed = form.result() == QDialog::Accepted;
            if (problem)
                *problem =
                    form.ProblemLabel()->isVisible() ? form.ProblemLabel()->text() : QString();
            if (grab) GrabInto(form, grab);
        };
        if (edit)
            window.EditButton()->click();
        else
            window.AddButton()->click();
        return closed;
    }
    std::vector<std::string> Names() {
        CMachineGate::Access access(gate);
        std::vector<std::string> names;
        for (const SDeviceSpec& s : devices.Specs())
            names.push_back(s.name);
        return names;
    }

    CHc11Board board;
    CMachineGate gate{board};
    CBoardDevices devices{board};
    CBoardDialog window{gate, devices};
    QStringList messages;
};

TEST_F(BoardEdit, AddEditRemoveThroughTheForm) {
    window.Show(true);
    ASSERT_TRUE(Submit(false, {"lcd",
                               "lcd",
                               {{"size", "20x4"},
                                {"rs", "PC0"},
                                {"rw", "PC1"},
                                {"e", "PC2"},
                                {"data", "PC4, PC5 PC6,PC7"}}}));
    ASSERT_TRUE(Submit(
        false,
        {"keypad", "keys", {{"rows", "PD2, PD3, PD4, PD5"}, {"columns", "PA0, PA1, PA2, PA7"}}}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"run", "lcd", "keys"}));
    EXPECT_EQ(window.View()->DeviceCount(), 3);
    EXPECT_EQ(window.DeviceBox()->count(), 3);
    EXPECT_FALSE(window.View()->BodyOf("lcd").isEmpty());
    QCoreApplication::processEvents();  // the scroll area follows the new size
    GrabInto(window, "board-edit-window");

    // The edit form starts from the device as it is.
    window.DeviceBox()->setCurrentIndex(window.DeviceBox()->findData(QStringLiteral("lcd")));
    window.runForm = [&](CDeviceForm& form) {
        EXPECT_EQ(form.KindBox()->currentData().toString(), QStringLiteral("lcd"));
        EXPECT_EQ(static_cast<QLineEdit*>(form.Field("data"))->text(),
                  QStringLiteral("PC4, PC5, PC6, PC7"));
        EXPECT_EQ(static_cast<QComboBox*>(form.Field("size"))->currentText(),
                  QStringLiteral("20x4"));
        Fill(form, {{}, {}, {{"size", "16x2"}}});
        form.show();
        GrabInto(form, "board-edit-form-lcd");
        form.Submit();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    };
    window.EditButton()->click();
    {
        CMachineGate::Access access(gate);
        EXPECT_EQ(std::get<std::string>(devices.Specs()[1].options.at("size")), "16x2");
    }

    window.DeviceBox()->setCurrentIndex(window.DeviceBox()->findData(QStringLiteral("run")));
    window.RemoveButton()->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"lcd", "keys"}));
    EXPECT_EQ(window.View()->DeviceCount(), 2);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BoardEdit, BadOptionsStayInTheFormAndChangeNothing) {
    window.Show(true);
    struct Case {
        SFill fill;
        const char* problem;
    };
    const Case cases[] = {
        {{"led", "two", {{"pin", "PF9"}}}, "device 'two': 'pin' must name a pin"},
        {{"led", "run", {{"pin", "PB1"}}}, "device 'run': another device has this name"},
        {{"led", "no way", {{"pin", "PB1"}}}, "needs a name of letters"},
        {{"pot", "knob", {{"pin", "PE1"}, {"volts", "lots"}}}, "'volts' must be a number"},
        {{"lcd", "lcd", {{"address", "0x6001"}}}, "'address' must be a multiple of 2"},
        {{"button", "b", {{"pin", "PA3"}}}, "PA3 is an output-only pin"},
    };
    for (const Case& c : cases) {
        QString problem;
        EXPECT_FALSE(Submit(false, c.fill, &problem, "board-edit-form-problem")) << c.problem;
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.problem))) << problem.toStdString();
        EXPECT_EQ(Names(), std::vector<std::string>{"run"});
    }
    // The LED is still attached: it follows PB0.
    {
        CMachineGate::Access access(gate);
        board.cpu.memory.Write(0x1004, 0x01);
        EXPECT_EQ(std::get<bool>(devices.Find("run")->View().front().value), true);
    }
}

TEST_F(BoardEdit, SavedBoardFileReadsBackWithItsDevices) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Submit(false, {"dip", "address", {{"pins", "PE2 PE3 PE4"}, {"value", "0x5"}}}));
    ASSERT_TRUE(Submit(false, {"meter", "servo", {{"pin", "PA6"}, {"max_us", "2400.5"}}}));
    const QString path = dir.filePath(QStringLiteral("mine.toml"));
    window.askSavePath = [&](const QString&) { return path; };
    window.SaveButton()->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    SBoardDescription back;
    SBoardError error;
    ASSERT_TRUE(BoardFile::ReadFile(path.toStdString(), back, error)) << error.Text();
    const SBoardDescription& now = board.Description();
    EXPECT_EQ(back.name, "mine");  // a built-in board takes the file's name
    EXPECT_EQ(back.chip, now.chip);
    EXPECT_EQ(back.mode, now.mode);
    ASSERT_EQ(back.memory.size(), now.memory.size());
    for (size_t i = 0; i < now.memory.size(); ++i) {
        EXPECT_EQ(back.memory[i].from, now.memory[i].from);
        EXPECT_EQ(back.memory[i].to, now.memory[i].to);
    }
    // The built-in four-character display, then the window's devices.
    ASSERT_EQ(back.devices.size(), 4u);
    EXPECT_EQ(back.devices[0].kind, "chardisplay");
    std::vector<SDeviceSpec> specs = devices.Specs();
    for (size_t i = 0; i < specs.size(); ++i)
        EXPECT_TRUE(back.devices[i + 1].Same(specs[i])) << specs[i].name;

    // A name already on the board refuses a device's, also the display's.
    QString problem;
    EXPECT_FALSE(Submit(false, {"led", "display", {{"pin", "PB3"}}}, &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("four-character display")))
        << problem.toStdString();

    // A file that cannot be written: said so, the old one kept.
    window.askSavePath = [&](const QString&) {
        return dir.filePath(QStringLiteral("no/such.toml"));
    };
    window.SaveButton()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages[0].startsWith(QStringLiteral("Cannot save the board file.\ncannot write ")))
        << messages[0].toStdString();
}

class BoardEditRun : public BriefCaseWindow {};

TEST_F(BoardEditRun, DevicesChangeWhileAProgramRuns) {
    ASSERT_TRUE(doc.OpenDocument(Program("blink_pb0")));
    CBoardDialog* board = view.BoardWindow();
    board->Show(true);
    view.Button(CHc11View::IDC_RUN)->click();
    ASSERT_TRUE(WaitFor([&] { return doc.IsRunning(); }));
    const auto ledOn = [&](const char* name) {
        CMachineGate::Access access(doc.gate);
        const CDevice* d = doc.devices.Find(name);
        return d && std::get<bool>(d->View().front().value);
    };
    board->runForm = [](CDeviceForm& form) {
        Fill(form, {"led", "blink", {{"pin", "PB0"}}});
        form.Submit();
        EXPECT_EQ(form.result(), QDialog::Accepted) << form.ProblemLabel()->text().toStdString();
    };
    board->AddButton()->click();
    EXPECT_EQ(board->View()->DeviceCount(), 1);
    // The LED follows the running program's PB0 both ways.
    EXPECT_TRUE(WaitFor([&] { return ledOn("blink"); }));
    EXPECT_TRUE(WaitFor([&] { return !ledOn("blink"); }));
    board->RemoveButton()->click();
    EXPECT_EQ(board->View()->DeviceCount(), 0);
    EXPECT_TRUE(doc.IsRunning());
    view.Button(CHc11View::IDC_RUN)->click();
    EXPECT_TRUE(WaitFor([&] { return !view.ShowsRunning(); }));
    board->Show(false);
}

}  // namespace
