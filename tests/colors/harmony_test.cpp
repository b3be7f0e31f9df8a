// Harmonies: hue rotations and the shades-and-tints ladder.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace colors;

namespace {

// Checks harmony() against exact hex results for a blue, a pure red, a red-orange, gray, black and
// white, then checks rules that hold for every kind. hexes turns a palette into hex text so that a
// mismatch prints readable lists. Hue rotations must leave grays unchanged. Each kind, taken in
// HARMONY_KINDS order, must give a fixed palette size. A kind name that differs from the listed
// ones even by case or a trailing space must throw std::invalid_argument.
QStringList hexes(const Palette &palette)
{
    QStringList out;
    for (const Rgb &c : palette)
        out << rgb_hex(c);
    return out;
}

struct Row {
    Rgb color;
    const char16_t *kind;
    QStringList expected;
};

TEST(Harmony, knownResults)
{
    // In Shades & tints the input sits at index 2. The black and white rows show steps clipping at
    // the channel ends, so several entries repeat.
    const Row rows[] = {
        {{23, 145, 237}, u"Analogous", {"#17EDDE", "#1791ED", "#1726ED"}},
        {{23, 145, 237}, u"Complementary", {"#1791ED", "#ED7317"}},
        {{23, 145, 237}, u"Triadic", {"#1791ED", "#ED1791", "#91ED17"}},
        {{23, 145, 237}, u"Split complementary", {"#1791ED", "#ED1726", "#EDDE17"}},
        {{23, 145, 237}, u"Tetradic", {"#1791ED", "#DE17ED", "#ED7317", "#26ED17"}},
        {{23, 145, 237}, u"Shades & tints", {"#083353", "#0F5E9A", "#1791ED", "#69BFFF", "#BAE1FF"}},
        {{255, 0, 0}, u"Analogous", {"#FF0080", "#FF0000", "#FF8000"}},
        {{255, 0, 0}, u"Complementary", {"#FF0000", "#00FFFF"}},
        {{255, 0, 0}, u"Triadic", {"#FF0000", "#00FF00", "#0000FF"}},
        {{255, 0, 0}, u"Split complementary", {"#FF0000", "#00FF80", "#0080FF"}},
        {{255, 0, 0}, u"Tetradic", {"#FF0000", "#80FF00", "#00FFFF", "#8000FF"}},
        {{255, 0, 0}, u"Shades & tints", {"#590000", "#A60000", "#FF0000", "#FF5959", "#FFB2B2"}},
        {{128, 128, 128}, u"Shades & tints", {"#2D2D2D", "#535353", "#808080", "#A6A6A6", "#FFFFFF"}},
        {{0, 0, 0}, u"Shades & tints", {"#000000", "#000000", "#000000", "#262626", "#FFFFFF"}},
        {{255, 255, 255}, u"Shades & tints", {"#595959", "#A6A6A6", "#FFFFFF", "#FFFFFF", "#FFFFFF"}},
        {{255, 43, 0}, u"Analogous", {"#FF0055", "#FF2B00", "#FFAB00"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(rgb_hex(row.color).toStdString() + " " + QString::fromUtf16(row.kind).toStdString());
        EXPECT_EQ(hexes(harmony(row.color, row.kind)), row.expected);
    }
}

TEST(Harmony, graysKeepTheirGrayAtEveryRotation)
{
    for (const Rgb gray : {Rgb{128, 128, 128}, Rgb{0, 0, 0}, Rgb{255, 255, 255}}) {
        for (const QString &kind : HARMONY_KINDS) {
            // Shades & tints is skipped because it changes lightness rather than hue, so a gray
            // becomes darker and lighter grays, as the table above shows.
            if (kind == "Shades & tints")
                continue;
            SCOPED_TRACE(kind.toStdString());
            for (const Rgb &c : harmony(gray, kind))
                EXPECT_EQ(c, gray);
        }
    }
}

TEST(Harmony, sizesFollowTheKind)
{
    // These sizes follow the order of HARMONY_KINDS, so reordering that list means changing this
    // array with it.
    const int sizes[] = {3, 2, 3, 3, 4, 5};
    for (int k = 0; k < HARMONY_KINDS.size(); ++k)
        EXPECT_EQ(harmony({23, 145, 237}, HARMONY_KINDS[k]).size(), size_t(sizes[k]));
}

TEST(Harmony, unknownKindIsAProgrammingError)
{
    // Matching is exact: an empty name, the wrong case, a spelled-out ampersand and a trailing
    // space are each refused.
    for (const char16_t *kind : {u"", u"analogous", u"Shades and tints", u"Analogous "})
        EXPECT_THROW(harmony({1, 2, 3}, kind), std::invalid_argument);
}

}  // namespace
