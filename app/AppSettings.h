// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

// Where the program keeps what it remembers between sessions (recent files,
// the mode dialog's per-file memory, the window layout): one place for the
// organization and application names, whichever part asks.
inline const QString kSettingsOrganization =
    QStringLiteral("Local AppWizard-Generated Applications");
inline const QString kSettingsApplication = QStringLiteral("Velmora");

namespace AppSettingsFiles {

// The first of the files the settings are read from that is there but is
// no regular file of at most 16 MiB (a FIFO would block the start, a device
// never end), or nothing. The user's directory ($XDG_CONFIG_HOME, else
// ~/.config) and the system's ($XDG_CONFIG_DIRS, else /etc/xdg), each with
// the application's file and the organization's.
inline QString Unreadable() {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    QStringList dirs{QDir::isAbsolutePath(home) ? home : QDir::homePath() + "/.config"};
    const QString system = qEnvironmentVariable("XDG_CONFIG_DIRS");
    dirs += system.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")}
                             : system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs)
        for (const QString& name : {kSettingsOrganization + "/" + kSettingsApplication + ".conf",
                                    kSettingsOrganization + ".conf"}) {
            const QFileInfo file(dir + "/" + name);
            if (file.exists() && (!file.isFile() || file.size() > (qint64(16) << 20)))
                return file.filePath();
        }
    return QString();
}

}  // namespace AppSettingsFiles

// The settings, or, when a settings file cannot be read safely, defaults in
// a file of this session's own that is removed at exit (said once on
// standard error): the window starts all the same.
inline QSettings AppSettings() {
    const QString unreadable = AppSettingsFiles::Unreadable();
    if (unreadable.isEmpty()) return QSettings(kSettingsOrganization, kSettingsApplication);
    static QTemporaryDir session;
    static bool said = false;
    if (!said) {
        said = true;
        std::fprintf(stderr,
                     "velmora: %s is not a regular file of at most 16 MiB; starting with the "
                     "default settings, and nothing is remembered this time\n",
                     qPrintable(QDir::toNativeSeparators(unreadable)));
    }
    return QSettings(session.filePath(QStringLiteral("settings.conf")), QSettings::IniFormat);
}
