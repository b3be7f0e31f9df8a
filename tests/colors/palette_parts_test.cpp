// Files as a library takes them: every group of a swatch exchange file a palette of its own,
// and palettes of more than 128 colors split into named parts.
#include "colors/colors.h"

#include <gtest/gtest.h>

using namespace colors;

namespace colors {
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

Palette grays(int count, int start = 0)
{
    Palette palette;
    for (int i = 0; i < count; ++i)
        palette.push_back({(start + i) % 256, (start + i) % 256, (start + i) % 256});
    return palette;
}

QByteArray gpl(const QString &name, const Palette &palette) { return gpl_text(name, palette).toUtf8(); }

QStringList names(const std::vector<NamedPalette> &palettes)
{
    QStringList out;
    for (const NamedPalette &p : palettes)
        out << p.name;
    return out;
}

TEST(PaletteParts, aSmallPaletteIsOnePart_namedByTheFileOrTheFallback)
{
    std::vector<NamedPalette> parts = read_palette_parts(gpl(" Warm ", grays(3)), u"warm.gpl", "fallback");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, QStringLiteral("Warm"));
    EXPECT_EQ(parts[0].palette, grays(3));
    parts = read_palette_parts(gpl(QString(), grays(2)), u"x.gpl", "fallback");
    EXPECT_EQ(parts[0].name, QStringLiteral("fallback"));
}

TEST(PaletteParts, largePalettesSplitIntoPartsOfAtMost128)
{
    const std::vector<NamedPalette> parts = read_palette_parts(gpl("Big", grays(300)), u"big.gpl", "x");
    EXPECT_EQ(names(parts), (QStringList{"Big (1 of 3)", "Big (2 of 3)", "Big (3 of 3)"}));
    EXPECT_EQ(parts[0].palette, grays(128));
    EXPECT_EQ(parts[1].palette, grays(128, 128));
    EXPECT_EQ(parts[2].palette, grays(44, 256));
    // A long name is cut so that the part's name stays within 80 characters.
    const std::vector<NamedPalette> long_parts = read_palette_parts(gpl(QString(80, u'n'), grays(129)), u"l.gpl", "x");
    EXPECT_EQ(long_parts[0].name, QString(71, u'n') + QStringLiteral(" (1 of 2)"));
}

TEST(PaletteParts, everySwatchExchangeGroupIsAPalette_andLooseColorsOneMore)
{
    NamedPalette a, b;
    a.name = QStringLiteral("Brand");
    a.palette = grays(2);
    b.name = QStringLiteral("Chart");
    b.palette = grays(3, 10);
    const QByteArray file = ase_library_bytes({a, b});
    // As one palette, as Open palette reads it: every color, named by the first group.
    const NamedPalette whole = parse_ase(file);
    EXPECT_EQ(whole.name, QStringLiteral("Brand"));
    EXPECT_EQ(whole.palette.size(), 5u);

    const std::vector<NamedPalette> parts = read_palette_parts(file, u"set.ase", "set");
    EXPECT_EQ(names(parts), (QStringList{"Brand", "Chart"}));
    EXPECT_EQ(parts[0].palette, a.palette);
    EXPECT_EQ(parts[1].palette, b.palette);

    // Colors outside every group: the single-group file's colors after its end marker.
    QByteArray loose = ase_bytes(QStringLiteral("G"), grays(1));
    // A file's header is 12 bytes and an unnamed group's start 10; its group end is 6.
    loose += ase_bytes(QString(), grays(1, 99)).sliced(12 + 10).chopped(6);
    const std::vector<NamedPalette> with_loose = read_palette_parts(loose, u"l.ase", "l");
    EXPECT_EQ(names(with_loose), (QStringList{"G", "l"}));
    EXPECT_EQ(with_loose[1].palette, grays(1, 99));
}

TEST(PaletteParts, otherFormatsAndRefusals)
{
    const PaletteFormat &aco = *palette_format(u"aco");
    const std::vector<NamedPalette> parts =
        read_palette_parts(aco.write(NamedPalette{QStringLiteral("Adobe"), grays(4), 0, {}}), u"a.aco", "a");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].palette, grays(4));
    EXPECT_THROW(read_palette_parts("GIMP Palette\n", u"e.gpl", "e"), ValueError);
    QByteArray huge = "GIMP Palette\n";
    for (int i = 0; i < 8193; ++i)
        huge += "1 2 3\n";
    try {
        read_palette_parts(huge, u"h.gpl", "h");
        FAIL();
    } catch (const ValueError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("This palette has 8193 colors; a Hueloft palette holds at most 128."));
    }
}

}  // namespace
