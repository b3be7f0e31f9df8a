// The workspace document: the writer's exact layout and the reader's tests and messages.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>

using namespace colors;
using namespace std::string_literals;

namespace colors {
// Lets gtest print an Rgb as (r, g, b) in failure messages. It is declared in namespace colors
// because gtest finds PrintTo through argument-dependent lookup.
void PrintTo(const Rgb &c, std::ostream *os) { *os << '(' << c.r << ", " << c.g << ", " << c.b << ')'; }
}  // namespace colors

// Prints a QString as quoted UTF-8 in failure messages instead of its raw bytes.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString TOO_LARGE = QStringLiteral("The workspace file is too large.");
const QString NOT_JSON = QStringLiteral("Choose a valid Hueloft JSON palette.");
const QString NOT_HUELOFT = QStringLiteral("Choose a Hueloft JSON palette.");
const QString COLORS = QStringLiteral("A palette needs 1\u2013128 valid color values.");
const QString NAME = QStringLiteral("Use a palette name of 1\u201380 characters.");
const QString SELECTED = QStringLiteral("The selected color must be a text color value.");
const QString CATCH_ALL = QStringLiteral("Paste #HEX, rgb(0, 128, 255), or hsl(210, 100%, 50%).");
const QString CHANNEL = QStringLiteral("RGB channels must be whole numbers from 0 to 255.");

// With the name "My first palette" and the first color selected, these five colors encode to
// exactly DEFAULT_DOCUMENT.
const Palette DEFAULTS = {{139, 232, 216}, {255, 183, 155}, {185, 174, 255}, {243, 217, 121}, {16, 21, 31}};

// The writer's full layout: two-space indent, one uppercase hex color a line, the members in this
// order, and no line end after the closing brace.
const QString DEFAULT_DOCUMENT = QStringLiteral(
    "{\n"
    "  \"format\": \"hueloft-v1\",\n"
    "  \"name\": \"My first palette\",\n"
    "  \"colors\": [\n"
    "    \"#8BE8D8\",\n"
    "    \"#FFB79B\",\n"
    "    \"#B9AEFF\",\n"
    "    \"#F3D979\",\n"
    "    \"#10151F\"\n"
    "  ],\n"
    "  \"selected\": \"#8BE8D8\"\n"
    "}");

// What decode_workspace made of a text: the workspace, or the sentence it refused with.
struct Outcome {
    // Holds a value only when decoding succeeded; error is then the empty string.
    std::optional<Workspace> workspace;
    QString error;
};

// Catches only ValueError, so a crash or any other exception from the reader still fails the test.
Outcome decode(QStringView text)
{
    try {
        return {decode_workspace(text), {}};
    } catch (const ValueError &e) {
        return {std::nullopt, e.message()};
    }
}

// The ASSERT returns from this helper before workspace is dereferenced when decoding refused. The
// calling test keeps running and reports the failure.
void expect_workspace(QStringView text, const Workspace &expected)
{
    const Outcome got = decode(text);
    // Only the five members below are compared; library and recent default to empty in a braced
    // Workspace.
    ASSERT_EQ(got.error, QString());
    EXPECT_EQ(got.workspace->name, expected.name);
    EXPECT_EQ(got.workspace->palette, expected.palette);
    EXPECT_EQ(got.workspace->selected, expected.selected);
    EXPECT_EQ(got.workspace->library, expected.library);
    EXPECT_EQ(got.workspace->recent, expected.recent);
}

// Passes only when decoding both refused and used exactly this sentence.
void expect_error(QStringView text, const QString &message)
{
    const Outcome got = decode(text);
    EXPECT_FALSE(got.workspace.has_value());
    EXPECT_EQ(got.error, message);
}

// Encodes under a fixed valid name, so only the colors can fail. An empty result means encoding
// was accepted.
QString encode_error(const Palette &palette, const Rgb &selected)
{
    try {
        encode_workspace(QStringLiteral("Name"), palette, selected);
        return QString();
    } catch (const ValueError &e) {
        return e.message();
    }
}

// Concatenates copies of piece. For a character beyond U+FFFF each copy adds one code point but
// two UTF-16 units.
QString repeated(const QString &piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A document with "format" first and the given members after it.
QString document(const QString &members) { return "{\"format\": \"hueloft-v1\", " + members + "}"; }

// A "colors" list of `count` copies of one entry.
QString color_list(int count, const QString &entry = QStringLiteral("\"#abc\""))
{
    // The default entry "#abc" reads as (170, 187, 204), each digit doubled. The expectations in
    // the tests below rely on that value.
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries << entry;
    return "[" + entries.join(",") + "]";
}

TEST(EncodeWorkspace, writesTheDefaultDocumentExactly)
{
    // Exact equality, so even a trailing newline would fail.
    EXPECT_EQ(encode_workspace(QStringLiteral("My first palette"), DEFAULTS, {139, 232, 216}), DEFAULT_DOCUMENT);
}

TEST(EncodeWorkspace, escapesNamesIntoPureAscii)
{
    struct Row { QString name; const char *written; };
    const Row rows[] = {
        {QString::fromUcs4(U"Caf\u00e9\t\U0001F3A8"), R"("Caf\u00e9\t\ud83c\udfa8")"},
        {"say \"hi\" \\ back/slash", R"("say \"hi\" \\ back/slash")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {QString(QChar(0)) + QStringLiteral("\u0001\u001F\u007F"), R"("\u0000\u0001\u001f\u007f")"},
        {QStringLiteral("\u00A0\u2013\u2028\uFEFF\uFFFF"), R"("\u00a0\u2013\u2028\ufeff\uffff")"},
        {" ~ !{}[]:, ", R"(" ~ !{}[]:, ")"},
        {QString(QChar(0xD800)) + "x", R"("\ud800x")"},   // a lone surrogate stays one unit
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.written);
        const QString text = encode_workspace(row.name, {{1, 2, 3}}, {1, 2, 3});
        // Checks the name in its place on its own line: after a newline and two spaces, and
        // followed by a comma and newline.
        EXPECT_TRUE(text.contains("\n  \"name\": " + QString::fromLatin1(row.written) + ",\n")) << text.toStdString();
    }
}

TEST(EncodeWorkspace, writesAnEmptyListOnTheMemberLine)
{
    // An empty palette still encodes, with [] on the member line, even though the reader refuses
    // an empty colors list.
    EXPECT_EQ(encode_workspace(QStringLiteral("n"), {}, {0, 0, 0}),
              "{\n  \"format\": \"hueloft-v1\",\n  \"name\": \"n\",\n  \"colors\": [],\n  \"selected\": \"#000000\"\n}");
}

// The two optional members follow "selected", each only when it holds something, so a
// document without them is written exactly as before.
TEST(EncodeWorkspace, writesLibraryAndRecentAfterSelectedOnlyWhenNotEmpty)
{
    struct Row {
        const char *what;
        QString library;
        Palette recent;
        QString tail;  // after the "selected" member's value
    };
    // The library is escaped like the name. The recent colors are written as uppercase six-digit
    // hex, one a line, in the same indented layout as "colors".
    const Row rows[] = {
        {"neither", {}, {}, "\n}"},
        {"library", QStringLiteral("brand-2.json"), {}, ",\n  \"library\": \"brand-2.json\"\n}"},
        {"recent", {}, {{1, 2, 3}, {255, 0, 170}},
         ",\n  \"recent\": [\n    \"#010203\",\n    \"#FF00AA\"\n  ]\n}"},
        {"both", QStringLiteral("caf\u00e9.json"), {{0, 0, 0}},
         ",\n  \"library\": \"caf\\u00e9.json\",\n  \"recent\": [\n    \"#000000\"\n  ]\n}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const QString text = encode_workspace(QStringLiteral("n"), {{9, 9, 9}}, {9, 9, 9}, row.library, row.recent);
        const QString head = QStringLiteral("{\n  \"format\": \"hueloft-v1\",\n  \"name\": \"n\",\n  \"colors\": [\n"
                                            "    \"#090909\"\n  ],\n  \"selected\": \"#090909\"");
        EXPECT_EQ(text, head + row.tail);
        // Each written document must also read back with the same library and recent.
        expect_workspace(text, {QStringLiteral("n"), {{9, 9, 9}}, {9, 9, 9}, row.library, row.recent});
    }
    // Passing empty library and recent explicitly writes the same bytes as leaving them out.
    EXPECT_EQ(encode_workspace(QStringLiteral("My first palette"), DEFAULTS, {139, 232, 216}, {}, {}), DEFAULT_DOCUMENT);
}

TEST(EncodeWorkspace, refusesAnInvalidColor)
{
    // A channel outside 0 to 255 is refused both in the palette (256) and in the selected color
    // (-1).
    EXPECT_EQ(encode_error({{1, 2, 3}, {256, 0, 0}}, {0, 0, 0}), CHANNEL);
    EXPECT_EQ(encode_error({{1, 2, 3}}, {0, -1, 0}), CHANNEL);
    EXPECT_EQ(encode_error({{1, 2, 3}}, {0, 0, 0}), QString());
}

TEST(DecodeWorkspace, readsTheDefaultDocument)
{
    // Name, palette and selected are given; library and recent stay empty.
    expect_workspace(DEFAULT_DOCUMENT, {"My first palette", DEFAULTS, {139, 232, 216}});
    // Any JSON white space between tokens, carriage returns included.
    QString crlf = DEFAULT_DOCUMENT;
    // Every newline becomes CRLF and every two-space run a tab; the name has only single spaces,
    // so it is unchanged.
    expect_workspace(crlf.replace("\n", "\r\n").replace("  ", "\t"), {"My first palette", DEFAULTS, {139, 232, 216}});
}

TEST(DecodeWorkspace, readsMembersAndDefaults)
{
    struct Row { QString text; Workspace expected; };
    // Without "name" the reader uses "My palette", and without "selected" the first color. Each
    // entry goes through the color parser, so hsl(210, 100%, 50%) gives (0, 127, 255) and "0 128
    // 255" gives three channels. Spaces around an entry are trimmed, but a name keeps its padding.
    const Row rows[] = {
        {document(R"("colors": ["#abc", "#123"])"), {"My palette", {{170, 187, 204}, {17, 34, 51}}, {170, 187, 204}}},
        {document(R"j("colors": ["#abc", "rgb(1, 2, 3)", "hsl(210, 100%, 50%)", "0 128 255"])j"),
         {"My palette", {{170, 187, 204}, {1, 2, 3}, {0, 127, 255}, {0, 128, 255}}, {170, 187, 204}}},
        {document(R"("colors": [" rgb(1, 2, 3) "])"), {"My palette", {{1, 2, 3}}, {1, 2, 3}}},
        {document(R"("name": "  padded  ", "colors": ["#abc"])"), {"  padded  ", {{170, 187, 204}}, {170, 187, 204}}},
        {document(R"("colors": ["#abc"], "selected": "#123456")"), {"My palette", {{170, 187, 204}}, {18, 52, 86}}},
        {document(R"("colors": ["#abc", "#abc"], "selected": "0 0 0")"),
         {"My palette", {{170, 187, 204}, {170, 187, 204}}, {0, 0, 0}}},
        // Members in any order, unknown ones ignored whatever they hold.
        {R"({"selected": "#010203", "extra": {"a": [1, -0.5e+3, 1E400, true, false, null, {}], "b": []},
            "colors": ["#040506"], "name": "x", "format": "hueloft-v1"})",
         {"x", {{4, 5, 6}}, {1, 2, 3}}},
        // Escapes are resolved before keys and texts are compared.
        {R"({"\u0066ormat": "hueloft\u002dv1", "colors": ["\u0023abc"], "name": "a\/b\"\\\u00e9"})",
         {QStringLiteral("a/b\"\\\u00e9"), {{170, 187, 204}}, {170, 187, 204}}},
        // When a key occurs twice, its last occurrence counts.
        {R"({"format": "other", "format": "hueloft-v1", "colors": 5, "colors": ["#abc"],
            "name": 5, "name": "n", "selected": null, "selected": "#fff"})",
         {"n", {{170, 187, 204}}, {255, 255, 255}}},
        {"  \r\n\t" + document(R"("colors": ["#abc"])") + "\r\n\t  ", {"My palette", {{170, 187, 204}}, {170, 187, 204}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        expect_workspace(row.text, row.expected);
    }
}

// A library file name or a recent list that is not well formed is left out; the document
// still reads, as older programs read it.
TEST(DecodeWorkspace, readsLibraryAndRecentWhenWellFormedAndIgnoresThemOtherwise)
{
    struct Row {
        const char *members;
        QString library;
        Palette recent;
    };
    // A library name is kept only as a non-empty plain file name. Empty text, a non-string, a path
    // with '/' or '\\', "..", a leading dot, a drive prefix and a line break are each dropped. A
    // recent list is kept only when it is non-empty and every entry is six-digit "#" hex, in any
    // case. One bad entry, even "#abc" or an rgb() form, drops the whole list.
    const Row rows[] = {
        {R"("library": "brand.json", "recent": ["#010203", "#a0B0c0"])", QStringLiteral("brand.json"),
         {{1, 2, 3}, {160, 176, 192}}},
        {R"("library": "untitled palette 2.json")", QStringLiteral("untitled palette 2.json"), {}},
        {R"("library": "")", {}, {}},
        {R"("library": 7)", {}, {}},
        {R"("library": ["brand.json"])", {}, {}},
        {R"("library": "../brand.json")", {}, {}},
        {R"("library": "sub/brand.json")", {}, {}},
        {R"("library": "sub\\brand.json")", {}, {}},
        {R"("library": "C:brand.json")", {}, {}},
        {R"("library": ".hidden.json")", {}, {}},
        {R"("library": "..")", {}, {}},
        {R"("library": "line\nbreak.json")", {}, {}},
        {R"("recent": [])", {}, {}},
        {R"("recent": "#010203")", {}, {}},
        {R"j("recent": ["#010203", "rgb(1, 2, 3)"])j", {}, {}},
        {R"("recent": ["#abc"])", {}, {}},
        {R"("recent": ["#0102034"])", {}, {}},
        {R"("recent": ["#01020g"])", {}, {}},
        {R"("recent": ["#010203", 5])", {}, {}},
        {R"("recent": null, "library": null)", {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.members);
        // The members follow a valid "colors", so a bad library or recent must still leave the
        // document readable.
        expect_workspace(document(R"("colors": ["#abc"], )" + QString::fromUtf8(row.members)),
                         {"My palette", {{170, 187, 204}}, {170, 187, 204}, row.library, row.recent});
    }
}

TEST(DecodeWorkspace, countsNameLengthInCodePointsBeforeTrimming)
{
    // One code point that takes two UTF-16 units.
    const QString astral = QString::fromUcs4(U"\U0001F3A8");
    // Length counts code points, spaces included: 80 astral characters, 160 units, pass. So do 78
    // letters padded with a space on each side.
    const QString accepted[] = {QString(80, u'n'), repeated(astral, 80), " " + QString(78, u'n') + " ", "n"};
    for (const QString &name : accepted) {
        SCOPED_TRACE(name.toStdString());
        expect_workspace(document("\"name\": \"" + name + "\", \"colors\": [\"#abc\"]"), {name, {{170, 187, 204}}, {170, 187, 204}});
    }
    // 81 code points fail even when the last is a space. So does a name that trims to nothing,
    // including ideographic and no-break spaces, and the JSON escapes \t\n, which decode to white
    // space.
    const QString refused[] = {QString(81, u'n'), QString(80, u'n') + " ", repeated(astral, 81), "", "   ",
                               QStringLiteral("\u3000\u00A0"), R"(\t\n)"};
    for (const QString &name : refused) {
        SCOPED_TRACE(name.toStdString());
        expect_error(document("\"name\": \"" + name + "\", \"colors\": [\"#abc\"]"), NAME);
    }
}

// The checks run in this order: the format, then the colors list as a whole, each entry in order,
// the name, then the selected color. So "rgb(300,0,0)" with "name": 5 reports CHANNEL, and a list
// with 129 bad entries reports COLORS. With "format" given twice, the last one, "hueloft-v2",
// decides.
TEST(DecodeWorkspace, refusesWithTheMessageOfTheFirstFailingTest)
{
    struct Row { QString text; QString message; };
    const Row rows[] = {
        // Not an object, or not this program's format.
        {R"(["hueloft-v1"])", NOT_HUELOFT},
        {R"({})", NOT_HUELOFT},
        {R"({"colors": ["#abc"]})", NOT_HUELOFT},
        {R"({"format": "HUELOFT-V1", "colors": ["#abc"]})", NOT_HUELOFT},
        {R"({"format": " hueloft-v1", "colors": ["#abc"]})", NOT_HUELOFT},
        {R"({"format": ["hueloft-v1"], "colors": ["#abc"]})", NOT_HUELOFT},
        {R"({"format": null, "colors": ["#abc"]})", NOT_HUELOFT},
        {R"({"format": "hueloft-v1", "format": "hueloft-v2", "colors": ["#abc"]})", NOT_HUELOFT},
        {R"({"Format": "hueloft-v1", "colors": ["#abc"]})", NOT_HUELOFT},
        {R"("hueloft-v1")", NOT_HUELOFT},
        {R"("s")", NOT_HUELOFT},
        {"5", NOT_HUELOFT},
        {"-0.5e3", NOT_HUELOFT},
        {"null", NOT_HUELOFT},
        {"true", NOT_HUELOFT},
        {" [] ", NOT_HUELOFT},
        // The colors list, tested whole before any entry is read.
        {document(R"("name": "n")"), COLORS},
        {document(R"("colors": [])"), COLORS},
        {document(R"("colors": "#abc")"), COLORS},
        {document(R"("colors": null)"), COLORS},
        {document(R"("colors": {"0": "#abc"})"), COLORS},
        {document(R"("colors": ["#abc", 5])"), COLORS},
        {document(R"("colors": ["#zz", null])"), COLORS},
        {document(R"("colors": [["#abc"]])"), COLORS},
        {document("\"colors\": " + color_list(129)), COLORS},
        {document("\"colors\": " + color_list(129, "\"#zz\"")), COLORS},
        // Then the entries, in order.
        {document(R"("colors": ["#abc", "#zz"])"), CATCH_ALL},
        {document(R"j("colors": ["rgb(300,0,0)", "#zz"])j"), CHANNEL},
        {document(R"j("colors": ["rgb(300,0,0)"], "name": 5)j"), CHANNEL},
        {document(R"("colors": [""])"), CATCH_ALL},
        // Then the name.
        {document(R"("colors": ["#abc"], "name": null, "selected": null)"), NAME},
        {document(R"("colors": ["#abc"], "name": 5)"), NAME},
        {document(R"("colors": ["#abc"], "name": ["n"])"), NAME},
        {document(R"("colors": ["#abc"], "name": "   ", "selected": "#zz")"), NAME},
        // Then the selected color.
        {document(R"("colors": ["#abc"], "selected": null)"), SELECTED},
        {document(R"("colors": ["#abc"], "selected": 5)"), SELECTED},
        {document(R"("colors": ["#abc"], "selected": ["#abc"])"), SELECTED},
        {document(R"("colors": ["#abc"], "selected": "#zzz")"), CATCH_ALL},
        {document(R"j("colors": ["#abc"], "selected": "hsl(0, 101%, 50%)")j"), "HSL saturation and lightness must be between 0% and 100%."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        expect_error(row.text, row.message);
    }
    // Exactly 128 entries is the largest list accepted.
    expect_workspace(document("\"colors\": " + color_list(128)), {"My palette", Palette(128, {170, 187, 204}), {170, 187, 204}});
}

TEST(DecodeWorkspace, refusesTextThatIsNotJson)
{
    const QString valid = document(R"("colors": ["#abc"])");
    // All of these must be refused with NOT_JSON. They cover a byte-order mark anywhere, extra
    // text after the value, trailing or missing commas, unquoted or single-quoted keys, comments,
    // numbers JSON does not allow, raw control characters and bad escapes inside strings, white
    // space JSON does not define, and nesting deeper than the reader follows. 100 levels of
    // nesting in an ignored member still read.
    const QString rows[] = {
        "",
        "   \r\n",
        "not json",
        QChar(0xFEFF) + valid,
        valid + QChar(0xFEFF),
        "{" + QString(QChar(0xFEFF)) + valid.mid(1),
        valid + "x",
        valid + valid,
        valid + ", {}",
        valid + "]",
        "]" + valid,
        "[" + valid,
        "1, 2",
        ", 1",
        "1,",
        "[1,]",
        "[,1]",
        "[1 2]",
        "{\"a\": 1,}",
        "{\"a\" 1}",
        "{a: 1}",
        "{'a': 1}",
        "{\"a\": 1 /* comment */}",
        "{\"a\": 1} // comment",
        // Numbers that are not JSON numbers, in a member that is otherwise ignored.
        document(R"("colors": ["#abc"], "x": NaN)"),
        document(R"("colors": ["#abc"], "x": Infinity)"),
        document(R"("colors": ["#abc"], "x": -Infinity)"),
        document(R"("colors": ["#abc"], "x": 01)"),
        document(R"("colors": ["#abc"], "x": 1.)"),
        document(R"("colors": ["#abc"], "x": .5)"),
        document(R"("colors": ["#abc"], "x": +1)"),
        document(R"("colors": ["#abc"], "x": -)"),
        document(R"("colors": ["#abc"], "x": 1e)"),
        document(R"("colors": ["#abc"], "x": 0x10)"),
        document(R"("colors": ["#abc"], "x": True)"),
        document(R"("colors": ["#abc"], "x": nul)"),
        // Texts that are not JSON texts.
        document("\"colors\": [\"#abc\"], \"name\": \"a\tb\""),
        document("\"colors\": [\"#abc\"], \"name\": \"a\nb\""),
        document(QString("\"colors\": [\"#abc\"], \"name\": \"a") + QChar(0) + "b\""),
        document(R"("colors": ["#abc"], "name": "a\xb")"),
        document(R"("colors": ["#abc"], "name": "a\'b")"),
        document(R"("colors": ["#abc"], "name": "\u12")"),
        document(R"("colors": ["#abc"], "name": "\u12g4")"),
        document(R"("colors": ["#abc"], "name": "unterminated)"),
        document(R"("colors": ["#abc"], "name": "ends in a backslash\)"),
        // White space that JSON does not know between tokens.
        document(QStringLiteral("\"colors\":\u00A0[\"#abc\"]")),
        document(QStringLiteral("\"colors\":\u000B[\"#abc\"]")),
        document(QStringLiteral("\"colors\":\u2028[\"#abc\"]")),
        // Nested more deeply than the reader follows.
        QString(100'000, u'['),
        QString(50'000, u'[') + QString(50'000, u']'),
        document("\"colors\": [\"#abc\"], \"x\": " + repeated("{\"a\": ", 10'000) + "1" + QString(10'000, u'}')),
        repeated("{\"a\":", 20'000),
    };
    for (const QString &text : rows) {
        // Only the first 200 characters are traced, since some inputs are 100,000 long.
        SCOPED_TRACE(text.left(200).toStdString());
        expect_error(text, NOT_JSON);
    }
    // Moderate nesting in an ignored member is fine.
    expect_workspace(document("\"colors\": [\"#abc\"], \"x\": " + QString(100, u'[') + QString(100, u']')),
                     {"My palette", {{170, 187, 204}}, {170, 187, 204}});
}

TEST(DecodeWorkspace, acceptsAtMost100000CodePoints)
{
    const QString valid = document(R"("colors": ["#abc"])");
    const Workspace expected{"My palette", {{170, 187, 204}}, {170, 187, 204}};
    // Padding with spaces brings the text to exactly 100,000 code points, which is still accepted;
    // one more is refused.
    expect_workspace(valid + QString(100'000 - valid.size(), u' '), expected);
    expect_error(valid + QString(100'001 - valid.size(), u' '), TOO_LARGE);

    // Characters beyond U+FFFF count once, though they take two UTF-16 units.
    const QString astral = QString::fromUcs4(U"\U0001F3A8");
    const QString prefix = R"({"format": "hueloft-v1", "colors": ["#abc"], "x": ")";
    // Two code points are kept back for the closing quote and brace, so room astral characters
    // fill exactly 100,000 code points while taking nearly twice that many UTF-16 units.
    const int room = 100'000 - int(prefix.size()) - 2;
    expect_workspace(prefix + repeated(astral, room) + "\"}", expected);
    expect_error(prefix + repeated(astral, room + 1) + "\"}", TOO_LARGE);

    // The size is tested before the text is read at all.
    expect_error(QString(100'001, u'['), TOO_LARGE);
    expect_error(QString(1'000'000, u'x'), TOO_LARGE);
}

TEST(Workspace, decodingTheEncodedDocumentGivesItBack)
{
    // A fixed seed, so every run encodes the same names, palettes and selections.
    std::mt19937 random(7);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto color = [&] { return Rgb{pick(0, 255), pick(0, 255), pick(0, 255)}; };

    // Characters a name may hold: controls, quotes, white space, beyond U+FFFF.
    const std::u32string pool = U"aZ09 ~\"\\/\t\n\r\b\f\u0000\u001f\u007f\u00e9\u00a0\u2013\u2028\u3000\uFEFF\uFFFF"
                                U"\U0001F3A8\U00010000\U0010FFFF"s;
    // The fixed names cover padding, the 80-code-point limit in plain and astral characters, and
    // one letter followed by 79 spaces.
    std::vector<QString> names = {"My first palette", "  padded  ", QString(80, u'x'),
                                  repeated(QString::fromUcs4(U"\U0001F3A8"), 80), "x" + QString(79, u' ')};
    for (int i = 0; i < 60; ++i) {
        const int length = pick(1, 80);
        std::u32string name(size_t(length), U'x');
        for (char32_t &c : name)
            c = pool[size_t(pick(0, int(pool.size()) - 1))];
        // One 'n' keeps the name from trimming to nothing, which the reader would refuse.
        name[size_t(pick(0, length - 1))] = U'n';   // never blank
        names.push_back(QString::fromUcs4(name.data(), qsizetype(name.size())));
    }

    for (size_t i = 0; i < names.size(); ++i) {
        // Palettes of 1 and 128 colors come first, covering both ends of the allowed range; the
        // rest are random sizes in between.
        const size_t size = i == 0 ? 1 : i == 1 ? 128 : size_t(pick(1, 128));
        Palette palette(size);
        for (Rgb &c : palette)
            c = color();
        const Rgb selected = color();
        const QString text = encode_workspace(names[i], palette, selected);
        SCOPED_TRACE(text.toStdString());

        // Every character the writer emits must be ASCII, whatever the name holds.
        for (QChar ch : text)
            ASSERT_LT(ch.unicode(), 0x80);
        EXPECT_TRUE(text.endsWith(u'}'));
        // Decoding must return the name unchanged, padding and escapes included, along with every
        // color and the selection.
        expect_workspace(text, {names[i], palette, selected});
    }
}

}  // namespace
