// Pointer positions to native pixels: every native pixel of every screen is reached,
// by the pointer and by arrow-key steps, on scaled screens side by side.
#include "hueloft/platform/screen_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

// A screen as the toolkit reports it: native top-left kept, size divided by the ratio.
ScreenGeometry screen(int x, int y, int native_width, int native_height, double ratio)
{
    const QSize logical(static_cast<int>(std::lround(native_width / ratio)),
                        static_cast<int>(std::lround(native_height / ratio)));
    return {QRect(QPoint(x, y), logical), ratio, QSize(native_width, native_height)};
}

struct Layout {
    const char *name;
    std::vector<ScreenGeometry> screens;
};

std::vector<Layout> layouts()
{
    return {
        {"one screen at 1", {screen(0, 0, 1600, 1200, 1.0)}},
        {"one screen at 1.25", {screen(0, 0, 1600, 1200, 1.25)}},
        {"one screen at 1.5", {screen(0, 0, 1601, 1201, 1.5)}},
        {"one screen at 2", {screen(0, 0, 1600, 1200, 2.0)}},
        // Left of the primary (negative origin), the primary, and one to the right that is
        // higher up: the scaled rectangles leave gaps between them.
        {"three mixed screens",
         {screen(-1600, 0, 1600, 1200, 1.5), screen(0, 0, 2560, 1440, 2.0), screen(2560, -200, 1280, 1024, 1.25)}},
        {"two screens 1 and 2", {screen(0, 0, 1600, 1200, 1.0), screen(1600, 0, 1600, 1200, 2.0)}},
    };
}

std::string trace(const Layout &layout, std::size_t screen_index)
{
    return std::string(layout.name) + ", screen " + std::to_string(screen_index);
}

}  // namespace

// The toolkit reports a pointer on native pixel n as the corner plus n / ratio. Every such
// position, and every native pixel's centre, maps back to exactly that pixel.
TEST(ScreenGeometry, everyNativePixelIsReachedByThePointer)
{
    for (const Layout &layout : layouts()) {
        for (std::size_t i = 0; i < layout.screens.size(); ++i) {
            SCOPED_TRACE(trace(layout, i));
            const ScreenGeometry &s = layout.screens[i];
            const QPointF corner(s.geometry.topLeft());
            for (int x = 0; x < s.native_size.width(); ++x) {
                const int y = (x * 7) % s.native_size.height();
                const QPointF reported = corner + QPointF(x / s.ratio, y / s.ratio);
                const NativePixel expected{int(i), QPoint(x, y)};
                ASSERT_EQ(native_pixel(layout.screens, reported), expected) << "x " << x;
                ASSERT_EQ(native_pixel(layout.screens, pointer_of(layout.screens, expected)), expected) << "x " << x;
            }
            for (int y = 0; y < s.native_size.height(); ++y) {
                const int x = (y * 13) % s.native_size.width();
                const QPointF reported = corner + QPointF(x / s.ratio, y / s.ratio);
                const NativePixel expected{int(i), QPoint(x, y)};
                ASSERT_EQ(native_pixel(layout.screens, reported), expected) << "y " << y;
                ASSERT_EQ(native_pixel(layout.screens, pointer_of(layout.screens, expected)), expected) << "y " << y;
            }
        }
    }
}

// Positions between two native pixels' edges all map to the pixel they lie in, so one
// position never stands for two pixels and the pixels follow the pointer in order.
TEST(ScreenGeometry, positionsInsideANativePixelMapToIt)
{
    const std::vector<ScreenGeometry> screens = {screen(-1600, 0, 1600, 1200, 1.5), screen(0, 0, 1600, 1200, 1.25)};
    const struct {
        QPointF pointer;
        std::optional<NativePixel> expected;
    } rows[] = {
        {{-1600, 0}, NativePixel{0, {0, 0}}},
        {{-1600 + 0.66, 0.66}, NativePixel{0, {0, 0}}},
        {{-1600 + 2.0 / 3, 2.0 / 3}, NativePixel{0, {1, 1}}},
        {{-1600 + 1066.6, 799.9}, NativePixel{0, {1599, 1199}}},
        {{-534, 0}, NativePixel{0, {1599, 0}}},
        {{-1, 0}, std::nullopt},  // the gap left of the primary
        {{0, 0}, NativePixel{1, {0, 0}}},
        {{0.79, 0.8}, NativePixel{1, {0, 1}}},
        {{1279.99, 959.99}, NativePixel{1, {1599, 1199}}},
        {{1280, 0}, std::nullopt},   // right of the last screen
        {{-1600, 800}, std::nullopt},  // below the shorter left screen
        {{-1601, 0}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.pointer.x()) + ", " + std::to_string(row.pointer.y()));
        EXPECT_EQ(native_pixel(screens, row.pointer), row.expected);
    }
    // Walking the pointer in steps finer than a native pixel never goes back.
    int last = -1;
    for (double x = 0; x < 1280; x += 0.1) {
        const NativePixel pixel = native_pixel_on(screens, 1, {x, 0});
        ASSERT_GE(pixel.at.x(), last);
        last = pixel.at.x();
    }
    EXPECT_EQ(last, 1599);
}

// Right-arrow steps from the first pixel of a row visit every native pixel of the row
// once, across screens whose native rectangles touch; Shift steps are ten steps.
TEST(ScreenGeometry, arrowStepsVisitEveryNativePixelOnce)
{
    for (const Layout &layout : layouts()) {
        for (std::size_t i = 0; i < layout.screens.size(); ++i) {
            SCOPED_TRACE(trace(layout, i));
            const ScreenGeometry &s = layout.screens[i];
            for (const auto &[dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
                const int length = dx != 0 ? s.native_size.width() : s.native_size.height();
                NativePixel at{int(i), QPoint(dx < 0 ? s.native_size.width() - 1 : 0,
                                              dy < 0 ? s.native_size.height() - 1 : 0)};
                std::set<std::pair<int, int>> seen{{at.at.x(), at.at.y()}};
                for (int step = 1; step < length; ++step) {
                    const NativePixel next = move_native(layout.screens, at, dx, dy);
                    ASSERT_EQ(next.screen, int(i));
                    ASSERT_EQ(next.at, at.at + QPoint(dx, dy));
                    seen.insert({next.at.x(), next.at.y()});
                    at = next;
                }
                EXPECT_EQ(int(seen.size()), length);
            }
        }
    }
}

TEST(ScreenGeometry, arrowStepsCrossScreensAndStopAtOuterEdges)
{
    // Native rectangles: [-1600, 0) x [0, 1200), [0, 2560) x [0, 1440), [2560, 3840) x [-200, 824).
    const std::vector<ScreenGeometry> screens = layouts()[4].screens;
    const struct {
        NativePixel from;
        int dx, dy;
        NativePixel expected;
    } rows[] = {
        {{0, {1599, 10}}, 1, 0, {1, {0, 10}}},
        {{1, {0, 10}}, -1, 0, {0, {1599, 10}}},
        {{0, {1595, 10}}, 10, 0, {1, {5, 10}}},
        {{1, {2559, 0}}, 1, 0, {2, {0, 200}}},
        {{2, {0, 0}}, -1, 0, {2, {0, 0}}},              // above the primary: nothing there
        {{1, {2559, 1400}}, 1, 0, {1, {2559, 1400}}},   // below the right screen: stays
        {{0, {0, 0}}, -1, -1, {0, {0, 0}}},             // outer corner
        {{0, {5, 1199}}, 0, 10, {0, {5, 1199}}},        // below the left screen: stays at its edge
        {{1, {100, 1439}}, 0, 1, {1, {100, 1439}}},
        {{2, {1279, 1023}}, 10, 10, {2, {1279, 1023}}},
        {{1, {1000, 5}}, 0, -10, {1, {1000, 0}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.from.screen) + ": " + std::to_string(row.from.at.x()) + ", "
                     + std::to_string(row.from.at.y()) + " by " + std::to_string(row.dx) + ", "
                     + std::to_string(row.dy));
        EXPECT_EQ(move_native(screens, row.from, row.dx, row.dy), row.expected);
    }
    // The system's native pointer position finds the same pixels.
    EXPECT_EQ(native_pixel_at(screens, {-1, 1199}), (NativePixel{0, {1599, 1199}}));
    EXPECT_EQ(native_pixel_at(screens, {0, 1439}), (NativePixel{1, {0, 1439}}));
    EXPECT_EQ(native_pixel_at(screens, {2561, -200}), (NativePixel{2, {1, 0}}));
    EXPECT_EQ(native_pixel_at(screens, {2559, -1}), std::nullopt);
    EXPECT_EQ(native_pixel_at(screens, {3840, 0}), std::nullopt);
    for (int k = 0; k < 200; ++k) {
        const NativePixel pixel{k % 3, QPoint((k * 97) % 1280, (k * 31) % 1024)};
        const QPoint native = screens[pixel.screen].geometry.topLeft() + pixel.at;
        EXPECT_EQ(native_pixel_at(screens, native), pixel);
    }
    // Ten single steps end where one Shift step does.
    NativePixel single{0, {1590, 1100}};
    for (int k = 0; k < 10; ++k)
        single = move_native(screens, single, 1, 1);
    EXPECT_EQ(single, move_native(screens, {0, {1590, 1100}}, 10, 10));
}

TEST(ScreenGeometry, nativeSizeWithoutAnImageIsTheScaledSize)
{
    EXPECT_EQ(native_size_of(QRect(0, 0, 1280, 960), 1.25), QSize(1600, 1200));
    EXPECT_EQ(native_size_of(QRect(0, 0, 1067, 800), 1.5), QSize(1601, 1200));
    const std::vector<ScreenGeometry> screens = {{QRect(0, 0, 800, 600), 2.0, QSize()}};
    EXPECT_EQ(native_pixel(screens, {799.9, 599.9}), (NativePixel{0, {1599, 1199}}));
}

// A sample takes the square around the pixel, and only what of it lies on the screen.
TEST(ScreenGeometry, sampleArea_squareAroundThePixelCutAtTheScreenEdge)
{
    const QSize screen(1600, 1200);
    const struct {
        const char *name;
        QPoint centre;
        int side;
        QRect area;
    } rows[] = {
        {"1×1", {800, 600}, 1, QRect(800, 600, 1, 1)},
        {"3×3", {800, 600}, 3, QRect(799, 599, 3, 3)},
        {"5×5", {800, 600}, 5, QRect(798, 598, 5, 5)},
        {"5×5 at the top-left corner", {0, 0}, 5, QRect(0, 0, 3, 3)},
        {"5×5 one pixel in", {1, 1}, 5, QRect(0, 0, 4, 4)},
        {"3×3 at the bottom-right corner", {1599, 1199}, 3, QRect(1598, 1198, 2, 2)},
        {"5×5 on the right edge", {1599, 600}, 5, QRect(1597, 598, 3, 5)},
        {"1×1 at the corner", {1599, 1199}, 1, QRect(1599, 1199, 1, 1)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sample_area(screen, row.centre, row.side), row.area);
    }
}
