// A drag source of another program for the file-drop test: a window without a frame at
// X Y of size W H, filled with magenta; pressed and moved, it drags the file PATH as a
// file address. Prints "ready" once it is on the screen and "ended" when a drag is over.
// Usage: x11_drag_source PATH X Y W H (DISPLAY from the environment).
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

class Source final : public QWidget {
public:
    explicit Source(const QString &path)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), path(path)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(255, 0, 255));
        if (!told) {
            told = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }

    void mousePressEvent(QMouseEvent *event) override { pressed = event->button() == Qt::LeftButton; }

    void mouseMoveEvent(QMouseEvent *) override
    {
        if (!pressed)
            return;
        pressed = false;
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
        std::printf("ended\n");
        std::fflush(stdout);
    }

private:
    QString path;
    bool pressed = false;
    bool told = false;
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: x11_drag_source PATH X Y W H\n");
        return 2;
    }
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    Source source(QString::fromLocal8Bit(argv[1]));
    source.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    source.show();
    return app.exec();
}
