// The toolkit's floor for the start-to-window figure: a bare Qt Widgets program with what the main
// window is made of (a tab widget of three table views and a button) at the main window's size.
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget;
    for (const char* title : {"Dostupné aktualizácie", "Aktuálne verzie", "Prehľad agend"})
        tabs->addTab(new QTableView, QString::fromUtf8(title));
    layout->addWidget(tabs);
    layout->addWidget(new QPushButton(QStringLiteral("Koniec")));
    window.resize(930, 555);
    window.show();
    return app.exec();
}
