// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "app/AppSettings.h"
#include "app/VelmoraApp.h"

namespace {

constexpr const char* kUsage =
    "Usage: velmora [FILE]\n"
    "The 68HC11 simulator's workbench. FILE, an S-record file (.s19) or an ELF\n"
    "executable, is loaded at the start.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "\n"
    "The headless runner is velmora-run; see velmora-run --help.\n";

}  // namespace

int main(int argc, char** argv) {
    // Told before any display is needed.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            std::fputs(kUsage, stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (!std::strcmp(argv[i], "-V") || !std::strcmp(argv[i], "--version")) {
            std::printf("velmora %s\n", VELMORA_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(kSettingsApplication);
    QApplication::setOrganizationName(kSettingsOrganization);
    // The file as Qt leaves the arguments (its options taken out).
    QString path;
    const QStringList arguments = QApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--")) {
            if (i + 1 < arguments.size()) path = arguments[i + 1];
            break;
        }
        if (!arguments[i].startsWith(QLatin1Char('-'))) {
            path = arguments[i];
            break;
        }
    }
    CVelmoraApp app;
    if (!app.InitInstance(path)) return 1;
    return application.exec();
}
