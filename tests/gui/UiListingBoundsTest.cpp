// SPDX-License-Identifier: GPL-3.0-or-later
// Listings the code view must not choke on: devices, FIFOs and files past the
// size bound are refused with a message before anything is read, and CR-only
// line ends give one row per line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "program/InputFile.h"
#include "tests/gui/UiHelpers.h"
#include "ui/CodeViewDialog.h"
#include "ui/ListingFormatDialog.h"

namespace {

class ListingBounds : public ::testing::Test {
protected:
    uitest::Machine m;
    CCodeViewDialog view;
    QTemporaryDir dir;
    QStringList messages;
    int formatDialogRuns = 0;

    void SetUp() override {
        view.showMessage = [this](const QString& text) { messages.append(text); };
        view.runFormatDialog = [this](CListingFormatDialog& d) {
            ++formatDialogRuns;
            d.DialectList()->setCurrentIndex(3);  // GNU as
            d.OffsetEdit()->setText(QStringLiteral("0"));
            d.OkButton()->click();
        };
    }
};

TEST_F(ListingBounds, DevicesFifosAndHugeFilesAreRefusedWithAMessage) {
    const QString fifo = dir.filePath(QStringLiteral("prog.lst"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.lst"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(InputFile::kMaxInputSize) + 1));
    }
    const struct {
        QString path;
        const char* reason;
    } cases[] = {{QStringLiteral("/dev/zero"), "The file is not a regular file."},
                 {fifo, "The file is not a regular file."},
                 {huge, "The file is larger than 16 MiB."}};
    for (const auto& c : cases) {
        messages.clear();
        view.LoadListing(c.path);
        ASSERT_EQ(messages.size(), 1) << c.path.toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Cannot open the file ")))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(QLatin1String(c.reason))) << messages[0].toStdString();
        EXPECT_EQ(view.RowCount(), 0);
    }
    EXPECT_EQ(formatDialogRuns, 0);
}

TEST_F(ListingBounds, CarriageReturnsEndLinesToo) {
    const QString path = dir.filePath(QStringLiteral("cr.lst"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("   1 8000 86 01      ldaa #1\r   2 8002 20 FE      bra .\r\n   3          end\n");
    }
    view.LoadListing(path);
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(view.RowCount(), 3);
    ASSERT_TRUE(view.ShowAddress(0x8002));
    EXPECT_TRUE(view.RowText(view.SelectedRow()).contains(QStringLiteral("bra")));
}

}  // namespace
