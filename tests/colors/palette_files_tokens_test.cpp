// Design tokens: the JSON written, the ways token files give a color (hex, sRGB components,
// inherited types, aliases), every refusal, and a real file.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <ostream>
#include <random>

using namespace colors;

namespace colors {
// Tests the design-token palette format: tokens_bytes writes a name and palette as JSON text, and
// parse_tokens reads such text into a NamedPalette or throws ValueError carrying one sentence. The
// local read helper turns that throw into an Outcome, so each table row can compare either the
// parsed file or the message. Writing tests compare exact bytes, round-trip tests feed the
// writer's output straight to the reader, and the tables use hand-written JSON. PrintTo lets gtest
// print Rgb values as (r, g, b) in failure messages.
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

namespace {

// Messages are compared whole, so changing any word of the reader's sentences means changing these
// too.
const QString TOKENS_JSON = QStringLiteral("This design tokens file is not valid JSON.");
const QString NOT_TOKENS = QStringLiteral("This is not a design tokens file.");
const QString TOKENS_EMPTY = QStringLiteral("This design tokens file has no color tokens.");

// On success file is set and error is empty; on a ValueError file is empty and error holds its
// message.
struct Outcome {
    std::optional<NamedPalette> file;
    QString error;
};

// Only ValueError is caught, so any other exception still fails the test.
Outcome read(const QByteArray &bytes)
{
    try {
        return {parse_tokens(bytes), {}};
    } catch (const ValueError &e) {
        return {std::nullopt, e.message()};
    }
}

// Builds the refusal for a token at a dotted path: bad_token("p.a") means token a in group p.
QString bad_token(const char *path)
{
    return QStringLiteral("The color token “%1” has neither a hex value nor sRGB components.").arg(QString::fromUtf8(path));
}

}  // namespace

TEST(DesignTokens, writesOneGroupNamedByThePaletteWithOneTokenPerSwatch)
{
    // The palette name becomes the one top-level group, and swatches are keyed 01, 02 by position.
    // Components keep five significant digits: 139/255 = 0.545098… is written 0.5451, and 0.5451 ×
    // 255 = 139.0005 rounds back to 139. The dot of v1.2 becomes - because dots separate the parts
    // of a token path, while the quotes are only JSON-escaped.
    EXPECT_EQ(tokens_bytes(QStringLiteral("Brand \"v1.2\""), {{139, 232, 216}, {0, 0, 255}}),
              "{\n"
              "  \"Brand \\\"v1-2\\\"\": {\n"
              "    \"01\": {\"$type\": \"color\", \"$value\": {\"colorSpace\": \"srgb\", \"components\": "
              "[0.5451, 0.9098, 0.84706], \"hex\": \"#8be8d8\"}},\n"
              "    \"02\": {\"$type\": \"color\", \"$value\": {\"colorSpace\": \"srgb\", \"components\": "
              "[0, 0, 1], \"hex\": \"#0000ff\"}}\n"
              "  }\n"
              "}\n");
    // The characters the format keeps for references and its own keys become "-".
    EXPECT_TRUE(tokens_bytes(QStringLiteral("$a{b}"), {{1, 1, 1}}).startsWith("{\n  \"-a-b-\": {"));
    EXPECT_TRUE(tokens_bytes(QStringLiteral("Café"), {{1, 1, 1}}).startsWith("{\n  \"Caf\\u00e9\": {"));
}

TEST(DesignTokens, roundTripsRandomPalettesAndNames)
{
    std::mt19937 random(81);
    std::uniform_int_distribution<int> channel(0, 255);
    for (size_t size = 1; size <= 128; ++size) {
        Palette palette(size);
        for (Rgb &c : palette)
            c = {channel(random), channel(random), channel(random)};
        // The name has non-ASCII text, an emoji, a backslash and quotes but no dot, so it must
        // come back unchanged.
        const QString name = QStringLiteral("Café 🎨 \\ \"%1\"").arg(size);
        const NamedPalette back = parse_tokens(tokens_bytes(name, palette));
        ASSERT_EQ(back.palette, palette) << size;
        ASSERT_EQ(back.name, name);
    }
    // The components alone read back to the same channels: every value, without the hex.
    for (int v = 0; v < 256; ++v) {
        QByteArray text = tokens_bytes(QStringLiteral("x"), {{v, v, v}});
        // Replaces the 16 characters of "hex": "#xxxxxx" (5 for the key, 2 for the colon and
        // space, 9 for the quoted value), so the JSON stays valid and only the components remain
        // to be read.
        text.replace(text.indexOf("\"hex\""), 16, "\"alpha\": 1");
        ASSERT_EQ(parse_tokens(text).palette, (Palette{{v, v, v}})) << text.toStdString();
    }
}

TEST(DesignTokens, readsTheWaysTokenFilesGiveAColor)
{
    // Worked rows: [1, "none", 0.5] gives 255, 0, 128 because 0.5 × 255 = 127.5 rounds up; [1.5,
    // -2, 1] is clamped to 255, 0, 255; #ffffff80 counts as not opaque, #ffffffff does not.
    struct Row {
        const char *what;
        QByteArray json;
        QString name;
        Palette palette;
        int not_opaque = 0;
    };
    // The name is the top-level group when there is one group and empty when there are several.
    // Colors follow the text, so keys 900, 50, 100 stay in that order.
    const Row rows[] = {
        {"hex wins over the components",
         R"({"p": {"a": {"$type": "color", "$value": {"colorSpace": "srgb", "components": [1, 1, 1], "hex": "#102030"}}}})", "p",
         {{16, 32, 48}}},
        {"components when there is no hex, none counting as 0",
         R"({"p": {"a": {"$type": "color", "$value": {"colorSpace": "srgb", "components": [1, "none", 0.5]}}}})", "p",
         {{255, 0, 128}}},
        {"components beyond the range are held to it",
         R"({"p": {"a": {"$type": "color", "$value": {"colorSpace": "srgb", "components": [1.5, -2, 1]}}}})", "p",
         {{255, 0, 255}}},
        {"a type inherited from the groups above",
         R"({"$type": "color", "brand": {"blue": {"$value": "#00f"}, "deep": {"x": {"$value": "#000080"}}}})", "brand",
         {{0, 0, 255}, {0, 0, 128}}},
        {"an untyped token whose value is a color",
         R"({"c": {"brown": {"$value": {"colorSpace": "srgb", "components": [0, 0, 0], "hex": "#a2845e"}}}})", "c",
         {{162, 132, 94}}},
        {"tokens of other types are left out",
         R"({"t": {"gap": {"$type": "dimension", "$value": {"value": 4, "unit": "px"}}, "c": {"$type": "color", "$value": "#fff"}, "n": {"$value": 3}}})",
         "t", {{255, 255, 255}}},
        {"document order, with numbers in the order written",
         R"({"g": {"900": {"$value": "#090909"}, "50": {"$value": "#050505"}, "100": {"$value": "#010101"}}})", "g",
         {{9, 9, 9}, {5, 5, 5}, {1, 1, 1}}},
        {"an alias takes the color it names, through other aliases",
         R"({"base": {"red": {"$type": "color", "$value": "#ff0000"}}, "ui": {"$type": "color", "danger": {"$value": "{base.red}"}, "alert": {"$value": "{ui.danger}"}}})",
         "", {{255, 0, 0}, {255, 0, 0}, {255, 0, 0}}},
        {"an untyped alias to a color is a color",
         R"({"a": {"x": {"$value": "#123456"}, "y": {"$value": "{a.x}"}}})", "a", {{0x12, 0x34, 0x56}, {0x12, 0x34, 0x56}}},
        {"alpha below 1, in the value or the hex, is counted",
         R"({"p": {"a": {"$value": {"colorSpace": "srgb", "components": [0, 0, 0], "alpha": 0.5, "hex": "#000000"}}, "b": {"$value": "#ffffff80"}, "c": {"$value": "#ffffffff"}}})",
         "p", {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}}, 2},
        {"other color texts that the program reads",
         R"j({"p": {"$type": "color", "a": {"$value": "rgb(1, 2, 3)"}, "b": {"$value": "hsl(0, 100%, 50%)"}}})j", "p",
         {{1, 2, 3}, {255, 0, 0}}},
        {"several groups name no palette", R"({"a": {"x": {"$value": "#000"}}, "b": {"y": {"$value": "#fff"}}})", "",
         {{0, 0, 0}, {255, 255, 255}}},
        {"a name written twice counts once, at its last place",
         R"({"p": {"a": {"$value": "#111111"}, "b": {"$value": "#222222"}, "a": {"$value": "#333333"}}})", "p",
         {{0x22, 0x22, 0x22}, {0x33, 0x33, 0x33}}},
        {"a group with a type and no tokens",
         R"({"$schema": "x", "color": {"black": {"50": {"$type": "color"}, "100": {"$type": "color", "$value": "#0c0c0d"}}}})",
         "color", {{12, 12, 13}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(row.json);
        // ASSERT, not EXPECT, because the next lines dereference file.
        ASSERT_TRUE(got.file) << got.error.toStdString();
        EXPECT_EQ(got.file->name, row.name);
        EXPECT_EQ(got.file->palette, row.palette);
        EXPECT_EQ(got.file->not_opaque, row.not_opaque);
    }
}

TEST(DesignTokens, refusesWithOneSentenceEach)
{
    // Group p gets 129 tokens, t0 to t128, one over the limit of 128. The separator is left out
    // before the first token so the JSON stays valid.
    QByteArray many = "{\"p\": {";
    for (int i = 0; i < 129; ++i)
        many += QByteArray(i ? ", " : "") + "\"t" + QByteArray::number(i) + "\": {\"$value\": \"#000000\"}";
    many += "}}";
    // The last row appends 16 << 20 = 16,777,216 spaces to otherwise valid JSON, so its size alone
    // is the reason for refusal.
    struct Row {
        const char *what;
        QByteArray json;
        QString error;
    };
    // 1e400 overflows a double, so the token is unreadable rather than clamped. 600 nested
    // brackets exceed the reader's depth and count as invalid JSON. A byte order mark before {}
    // leaves an empty object. Two aliases naming each other give the same sentence as an alias to
    // a missing token, reported for the first token of the loop.
    const Row rows[] = {
        {"not JSON", "{\"p\": ", TOKENS_JSON},
        {"not UTF-8", "{\"p\xff\": {}}", TOKENS_JSON},
        {"a byte order mark, then nothing", "\xef\xbb\xbf{}", TOKENS_EMPTY},
        {"a component beyond the range of a double",
         R"({"p": {"a": {"$type": "color", "$value": {"colorSpace": "srgb", "components": [1, 0, 1e400]}}}})", bad_token("p.a")},
        {"nested beyond the reader's depth", QByteArray(600, '[') + QByteArray(600, ']'), TOKENS_JSON},
        {"a list", "[]", NOT_TOKENS},
        {"no tokens", "{\"p\": {}}", TOKENS_EMPTY},
        {"no color tokens", R"({"p": {"gap": {"$type": "dimension", "$value": "4px"}}})", TOKENS_EMPTY},
        {"a color in another space without hex",
         R"({"p": {"a": {"$type": "color", "$value": {"colorSpace": "display-p3", "components": [1, 0, 0]}}}})", bad_token("p.a")},
        {"two components", R"({"p": {"a": {"$type": "color", "$value": {"colorSpace": "srgb", "components": [1, 0]}}}})",
         bad_token("p.a")},
        {"a component that is a text", R"({"p": {"a": {"$type": "color", "$value": {"colorSpace": "srgb", "components": [1, 0, "x"]}}}})",
         bad_token("p.a")},
        {"a color value that is a number", R"({"p": {"a": {"$type": "color", "$value": 5}}})", bad_token("p.a")},
        {"a color text that is no color", R"({"p": {"a": {"$type": "color", "$value": "blue-ish"}}})", bad_token("p.a")},
        {"an alias to nothing", R"({"p": {"a": {"$type": "color", "$value": "{p.b}"}}})",
         QStringLiteral("The color token “p.a” refers to “{p.b}”, which is no color token of this file.")},
        {"aliases in a loop", R"({"p": {"$type": "color", "a": {"$value": "{p.b}"}, "b": {"$value": "{p.a}"}}})",
         QStringLiteral("The color token “p.a” refers to “{p.b}”, which is no color token of this file.")},
        {"129 colors", many, QStringLiteral("This palette has 129 colors; a Hueloft palette holds at most 128.")},
        {"more than 16 MiB", "{\"p\": {\"a\": {\"$value\": \"#000\"}}}" + QByteArray(16 << 20, ' '),
         QStringLiteral("This palette file is larger than 16 MiB.")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome got = read(row.json);
        EXPECT_EQ(got.error, row.error);
        EXPECT_FALSE(got.file);
    }
}

// The color tokens of the npm package dtcg-examples (Apple's system colors, light): 18 tokens,
// one typed and the others untyped.
TEST(DesignTokens, readsARealFileToItsColors)
{
    QFile file(QStringLiteral(HUELOFT_TEST_DATA "/palettes/apple-hig-light.tokens.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const NamedPalette got = parse_tokens(bytes);
    EXPECT_EQ(got.name, "color");
    // Expected colors in file order, each built with parse_color from #RRGGBB.
    const char *hexes[] = {"007aff", "a2845e", "32ade6", "8e8e93", "aeaeb2", "c7c7cc", "d1d1d6", "e5e5ea", "f2f2f7",
                           "34c759", "5856d6", "00c7be", "ff9500", "ff2d55", "af52de", "ff3b30", "30b0c7", "ffcc00"};
    Palette expected;
    for (const char *hex : hexes)
        expected.push_back(parse_color(QStringLiteral("#") + QString::fromLatin1(hex)));
    EXPECT_EQ(got.palette, expected);
    EXPECT_EQ(got.not_opaque, 0);
    // format_of gets the bytes and a name ending in .tokens.json, and must choose the tokens
    // format.
    EXPECT_EQ(format_of(bytes, u"light.tokens.json"), palette_format(u"tokens"));
}
