// palette_text, parse_palette: a whole palette as text and back.
#include "colors/colors.h"
#include "colors/unicode.h"

#include <string_view>

namespace colors {

namespace {

constexpr qsizetype MAX_TEXT_LENGTH = 100'000;   // code points
constexpr size_t MAX_COLORS = 128;

const QString TOO_LARGE_MESSAGE = QStringLiteral("The pasted palette is too large.");
const QString TOO_MANY_MESSAGE = QStringLiteral("Use a maximum of 128 colors per palette.");
const QString NO_COLORS_MESSAGE = QStringLiteral("The clipboard has no color values.");

using Span = std::u32string_view;
using Tokens = std::vector<Span>;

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

// The text back as UTF-16; a lone surrogate stays the code unit it was.
QString to_qstring(Span text)
{
    QString out;
    out.reserve(qsizetype(text.size()));
    for (char32_t c : text) {
        if (c > 0xFFFF) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

// "#" at `at` followed by exactly `digits` hex digits that end a word: the token's length, else 0.
size_t hash_token(Span text, size_t at, size_t digits)
{
    const size_t end = at + 1 + digits;
    if (end > text.size())
        return 0;
    for (size_t k = at + 1; k < end; ++k) {
        if (unicode::hex_value(text[k]) < 0)
            return 0;
    }
    const bool word_ends = end == text.size() || !unicode::is_word(text[end]);
    return word_ends ? 1 + digits : 0;
}

char32_t ascii_lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// "rgb(" or "hsl(" at `at`, the letters in either case.
bool function_opens(Span text, size_t at)
{
    if (at + 4 > text.size() || text[at + 3] != '(')
        return false;
    const char32_t a = ascii_lower(text[at]), b = ascii_lower(text[at + 1]), c = ascii_lower(text[at + 2]);
    return (a == 'r' && b == 'g' && c == 'b') || (a == 'h' && b == 's' && c == 'l');
}

// Picks color tokens out of free text, left to right, without overlaps. Stops after
// one token more than a palette may hold: that many already decides the outcome.
Tokens scan_tokens(Span text)
{
    const size_t n = text.size();
    // The first ")" at or after the last place searched, n when there is none. Starts only
    // move forward, so every ")" search together reads the text once.
    size_t close = 0;
    bool searched = false;
    auto close_from = [&](size_t from) {
        if (!searched || close < from) {
            close = from;
            while (close < n && text[close] != ')')
                ++close;
            searched = true;
        }
        return close;
    };

    Tokens tokens;
    for (size_t i = 0; i < n && tokens.size() <= MAX_COLORS;) {
        size_t length = 0;
        if (text[i] == '#') {
            length = hash_token(text, i, 6);
            if (length == 0)
                length = hash_token(text, i, 3);
        } else if (function_opens(text, i)) {
            const size_t end = close_from(i + 4);
            if (end < n)
                length = end + 1 - i;
        }
        if (length > 0) {
            tokens.push_back(text.substr(i, length));
            i += length;
        } else {
            ++i;
        }
    }
    return tokens;
}

// The lines of the text, trimmed, blank ones left out; CR LF is one break. Stops after
// one line more than a palette may hold.
Tokens nonblank_lines(Span text)
{
    const size_t n = text.size();
    Tokens lines;
    size_t start = 0;
    for (size_t i = 0; i <= n && lines.size() <= MAX_COLORS; ++i) {
        if (i < n && !unicode::is_line_break(text[i]))
            continue;
        const Span line = unicode::trim(text.substr(start, i - start));
        if (!line.empty())
            lines.push_back(line);
        if (i + 1 < n && text[i] == '\r' && text[i + 1] == '\n')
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
    return one_per_line(palette, rgb_hex);
}

Palette parse_palette(QStringView text)
{
    // Two UTF-16 units never make more than one code point, so a text this long is too
    // large however it is written; the count below stays bounded.
    if (text.size() > 2 * MAX_TEXT_LENGTH || length_in_code_points(text) > MAX_TEXT_LENGTH)
        throw ValueError(TOO_LARGE_MESSAGE);

    const std::u32string points = unicode::code_points(text);
    Tokens tokens = scan_tokens(points);
    if (tokens.empty())
        tokens = nonblank_lines(points);
    if (tokens.size() > MAX_COLORS)
        throw ValueError(TOO_MANY_MESSAGE);
    if (tokens.empty())
        throw ValueError(NO_COLORS_MESSAGE);

    Palette palette;
    palette.reserve(tokens.size());
    for (Span token : tokens)
        palette.push_back(parse_color(to_qstring(token)));
    return palette;
}

}  // namespace colors
