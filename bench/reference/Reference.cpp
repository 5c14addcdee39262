// The floor for start-up and memory: a bare Qt window of the main window's outer size with a
// menu bar and a status bar and nothing else. No Qt program that shows such a window can start
// faster or hold less.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Тест"));
    // The same top-level captions as the main window, so the menu bar costs what its does.
    for (const char* caption : {"Тест", "Складність питань", "Редактор питань", "Відомості"})
        window.menuBar()->addMenu(QString::fromUtf8(caption));
    window.setCentralWidget(new QWidget(&window));
    window.statusBar();
    // The main window's client area (570 x 456 below the menu bar) with the menu bar on top.
    window.setFixedSize(570, window.menuBar()->sizeHint().height() + 456);
    window.show();
    return application.exec();
}
