// The window's fonts: "Segoe UI" and "Segoe UI Semibold", with stand-ins where they are
// missing, and the system's font configuration and list read on threads of their own.
#pragma once

#include <QFont>

#include <future>
#include <thread>

// Starts reading the system's font configuration on a thread of its own, where the
// system has one (fontconfig, as on Linux): the larger part of what fonts cost at start,
// and nothing the application object needs. Call it first thing; the future is ready
// once the configuration is read.
std::shared_future<void> read_font_configuration();

// Reads the system's list of fonts on a thread of its own while the window is being
// built, once the font configuration is read; the font functions below wait for it when
// they first need it. Made right after the application object, and destroyed before it.
class FontListReader {
public:
    explicit FontListReader(std::shared_future<void> configuration);
    ~FontListReader();
    FontListReader(const FontListReader &) = delete;
    FontListReader &operator=(const FontListReader &) = delete;

private:
    std::thread reader;
};

// The default font of every widget: "Segoe UI" at the given size, with stand-ins
// where that family is not installed.
QFont ui_font(int points = 11);
// "Segoe UI Semibold" at the given size, with semibold stand-ins.
QFont semibold_font(int points);
