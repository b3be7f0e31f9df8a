// The whole-number reader of the channel inputs.
#include "colors/colors.h"

#include <gtest/gtest.h>

#include <climits>

using namespace colors;

namespace {

// Tests read_integer, which turns channel-input text into a long long or throws a ValueError whose
// sentence quotes the text. Accepted input may carry white space of any script around it, a sign,
// leading zeros, single underscores between digits, and decimal digits of any script. Values
// beyond the long long range saturate instead of failing. Refusal sentences quote at most 24
// characters, replace invisible and control characters with U+FFFD so the sentence stays
// printable, and cut by code points so that surrogate pairs stay whole.
TEST(ReadInteger, acceptsWellFormedNumbers)
{
    struct Row { QString text; long long value; };
    // Negative overflow stops at -LLONG_MAX, one above LLONG_MIN, so saturation is symmetric. The
    // 5000 nines and the 100,000 leading zeros show that no fixed digit count is assumed.
    const Row rows[] = {
        {"0", 0},
        {"255", 255},
        {" 12", 12},
        {"+5", 5},
        {"007", 7},
        {"-1", -1},
        {"-0", 0},
        {"300", 300},
        {"1_000", 1000},
        {"1_2_3", 123},
        {"\t\n 42 \u3000\u00A0", 42},
        {"\uFF11\uFF12", 12},                        // full-width digits
        {"\u0661\u0662\u0663", 123},                 // Arabic-Indic digits
        {QString::fromUcs4(U"\U0001D7D7\U0001D7CE"), 90},   // mathematical bold digits
        {"12345678901234567890", LLONG_MAX},         // saturates
        {"-12345678901234567890", -LLONG_MAX},
        {"9223372036854775807", LLONG_MAX},
        {"9223372036854775806", LLONG_MAX - 1},
        {"-9223372036854775807", -LLONG_MAX},
        {QString(5000, u'9'), LLONG_MAX},
        {QString(100000, u'0') + "8", 8},
    };
    for (const Row &row : rows) {
        // Only the first 40 characters go into the trace, which keeps the 100,000-character rows
        // readable.
        SCOPED_TRACE(row.text.left(40).toStdString());
        EXPECT_EQ(read_integer(row.text), row.value);
    }
}

TEST(ReadInteger, refusesEverythingElseQuotingTheText)
{
    struct Row { QString text; QString message; };
    // The quote shows the trimmed text, so " 12.5 " appears without its spaces. Text longer than
    // the limit is quoted as its first 24 characters plus an ellipsis. Text made only of white
    // space gets its own sentence rather than an empty pair of quotes.
    const Row rows[] = {
        {"abc", "“abc” is not a whole number."},
        {" 12.5 ", "“12.5” is not a whole number."},
        {"1e3", "“1e3” is not a whole number."},
        {"0x10", "“0x10” is not a whole number."},
        {"- 5", "“- 5” is not a whole number."},
        {"+-5", "“+-5” is not a whole number."},
        {"_1", "“_1” is not a whole number."},
        {"1_", "“1_” is not a whole number."},
        {"1__0", "“1__0” is not a whole number."},
        {"1 000", "“1 000” is not a whole number."},
        {"-", "“-” is not a whole number."},
        {"Ⅻ", "“Ⅻ” is not a whole number."},   // a letter-like number, not a decimal digit
        {"", "An empty text is not a whole number."},
        {" \t ", "An empty text is not a whole number."},
        {QString(30, u'x'), "“" + QString(24, u'x') + "…” is not a whole number."},
        {QString(100000, u'1') + "x", "“" + QString(24, u'1') + "…” is not a whole number."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.left(40).toStdString());
        try {
            // Reaching the next line means the text was accepted, and no row here may be accepted.
            read_integer(row.text);
            ADD_FAILURE() << "accepted";
        } catch (const ValueError &e) {
            EXPECT_EQ(e.message(), row.message);
        }
    }
}

TEST(ReadInteger, quotesInvisibleCharactersAsReplacementCharacters)
{
    // A NUL inside the quote used to end the sentence right after the opening quote mark.
    const QChar nul(u'\0');
    struct Row { QString text; QString message; };
    // Each invisible character becomes exactly one U+FFFD, so U+0086 followed by three NULs gives
    // four replacement characters.
    const Row rows[] = {
        {QString(u'\u0086') + nul + nul + nul, "“\uFFFD\uFFFD\uFFFD\uFFFD” is not a whole number."},
        {"1" + QString(nul) + "2", "“1\uFFFD2” is not a whole number."},
        {"1\t2", "“1\uFFFD2” is not a whole number."},
        {"1\u20282", "“1\uFFFD2” is not a whole number."},          // line separator
        {"\u202E12", "“\uFFFD12” is not a whole number."},          // right-to-left override
        {QString(QChar(0xD800)) + "1", "“\uFFFD1” is not a whole number."},   // unpaired surrogate
        {"x\u00E9\u0661", "“x\u00E9\u0661” is not a whole number."},  // visible ones stay
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.message.toStdString());
        try {
            read_integer(row.text);
            ADD_FAILURE() << "accepted";
        } catch (const ValueError &e) {
            EXPECT_EQ(e.message(), row.message);
        }
    }
}

TEST(ReadInteger, shortensByCharactersNotUnits)
{
    // 30 characters outside the Basic Multilingual Plane: the cut keeps whole pairs.
    QString text;
    for (int k = 0; k < 30; ++k)
        text += QString::fromUcs4(U"\U0001F600");
    try {
        read_integer(text);
        FAIL() << "accepted";
    } catch (const ValueError &e) {
        // The expected length counts the opening quote, 24 kept emoji, the ellipsis, the closing
        // quote and the fixed tail, all in code points; a count in UTF-16 units would be 24
        // higher.
        EXPECT_EQ(length_in_code_points(e.message()), 1 + 24 + 1 + 1 + qsizetype(QString(" is not a whole number.").size()));
        // The last kept emoji is followed directly by the ellipsis, which shows the cut did not
        // leave half a surrogate pair.
        EXPECT_TRUE(e.message().contains(QString::fromUcs4(U"\U0001F600…”")));
    }
}

}  // namespace
