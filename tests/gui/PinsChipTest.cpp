// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of the chip's A/D converter and SPI, the mode dialog's CONFIG
// and the status of the resets the chip makes of itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QComboBox>

#include "app/Hc11View.h"
#include "app/ModeDialog.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "periph/Adc.h"
#include "periph/Spi.h"
#include "ui/pins/AnalogInputsDialog.h"
#include "ui/pins/PortDialog.h"
#include "ui/pins/SpiDialog.h"
#include "tests/gui/UiHelpers.h"
#include "tests/support/GnuListing.h"

using namespace apptest;

namespace {

std::string Listing(const char* name) {
    return std::string(VELMORA_PROGRAM_DIR) + "/" + name + ".lst";
}

void GrabWindow(QWidget* window, const char* name) {
    uitest::Pump(30);
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QByteArray dir = qgetenv("VELMORA_GRAB_DIR");
    if (!dir.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png"));
}

class Chip : public ::testing::Test {
protected:
    void SetUp() override {
        view.InitialUpdate();
        doc.askMode = [this](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                             std::array<uint8_t, 3>& configs) {
            index = 2;  // Rug Warrior Expanded, RAM from 0x8000
            text = QStringLiteral("8000");
            configs[2] = config;
            return true;
        };
    }
    void RunToBreak(uint16_t at) {
        doc.breakpoint = at;
        view.RunClicked();
        ASSERT_TRUE(WaitFor([this] { return !doc.IsRunning() && !view.ShowsRunning(); }));
    }

    uint8_t config = 0x0C;
    CVelmoraDoc doc;
    CHc11View view{doc};
};

TEST_F(Chip, AnalogInputsWindowSetsTheLevelsASensorLoopReads) {
    ASSERT_TRUE(doc.OpenDocument(Program("periph_adc_read")));
    CAnalogInputsDialog* window = view.AnalogInputs();
    ASSERT_NE(window, nullptr);
    window->Show(true);
    window->Entry(3)->setValue(2.5);
    EXPECT_EQ(window->Slider(3)->value(), 250);
    EXPECT_EQ(window->CodeText(3), QStringLiteral("$80"));
    window->Slider(5)->setValue(123);
    EXPECT_DOUBLE_EQ(window->Entry(5)->value(), 1.23);
    {
        CMachineGate::Access access(doc.gate);
        EXPECT_DOUBLE_EQ(access.Cpu().Unit<CAdc>().Input(3), 2.5);
        EXPECT_DOUBLE_EQ(access.Cpu().Unit<CAdc>().Input(5), 1.23);
    }
    // A lower VRH: the same level is a higher code.
    window->Entry(CAnalogInputsDialog::kVrhRow)->setValue(4.0);
    EXPECT_EQ(window->CodeText(3), QStringLiteral("$A0"));
    RunToBreak(LabelAddress(Listing("periph_adc_read"), "done"));
    for (uint16_t i = 0; i < 8; ++i)
        EXPECT_EQ(ReadByte(doc, uint16_t(0x9000 + i)), 0xA0) << i;
    GrabWindow(window, "analoginputs");
}

// Changed while the program runs: the readings move to the new level.
TEST_F(Chip, AnalogLevelChangedDuringARun) {
    ASSERT_TRUE(doc.OpenDocument(Program("periph_adc_read")));
    CAnalogInputsDialog* window = view.AnalogInputs();
    window->Show(true);
    window->Entry(3)->setValue(5.0);
    // Park the program after its first reading, change the level, go on.
    RunToBreak(LabelAddress(Listing("periph_adc_read"), "pause"));
    window->Entry(3)->setValue(0.0);
    RunToBreak(LabelAddress(Listing("periph_adc_read"), "done"));
    EXPECT_EQ(ReadByte(doc, 0x9000), 0xFF);
    EXPECT_EQ(ReadByte(doc, 0x9007), 0x00);
}

TEST_F(Chip, SpiWindowListsTransfersAndShiftsInItsQueue) {
    ASSERT_TRUE(doc.OpenDocument(Program("periph_spi_master")));
    CSpiDialog* window = view.SpiWindow();
    ASSERT_NE(window, nullptr);
    window->Show(true);
    window->QueueEdit()->setText(QStringLiteral("12 zz"));
    window->QueueButton()->click();
    EXPECT_EQ(window->Queued(), 0u);  // a bad byte queues nothing
    window->QueueEdit()->setText(QStringLiteral("12 a5"));
    window->QueueButton()->click();
    EXPECT_EQ(window->Queued(), 2u);
    EXPECT_TRUE(window->QueueEdit()->text().isEmpty());
    RunToBreak(LabelAddress(Listing("periph_spi_master"), "done"));
    EXPECT_EQ(ReadByte(doc, 0x9000), 0x12);
    EXPECT_EQ(ReadByte(doc, 0x9001), 0xA5);
    EXPECT_EQ(ReadByte(doc, 0x9002), 0xFF);
    ASSERT_TRUE(WaitFor([window] { return window->Lines().size() == 3; }, 2000));
    const QStringList lines = window->Lines();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("3C   12"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("0F   FF"))) << lines[2].toStdString();
    GrabWindow(window, "spi");
    view.Port(3)->Show(true);  // port D with the SPI's pins: SS, SCK (CPOL 0) and MOSI
    GrabWindow(view.Port(3), "port-d-spi");
    window->ClearButton()->click();
    EXPECT_TRUE(window->Lines().isEmpty());
}

TEST_F(Chip, ACopResetShowsInTheStatus) {
    config = 0x08;  // COP on
    ASSERT_TRUE(doc.OpenDocument(Program("cli_cop")));
    EXPECT_TRUE(view.ChipResetText().isEmpty());
    QString told;
    QObject::connect(&view, &CHc11View::chipResetsChanged, [&told](const QString& t) { told = t; });
    RunToBreak(LabelAddress(Listing("cli_cop"), "cop_entry"));
    EXPECT_EQ(view.ChipResetText(), QStringLiteral("COP failure reset (1 chip reset)"));
    EXPECT_EQ(told, view.ChipResetText());
}

TEST(ModeDialogConfig, EachBoardKeepsItsOwnConfig) {
    CModeDialog dialog;
    QStringList messages;
    dialog.showMessage = [&messages](const QString& text) { messages << text; };
    dialog.configs = {0x0C, 0x0D, 0x0C};
    dialog.modeIndex = 0;
    uitest::OnNextModal([&dialog, &messages](QWidget*) {
        EXPECT_EQ(dialog.ConfigEdit()->text(), QStringLiteral("0C"));
        dialog.ModeCombo()->setCurrentIndex(1);
        EXPECT_EQ(dialog.ConfigEdit()->text(), QStringLiteral("0D"));
        dialog.ConfigEdit()->setText(QStringLiteral("q"));
        dialog.OkButton()->click();  // refused
        EXPECT_EQ(messages, QStringList{QStringLiteral("invalid value!")});
        EXPECT_TRUE(dialog.isVisible());
        GrabWindow(&dialog, "modedialog");
        dialog.ConfigEdit()->setText(QStringLiteral("f"));
        dialog.OkButton()->click();
    });
    dialog.exec();
    EXPECT_EQ(dialog.modeIndex, 1);
    EXPECT_EQ(dialog.configs, (std::array<uint8_t, 3>{0x0C, 0x0F, 0x0C}));
}

}  // namespace
