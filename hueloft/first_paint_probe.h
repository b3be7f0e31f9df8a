// A window's first painted frame: work run right after it, and the start-up measurement
// shared by the program and the bare window it is measured against. With
// HUELOFT_EXIT_AFTER_FIRST_PAINT set, the program reports the wall-clock time of its first
// frame (microseconds since the epoch) and quits.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

// Runs work once, in the event loop, after the window's first frame is painted. Of two
// watching one window, the one made last runs first.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget *window, std::function<void()> work) : work(std::move(work))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && work) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(work, nullptr));
        }
        return false;
    }

private:
    std::function<void()> work;
};

inline void report_first_paint_and_quit()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("first-paint-us %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    std::fflush(stdout);
    QCoreApplication::exit(0);
}
