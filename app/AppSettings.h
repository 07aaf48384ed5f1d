#pragma once

#include <QSettings>
#include <QString>

// Where the program keeps what it remembers between sessions (recent files,
// the mode dialog's per-file memory, the window layout): one place for the
// organization and application names, whichever part asks.
inline const QString kSettingsOrganization =
    QStringLiteral("Local AppWizard-Generated Applications");
inline const QString kSettingsApplication = QStringLiteral("Velmora");

inline QSettings AppSettings() {
    return QSettings(kSettingsOrganization, kSettingsApplication);
}
