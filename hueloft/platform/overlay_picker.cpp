// The overlays over every screen: they show the screens as they were when the pick
// began, so the picker never sees itself and nothing under the pointer moves.
#include "hueloft/platform/overlay_picker.h"

#include "hueloft/widgets/magnifier.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdlib>

#if defined(HUELOFT_HAVE_XCB)
#include <xcb/xcb.h>
#elif defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// The pointer in native desktop pixels, where the system tells it. The toolkit rounds
// pointer positions to device-independent pixels, which on a scaled screen skips native ones.
std::optional<QPoint> native_cursor()
{
#if defined(HUELOFT_HAVE_XCB)
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint at(reply->root_x, reply->root_y);
    std::free(reply);
    return at;
#elif defined(_WIN32)
    POINT point;  // physical pixels: negative on a monitor left of the primary
    if (!GetCursorPos(&point))
        return std::nullopt;
    return QPoint(point.x, point.y);
#else
    return std::nullopt;
#endif
}

// Puts the pointer on a native pixel; false where only the toolkit can move it.
bool warp_native_cursor(QPoint native)
{
#if defined(HUELOFT_HAVE_XCB)
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, static_cast<int16_t>(native.x()),
                     static_cast<int16_t>(native.y()));
    xcb_flush(connection);
    return true;
#elif defined(_WIN32)
    return SetCursorPos(native.x(), native.y()) != 0;
#else
    (void)native;
    return false;
#endif
}

}  // namespace

const QString OverlayScreenPicker::HINT =
    QStringLiteral("Click or press Enter to pick · arrows move 1 px, Shift 10 px, Ctrl 50 px · Esc cancels");

ScreenOverlay::ScreenOverlay(OverlayScreenPicker *picker, QScreen *screen, const QImage *image)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool
                           | Qt::X11BypassWindowManagerHint),
      picker(picker), image(image)
{
    setWindowTitle(QStringLiteral("Hueloft screen pick"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    create();
    windowHandle()->setScreen(screen);
    setGeometry(screen->geometry());
    magnifier = new Magnifier(this);
    magnifier->hide();
}

void ScreenOverlay::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The image carries the screen's device pixel ratio, so it lands one native pixel on each.
    painter.drawImage(event->rect(), *image,
                      QRectF(QPointF(event->rect().topLeft()) * image->devicePixelRatio(),
                             QSizeF(event->rect().size()) * image->devicePixelRatio()));
    if (!painted) {
        painted = true;
        picker->overlay_painted(this);
    }
}

void ScreenOverlay::mouseMoveEvent(QMouseEvent *event) { picker->pointer_moved(event->globalPosition()); }
void ScreenOverlay::mousePressEvent(QMouseEvent *event) { picker->pressed(event); }
void ScreenOverlay::keyPressEvent(QKeyEvent *event) { picker->key(event); }

OverlayScreenPicker::OverlayScreenPicker() = default;

OverlayScreenPicker::~OverlayScreenPicker() { close_overlays(false); }

void OverlayScreenPicker::pick(QWidget *parent, Done then)
{
    if (done) {  // one pick at a time: a second one fails at once
        QTimer::singleShot(0, this, [then = std::move(then)] { then(ScreenPick::failed()); });
        return;
    }
    done = std::move(then);
    // Every screen first, before any overlay exists.
    const QList<QScreen *> screens = QGuiApplication::screens();
    geometry.clear();
    images.clear();
    images.reserve(screens.size());
    for (QScreen *screen : screens) {
        QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        if (image.isNull()) {
            images.clear();
            QTimer::singleShot(0, this, [this] { finish(ScreenPick::failed()); });
            return;
        }
        image.setDevicePixelRatio(screen->devicePixelRatio());
        geometry.push_back({screen->geometry(), screen->devicePixelRatio(), image.size()});
        images.push_back(std::move(image));
    }
    if (images.empty()) {
        QTimer::singleShot(0, this, [this] { finish(ScreenPick::failed()); });
        return;
    }
    painted_count = 0;
    for (int i = 0; i < int(screens.size()); ++i)
        windows.emplace_back(new ScreenOverlay(this, screens[i], &images[i]));

    // Start under the pointer, or in the middle of the program's window when the
    // pointer is in a gap between screens.
    std::optional<NativePixel> start = pixel_under_pointer(QCursor::pos());
    if (!start && parent)
        start = native_pixel(geometry, QPointF(parent->window()->geometry().center()));
    hint_screen = start ? start->screen : 0;
    hint = new PickHint(HINT, windows[hint_screen]);
    move_to(start.value_or(NativePixel{0, QPoint(0, 0)}));
    for (const QPointer<ScreenOverlay> &window : windows)
        window->show();
    ScreenOverlay *active = windows[at->screen];
    active->raise();
    active->activateWindow();
    active->grabMouse(Qt::CrossCursor);
    active->grabKeyboard();
}

std::vector<ScreenOverlay *> OverlayScreenPicker::overlays() const
{
    std::vector<ScreenOverlay *> list;
    for (const QPointer<ScreenOverlay> &window : windows) {
        if (window)
            list.push_back(window);
    }
    return list;
}

std::optional<NativePixel> OverlayScreenPicker::current() const { return done ? at : std::nullopt; }

void OverlayScreenPicker::overlay_painted(ScreenOverlay *overlay)
{
    ++painted_count;
    // A grab takes only once the window is on the screen: take it again then.
    if (at && windows[at->screen] == overlay) {
        overlay->grabMouse(Qt::CrossCursor);
        overlay->grabKeyboard();
    }
}

std::optional<NativePixel> OverlayScreenPicker::pixel_under_pointer(QPointF global) const
{
    if (const std::optional<QPoint> native = native_cursor())
        return native_pixel_at(geometry, *native);
    return native_pixel(geometry, global);
}

void OverlayScreenPicker::pointer_moved(QPointF global)
{
    if (!done)
        return;
    if (native_cursor()) {
        if (const std::optional<NativePixel> pixel = pixel_under_pointer(global))
            move_to(*pixel);
        return;
    }
    // The pointer's own moves to where arrow keys put it change nothing: the native pixel
    // stays, even where the pointer can only stand on every second one.
    for (std::size_t i = 0; i < warps.size(); ++i) {
        if (std::abs(global.x() - warps[i].x()) <= 1 && std::abs(global.y() - warps[i].y()) <= 1) {
            warps.erase(warps.begin(), warps.begin() + i + 1);
            return;
        }
    }
    warps.clear();
    if (const std::optional<NativePixel> pixel = native_pixel(geometry, global))
        move_to(*pixel);
}

void OverlayScreenPicker::pressed(QMouseEvent *event)
{
    if (!done)
        return;
    if (event->button() == Qt::RightButton) {
        finish(ScreenPick::cancelled());
    } else if (event->button() == Qt::LeftButton) {
        if (const std::optional<NativePixel> pixel = pixel_under_pointer(event->globalPosition());
            pixel && warps.empty())
            move_to(*pixel);
        finish(picked_here());
    }
}

void OverlayScreenPicker::key(QKeyEvent *event)
{
    if (!done)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int step = modifiers.testFlag(Qt::ControlModifier) ? 50 : modifiers.testFlag(Qt::ShiftModifier) ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Escape:
        finish(ScreenPick::cancelled());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        finish(picked_here());
        return;
    case Qt::Key_1:
    case Qt::Key_3:
    case Qt::Key_5:
        sample = event->key() - Qt::Key_0;
        move_to(*at);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int dx = event->key() == Qt::Key_Left ? -step : event->key() == Qt::Key_Right ? step : 0;
        const int dy = event->key() == Qt::Key_Up ? -step : event->key() == Qt::Key_Down ? step : 0;
        move_to(move_native(geometry, *at, dx, dy));
        if (warp_native_cursor(geometry[at->screen].geometry.topLeft() + at->at))
            return;
        // The pointer follows as closely as the screen's device-independent grid lets it.
        const QPointF pointer = pointer_of(geometry, *at);
        QScreen *screen = windows[at->screen]->screen();
        if (QCursor::pos(screen) != pointer.toPoint()) {
            if (warps.size() == 16)
                warps.erase(warps.begin());
            warps.push_back(QPointF(pointer.toPoint()));
            QCursor::setPos(screen, pointer.toPoint());
        }
        return;
    }
    default:
        event->ignore();
    }
}

void OverlayScreenPicker::move_to(const NativePixel &pixel)
{
    const bool other_screen = !at || at->screen != pixel.screen;
    at = pixel;
    if (windows.empty())
        return;
    ScreenOverlay *overlay = windows[pixel.screen];
    const ScreenGeometry &screen = geometry[pixel.screen];
    const QPoint pointer = (pointer_of(geometry, pixel) - QPointF(screen.geometry.topLeft())).toPoint();
    overlay->magnifier->move(
        Magnifier::place(pointer, overlay->magnifier->size(), QRect(QPoint(0, 0), screen.geometry.size())));
    overlay->magnifier->show_pixels(&images[pixel.screen], pixel.at, sample);
    if (hint) {
        // Out of the way while the pointer is on its screen near it.
        const QRect bounds(QPoint(0, 0), geometry[hint_screen].geometry.size());
        hint->move(PickHint::place(hint->size(), bounds,
                                   pixel.screen == hint_screen ? std::optional(pointer) : std::nullopt));
    }
    if (other_screen) {
        for (const QPointer<ScreenOverlay> &window : windows)
            window->magnifier->setVisible(window == overlay);
        if (overlay->isVisible()) {
            overlay->grabMouse(Qt::CrossCursor);
            overlay->grabKeyboard();
        }
    }
}

// The sample at the current pixel, as the magnifier shows it: the pixel itself, or the
// mean of the square around it, cut at the screen's edge.
ScreenPick OverlayScreenPicker::picked_here() const
{
    const QImage &image = images[at->screen];
    const QRect area = sample_area(image.size(), at->at, sample);
    return ScreenPick::picked(sampled_color(image, at->at, sample), area.width(), area.height());
}

void OverlayScreenPicker::finish(const ScreenPick &pick)
{
    close_overlays(true);
    images.clear();
    geometry.clear();
    at.reset();
    warps.clear();
    Done then = std::move(done);
    done = nullptr;
    if (then)
        then(pick);
}

// Grabs released and every overlay gone: nothing of the pick stays on the screen.
void OverlayScreenPicker::close_overlays(bool later)
{
    for (const QPointer<ScreenOverlay> &window : windows) {
        if (!window)
            continue;
        window->releaseKeyboard();
        window->releaseMouse();
        window->hide();
        // Inside an overlay's own event handler it goes once the handler has returned.
        if (later)
            window->deleteLater();
        else
            delete window.data();
    }
    windows.clear();
}
