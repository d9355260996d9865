#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QEL - Aktualizácie"));
    QMainWindow window;
    window.resize(930, 555);
    window.show();
    app.exec();
    return 0;
}
