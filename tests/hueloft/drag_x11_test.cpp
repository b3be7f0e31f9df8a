// Drags with the real pointer under a real X server: a swatch out of the program into
// another X client that reads the drop's data and into a second Hueloft window, a swatch
// along the program's own shelf, and a file from another X client into the window.
// xdotool presses, moves and releases; where things are is read from the screen, by
// their colors.
#include "colors/colors.h"
#include "tests/hueloft/x11_desktop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace x11_desktop;

namespace {

const QString MAIN_TITLE = QStringLiteral("^Hueloft —");

QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_bytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::string hex_list(const colors::Palette &palette) { return colors::palette_text(palette).toStdString(); }

// The workspace a program saved, once `done` holds for it (saves follow a change after
// half a second), or whatever it is when 20 seconds have passed.
std::optional<colors::Workspace> saved_when(const QString &path, const std::function<bool(const colors::Workspace &)> &done)
{
    std::optional<colors::Workspace> seen;
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        try {
            seen = colors::decode_workspace(QString::fromUtf8(read_bytes(path)));
        } catch (const colors::ValueError &) {
        }
        if (seen && done(*seen))
            break;
        QThread::msleep(50);  // the program is another process: its save is watched from outside
    }
    return seen;
}

class DragX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing =
            missing_tool({"Xvfb", "xdotool", "import", HUELOFT_X11_DROP_TARGET, HUELOFT_X11_DRAG_SOURCE});
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << " is not installed";
        ASSERT_TRUE(server.start(2800, 1200));
    }

    QString state(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Starts the program on a workspace; its window is moved to x, y and made tall
    // enough to show the shelf.
    QByteArray start_program(const QString &state_path, QPoint at)
    {
        QProcess &program = server.launch(QStringLiteral(HUELOFT_BINARY), {QStringLiteral("--state"), state_path});
        const QByteArray window = server.window_of(program, MAIN_TITLE);
        if (window.isEmpty())
            return window;
        const QString id = QString::fromLatin1(window);
        server.xdotool({QStringLiteral("windowmove"), id, QString::number(at.x()), QString::number(at.y())});
        server.xdotool({QStringLiteral("windowsize"), id, QStringLiteral("1220"), QStringLiteral("1180")});
        return window;
    }

    // Where each color shows, within its area, once all are on the screen.
    std::vector<QRect> find_all(const std::vector<std::pair<QRgb, QRect>> &wanted)
    {
        std::vector<QRect> found(wanted.size());
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            const QImage screen = server.screenshot();
            bool all = !screen.isNull();
            for (std::size_t i = 0; all && i < wanted.size(); ++i) {
                found[i] = find_color(screen, wanted[i].first, wanted[i].second);
                all = found[i].width() > 40 && found[i].height() > 40;
            }
            if (all)
                return found;
        }
        return {};
    }

    // Presses the left button at from, moves in steps to to and releases it there. The
    // moves go on, a pixel at a time, until over_target says the target has answered
    // (or for a few moves when it cannot tell); false when it never did.
    bool drag(QPoint from, QPoint to, const std::function<bool()> &over_target = {})
    {
        const auto move = [this](QPoint at) {
            server.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                            QString::number(at.y())});
        };
        move(from);
        server.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        move(from + QPoint(4, 4));
        move(from + QPoint(20, 20));  // past the drag distance
        for (int step = 1; step <= 8; ++step)
            move(from + (to - from) * step / 8);
        // (A move to where the pointer already is would wait for a motion that never comes.)
        bool answered = false;
        for (int wiggle = 1; wiggle <= 40 && !answered; ++wiggle) {
            move(to + QPoint(wiggle % 2, 0));
            answered = over_target ? over_target() : wiggle > 6;
        }
        server.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        return answered;
    }

    // Pixels of exactly this color in a column of the screen, from top to bottom.
    static int count_in_column(const QImage &screen, QRgb color, int x, int top, int bottom)
    {
        int count = 0;
        for (int y = top; y <= bottom && screen.valid(x, y); ++y)
            count += (screen.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
        return count;
    }

    QTemporaryDir dir;
    XServer server;
};

}  // namespace

// The drop target of another program gets the swatch's hex text and its color; a second
// Hueloft window takes it as a color, on its shelf and on its preview; the source keeps
// its palette.
TEST_F(DragX11, swatchDraggedOut_deliversItsTextAndColor)
{
    QProcess &target = server.launch(QStringLiteral(HUELOFT_X11_DROP_TARGET),
                                     {QStringLiteral("2540"), QStringLiteral("100"), QStringLiteral("250"),
                                      QStringLiteral("300")});
    ASSERT_TRUE(wait_for_line(target, "ready"));

    const colors::Palette other_palette = {{0x12, 0x34, 0x56}, {0x65, 0x43, 0x21}};
    ASSERT_TRUE(write_bytes(state("other.json"),
                            colors::encode_workspace(QStringLiteral("Other"), other_palette, {0xAB, 0xCD, 0xEF}).toUtf8()));
    ASSERT_FALSE(start_program(state("source.json"), {0, 0}).isEmpty());
    ASSERT_FALSE(start_program(state("other.json"), {1300, 0}).isEmpty());

    const QRect source_area(0, 0, 1220, 1200), other_area(1300, 0, 1220, 1200);
    const std::vector<QRect> at = find_all({{0xFFB79B, source_area},    // the source's swatch 02
                                            {0xB9AEFF, source_area},    // its swatch 03
                                            {0xF3D979, source_area},    // its swatch 04
                                            {0x123456, other_area},     // the other window's swatch 01
                                            {0xABCDEF, other_area}});   // the other window's preview
    ASSERT_EQ(at.size(), 5u) << "the two windows did not show their swatches";

    // Another program.
    QByteArrayList lines;
    drag(at[0].center(), {2660, 250}, [&] { return wait_for_line(target, "accepted", &lines, 100); });
    ASSERT_TRUE(wait_for_line(target, "finished", &lines)) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("text #FFB79B")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("color FFFF B7B7 9B9B FFFF")) << lines.join(" | ").toStdString();

    // A second Hueloft window: its shelf adds the color, its preview makes it the current color.
    drag(at[2].center(), at[3].center());
    colors::Palette expected = other_palette;
    expected.push_back({0xF3, 0xD9, 0x79});
    std::optional<colors::Workspace> other =
        saved_when(state("other.json"), [&](const colors::Workspace &w) { return w.palette == expected; });
    ASSERT_TRUE(other);
    EXPECT_EQ(hex_list(other->palette), hex_list(expected));

    drag(at[1].center(), at[4].center());
    other = saved_when(state("other.json"), [](const colors::Workspace &w) { return w.selected == colors::Rgb{0xB9, 0xAE, 0xFF}; });
    ASSERT_TRUE(other);
    EXPECT_EQ(colors::rgb_hex(other->selected), "#B9AEFF");
    EXPECT_EQ(hex_list(other->palette), hex_list(expected));

    // Dragging out copies: the source's palette is as it was (it saved nothing).
    EXPECT_FALSE(QFile::exists(state("source.json")));
}

// With 27 swatches the shelf shows only some: a swatch held at the shelf's right edge
// scrolls it to the end, a line shows where it will land, and it lands there.
TEST_F(DragX11, swatchHeldAtTheShelfsEdge_scrollsToTheEndAndLandsThere)
{
    colors::Palette palette;
    for (int i = 0; i < 27; ++i)
        palette.push_back({20 + 8 * i, 220 - 6 * i, 40 + (i * 53) % 180});
    ASSERT_TRUE(write_bytes(state("long.json"),
                            colors::encode_workspace(QStringLiteral("Long"), palette, {0xAB, 0xCD, 0xEF}).toUtf8()));
    ASSERT_FALSE(start_program(state("long.json"), {0, 0}).isEmpty());
    const QRgb first = qRgb(palette[0].r, palette[0].g, palette[0].b);
    const QRgb last = qRgb(palette[26].r, palette[26].g, palette[26].b);
    const std::vector<QRect> at = find_all({{first, QRect(0, 0, 1220, 1200)}});
    ASSERT_EQ(at.size(), 1u) << "the shelf did not show";
    const int row = at[0].center().y();

    // The shelf's right edge: where the row of swatches is cut off.
    const QImage screen = server.screenshot();
    int edge = 1219;
    const auto on_shelf = [&](QRgb pixel) {
        for (const colors::Rgb &c : palette) {
            if ((pixel & 0xFFFFFF) == (qRgb(c.r, c.g, c.b) & 0xFFFFFF))
                return true;
        }
        return false;
    };
    while (edge > 0 && !on_shelf(screen.pixel(edge, row)))
        --edge;
    ASSERT_GT(edge, 900);

    const QRgb accent = qRgb(0x8B, 0xE8, 0xD8);
    QRect last_seen;
    const bool reached = drag(at[0].center(), {edge - 6, row}, [&] {
        const QImage now = server.screenshot(QRect(0, 0, 1220, 1200));
        last_seen = find_color(now, last, QRect(0, row - 80, 1220, 160));
        if (!last_seen.isValid())
            return false;
        // The line after the last swatch, in the gap right of it.
        for (int x = last_seen.right() + 1; x <= last_seen.right() + 12; ++x) {
            if (count_in_column(now, accent, x, last_seen.top(), last_seen.bottom()) >= last_seen.height() / 2)
                return true;
        }
        return false;
    });
    EXPECT_TRUE(reached) << "the shelf did not scroll to its last swatch, with the line after it";

    colors::Palette expected(palette.begin() + 1, palette.end());
    expected.push_back(palette[0]);
    const std::optional<colors::Workspace> saved =
        saved_when(state("long.json"), [&](const colors::Workspace &w) { return w.palette == expected; });
    ASSERT_TRUE(saved);
    EXPECT_EQ(hex_list(saved->palette), hex_list(expected));
}

// Palette files from another program: a cue over the window while they are over it, and
// the palette opens on the drop.
TEST_F(DragX11, fileDraggedOverTheWindow_showsTheCueAndOpensOnDrop)
{
    const QString file = dir.filePath(QStringLiteral("dropped.gpl"));
    ASSERT_TRUE(write_bytes(file, "GIMP Palette\nName: Dropped\n200 40 40\n40 200 40\n"));
    QProcess &source = server.launch(QStringLiteral(HUELOFT_X11_DRAG_SOURCE),
                                     {file, QStringLiteral("1300"), QStringLiteral("100"), QStringLiteral("200"),
                                      QStringLiteral("200")});
    ASSERT_TRUE(wait_for_line(source, "ready"));
    ASSERT_FALSE(start_program(state("workspace.json"), {0, 0}).isEmpty());
    ASSERT_EQ(find_all({{0xFFB79B, QRect(0, 0, 1220, 1200)}}).size(), 1u) << "the window did not show";

    // The cue's frame runs down the window's left side, where the page has nothing of its color.
    const QRgb accent = qRgb(0x8B, 0xE8, 0xD8);
    const auto cue_shown = [&] {
        const QImage now = server.screenshot(QRect(0, 0, 40, 1180));
        int most = 0;
        for (int x = 8; x < 20; ++x)
            most = std::max(most, count_in_column(now, accent, x, 100, 1000));
        return most > 300;
    };
    ASSERT_FALSE(cue_shown());
    EXPECT_TRUE(drag({1400, 200}, {600, 500}, cue_shown)) << "no cue while the file was over the window";
    ASSERT_TRUE(wait_for_line(source, "ended"));

    const colors::Palette expected = {{200, 40, 40}, {40, 200, 40}};
    const std::optional<colors::Workspace> saved =
        saved_when(state("workspace.json"), [&](const colors::Workspace &w) { return w.palette == expected; });
    ASSERT_TRUE(saved);
    EXPECT_EQ(hex_list(saved->palette), hex_list(expected));
    EXPECT_EQ(saved->name, "Dropped");
    EXPECT_FALSE(cue_shown()) << "the cue stayed after the drop";
}
