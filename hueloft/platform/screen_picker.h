// Picking one pixel from anywhere on the screen. One call starts a pick and ends,
// later, in a picked color, a cancel or a failure. Which picker runs is chosen at
// run time: the desktop portal under Wayland, an overlay over every screen elsewhere.
#pragma once

#include "colors/colors.h"

#include <functional>
#include <memory>

class QWidget;

struct ScreenPick {
    enum class Outcome { picked, cancelled, failed };
    Outcome outcome = Outcome::failed;
    colors::Rgb color{0, 0, 0};  // the picked color, when picked
    // The picked area in pixels across and down: 1 × 1 for one pixel; otherwise color is
    // the area's mean in linear light.
    int sample_width = 1, sample_height = 1;

    static ScreenPick picked(const colors::Rgb &color, int width = 1, int height = 1)
    {
        return {Outcome::picked, color, width, height};
    }
    static ScreenPick cancelled() { return {Outcome::cancelled, {}}; }
    static ScreenPick failed() { return {Outcome::failed, {}}; }
};

class ScreenPicker {
public:
    using Done = std::function<void(const ScreenPick &)>;
    virtual ~ScreenPicker() = default;
    // Starts a pick over the window `parent`; `done` runs exactly once, from the event
    // loop after pick has returned, unless the picker is destroyed first.
    virtual void pick(QWidget *parent, Done done) = 0;
};

// The picker for the platform the program runs on, or one that always fails where
// there is no screen to pick from.
std::unique_ptr<ScreenPicker> make_screen_picker();
