// The pickers' pictures, pixel by pixel: the rainbow and the color field's texture.
#include "hueloft/art/artwork.h"

#include "colors/colors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using colors::Rgb;

Rgb pixel(const QImage &image, int x, int y)
{
    if (image.format() == QImage::Format_RGB32) {
        const QRgb px = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
        return {qRed(px), qGreen(px), qBlue(px)};
    }
    const uchar *px = image.constScanLine(y) + 3 * x;
    return {px[0], px[1], px[2]};
}

std::string show(const Rgb &c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

constexpr Rgb RED{255, 0, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb BLACK{0, 0, 0};

TEST(RainbowImage, columnsShowTheHueCircleLeftToRight)
{
    struct Case {
        int width;
        std::vector<Rgb> columns;
    };
    const Case cases[] = {
        {2, {RED, RED}},
        {1, {RED, RED}},
        {0, {RED, RED}},
        {-40, {RED, RED}},
        {3, {RED, {0, 255, 255}, RED}},
        {7, {RED, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, RED}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        const QImage image = rainbow_image(c.width, 5);
        ASSERT_EQ(image.format(), QImage::Format_RGB888);
        ASSERT_EQ(image.width(), int(c.columns.size()));
        ASSERT_EQ(image.height(), 5);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                EXPECT_EQ(pixel(image, x, y), c.columns[x]) << "column " << x << " row " << y << " is "
                                                            << show(pixel(image, x, y));
    }
}

TEST(RainbowImage, width13RoundsTheHalfChannelUpToEven)
{
    const QImage image = rainbow_image(13, 24);
    ASSERT_EQ(image.size(), QSize(13, 24));
    EXPECT_EQ(pixel(image, 0, 0), RED);
    EXPECT_EQ(pixel(image, 1, 0), (Rgb{255, 128, 0})) << show(pixel(image, 1, 0));  // 127.5 -> 128
    EXPECT_EQ(pixel(image, 1, 23), (Rgb{255, 128, 0}));
    EXPECT_EQ(pixel(image, 4, 12), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(image, 8, 12), (Rgb{0, 0, 255}));
    EXPECT_EQ(pixel(image, 12, 0), RED);
}

TEST(RainbowImage, heightIsTakenAsGiven)
{
    EXPECT_EQ(rainbow_image(10, 1).size(), QSize(10, 1));
    EXPECT_TRUE(rainbow_image(10, 0).isNull());
    EXPECT_TRUE(rainbow_image(10, -3).isNull());
}

TEST(FieldTexture, threeByThreeAtRedIsExact)
{
    // A 7 x 7 field: the drawable area inside its 2-pixel ring is 3 x 3.
    const std::vector<std::vector<Rgb>> rows = {
        {WHITE, {255, 128, 128}, RED},
        {{128, 128, 128}, {128, 64, 64}, {128, 0, 0}},
        {BLACK, BLACK, BLACK},
    };
    const QImage image = field_texture(0.0, 3, 3);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(3, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixel(image, x, y), rows[y][x]) << "pixel " << x << ", " << y << " is "
                                                      << show(pixel(image, x, y));
}

TEST(FieldTexture, halfwayChannelsRoundToEven)
{
    // Value 0.5 at saturation 0.4: 127.5 x 0.6 = 76.5 goes down to 76, 127.5 up to 128.
    const QImage image = field_texture(0.0, 6, 3);
    EXPECT_EQ(pixel(image, 2, 1), (Rgb{128, 76, 76})) << show(pixel(image, 2, 1));
    EXPECT_EQ(pixel(image, 5, 1), (Rgb{128, 0, 0}));
}

TEST(FieldTexture, smallestAreaHoldsOnlyTheCorners)
{
    // Sizes below 2 x 2 are taken as 2 x 2: saturation 0 and 1, value 1 and 0.
    for (QSize size : {QSize(2, 2), QSize(1, 1), QSize(0, 0), QSize(-5, 2)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        const QImage image = field_texture(2.0 / 3.0, size.width(), size.height());
        ASSERT_EQ(image.size(), QSize(2, 2));
        EXPECT_EQ(pixel(image, 0, 0), WHITE);
        EXPECT_EQ(pixel(image, 1, 0), (Rgb{0, 0, 255}));
        EXPECT_EQ(pixel(image, 0, 1), BLACK);
        EXPECT_EQ(pixel(image, 1, 1), BLACK);
    }
}

TEST(FieldTexture, eachPixelIsItsSaturationAndValueOfTheHue)
{
    // Up to 320 x 240 the picture is computed pixel by pixel; in exact arithmetic each
    // pixel is the HSV color, so the HSV-to-RGB conversion agrees within one step.
    const double hue = 0.6;
    const int w = 41, hgt = 31;
    const QImage image = field_texture(hue, w, hgt);
    ASSERT_EQ(image.size(), QSize(w, hgt));
    for (int y = 0; y < hgt; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb want = colors::to_rgb(colors::hsv_to_rgb(hue, double(x) / (w - 1), 1 - double(y) / (hgt - 1)));
            const Rgb got = pixel(image, x, y);
            ASSERT_LE(std::abs(got.r - want.r), 1) << x << ", " << y;
            ASSERT_LE(std::abs(got.g - want.g), 1) << x << ", " << y;
            ASSERT_LE(std::abs(got.b - want.b), 1) << x << ", " << y;
        }
}

TEST(FieldTexture, largeAreaIsEnlargedFromTheBoundedSource)
{
    // A 604 x 289 field: drawable 600 x 285, computed at 320 x 240 and enlarged.
    const QImage image = field_texture(0.0, 600, 285);
    ASSERT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(600, 285));
    EXPECT_EQ(pixel(image, 0, 0), WHITE);
    EXPECT_EQ(pixel(image, 599, 0), RED);
    EXPECT_EQ(pixel(image, 0, 284), BLACK);
    EXPECT_EQ(pixel(image, 599, 284), BLACK);

    // Smooth: along the top row red stays full while green and blue fall steadily;
    // down the left edge the grays darken steadily.
    for (int x = 1; x < 600; ++x) {
        const Rgb a = pixel(image, x - 1, 0), b = pixel(image, x, 0);
        ASSERT_EQ(b.r, 255) << x;
        ASSERT_LE(b.g, a.g) << x;
        ASSERT_GE(b.g, a.g - 2) << x;  // no jumps: the source steps by under one channel unit
        ASSERT_EQ(b.g, b.b) << x;
    }
    for (int y = 1; y < 285; ++y) {
        const Rgb a = pixel(image, 0, y - 1), b = pixel(image, 0, y);
        ASSERT_TRUE(b.r == b.g && b.g == b.b) << y;
        ASSERT_LE(b.r, a.r) << y;
        ASSERT_GE(b.r, a.r - 2) << y;
    }
}

TEST(FieldTexture, onlyTheSideBeyondTheBoundIsEnlarged)
{
    const QImage wide = field_texture(0.25, 700, 100);
    ASSERT_EQ(wide.size(), QSize(700, 100));
    EXPECT_EQ(pixel(wide, 0, 0), WHITE);
    EXPECT_EQ(pixel(wide, 699, 0), (Rgb{128, 255, 0}));
    EXPECT_EQ(pixel(wide, 699, 99), BLACK);

    // At exactly the bound nothing is resampled: the last column is the pure hue.
    const QImage bound = field_texture(0.25, 320, 240);
    ASSERT_EQ(bound.size(), QSize(320, 240));
    EXPECT_EQ(pixel(bound, 319, 0), (Rgb{128, 255, 0}));
    EXPECT_EQ(pixel(bound, 318, 0), (Rgb{128, 255, 1})) << show(pixel(bound, 318, 0));
}

TEST(FieldTexture, enlargementIsTheImageScalersBilinearFilter)
{
    // The field's picture is enlarged as QImage::scaled enlarges a 24-bit picture, pixel
    // for pixel. At 641 x 481 the scaler's other filter, the one it uses for 32-bit
    // pictures, would give different pixels.
    const double hue = 0.37;
    const QImage source = field_texture(hue, TEXTURE_MAX_WIDTH, TEXTURE_MAX_HEIGHT).convertToFormat(QImage::Format_RGB888);
    for (QSize size : {QSize(600, 285), QSize(641, 481), QSize(1177, 500), QSize(321, 240), QSize(320, 700)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        const QImage expected = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(field_texture(hue, size.width(), size.height()), expected);
    }
}

}  // namespace
