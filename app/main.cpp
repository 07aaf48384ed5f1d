#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("Velmora: the window comes with the desktop application.");
    label.show();
    return app.exec();
}
