// Picking on X11 and Windows: a still image of every screen at native resolution, each
// shown by a frameless window over its whole screen, with a magnifier at the pointer.
#pragma once

#include "hueloft/platform/screen_geometry.h"
#include "hueloft/platform/screen_picker.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class Magnifier;
class PickHint;
class QKeyEvent;
class QMouseEvent;
class QScreen;

class ScreenOverlay;

class OverlayScreenPicker final : public QObject, public ScreenPicker {
public:
    OverlayScreenPicker();
    ~OverlayScreenPicker() override;
    void pick(QWidget *parent, Done done) override;

    // While a pick is under way: the overlays, one a screen, and the native pixel
    // that a pick now takes.
    std::vector<ScreenOverlay *> overlays() const;
    std::optional<NativePixel> current() const;
    // How many overlays have painted since the pick began.
    int painted() const { return painted_count; }
    // The side of the square a pick takes, 1, 3 or 5 pixels: chosen with the keys 1, 3
    // and 5, and kept for the picker's next picks.
    int sample_side() const { return sample; }
    // The line that says how to pick: Click, Enter, arrows and Esc.
    static const QString HINT;

private:
    friend class ScreenOverlay;
    std::optional<NativePixel> pixel_under_pointer(QPointF global) const;
    void pointer_moved(QPointF global);
    void pressed(QMouseEvent *event);
    void key(QKeyEvent *event);
    void overlay_painted(ScreenOverlay *overlay);
    void move_to(const NativePixel &pixel);
    void finish(const ScreenPick &pick);
    ScreenPick picked_here() const;
    void close_overlays(bool later);

    Done done;
    std::vector<ScreenGeometry> geometry;
    std::vector<QImage> images;
    std::vector<QPointer<ScreenOverlay>> windows;
    std::optional<NativePixel> at;
    std::vector<QPointF> warps;  // where arrow keys put the pointer, until its moves arrive
    int painted_count = 0;
    int sample = 1;
    QPointer<PickHint> hint;     // on the screen where the pick began
    int hint_screen = 0;
};

// One screen's still image over the whole screen, with the magnifier on it while the
// pointer is there.
class ScreenOverlay final : public QWidget {
public:
    ScreenOverlay(OverlayScreenPicker *picker, QScreen *screen, const QImage *image);
    Magnifier *magnifier = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    OverlayScreenPicker *picker;
    const QImage *image;
    bool painted = false;
};
