// The screen picker's magnifier: the enlarged pixels, the outlined centre, the hex label
// in its ink, and where it goes beside the pointer; and where the picker's hint goes.
#include "hueloft/widgets/magnifier.h"

#include "colors/colors.h"
#include "hueloft/widgets/theme.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * 13) & 0xFF));
    }
    return image;
}

// The middle of enlarged cell (column, row) in the magnifier's own picture.
QPoint cell(int column, int row)
{
    return {1 + column * Magnifier::CELL + Magnifier::CELL / 2, 1 + row * Magnifier::CELL + Magnifier::CELL / 2};
}

int count(const QImage &image, const QRect &area, QRgb color)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    }
    return n;
}

}  // namespace

TEST(Magnifier, showsElevenByElevenPixelsAroundTheCentre)
{
    const QImage image = pattern(40, 30);
    const struct {
        const char *name;
        QPoint centre;
    } rows[] = {{"inside", {20, 15}}, {"top-left corner", {0, 0}}, {"bottom-right corner", {39, 29}}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Magnifier magnifier;
        magnifier.show_pixels(&image, row.centre);
        const QImage shot = magnifier.grab().toImage();
        ASSERT_EQ(shot.size(), magnifier.size());
        for (int r = 0; r < Magnifier::SPAN; ++r) {
            for (int c = 0; c < Magnifier::SPAN; ++c) {
                if (r == Magnifier::SPAN / 2 && c == Magnifier::SPAN / 2)
                    continue;  // the outlined centre is checked below
                const QPoint source = row.centre + QPoint(c - Magnifier::SPAN / 2, r - Magnifier::SPAN / 2);
                const QRgb expected = image.valid(source) ? image.pixel(source) : BG.rgb();
                ASSERT_EQ(shot.pixel(cell(c, r)) & 0xFFFFFF, expected & 0xFFFFFF) << c << ", " << r;
            }
        }
        // The centre pixel: its color inside a black and a white ring.
        const QRgb centre = image.pixel(row.centre);
        EXPECT_EQ(magnifier.centre_color(), centre);
        const QPoint middle = cell(Magnifier::SPAN / 2, Magnifier::SPAN / 2);
        EXPECT_EQ(shot.pixel(middle) & 0xFFFFFF, centre & 0xFFFFFF);
        const QRect ring(middle - QPoint(Magnifier::CELL / 2 + 1, Magnifier::CELL / 2 + 1),
                         QSize(Magnifier::CELL + 2, Magnifier::CELL + 2));
        EXPECT_GT(count(shot, ring, qRgb(0, 0, 0)), 2 * Magnifier::CELL);
        EXPECT_GT(count(shot, ring, qRgb(255, 255, 255)), 2 * Magnifier::CELL);
        // The label under the grid: the centre's color with its hex written in its ink.
        const QRect label(1, Magnifier::SPAN * Magnifier::CELL + 2, Magnifier::SPAN * Magnifier::CELL,
                          Magnifier::LABEL - 1);
        const colors::Rgb rgb{qRed(centre), qGreen(centre), qBlue(centre)};
        EXPECT_GT(count(shot, label, centre), label.width() * label.height() / 2);
        EXPECT_GT(count(shot, label, QColor(colors::ink(rgb)).rgb()), 10) << "hex text in ink";
    }
}

// With a 3×3 or 5×5 sample the rings go round the sample's square, cut where the image ends,
// and the label shows the color that a pick takes: the square's mean in linear light.
TEST(Magnifier, outlinesTheSampleAndLabelsItsMean)
{
    const QImage image = pattern(40, 30);
    const struct {
        const char *name;
        QPoint centre;
        int side;
        QRect area;  // the sampled pixels
    } rows[] = {
        {"1×1", {20, 15}, 1, QRect(20, 15, 1, 1)},
        {"3×3", {20, 15}, 3, QRect(19, 14, 3, 3)},
        {"5×5", {20, 15}, 5, QRect(18, 13, 5, 5)},
        {"5×5 at the top-left corner", {0, 0}, 5, QRect(0, 0, 3, 3)},
        {"3×3 at the bottom-right corner", {39, 29}, 3, QRect(38, 28, 2, 2)},
        {"5×5 on the right edge", {39, 15}, 5, QRect(37, 13, 3, 5)},
    };
    const int half = Magnifier::SPAN / 2;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Magnifier magnifier;
        magnifier.show_pixels(&image, row.centre, row.side);
        colors::Palette pixels;
        for (int y = row.area.top(); y <= row.area.bottom(); ++y) {
            for (int x = row.area.left(); x <= row.area.right(); ++x)
                pixels.push_back({qRed(image.pixel(x, y)), qGreen(image.pixel(x, y)), qBlue(image.pixel(x, y))});
        }
        const colors::Rgb mean = colors::mean_in_linear_light(pixels);
        EXPECT_EQ(magnifier.sampled(), mean);
        EXPECT_EQ(sampled_color(image, row.centre, row.side), mean);
        const QString size = QStringLiteral("%1×%2").arg(row.area.width()).arg(row.area.height());
        EXPECT_EQ(magnifier.label(), row.side == 1 ? colors::rgb_hex(mean) : colors::rgb_hex(mean) + QStringLiteral(" · ") + size);

        const QImage shot = magnifier.grab().toImage();
        // A black ring on the square's edge cells, a white one just outside it.
        const QRect cells = row.area.translated(QPoint(half, half) - row.centre);
        const QRect black(1 + cells.left() * Magnifier::CELL, 1 + cells.top() * Magnifier::CELL,
                          cells.width() * Magnifier::CELL, cells.height() * Magnifier::CELL);
        const QRect white = black.adjusted(-1, -1, 1, 1);
        for (const auto &[ring, color] : {std::pair{black, qRgb(0, 0, 0)}, std::pair{white, qRgb(255, 255, 255)}}) {
            const int perimeter = 2 * (ring.width() + ring.height()) - 4;
            const int on_ring = count(shot, QRect(ring.topLeft(), QSize(ring.width(), 1)), color)
                                + count(shot, QRect(ring.bottomLeft(), QSize(ring.width(), 1)), color)
                                + count(shot, QRect(ring.topLeft() + QPoint(0, 1), QSize(1, ring.height() - 2)), color)
                                + count(shot, QRect(ring.topRight() + QPoint(0, 1), QSize(1, ring.height() - 2)), color);
            EXPECT_EQ(on_ring, perimeter) << qPrintable(QColor(color).name());
        }
        // Inside a centred square the centre pixel has no ring of its own.
        if (row.side > 1 && row.area.size() == QSize(row.side, row.side)) {
            const QRect middle(1 + half * Magnifier::CELL - 1, 1 + half * Magnifier::CELL - 1, Magnifier::CELL + 2,
                               Magnifier::CELL + 2);
            EXPECT_EQ(count(shot, middle, qRgb(0, 0, 0)), 0);
        }
        // The label in the mean's color, its text in the mean's ink.
        const QRect label(1, Magnifier::SPAN * Magnifier::CELL + 2, Magnifier::SPAN * Magnifier::CELL,
                          Magnifier::LABEL - 1);
        const QRgb mean_value = qRgb(mean.r, mean.g, mean.b);
        EXPECT_GT(count(shot, label, mean_value), label.width() * label.height() / 2);
        EXPECT_GT(count(shot, label, QColor(colors::ink(mean)).rgb()), 10) << "text in ink";
    }
}

TEST(Magnifier, sitsBesideThePointerAndFlipsAtEdges)
{
    const QSize size(123, 147);
    const QRect screen(0, 0, 1280, 960);
    const int gap = Magnifier::GAP;
    const struct {
        const char *name;
        QPoint pointer;
        QPoint expected;
    } rows[] = {
        {"middle", {600, 400}, {600 + gap, 400 + gap}},
        {"right edge", {1270, 400}, {1270 - gap - 123, 400 + gap}},
        {"bottom edge", {600, 950}, {600 + gap, 950 - gap - 147}},
        {"bottom-right corner", {1279, 959}, {1279 - gap - 123, 959 - gap - 147}},
        {"top-left corner", {0, 0}, {gap, gap}},
        {"just fits", {1280 - gap - 123, 960 - gap - 147}, {1280 - 123, 960 - 147}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QPoint at = Magnifier::place(row.pointer, size, screen);
        EXPECT_EQ(at, row.expected);
        EXPECT_TRUE(screen.contains(QRect(at, size)));
    }
}

// The hint stands centred at the top, and at the bottom while the pointer is on it or near it.
TEST(PickHint, topCentreUnlessThePointerIsNearIt)
{
    const QSize size(600, 30);
    const QRect screen(0, 0, 1280, 960);
    const int top = PickHint::MARGIN, bottom = 960 - PickHint::MARGIN - 30, x = (1280 - 600) / 2;
    const struct {
        const char *name;
        std::optional<QPoint> pointer;
        QPoint expected;
    } rows[] = {
        {"pointer elsewhere", QPoint(600, 400), {x, top}},
        {"pointer on another screen", std::nullopt, {x, top}},
        {"pointer on the hint", QPoint(640, top + 10), {x, bottom}},
        {"pointer at the screen's top edge above it", QPoint(x, 0), {x, bottom}},
        {"pointer just near enough", QPoint(x - PickHint::AVOID, top + 30 + PickHint::AVOID - 1), {x, bottom}},
        {"pointer just far enough", QPoint(x - PickHint::AVOID - 1, top), {x, top}},
        {"pointer below it", QPoint(640, top + 30 + PickHint::AVOID), {x, top}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PickHint::place(size, screen, row.pointer), row.expected);
    }
}
