// SPDX-License-Identifier: GPL-3.0-or-later
// The settings read without blocking: a FIFO or a device where the settings
// file should be gives the defaults and a message, and is left as it is.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/AppSettings.h"

namespace {

TEST(AppSettings, AFifoOrDeviceInPlaceOfTheFileGivesDefaults) {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(home.isEmpty());
    const QString dir = home + "/" + kSettingsOrganization;
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString file = dir + "/" + kSettingsApplication + ".conf";
    {
        QSettings plain = AppSettings();
        plain.setValue(QStringLiteral("probe"), 7);
    }
    EXPECT_EQ(AppSettings().value(QStringLiteral("probe")).toInt(), 7);
    ASSERT_TRUE(QFile::remove(file));

    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    testing::internal::CaptureStderr();
    {
        QSettings settings = AppSettings();  // would block in open() before
        EXPECT_FALSE(settings.contains(QStringLiteral("probe")));
        settings.setValue(QStringLiteral("probe"), 8);
    }
    EXPECT_EQ(AppSettings().value(QStringLiteral("probe")).toInt(), 8);  // for the session
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is not a regular file"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    QFile::remove(file);

    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
    EXPECT_FALSE(AppSettings().contains(QStringLiteral("probe2")));
    QFile::remove(file);
}

}  // namespace
