// Color names and hue families: exact and nearest names, the lists, the survey filter.
#include "colors/color_names.h"
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace colors;

namespace {

// Checks color_name and hue_family against the generated tables in names::LISTS. It covers the
// three lists and their sizes, exact names taken from the first list that holds a color, and
// nearest-name search in OKLab. A brute-force reference, scan, measures every table entry against
// the query and keeps the first strictly smallest distance; 3000 seeded random colors must agree
// with color_name on name, list, distance and exactness. Further tests check that no survey name
// contains a word from names::OFFENSIVE_SURVEY_WORDS, and compare hue_family word for word on a
// table of colors.
std::string hex(const Rgb &c) { return rgb_hex(c).toStdString(); }

// Entries are packed as 0xRRGGBB; for 0x7B5804 this gives red 0x7B, green 0x58 and blue 0x04.
Rgb unpack(std::uint32_t v) { return {int(v >> 16), int((v >> 8) & 255), int(v & 255)}; }

// Throws std::logic_error when no id matches, so a renamed list fails loudly instead of reading
// the wrong table.
const names::NameList &list(QStringView id)
{
    for (const names::NameList &l : names::LISTS)
        if (QStringView(l.id) == id)
            return l;
    throw std::logic_error("no such list");
}

TEST(ColorName, theListsAndTheirSizes)
{
    // ASSERT stops the test here on a wrong count, because the next lines index LISTS[0] to
    // LISTS[2].
    ASSERT_EQ(names::LISTS.size(), 3u);
    EXPECT_EQ(QStringView(names::LISTS[0].id), u"CSS");
    EXPECT_EQ(QStringView(names::LISTS[1].id), u"xkcd");
    EXPECT_EQ(QStringView(names::LISTS[2].id), u"color-name-list");
    EXPECT_EQ(list(u"CSS").size, 148u);
    // The survey's 949 names less the 28 that the filter leaves out.
    EXPECT_EQ(list(u"xkcd").size, 921u);
    EXPECT_EQ(list(u"color-name-list").size, 4909u);
}

TEST(ColorName, exactNamesComeFromTheFirstListThatHasTheColor)
{
    struct Row { Rgb color; const char16_t *name, *list; };
    // A row expecting a later list passes only if no earlier list holds that exact color.
    const Row rows[] = {
        {{255, 0, 0}, u"red", u"CSS"},
        {{127, 255, 212}, u"aquamarine", u"CSS"},
        {{102, 51, 153}, u"rebeccapurple", u"CSS"},
        // Two keywords for one color: the first in the list's order.
        {{0, 255, 255}, u"aqua", u"CSS"},
        {{169, 169, 169}, u"darkgray", u"CSS"},
        // Survey names: first letter capitalised.
        {{140, 255, 219}, u"Light aqua", u"xkcd"},
        {{4, 216, 178}, u"Aquamarine", u"xkcd"},
        {{109, 237, 253}, u"Robin's egg", u"xkcd"},
        // The curated list, in its own spelling (non-ASCII kept).
        {{201, 63, 56}, u"100 Mph", u"color-name-list"},
        {{242, 133, 13}, u"\u00C0 l\u2019Orange", u"color-name-list"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(hex(row.color));
        const ColorName n = color_name(row.color);
        EXPECT_EQ(n.name, QString::fromUtf16(row.name));
        EXPECT_EQ(n.list, QString::fromUtf16(row.list));
        EXPECT_TRUE(n.exact);
        // An exact match must report a distance of exactly 0.0, not merely a tiny one.
        EXPECT_EQ(n.distance, 0.0);
    }
}

TEST(ColorName, everyListedColorIsNamedExactly)
{
    for (const names::NameList &l : names::LISTS) {
        // Every entry must come back exact, even when an earlier list names the same color,
        // because exactness depends only on the color.
        for (size_t k = 0; k < l.size; ++k) {
            const Rgb c = unpack(l.colors[k].rgb);
            const ColorName n = color_name(c);
            ASSERT_TRUE(n.exact) << hex(c);
            ASSERT_EQ(n.distance, 0.0) << hex(c);
        }
    }
}

// The nearest name by a scan of every list: the smallest distance, ties to the earlier entry.
struct Scanned {
    const names::NameList *list;
    const names::NamedColor *named;
    Oklab lab;
};

const std::vector<Scanned> &everything()
{
    // The table is built once on first use and kept for the rest of the run, so all 3000 scans
    // share one OKLab conversion of every entry.
    static const std::vector<Scanned> all = [] {
        std::vector<Scanned> out;
        for (const names::NameList &l : names::LISTS)
            for (size_t k = 0; k < l.size; ++k)
                out.push_back({&l, &l.colors[k], rgb_to_oklab(unpack(l.colors[k].rgb))});
        return out;
    }();
    return all;
}

ColorName scan(const Rgb &color)
{
    const Oklab q = rgb_to_oklab(color);
    const Scanned *best = nullptr;
    double best_d2 = std::numeric_limits<double>::infinity();
    for (const Scanned &s : everything()) {
        const Oklab &p = s.lab;
        const double d2 = (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
        // Strict < is what sends ties to the earlier entry; with <= the later entry would win.
        if (d2 < best_d2) {
            best_d2 = d2;
            best = &s;
        }
    }
    // Distance is the square root of the best squared distance, and exactness comes from comparing
    // the packed color, so both can be matched against color_name field by field.
    return {QString::fromUtf8(best->named->name), QString::fromUtf16(best->list->id), std::sqrt(best_d2),
            unpack(best->named->rgb) == color};
}

TEST(ColorName, isTheNearestNameInOklab)
{
    // A fixed seed gives the same 3000 colors on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> channel(0, 255);
    for (int k = 0; k < 3000; ++k) {
        const Rgb c{channel(random), channel(random), channel(random)};
        const ColorName got = color_name(c), want = scan(c);
        ASSERT_EQ(got.name, want.name) << hex(c);
        ASSERT_EQ(got.list, want.list) << hex(c);
        // Distances are compared for exact equality, not within a tolerance.
        ASSERT_EQ(got.distance, want.distance) << hex(c);
        ASSERT_EQ(got.exact, want.exact) << hex(c);
    }
    // A color named by no list: the nearest, not exact.
    const ColorName near = color_name({139, 232, 216});
    EXPECT_FALSE(near.exact);
    EXPECT_GT(near.distance, 0.0);
    EXPECT_LT(near.distance, 0.03);
}

TEST(ColorName, leavesOutTheOffensiveSurveyNames)
{
    // The filter of scripts/make-color-names.py, as the generated table records it.
    QStringList words;
    for (const char *w : names::OFFENSIVE_SURVEY_WORDS)
        words << QString::fromLatin1(w);
    for (const char *expected : {"shit", "piss", "puke", "vomit", "poop", "barf"})
        EXPECT_TRUE(words.contains(QLatin1String(expected))) << expected;
    // Splitting on spaces and slashes catches a listed word even when it is one half of a
    // slash-joined name.
    const QRegularExpression separators(QStringLiteral("[ /]+"));
    for (const names::NameList &l : names::LISTS) {
        if (QStringView(l.id) != u"xkcd")
            continue;
        for (size_t k = 0; k < l.size; ++k) {
            const QString name = QString::fromUtf8(l.colors[k].name);
            // Lowercasing first makes the check independent of the capital first letter that
            // survey names carry.
            for (const QString &word : name.toLower().split(separators))
                EXPECT_FALSE(words.contains(word)) << name.toStdString();
        }
    }
    // The survey's own colors for some of them get another name.
    for (const Rgb &c : {Rgb{0x7b, 0x58, 0x04}, Rgb{0x8f, 0x73, 0x03}, Rgb{0xa2, 0xa4, 0x15}, Rgb{0xa5, 0xa5, 0x02}}) {
        const QString name = color_name(c).name.toLower();
        for (const QString &word : name.split(separators))
            EXPECT_FALSE(words.contains(word)) << name.toStdString();
    }
}

TEST(HueFamily, plainWordsForKnownColors)
{
    struct Row { Rgb color; const char16_t *family; };
    // Families depend on lightness as well as hue: 0,160,0 is green while 0,128,0 and 0,100,0 are
    // dark green. Olive, teal and brown have names of their own rather than a darker or lighter
    // form of a hue word.
    const Row rows[] = {
        {{0, 0, 0}, u"black"}, {{16, 21, 31}, u"black"}, {{64, 64, 64}, u"dark gray"},
        {{128, 128, 128}, u"gray"}, {{105, 105, 105}, u"gray"}, {{211, 211, 211}, u"light gray"},
        {{255, 255, 255}, u"white"}, {{255, 255, 240}, u"white"},
        {{255, 0, 0}, u"red"}, {{220, 20, 60}, u"red"}, {{139, 0, 0}, u"dark red"},
        {{255, 160, 150}, u"pink"}, {{255, 192, 203}, u"light pink"}, {{255, 20, 147}, u"pink"},
        {{255, 128, 0}, u"orange"}, {{255, 165, 0}, u"orange"}, {{139, 69, 19}, u"brown"},
        {{255, 255, 0}, u"yellow"}, {{255, 215, 0}, u"yellow"}, {{128, 128, 0}, u"olive"},
        {{255, 253, 208}, u"light yellow"},
        {{0, 255, 0}, u"green"}, {{0, 160, 0}, u"green"}, {{0, 128, 0}, u"dark green"},
        {{0, 100, 0}, u"dark green"},
        {{144, 238, 144}, u"light green"},
        {{0, 255, 255}, u"cyan"}, {{64, 224, 208}, u"cyan"}, {{0, 128, 128}, u"teal"},
        {{0, 0, 255}, u"blue"}, {{0, 128, 255}, u"blue"}, {{0, 0, 128}, u"dark blue"},
        {{135, 206, 235}, u"light blue"},
        {{128, 0, 255}, u"purple"}, {{75, 0, 130}, u"dark purple"}, {{128, 0, 128}, u"purple"},
        {{255, 0, 255}, u"magenta"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(hue_family(row.color), QString::fromUtf16(row.family)) << hex(row.color);
}

}  // namespace
