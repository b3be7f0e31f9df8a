// The library's rules that need no disk: file names, new names, order and filters.
#include "model/library_rules.h"

#include <gtest/gtest.h>

using namespace model;

namespace {

TEST(LibraryRules, fileStemsFromPaletteNames)
{
    // Each case pairs a palette name with the file stem library_stem must give for it.
    struct Case {
        QString name, stem;
    };
    // The cases expect runs of spaces and punctuation to become one dash, accented letters kept,
    // an empty or all-punctuation name to become palette, CON and lpt1 to gain -palette whatever
    // their case while com10 stays, and 70 characters cut to 60.
    const Case cases[] = {
        {QStringLiteral("Brand"), QStringLiteral("Brand")},
        {QStringLiteral("Brand colors 2027"), QStringLiteral("Brand-colors-2027")},
        {QStringLiteral("a / b :: c"), QStringLiteral("a-b-c")},
        {QStringLiteral("snake_case-kept"), QStringLiteral("snake_case-kept")},
        {QStringLiteral(".hidden"), QStringLiteral("-hidden")},
        {QStringLiteral("Café Ärger"), QStringLiteral("Café-Ärger")},
        {QStringLiteral("???"), QStringLiteral("palette")},
        {QString(), QStringLiteral("palette")},
        {QStringLiteral("CON"), QStringLiteral("CON-palette")},
        {QStringLiteral("lpt1"), QStringLiteral("lpt1-palette")},
        {QStringLiteral("com10"), QStringLiteral("com10")},
        {QString(70, u'x'), QString(60, u'x')},
        {QStringLiteral("🎨 Art"), QStringLiteral("-Art")},
        {QStringLiteral("Big (2 of 3)"), QStringLiteral("Big-2-of-3")},
    };
    // The name is streamed into the failure message so a failing case shows its input.
    for (const Case &c : cases)
        EXPECT_EQ(library_stem(c.name), c.stem) << c.name.toStdString();
}

TEST(LibraryRules, takenNamesGetANumber_comparedWithoutCase)
{
    EXPECT_EQ(unused_file_name(QStringLiteral("Brand"), {}), QStringLiteral("Brand.json"));
    // brand.JSON blocks Brand.json although the case differs, and Brand-2.json blocks the number
    // 2, so the first free name is Brand-3.json.
    EXPECT_EQ(unused_file_name(QStringLiteral("Brand"), {QStringLiteral("brand.JSON"), QStringLiteral("Brand-2.json")}),
              QStringLiteral("Brand-3.json"));
}

TEST(LibraryRules, newAndCopiedNames)
{
    EXPECT_EQ(untitled_name({}), QStringLiteral("Untitled palette"));
    // With the bare name and number 3 taken, the lowest free number, 2, is given rather than one
    // past the highest.
    EXPECT_EQ(untitled_name({QStringLiteral("Untitled palette"), QStringLiteral("Untitled palette 3")}),
              QStringLiteral("Untitled palette 2"));
    EXPECT_EQ(copy_name(QStringLiteral(" Brand ")), QStringLiteral("Brand copy"));
    // 80 characters in, 80 out: 75 n and the added space and copy, so the name is cut to make
    // room; for Brand the spaces around it are trimmed first.
    const QString copy = copy_name(QString(80, u'n'));
    EXPECT_EQ(copy.size(), 80);
    EXPECT_TRUE(copy.endsWith(QStringLiteral("n copy")));
}

LibraryEntry entry(const QString &name, const QString &file, colors::Palette palette = {{0, 0, 0}})
{
    // Selected is the first color and each color's Oklab value follows in order; the default
    // palette of one black color keeps front() valid.
    LibraryEntry e{file, name, palette, palette.front(), {}, {}};
    for (const colors::Rgb &c : palette)
        e.oklab.push_back(colors::rgb_to_oklab(c));
    return e;
}

TEST(LibraryRules, sortsByNameWithoutCaseAndNumbersInOrder)
{
    std::vector<LibraryEntry> entries = {entry(QStringLiteral("brand 10"), QStringLiteral("a.json")),
                                         entry(QStringLiteral("Brand 2"), QStringLiteral("b.json")),
                                         entry(QStringLiteral("alpha"), QStringLiteral("d.json")),
                                         entry(QStringLiteral("Alpha"), QStringLiteral("c.json"))};
    sort_entries(entries);
    QStringList files;
    for (const LibraryEntry &e : entries)
        files << e.file;
    // Brand 2 before brand 10 means numbers compare by value; Alpha and alpha differ only by case,
    // yet c.json must come first although listed after d.json.
    EXPECT_EQ(files, (QStringList{QStringLiteral("c.json"), QStringLiteral("d.json"), QStringLiteral("b.json"),
                                  QStringLiteral("a.json")}));
}

TEST(LibraryRules, filtersByNameAndByANearColor)
{
    const std::vector<LibraryEntry> entries = {
        entry(QStringLiteral("Brand"), QStringLiteral("a.json"), {{0, 90, 200}, {255, 255, 255}}),
        entry(QStringLiteral("Chart"), QStringLiteral("b.json"), {{200, 40, 40}}),
        entry(QStringLiteral("Brand dark"), QStringLiteral("c.json"), {{20, 20, 20}}),
    };
    // Results are indexes into entries in their given order; empty text and no color keep every
    // entry.
    EXPECT_EQ(filter_entries(entries, {}, std::nullopt), (std::vector<int>{0, 1, 2}));
    // The text is trimmed and compared without case, so Brand and Brand dark both match.
    EXPECT_EQ(filter_entries(entries, QStringLiteral(" bRAND "), std::nullopt), (std::vector<int>{0, 2}));
    // The query is one step from Brand's first color in each channel and counts as near; pure
    // green, below, is near no entry.
    EXPECT_EQ(filter_entries(entries, {}, colors::Rgb{1, 91, 201}), (std::vector<int>{0}));
    // With both text and color given an entry must pass both, and Brand, the only near entry, has
    // no dark in its name.
    EXPECT_EQ(filter_entries(entries, QStringLiteral("dark"), colors::Rgb{1, 91, 201}), (std::vector<int>{}));
    EXPECT_EQ(filter_entries(entries, {}, colors::Rgb{0, 200, 0}), (std::vector<int>{}));
}

}  // namespace
