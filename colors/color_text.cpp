// rgb_hex, rgb_text, hsl_text, parse_color, and the number readers and writers they share.
#include "colors/colors.h"
#include "colors/unicode.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <iterator>
#include <cmath>
#include <string>
#include <string_view>

namespace colors {

namespace {

constexpr std::uint64_t EXACT_WHOLE = std::uint64_t(1) << 53;  // every whole number up to it is a double
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A cursor over a text in UTF-16 that reads code points; a surrogate pair is one character.
class Scanner {
public:
    explicit Scanner(QStringView text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }

    // The code point at the cursor (the caller checks at_end first) and its width in UTF-16 units.
    char32_t peek(int &width) const
    {
        const char16_t u = text_[pos_].unicode();
        if (QChar::isHighSurrogate(u) && pos_ + 1 < text_.size() &&
            QChar::isLowSurrogate(text_[pos_ + 1].unicode())) {
            width = 2;
            return QChar::surrogateToUcs4(u, text_[pos_ + 1].unicode());
        }
        width = 1;
        return u;
    }

    // Takes the character c when it stands at the cursor.
    bool take(char16_t c)
    {
        if (at_end() || text_[pos_].unicode() != c)
            return false;
        ++pos_;
        return true;
    }

    // Takes an ASCII letter in either case; lower is the lower-case letter.
    bool take_letter(char lower)
    {
        return take(char16_t(lower)) || take(char16_t(lower - 'a' + 'A'));
    }

    // Skips a run of white space, possibly empty.
    void skip_white_space()
    {
        while (!at_end() && unicode::is_white_space(text_[pos_].unicode()))
            ++pos_;
    }

    // Takes a run of one or more decimal digits of any script, handing each value to each_digit.
    template <typename F>
    bool take_digits(F &&each_digit)
    {
        const qsizetype start = pos_;
        while (!at_end()) {
            const char16_t u = text_[pos_].unicode();
            int width = 1;
            const int d = u >= u'0' && u <= u'9' ? int(u - u'0')
                          : u < 0x80              ? -1
                                                  : unicode::decimal_value(peek(width));
            if (d < 0)
                break;
            each_digit(d);
            pos_ += width;
        }
        return pos_ > start;
    }

    // Takes an ASCII decimal number, digits[.digits], whose digits make a whole number of
    // at most 2^53 with at most 22 decimals: both are exact doubles, so one division is the
    // correctly rounded value, as any correct decimal reader gives. Anything else (digits of
    // other scripts, longer numbers) leaves the cursor where it was for the general reader.
    bool take_exact_number(double &value)
    {
        const qsizetype start = pos_;
        std::uint64_t mantissa = 0;
        int decimals = 0;
        const auto run = [&](bool fraction) {
            const qsizetype from = pos_;
            for (; pos_ < text_.size(); ++pos_) {
                const char16_t u = text_[pos_].unicode();
                if (u < u'0' || u > u'9')
                    break;
                if (mantissa > (EXACT_WHOLE - 9) / 10)
                    return false;
                mantissa = mantissa * 10 + std::uint64_t(u - u'0');
                decimals += fraction ? 1 : 0;
            }
            const bool other_script = pos_ < text_.size() && text_[pos_].unicode() >= 0x80;
            return pos_ > from && !other_script;
        };
        bool exact = run(false);
        if (exact && take(u'.'))
            exact = run(true);
        if (!exact || decimals >= int(std::size(POWERS_OF_TEN))) {
            pos_ = start;
            return false;
        }
        value = double(mantissa) / POWERS_OF_TEN[decimals];
        return true;
    }

    // Takes a separator of the bare triple: white space and commas holding exactly one
    // comma, or no comma and at least one plain space.
    bool take_triple_separator()
    {
        int commas = 0, spaces = 0;
        while (!at_end()) {
            const char16_t u = text_[pos_].unicode();
            if (u == u',')
                ++commas;
            else if (u == u' ')
                ++spaces;
            else if (!unicode::is_white_space(u))
                break;
            ++pos_;
        }
        return commas == 1 || (commas == 0 && spaces > 0);
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

// A channel read from decimal digits; it stops growing past 255, which is out of range anyway.
bool take_channel(Scanner &in, int &channel)
{
    channel = 0;
    return in.take_digits([&](int d) { channel = channel > 255 ? 256 : channel * 10 + d; });
}

bool in_range(int channel) { return channel >= 0 && channel <= 255; }

int hex_pair(QStringView text, qsizetype at)
{
    return unicode::hex_value(text[at].unicode()) * 16 + unicode::hex_value(text[at + 1].unicode());
}

// "#", then exactly six or three hex digits, the "#" optional.
bool parse_hex(QStringView text, Rgb &out)
{
    if (text.startsWith(u'#'))
        text = text.mid(1);
    if (text.size() != 6 && text.size() != 3)
        return false;
    for (const QChar c : text)
        if (unicode::hex_value(c.unicode()) < 0)
            return false;
    if (text.size() == 6) {
        out = {hex_pair(text, 0), hex_pair(text, 2), hex_pair(text, 4)};
    } else {
        const auto widened = [&](qsizetype at) { return unicode::hex_value(text[at].unicode()) * 17; };
        out = {widened(0), widened(1), widened(2)};
    }
    return true;
}

// "rgb(" ws digits ws "," ws digits ws "," ws digits ws ")".
bool parse_rgb_function(QStringView text, Rgb &out)
{
    Scanner in(text);
    if (!(in.take_letter('r') && in.take_letter('g') && in.take_letter('b') && in.take(u'(')))
        return false;
    int channel[3];
    for (int k = 0; k < 3; ++k) {
        in.skip_white_space();
        if (!take_channel(in, channel[k]))
            return false;
        in.skip_white_space();
        if (!in.take(k < 2 ? u',' : u')'))
            return false;
    }
    if (!in.at_end())
        return false;
    out = {channel[0], channel[1], channel[2]};
    return true;
}

// digits, separator, digits, separator, digits.
bool parse_bare_triple(QStringView text, Rgb &out)
{
    Scanner in(text);
    int channel[3];
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && !in.take_triple_separator())
            return false;
        if (!take_channel(in, channel[k]))
            return false;
    }
    if (!in.at_end())
        return false;
    out = {channel[0], channel[1], channel[2]};
    return true;
}

// The ASCII text of a decimal number, [-]digits[.digits], kept on the stack unless it is long.
class NumberText {
public:
    void push(char c)
    {
        if (size_ < sizeof short_) {
            short_[size_++] = c;
            return;
        }
        if (long_.empty())
            long_.assign(short_, size_);
        long_.push_back(c);
        ++size_;
    }
    const char *begin() const { return size_ <= sizeof short_ ? short_ : long_.data(); }
    const char *end() const { return begin() + size_; }

private:
    char short_[40];
    std::string long_;
    size_t size_ = 0;
};

// A decimal number: digits, then optionally "." and digits, copied to ASCII into number
// after whatever the caller put there (a sign). The digits may be of any script.
bool take_number(Scanner &in, NumberText &number)
{
    const auto append = [&](int d) { number.push(char('0' + d)); };
    if (!in.take_digits(append))
        return false;
    if (in.take(u'.')) {
        number.push('.');
        if (!in.take_digits(append))
            return false;
    }
    return true;
}

// The double nearest to a decimal number.
double to_double(const NumberText &number)
{
    double value = 0;
    const auto [end, error] = std::from_chars(number.begin(), number.end(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too large for a double: infinity. Too small: zero (the nearest double either way).
        const bool negative = *number.begin() == '-';
        const char *digits = number.begin() + (negative ? 1 : 0);
        while (digits != number.end() && *digits == '0')
            ++digits;
        const bool whole_part = digits != number.end() && *digits != '.';
        value = whole_part ? HUGE_VAL : 0.0;
        return negative ? -value : value;
    }
    return value;
}

// A decimal number after its sign: short ASCII numbers directly, any other through its text.
bool take_value(Scanner &in, bool negative, double &value)
{
    if (in.take_exact_number(value)) {
        if (negative)
            value = -value;
        return true;
    }
    NumberText number;
    if (negative)
        number.push('-');
    if (!take_number(in, number))
        return false;
    value = to_double(number);
    return true;
}

// "hsl(" ws hue ws "," ws saturation "%" ws "," ws lightness "%" ws ")".
bool parse_hsl_function(QStringView text, double &hue, double &saturation, double &lightness)
{
    Scanner in(text);
    if (!(in.take_letter('h') && in.take_letter('s') && in.take_letter('l') && in.take(u'(')))
        return false;
    in.skip_white_space();
    const bool negative = in.take(u'-');
    if (!take_value(in, negative, hue))
        return false;
    in.skip_white_space();
    if (!in.take(u','))
        return false;
    in.skip_white_space();
    if (!take_value(in, false, saturation) || !in.take(u'%'))
        return false;
    in.skip_white_space();
    if (!in.take(u','))
        return false;
    in.skip_white_space();
    if (!take_value(in, false, lightness) || !in.take(u'%'))
        return false;
    in.skip_white_space();
    return in.take(u')') && in.at_end();
}

// Characters that would not show as themselves inside a one-line sentence, or would spoil
// it: control and format characters (a NUL would even end the sentence early), line and
// paragraph separators, and unpaired surrogates.
bool is_invisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// The refused text as a status message quotes it: trimmed, cut short with an ellipsis,
// and every invisible character shown as the replacement character.
QString quoted(QStringView text)
{
    constexpr qsizetype longest = 24;
    std::u32string shown = unicode::code_points(unicode::trim(text));
    const bool cut = shown.size() > size_t(longest);
    if (cut)
        shown.resize(size_t(longest));
    std::replace_if(shown.begin(), shown.end(), is_invisible, U'\uFFFD');
    QString out = QString::fromUcs4(shown.data(), qsizetype(shown.size()));
    if (cut)
        out += u'…';
    return u'“' + out + u'”';
}

}  // namespace

QString unicode::quote(QStringView text) { return quoted(text); }

QString rgb_hex(const Rgb &c)
{
    if (!in_range(c.r) || !in_range(c.g) || !in_range(c.b))
        throw ValueError(CHANNEL_MESSAGE);
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const char16_t text[7] = {u'#',
                              digits[c.r >> 4], digits[c.r & 15],
                              digits[c.g >> 4], digits[c.g & 15],
                              digits[c.b >> 4], digits[c.b & 15]};
    return QString(reinterpret_cast<const QChar *>(text), 7);
}

QString rgb_text(const Rgb &c)
{
    return QLatin1String("rgb(") + QString::number(c.r) + QLatin1String(", ") + QString::number(c.g) +
           QLatin1String(", ") + QString::number(c.b) + u')';
}

QString hsl_text(const Rgb &c)
{
    const Hls hls = rgb_to_hls(c.r / 255.0, c.g / 255.0, c.b / 255.0);
    // Written into one buffer: this text is made on every change of the current color.
    char buffer[3 * 320 + 16];
    char *out = buffer;
    char *const last = buffer + sizeof buffer;
    const auto put = [&](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); };
    const auto number = [&](double value) {
        out = std::to_chars(out, last - 8, value, std::chars_format::fixed, 2).ptr;
    };
    put("hsl(");
    number(hls.h * 360.0);
    put(", ");
    number(hls.s * 100.0);
    put("%, ");
    number(hls.l * 100.0);
    put("%)");
    return QString::fromLatin1(buffer, qsizetype(out - buffer));
}

Rgb parse_color(QStringView text)
{
    const QStringView t = unicode::trim(text);
    Rgb color;
    if (parse_hex(t, color))
        return color;
    if (parse_rgb_function(t, color) || parse_bare_triple(t, color)) {
        if (!in_range(color.r) || !in_range(color.g) || !in_range(color.b))
            throw ValueError(CHANNEL_MESSAGE);
        return color;
    }
    double hue = 0, saturation = 0, lightness = 0;
    if (parse_hsl_function(t, hue, saturation, lightness)) {
        if (saturation > 100 || lightness > 100)
            throw ValueError(PERCENT_MESSAGE);
        const double hue_fraction = floor_mod(hue, 360.0) / 360.0;
        return to_rgb(hls_to_rgb(hue_fraction, lightness / 100.0, saturation / 100.0));
    }
    throw ValueError(CATCH_ALL_MESSAGE);
}

QString fixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 100);
    // The longest text: a sign, 309 whole digits, the point and the decimals.
    char buffer[420];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return QString();
    return QString::fromLatin1(buffer, qsizetype(end - buffer));
}

long long read_integer(QStringView text)
{
    const QStringView t = unicode::trim(text);
    if (t.isEmpty())
        throw ValueError(QStringLiteral("An empty text is not a whole number."));
    const auto refuse = [&] { return ValueError(quoted(t) + QStringLiteral(" is not a whole number.")); };

    Scanner in(t);
    const bool negative = in.take(u'-');
    if (!negative)
        in.take(u'+');
    long long magnitude = 0;
    const auto add_digit = [&](int d) {
        magnitude = magnitude > (LLONG_MAX - d) / 10 ? LLONG_MAX : magnitude * 10 + d;
    };
    if (!in.take_digits(add_digit))
        throw refuse();
    while (in.take(u'_')) {
        if (!in.take_digits(add_digit))
            throw refuse();
    }
    if (!in.at_end())
        throw refuse();
    return negative ? -magnitude : magnitude;
}

}  // namespace colors
