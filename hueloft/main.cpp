#include "hueloft/hueloft.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget root;
    Hueloft workbench(&root, std::nullopt);
    root.show();
    return app.exec();
}
