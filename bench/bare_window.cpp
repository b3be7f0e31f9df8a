// The yardstick for start-up: a bare Qt window of the program's size, shown, that
// reports its first painted frame exactly as the program does and quits.
#include "hueloft/first_paint_probe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1220, 920);
    AfterFirstFrame probe(&window, report_first_paint_and_quit);
    window.show();
    return app.exec();
}
