/*
 * Implements the character classes of colors/unicode.h and turns UTF-16 text into code points,
 * trimmed views and code-point counts for the color grammars. Functions are independent, but all
 * agree on one rule: a high surrogate followed by a low one is one code point, and any other
 * surrogate counts on its own.
 */
#include "colors/unicode.h"

#include "colors/colors.h"

#include <QChar>

namespace colors::unicode {

bool is_line_break(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || (c >= 0x1C && c <= 0x1E) || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

int decimal_value(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    // Values above U+10FFFF are refused before the call to QChar; a non-ASCII Nd digit such as
    // U+0663 gives 3.
    if (c < 0x80 || c > 0x10FFFF || QChar::category(c) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(c);
}

int hex_value(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a') + 10;
    if (c >= 'A' && c <= 'F')
        return int(c - 'A') + 10;
    return -1;
}

bool is_word(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    // The same bound keeps out-of-range values away from QChar.
    return c <= 0x10FFFF && QChar::isLetterOrNumber(c);
}

std::u32string code_points(QStringView text)
{
    std::u32string out;
    // A UTF-16 text never has more code points than units, so this reservation always suffices.
    out.reserve(size_t(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // A valid pair such as D83C DFA8 becomes U+1F3A8; a lone surrogate falls to the else
        // branch unchanged.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.push_back(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

std::u32string_view trim(std::u32string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && is_white_space(text[begin]))
        ++begin;
    // Stopping at begin makes an all-white-space text yield an empty view.
    while (end > begin && is_white_space(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

QStringView trim(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && is_white_space(text[begin].unicode()))
        ++begin;
    while (end > begin && is_white_space(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace colors::unicode

namespace colors {

QString trimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    // Every white-space character of the set lies in the Basic Multilingual Plane.
    while (begin < end && unicode::is_white_space(text[begin].unicode()))
        ++begin;
    while (end > begin && unicode::is_white_space(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin).toString();
}

qsizetype length_in_code_points(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A pair counts once, so "a" followed by U+1F3A8 gives 2 from three units.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

}  // namespace colors
