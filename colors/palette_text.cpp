// palette_text, parse_palette: a whole palette as text and back.
#include "colors/colors.h"
#include "colors/limits.h"
#include "colors/unicode.h"

namespace colors {

namespace {

constexpr qsizetype MAX_TEXT_LENGTH = 100'000;   // code points
constexpr size_t MAX_COLORS = limits::MAX_SWATCHES;

const QString TOO_LARGE_MESSAGE = QStringLiteral("The pasted palette is too large.");
const QString TOO_MANY_MESSAGE = QStringLiteral("Use a maximum of 128 colors per palette.");
const QString NO_COLORS_MESSAGE = QStringLiteral("The clipboard has no color values.");

using Tokens = std::vector<QStringView>;   // views into the text being read

QString join_lines(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

QString css_text(const Palette &palette)
{
    QStringList lines{QStringLiteral(":root {")};
    for (size_t i = 0; i < palette.size(); ++i) {
        const QString position = QString::number(i + 1).rightJustified(2, QLatin1Char('0'));
        lines << QStringLiteral("  --color-%1: %2;").arg(position, rgb_hex(palette[i]));
    }
    lines << QStringLiteral("}");
    return join_lines(lines);
}

template <typename Writer>
QString one_per_line(const Palette &palette, Writer write)
{
    QStringList lines;
    lines.reserve(qsizetype(palette.size()));
    for (const Rgb &color : palette)
        lines << write(color);
    return join_lines(lines);
}

// The code point that starts at `at`: a surrogate pair counts as the one character it encodes.
char32_t code_point_at(QStringView text, qsizetype at)
{
    const char16_t u = text[at].unicode();
    if (QChar::isHighSurrogate(u) && at + 1 < text.size() && QChar::isLowSurrogate(text[at + 1].unicode()))
        return QChar::surrogateToUcs4(u, text[at + 1].unicode());
    return u;
}

// "#" at `at` followed by exactly `digits` hex digits that end a word: the token's length, else 0.
qsizetype hash_token(QStringView text, qsizetype at, qsizetype digits)
{
    const qsizetype end = at + 1 + digits;
    if (end > text.size())
        return 0;
    for (qsizetype k = at + 1; k < end; ++k) {
        if (unicode::hex_value(text[k].unicode()) < 0)
            return 0;
    }
    const bool word_ends = end == text.size() || !unicode::is_word(code_point_at(text, end));
    return word_ends ? 1 + digits : 0;
}

char16_t ascii_lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// "rgb(" or "hsl(" at `at`, the letters in either case.
bool function_opens(QStringView text, qsizetype at)
{
    if (at + 4 > text.size() || text[at + 3] != u'(')
        return false;
    const char16_t a = ascii_lower(text[at].unicode()), b = ascii_lower(text[at + 1].unicode()),
                   c = ascii_lower(text[at + 2].unicode());
    return (a == u'r' && b == u'g' && c == u'b') || (a == u'h' && b == u's' && c == u'l');
}

// Picks color tokens out of free text, left to right, without overlaps. Every token
// character is ASCII, so the scan walks UTF-16 units; a unit of a surrogate pair starts
// nothing, just as the character it belongs to would not. Stops after one token more
// than a palette may hold: that many already decides the outcome.
Tokens scan_tokens(QStringView text)
{
    const qsizetype n = text.size();
    // The first ")" at or after the last place searched, n when there is none. Starts only
    // move forward, so all the ")" searches together read the text once.
    qsizetype close = -1;
    auto close_from = [&](qsizetype from) {
        if (close < from) {
            close = from;
            while (close < n && text[close] != u')')
                ++close;
        }
        return close;
    };

    Tokens tokens;
    for (qsizetype i = 0; i < n && tokens.size() <= MAX_COLORS;) {
        const char16_t c = text[i].unicode();
        qsizetype length = 0;
        if (c == u'#') {
            length = hash_token(text, i, 6);
            if (length == 0)
                length = hash_token(text, i, 3);
        } else if ((c | 0x20) == u'r' || (c | 0x20) == u'h') {
            if (function_opens(text, i)) {
                const qsizetype end = close_from(i + 4);
                if (end < n)
                    length = end + 1 - i;
            }
        }
        if (length > 0) {
            tokens.push_back(text.mid(i, length));
            i += length;
        } else {
            ++i;
        }
    }
    return tokens;
}

// Every white-space character lies in the Basic Multilingual Plane, and no half of a
// surrogate pair is white space, so trimming can work on UTF-16 units.
QStringView trim(QStringView text)
{
    while (!text.isEmpty() && unicode::is_white_space(text.front().unicode()))
        text = text.sliced(1);
    while (!text.isEmpty() && unicode::is_white_space(text.back().unicode()))
        text.chop(1);
    return text;
}

// The lines of the text, trimmed, blank ones left out; CR LF is one break. Every line
// break is in the Basic Multilingual Plane too. Stops after one line more than a palette
// may hold.
Tokens nonblank_lines(QStringView text)
{
    const qsizetype n = text.size();
    Tokens lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n && lines.size() <= MAX_COLORS; ++i) {
        if (i < n && !unicode::is_line_break(text[i].unicode()))
            continue;
        const QStringView line = trim(text.sliced(start, i - start));
        if (!line.isEmpty())
            lines.push_back(line);
        if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

}  // namespace

QString palette_text(const Palette &palette, QStringView form)
{
    if (form == u"CSS")
        return css_text(palette);
    if (form == u"RGB")
        return one_per_line(palette, rgb_text);
    if (form == u"HSL")
        return one_per_line(palette, hsl_text);
    if (form == u"Name")
        return one_per_line(palette, [](const Rgb &color) { return name_text(color_name(color)) + u' ' + rgb_hex(color); });
    return one_per_line(palette, rgb_hex);
}

Palette parse_palette(QStringView text)
{
    // Two UTF-16 units never make more than one code point, so a text this long is too
    // large however it is written; the count below stays bounded.
    if (text.size() > 2 * MAX_TEXT_LENGTH || length_in_code_points(text) > MAX_TEXT_LENGTH)
        throw ValueError(TOO_LARGE_MESSAGE);

    Tokens tokens = scan_tokens(text);
    if (tokens.empty())
        tokens = nonblank_lines(text);
    if (tokens.size() > MAX_COLORS)
        throw ValueError(TOO_MANY_MESSAGE);
    if (tokens.empty())
        throw ValueError(NO_COLORS_MESSAGE);

    Palette palette;
    palette.reserve(tokens.size());
    for (QStringView token : tokens)
        palette.push_back(parse_color(token));
    return palette;
}

}  // namespace colors
