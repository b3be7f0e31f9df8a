// The table of palette file formats: each row reads what it writes, recognises its own
// files by content, and a file of no known kind goes to the JSON reader.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace colors;

namespace {

Palette random_palette(std::mt19937 &random)
{
    std::uniform_int_distribution<int> size(1, 128), channel(0, 255);
    Palette palette(size_t(size(random)));
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

TEST(PaletteFormats, rows_haveUniqueIdsAndDottedLowerCaseSuffixes)
{
    std::set<QString> ids;
    for (const PaletteFormat &format : palette_formats()) {
        EXPECT_TRUE(ids.insert(format.id).second) << format.id.toStdString();
        EXPECT_FALSE(format.label.isEmpty());
        EXPECT_TRUE(format.read || format.write) << format.id.toStdString();
        for (const QString &suffix : format.suffixes)
            EXPECT_TRUE(suffix.startsWith(u'.') && suffix == suffix.toLower()) << suffix.toStdString();
        EXPECT_EQ(palette_format(format.id), &format);
    }
    EXPECT_EQ(palette_format(u"nothing"), nullptr);
}

TEST(PaletteFormats, everyRowReadsWhatItWrites_andKnowsItByContent)
{
    std::mt19937 random(7);
    for (const PaletteFormat &format : palette_formats()) {
        if (!format.read || !format.write)
            continue;
        for (int round = 0; round < 20; ++round) {
            NamedPalette file{QStringLiteral("Round %1").arg(round), random_palette(random), 0, Rgb{1, 2, 3}};
            const QByteArray bytes = format.write(file);
            SCOPED_TRACE(format.id.toStdString());
            EXPECT_TRUE(format.sniff(bytes));
            EXPECT_EQ(&format_of(bytes), &format);
            const NamedPalette back = format.read(bytes);
            EXPECT_EQ(back.palette, file.palette);
            if (!back.name.isEmpty()) {  // a format keeps the name exactly, or holds none
                EXPECT_EQ(back.name, file.name);
            }
        }
    }
}

// Editors that save UTF-8 with a byte-order mark put it before "GIMP Palette".
TEST(PaletteFormats, gimpPaletteWithAByteOrderMark_isKnownAndRead)
{
    const QByteArray bytes = "\xEF\xBB\xBFGIMP Palette\nName: Marked\n10 20 30\n";
    const PaletteFormat &format = format_of(bytes);
    ASSERT_EQ(format.id, QStringLiteral("gpl"));
    const NamedPalette file = format.read(bytes);
    EXPECT_EQ(file.name, QStringLiteral("Marked"));
    EXPECT_EQ(file.palette, (Palette{{10, 20, 30}}));
}

TEST(PaletteFormats, json_keepsTheSelectedColor_andTakesUnknownContent)
{
    const PaletteFormat &json = *palette_format(u"json");
    const NamedPalette file{QStringLiteral("Brand"), {{1, 2, 3}, {4, 5, 6}}, 0, Rgb{9, 8, 7}};
    EXPECT_EQ(json.read(json.write(file)).selected, (Rgb{9, 8, 7}));
    EXPECT_EQ(&format_of("not a palette"), &json);
    try {
        json.read("\xff\xfe");
        FAIL() << "invalid UTF-8 was read";
    } catch (const ValueError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("The file is not valid UTF-8 text."));
    }
}

}  // namespace
