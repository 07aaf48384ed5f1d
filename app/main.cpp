#include <QApplication>
#include <QStringList>

#include "app/AppSettings.h"
#include "app/VelmoraApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(kSettingsApplication);
    QApplication::setOrganizationName(kSettingsOrganization);
    const QStringList arguments = QApplication::arguments();
    CVelmoraApp app;
    if (!app.InitInstance(arguments.size() > 1 ? arguments[1] : QString())) return 1;
    return application.exec();
}
