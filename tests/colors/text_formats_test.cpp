// The text rows of the palette format table: the exact bytes each writes, the round trips of
// the hex list and the Paint.NET palette, their readers' refusals, and which row knows a file.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <random>

using namespace colors;

namespace {

// Builds a NamedPalette from a name and its colors and leaves every other member at its default.
// The colors are moved in, so a braced list or a temporary can be passed without a copy.
NamedPalette palette_of(const QString &name, Palette colors)
{
    NamedPalette palette;
    palette.name = name;
    palette.palette = std::move(colors);
    return palette;
}

// Looks a row up by its id in the format table. When no row has that id it throws std::logic_error
// carrying the id, so a misspelt id fails the test loudly instead of dereferencing null.
const PaletteFormat &row(const char *id)
{
    const PaletteFormat *format = palette_format(QString::fromLatin1(id));
    if (!format)
        throw std::logic_error(id);
    return *format;
}

// Returns the message of the ValueError that the row's reader throws, or the marker "(read)" when
// reading succeeds, so refusals can be compared as plain strings. An exception of any other type
// is not caught and ends the test.
QString error_of(const PaletteFormat &format, const QByteArray &bytes)
{
    try {
        format.read(bytes);
    } catch (const ValueError &error) {
        return error.message();
    }
    return QStringLiteral("(read)");
}

// Its name has a space and capitals, so each writer's identifier rule shows in the expected bytes.
// The "scss" row writes "brand-blue-01" and the "swift" row writes "brandBlue01", numbering the
// colors with two digits from 01.
const NamedPalette BRAND = palette_of(QStringLiteral("Brand Blue"), {{139, 232, 216}, {16, 21, 31}, {0, 128, 255}});

TEST(TextFormats, eachWriter_exactBytes)
{
    struct Case {
        const char *id, *label, *suffix;
        QByteArray bytes;
    };
    // Each row's expected label, single suffix and exact output. Hex digits are lowercase for
    // "scss", "less" and "tailwind" and uppercase for "android", "hex" and "paintnet". "android"
    // and "paintnet" prefix FF as an opaque alpha.
    const Case cases[] = {
        {"scss", "SCSS variables", ".scss",
         "$brand-blue-01: #8be8d8;\n$brand-blue-02: #10151f;\n$brand-blue-03: #0080ff;\n"},
        {"less", "Less variables", ".less",
         "@brand-blue-01: #8be8d8;\n@brand-blue-02: #10151f;\n@brand-blue-03: #0080ff;\n"},
        {"tailwind", "Tailwind CSS v4 theme", ".css",
         "@theme {\n"
         "  --color-brand-blue-01: oklch(0.86848 0.09216 181.84); /* #8be8d8 */\n"
         "  --color-brand-blue-02: oklch(0.19562 0.02175 263.87); /* #10151f */\n"
         "  --color-brand-blue-03: oklch(0.61517 0.21082 256.10); /* #0080ff */\n"
         "}\n"},
        {"android", "Android resources", ".xml",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<resources>\n"
         "    <color name=\"brand_blue_01\">#FF8BE8D8</color>\n"
         "    <color name=\"brand_blue_02\">#FF10151F</color>\n"
         "    <color name=\"brand_blue_03\">#FF0080FF</color>\n"
         "</resources>\n"},
        {"swift", "SwiftUI", ".swift",
         "import SwiftUI\n"
         "\n"
         "extension Color {\n"
         "    static let brandBlue01 = Color(red: 0.54510, green: 0.90980, blue: 0.84706)\n"
         "    static let brandBlue02 = Color(red: 0.06275, green: 0.08235, blue: 0.12157)\n"
         "    static let brandBlue03 = Color(red: 0.00000, green: 0.50196, blue: 1.00000)\n"
         "}\n"},
        {"hex", "Hex list", ".txt", "#8BE8D8\n#10151F\n#0080FF\n"},
        {"paintnet", "Paint.NET palette", ".txt",
         "; Name: Brand Blue\n"
         "; One color a line as FFRRGGBB: alpha, red, green, blue.\n"
         "FF8BE8D8\n"
         "FF10151F\n"
         "FF0080FF\n"},
    };
    for (const Case &c : cases) {
        const PaletteFormat &format = row(c.id);
        EXPECT_EQ(format.label, QString::fromUtf8(c.label));
        EXPECT_EQ(format.suffixes, QStringList{QString::fromLatin1(c.suffix)});
        // The bytes are compared exactly, so any change in spacing, digit case, number precision
        // or line ending fails here.
        EXPECT_EQ(format.write(BRAND), c.bytes) << c.id;
        // Only "hex" and "paintnet" have a reader. For the other five rows read is an empty
        // callable and converts to false.
        EXPECT_EQ(bool(format.read), c.id == std::string_view("hex") || c.id == std::string_view("paintnet")) << c.id;
    }
}

TEST(TextFormats, tailwind_keepsAScalesSteps_andNamesStartingWithADigitStayIdentifiers)
{
    NamedPalette scale = palette_of(QStringLiteral("2024 Blue"), {{239, 246, 255}, {59, 130, 246}});
    // Steps replace the 01, 02 numbering, but only for "tailwind": its names end in -50 and -500.
    // A name starting with a digit gets a "palette" prefix, so "2024 Blue" becomes
    // "palette-2024-blue".
    scale.steps = {50, 500};
    EXPECT_EQ(row("tailwind").write(scale),
              QByteArray("@theme {\n"
                         "  --color-palette-2024-blue-50: oklch(0.97048 0.01418 254.60); /* #eff6ff */\n"
                         "  --color-palette-2024-blue-500: oklch(0.62308 0.18801 259.81); /* #3b82f6 */\n"
                         "}\n"));
    // "swift" and "android" ignore the steps and still number 01 and 02, with the same prefix in
    // each one's own case style.
    EXPECT_TRUE(row("swift").write(scale).contains("static let palette2024Blue01 = "));
    EXPECT_TRUE(row("android").write(scale).contains("<color name=\"palette_2024_blue_02\">"));
}

TEST(TextFormats, hexAndPaintNet_readWhatTheyWrite_forEverySizeFrom1To128)
{
    // The fixed seed makes every run build the same 128 random palettes, so a failure can be
    // reproduced.
    std::mt19937 random(26);
    std::uniform_int_distribution<int> channel(0, 255);
    for (size_t size = 1; size <= 128; ++size) {
        // The name holds a non-ASCII letter so the name round trip also covers UTF-8. Only
        // "paintnet" stores a name; the hex list reads back an empty one.
        NamedPalette palette = palette_of(QStringLiteral("Palette %1 · ü").arg(size), Palette(size));
        for (Rgb &c : palette.palette)
            c = {channel(random), channel(random), channel(random)};
        for (const char *id : {"hex", "paintnet"}) {
            const QByteArray bytes = row(id).write(palette);
            // The sniffing in format_of must send each writer's output back to the row that wrote
            // it.
            EXPECT_EQ(format_of(bytes), &row(id)) << id;
            const NamedPalette back = row(id).read(bytes);
            EXPECT_EQ(back.palette, palette.palette) << id;
            EXPECT_EQ(back.converted, 0);
            EXPECT_EQ(back.name, id == std::string_view("paintnet") ? palette.name : QString()) << id;
        }
    }
}

TEST(TextFormats, paintNet_readsCommentsAlphaAndSixDigits_anyLineEnd)
{
    // The input mixes CRLF, a bare CR, LF and a last line with no line end. Spaces around the
    // digits are allowed. A "Name:" comment before the first color gives the name, trimmed of
    // spaces; one after a color is ignored.
    const NamedPalette got = row("paintnet").read(
        "; paint.net Palette File\r\n"
        ";Name:   Sunset  \r\n"
        "\r\n"
        "  ff112233  \r"
        "80AABBCC\n"
        "; Name: not the name, after a color\n"
        "445566");
    EXPECT_EQ(got.name, QStringLiteral("Sunset"));
    EXPECT_EQ(got.palette, (Palette{{0x11, 0x22, 0x33}, {0xAA, 0xBB, 0xCC}, {0x44, 0x55, 0x66}}));
    // Only 80AABBCC has an alpha other than FF. The palette keeps its color without the alpha, and
    // the reader counts it here.
    EXPECT_EQ(got.not_opaque, 1);  // the one that was not opaque
    EXPECT_EQ(got.converted, 0);
}

TEST(TextFormats, paintNetAndHexList_refuseWithOneSentence)
{
    // 129 lines, one more than the 128-color limit the reader refuses past.
    const QByteArray many = QByteArray("FF000000\n").repeated(129);
    struct Case {
        const char *id;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"paintnet", "; only a comment\n\n", QStringLiteral("This Paint.NET palette has no colors.")},
        {"paintnet", "FF112233\n; c\nFF11223\n", QStringLiteral("Line 3 is not a color: “FF11223”.")},
        {"paintnet", "FF112233\n#112233\n", QStringLiteral("Line 2 is not a color: “#112233”.")},
        {"paintnet", many, QStringLiteral("This palette has 129 colors; a Hueloft palette holds at most 128.")},
        {"hex", "\n  \n", QStringLiteral("This file has no color values.")},
        {"hex", "#12345\n", CATCH_ALL_MESSAGE},
        {"hex", "#0080FF\n\xc3", QStringLiteral("The file is not valid UTF-8 text.")},
        {"hex", QByteArray(100'001, ' '), QStringLiteral("This text file is too large for a palette.")},
        {"hex", QByteArray("#000000\n").repeated(129), QStringLiteral("Use a maximum of 128 colors per palette.")},
    };
    // The first 40 bytes of the input go into the failure message to tell the cases apart.
    for (const Case &c : cases)
        EXPECT_EQ(error_of(row(c.id), c.bytes), c.message) << c.id << ": " << c.bytes.left(40).toStdString();
    // Any text a pasted palette may be reads as a hex list.
    EXPECT_EQ(row("hex").read("\xef\xbb\xbf:root { --a: #8BE8D8; --b: rgb(0, 128, 255); }").palette,
              (Palette{{139, 232, 216}, {0, 128, 255}}));
}

// The row chosen for the bytes, or "none" when no row claims them.
QString chosen(const QByteArray &bytes)
{
    // format_of gives null when no row's sniff accepts the bytes.
    const PaletteFormat *format = format_of(bytes);
    return format ? format->id : QStringLiteral("none");
}

TEST(TextFormats, content_decidesTheRow)
{
    struct Case {
        QByteArray bytes;
        const char *id;
    };
    // "paintnet" claims six or eight hex digits a line only if there is a comment or an alpha.
    // Bare six-digit lines go to "hex". Any line that is not a color, or 129 colors, makes every
    // row decline.
    const Case cases[] = {
        {"FF112233\nFF445566\n", "paintnet"},           // alpha, no comment
        {"; colors\n112233\n445566\n", "paintnet"},      // a comment, six digits
        {"#112233\n rgb(1, 2, 3) \r\nhsl(0, 0%, 50%)\n\n", "hex"},
        {"112233\n445566\n", "hex"},                     // neither comment nor alpha
        {"GIMP Palette\n0 0 0\n", "gpl"},
        {":root { --a: #8BE8D8; }", "none"},             // text around colors: no row claims it
        {"#112233\nnot a color\n", "none"},
        {"\x1c" "2 2 ,\r2\n", "none"},                   // a carriage return ends a line
        {"; comment only\n", "none"},
        {"FF112233\nFF4455\n; x\n#000000\n", "none"},
        {QByteArray("#000000\n").repeated(129), "none"},
        {"\xff\xfe", "none"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chosen(c.bytes), QString::fromLatin1(c.id)) << c.bytes.left(40).toStdString();
    // Each write-only row declines its own output, though that output is full of hex colors.
    for (const char *id : {"scss", "less", "tailwind", "android", "swift"})
        EXPECT_FALSE(row(id).sniff(row(id).write(BRAND))) << id;
}

}  // namespace
