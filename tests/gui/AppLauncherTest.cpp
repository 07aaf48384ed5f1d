// SPDX-License-Identifier: GPL-3.0-or-later
// scripts/run-velmora, which `make run` calls: one clear line and exit status
// 1 without a display, otherwise the program itself. The program's --help and
// --version need no display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome Launch(const QStringList& unset, const QStringList& set) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        env.remove(name);
    for (const QString& name : set)
        env.insert(name, QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(
        QStringLiteral(VELMORA_SOURCE_DIR "/scripts/run-velmora"),
        {QStringLiteral("/bin/echo"), QStringLiteral("started"), QStringLiteral("x.s19")});
    EXPECT_TRUE(process.waitForFinished(10000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(RunVelmora, SaysSoWithoutADisplay) {
    const QStringList all{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    const Outcome none = Launch(all, {});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_EQ(none.err.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("no display"))) << none.err.toStdString();

    // Any one of the three is enough to start the program with its arguments.
    for (const QString& name : all) {
        const Outcome started = Launch(all, {name});
        EXPECT_EQ(started.exitCode, 0) << name.toStdString();
        EXPECT_EQ(started.out, QStringLiteral("started x.s19\n")) << name.toStdString();
    }
}

TEST(Velmora, HelpAndVersionPrintWithoutADisplay) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    const struct {
        const char* option;
        const char* begins;
    } cases[] = {{"--help", "Usage: velmora [FILE]\n"},
                 {"-h", "Usage: velmora [FILE]\n"},
                 {"--version", "velmora "},
                 {"-V", "velmora "}};
    for (const auto& c : cases) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VELMORA_PROGRAM), {QString::fromLatin1(c.option)});
        ASSERT_TRUE(process.waitForFinished(10000)) << c.option;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.option;
        EXPECT_EQ(process.exitCode(), 0) << c.option;
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QString::fromLatin1(c.begins))) << out.toStdString();
        EXPECT_TRUE(out.endsWith(QLatin1Char('\n')));
        EXPECT_TRUE(process.readAllStandardError().isEmpty()) << c.option;
    }
}

}  // namespace
