// The baseline: a bare Qt Widgets window with a menu bar and a few controls, ending itself once shown.
#include "shown_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("bare window")));
    window.resize(774, 447);
    window.show();
    reportWhenShown(&window);
    return QApplication::exec();
}
