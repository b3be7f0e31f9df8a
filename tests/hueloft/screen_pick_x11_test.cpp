// Picking from the screen with the real program under a real X server: a second X
// client shows single-pixel colors, the pick starts with the real shortcut, xdotool
// moves and clicks, and the picked color must be the pixel that the screen holds,
// read independently with import. Once on one plain screen, once on two monitors with
// different scale factors side by side. There is no window manager: after every pick or
// cancel the program must take the keyboard focus back by itself, so the next pick
// starts from the keyboard alone.
#include "colors/colors.h"
#include "tests/hueloft/x11_desktop.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using x11_desktop::XServer;

const QString OVERLAY_TITLE = QStringLiteral("^Hueloft screen pick$");

QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An X server without a window manager, the pattern client and the program.
class Desktop {
public:
    // monitors: widths of monitors side by side (empty: one plain screen);
    // scale: QT_SCREEN_SCALE_FACTORS for the program.
    bool start(int width, int height, const std::vector<int> &monitors, const QString &scale, QRect pattern_rect)
    {
        if (!server.start(width, height))
            return false;
        // Monitors side by side; the first takes over the server's own output.
        int x = 0;
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            const QString geometry = QStringLiteral("%1/400x%2/300+%3+0").arg(monitors[i]).arg(height).arg(x);
            QProcess xrandr;
            xrandr.setProcessEnvironment(server.env);
            xrandr.start(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("M%1").arg(i), geometry,
                                                    i == 0 ? QStringLiteral("screen") : QStringLiteral("none")});
            if (!xrandr.waitForFinished(20000) || xrandr.exitCode() != 0)
                return false;
            x += monitors[i];
        }
        QProcess &pattern = server.launch(QStringLiteral(HUELOFT_X11_PATTERN),
                                          {QString::number(pattern_rect.x()), QString::number(pattern_rect.y()),
                                           QString::number(pattern_rect.width()), QString::number(pattern_rect.height())});
        if (!x11_desktop::wait_for_line(pattern, "ready"))
            return false;

        QProcessEnvironment scaled;
        if (!scale.isEmpty())
            scaled.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), scale);
        program = &server.launch(QStringLiteral(HUELOFT_BINARY),
                                 {QStringLiteral("--state"), state(), QStringLiteral("--smoke-test=")}, scaled);
        window = server.window_of(*program, QStringLiteral("^Hueloft —"));
        return !window.isEmpty();
    }

    QString state() const { return dir.filePath(QStringLiteral("workspace.json")); }

    void xdotool(const QStringList &arguments) { server.xdotool(arguments); }

    // The pixel at native X, Y of the root window, read by another program.
    QRgb screen_pixel(int x, int y)
    {
        const QImage image = server.screenshot(QRect(x, y, 1, 1));
        return image.isNull() ? 0 : image.pixel(0, 0) & 0xFFFFFF;
    }

    bool overlays_shown()
    {
        return !server.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                OVERLAY_TITLE})
                    .trimmed()
                    .isEmpty();
    }

    // The shortcut pressed wherever the keyboard focus is; true once the overlays are up.
    bool start_pick()
    {
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+e")});
        const QByteArray found = server.xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), OVERLAY_TITLE},
                                                20000);
        return !found.trimmed().isEmpty();
    }

    // Puts the keyboard focus on the program's window, as a click on it would.
    void focus_window() { xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)}); }

    // True once every overlay is gone again.
    bool pick_ended()
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (!overlays_shown())
                return true;
        }
        return false;
    }

    // True once the X server gives the keyboard focus to the program's window again.
    bool focus_returned()
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (server.focused_window() == window)
                return true;
        }
        return false;
    }

    // The current color as the program saves it, once it is `expected` (the save
    // follows a pick after half a second), or whatever it is when the wait runs out.
    std::optional<colors::Rgb> saved_color(const colors::Rgb &expected)
    {
        std::optional<colors::Rgb> seen;
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            try {
                seen = colors::decode_workspace(QString::fromUtf8(read_bytes(state()))).selected;
            } catch (const colors::ValueError &) {
            }
            if (seen == expected)
                break;
            QThread::msleep(50);  // the program is another process: its save is watched from outside
        }
        return seen;
    }

    // Closes the program through the window manager's close request; true on a clean exit.
    bool close()
    {
        x11_desktop::run_tool(QStringLiteral(HUELOFT_X11_CLOSE), {QString::fromLatin1(window)}, server.env);
        return program->waitForFinished(20000) && program->exitStatus() == QProcess::NormalExit
               && program->exitCode() == 0;
    }

    QTemporaryDir dir;
    XServer server;
    QProcess *program = nullptr;
    QByteArray window;
};

colors::Rgb rgb_of(QRgb value) { return {qRed(value), qGreen(value), qBlue(value)}; }

std::string hex(const std::optional<colors::Rgb> &color)
{
    return color ? colors::rgb_hex(*color).toStdString() : std::string("none");
}

bool tools_missing(std::string &which)
{
    which = x11_desktop::missing_tool({"Xvfb", "xdotool", "import", "xrandr", HUELOFT_X11_PATTERN}).toStdString();
    return !which.empty();
}

// One pick step: where the pointer goes (native), the keys then pressed, and how the
// pick ends ("click", "Return", "space", "Escape" or "right click").
struct Step {
    const char *name;
    QPoint pointer;
    QStringList keys;
    QString ending;
    QPoint picked;  // the native pixel that is picked, when the step picks
};

void run_steps(Desktop &desktop, const std::vector<Step> &steps)
{
    std::optional<colors::Rgb> current = colors::Rgb{139, 232, 216};
    desktop.focus_window();  // once: afterwards the program keeps the focus itself
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const bool picks = step.ending != QLatin1String("Escape") && step.ending != QLatin1String("right click");
        const colors::Rgb expected = picks ? rgb_of(desktop.screen_pixel(step.picked.x(), step.picked.y())) : *current;
        desktop.xdotool({QStringLiteral("mousemove"), QString::number(step.pointer.x()), QString::number(step.pointer.y())});
        ASSERT_TRUE(desktop.start_pick()) << "the overlays did not come up";
        desktop.xdotool({QStringLiteral("mousemove"), QString::number(step.pointer.x()), QString::number(step.pointer.y())});
        for (const QString &key : step.keys)
            desktop.xdotool({QStringLiteral("key"), key});
        if (step.ending == QLatin1String("click"))
            desktop.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        else if (step.ending == QLatin1String("right click"))
            desktop.xdotool({QStringLiteral("click"), QStringLiteral("3")});
        else
            desktop.xdotool({QStringLiteral("key"), step.ending});
        ASSERT_TRUE(desktop.pick_ended()) << "the overlays stayed";
        ASSERT_TRUE(desktop.focus_returned()) << "the keyboard focus stayed away from the window";
        if (picks) {
            current = desktop.saved_color(expected);
            EXPECT_EQ(hex(current), hex(expected));
        }
    }
    // A cancelled pick changed nothing: the color saved at close is the last one picked.
    ASSERT_TRUE(desktop.close());
    const colors::Workspace saved = colors::decode_workspace(QString::fromUtf8(read_bytes(desktop.state())));
    EXPECT_EQ(hex(saved.selected), hex(current));
}

}  // namespace

TEST(ScreenPickX11, oneScreen_clickArrowsEnterAndCancels)
{
    std::string missing;
    if (tools_missing(missing))
        GTEST_SKIP() << missing << " is not installed";
    Desktop desktop;
    ASSERT_TRUE(desktop.start(1600, 1200, {}, QString(), QRect(1300, 1000, 120, 40)));
    run_steps(desktop, {
                           {"a click", {1310, 1010}, {}, QStringLiteral("click"), {1310, 1010}},
                           {"arrows, Shift and Ctrl", {1320, 1020},
                            {"Right", "Right", "Down", "shift+Right", "Left", "ctrl+Right"},
                            QStringLiteral("Return"), {1381, 1021}},
                           {"Escape", {1350, 1030}, {"Left"}, QStringLiteral("Escape"), {}},
                           {"a right click", {1360, 1030}, {}, QStringLiteral("right click"), {}},
                           {"space", {1399, 1039}, {"Up"}, QStringLiteral("space"), {1399, 1038}},
                       });
}

// Two monitors side by side at 1.25 and 2: the pointer reaches odd native pixels on
// the doubled one, and arrow steps cross from one monitor to the other.
TEST(ScreenPickX11, twoScaledMonitors_everyNativePixel)
{
    std::string missing;
    if (tools_missing(missing))
        GTEST_SKIP() << missing << " is not installed";
    Desktop desktop;
    ASSERT_TRUE(desktop.start(3200, 1200, {1600, 1600}, QStringLiteral("1.25;2"), QRect(1540, 1160, 120, 40)));
    run_steps(desktop, {
                           {"left monitor", {1545, 1163}, {}, QStringLiteral("click"), {1545, 1163}},
                           {"odd pixel on the doubled monitor", {1651, 1171}, {}, QStringLiteral("click"), {1651, 1171}},
                           {"across the edge", {1597, 1170}, {"Right", "Right", "Right", "Right", "Right", "Right", "Down"},
                            QStringLiteral("Return"), {1603, 1171}},
                           {"back across", {1602, 1181}, {"Left", "Left", "Left"}, QStringLiteral("Return"), {1599, 1181}},
                           {"Escape", {1620, 1170}, {}, QStringLiteral("Escape"), {}},
                       });
}
