// OKLab and OKLCH: rgb_to_oklab, rgb_to_oklch, oklch_text, and parse_oklch with gamut mapping.
#include "colors/oklab.h"
#include "colors/colors.h"
#include "colors/srgb.h"
#include "colors/unicode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace colors {

namespace {

using Matrix = double[3][3];

// The matrices of the CSS Color 4 sample code (conversions.js of the CSS Color
// Module Level 4, https://www.w3.org/TR/css-color-4/#color-conversion-code):
// linear sRGB to XYZ (D65) and back as exact rationals, then XYZ to LMS, LMS′
// to OKLab and their inverses as the published 64-bit values.
constexpr Matrix LIN_SRGB_TO_XYZ = {
    {506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218},
    {87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545},
    {7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270},
};
constexpr Matrix XYZ_TO_LIN_SRGB = {
    {12831.0 / 3959, -329.0 / 214, -1974.0 / 3959},
    {-851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810},
    {705.0 / 12673, -2585.0 / 12673, 705.0 / 667},
};
constexpr Matrix XYZ_TO_LMS = {
    {0.8190224379967030, 0.3619062600528904, -0.1288737815209879},
    {0.0329836539323885, 0.9292868615863434, 0.0361446663506424},
    {0.0481771893596242, 0.2642395317527308, 0.6335478284694309},
};
constexpr Matrix LMS_TO_OKLAB = {
    {0.2104542683093140, 0.7936177747023054, -0.0040720430116193},
    {1.9779985324311684, -2.4285922420485799, 0.4505937096174110},
    {0.0259040424655478, 0.7827717124575296, -0.8086757549230774},
};
constexpr Matrix LMS_TO_XYZ = {
    {1.2268798758459243, -0.5578149944602171, 0.2813910456659647},
    {-0.0405757452148008, 1.1122868032803170, -0.0717110580655164},
    {-0.0763729366746601, -0.4214933324022432, 1.5869240198367816},
};
constexpr Matrix OKLAB_TO_LMS = {
    {1.0000000000000000, 0.3963377773761749, 0.2158037573099136},
    {1.0000000000000000, -0.1055613458156586, -0.0638541728258133},
    {1.0000000000000000, -0.0894841775298119, -1.2914855480194092},
};

using oklab::ACHROMATIC;
// Gamut mapping: the just noticeable difference and the precision of the chroma search.
constexpr double JND = 0.02;
constexpr double EPSILON = 0.0001;
// Ten times the chroma of 100%: no sRGB color comes near it, and the search stays short.
constexpr double MOST_CHROMA = 4.0;
// Half a channel step: a color this close to sRGB rounds to the same channels as its clipped self.
constexpr double HALF_STEP = 0.5 / 255.0;

// Plain coordinate triple that carries linear sRGB, XYZ, cone responses and OKLab values alike, so
// the matrices can be chained.
struct Vec { double x, y, z; };

// Row-by-vector product: each output coordinate is one matrix row dotted with v.
Vec multiply(const Matrix &m, const Vec &v)
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// Linear sRGB to OKLab. Accepts values outside 0..1, as the gamut search feeds it clipped and
// unclipped colors.
Oklab linear_to_oklab(const Vec &linear)
{
    // The matrices compose right to left: linear sRGB to XYZ first, then XYZ to cone responses.
    const Vec lms = multiply(XYZ_TO_LMS, multiply(LIN_SRGB_TO_XYZ, linear));
    // std::cbrt is defined for negative inputs, so out-of-gamut colors with negative cone
    // responses still get a real, sign-keeping root.
    const Vec lab = multiply(LMS_TO_OKLAB, {std::cbrt(lms.x), std::cbrt(lms.y), std::cbrt(lms.z)});
    return {lab.x, lab.y, lab.z};
}

// OKLab back to linear sRGB. It mirrors linear_to_oklab step by step, so a round trip returns the
// input up to rounding.
Vec oklab_to_linear(const Oklab &lab)
{
    const Vec lms_ = multiply(OKLAB_TO_LMS, {lab.l, lab.a, lab.b});
    // Cubing undoes the cube root taken in linear_to_oklab and keeps the sign of each cone root.
    const Vec lms = {lms_.x * lms_.x * lms_.x, lms_.y * lms_.y * lms_.y, lms_.z * lms_.z * lms_.z};
    return multiply(XYZ_TO_LIN_SRGB, multiply(LMS_TO_XYZ, lms));
}

// ΔEOK: the straight Euclidean distance in OKLab, with no weighting of the axes.
double delta_e_ok(const Oklab &p, const Oklab &q)
{
    const double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

// Polar to rectangular. For example, c = 0.1 and h = 90 give a ≈ 0 and b = 0.1.
Oklab from_lch(double l, double c, double h_degrees)
{
    const double h = h_degrees * std::numbers::pi / 180.0;
    return {l, c * std::cos(h), c * std::sin(h)};
}

// Strict test on linear channels, with no tolerance. It is used only inside the chroma search.
bool in_gamut(const Vec &v)
{
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z >= 0 && v.z <= 1;
}

// Written as !(c > 0) so that NaN clips to 0 along with negatives.
double clip(double c) { return !(c > 0) ? 0.0 : c > 1 ? 1.0 : c; }
Vec clip(const Vec &v) { return {clip(v.x), clip(v.y), clip(v.z)}; }

Rgb to_color(const Vec &linear) { return srgb::to_rgb({linear.x, linear.y, linear.z}); }

// Within half a channel step of sRGB, measured on the encoded channels.
bool near_gamut(const Vec &linear)
{
    // Each channel is tested after encoding, so the half-step tolerance is measured in the units
    // the final 0..255 channels are rounded in.
    for (const double c : {linear.x, linear.y, linear.z}) {
        const double e = srgb::encode(c);
        if (!(e >= -HALF_STEP && e <= 1 + HALF_STEP))
            return false;
    }
    return true;
}

// The CSS Color 4 gamut-mapping algorithm into sRGB: a binary search on chroma at constant
// lightness and hue for the most chromatic color whose clipped form lies within a just
// noticeable difference. The transfer function is monotonic and keeps 0 and 1, so clipping
// in linear light is the same as clipping the encoded channels.
Rgb map_into_srgb(const Oklab &origin, bool &outside)
{
    const Vec linear = oklab_to_linear(origin);
    // Computed before the lightness shortcuts, so the caller learns whether the color lay outside
    // even when white or black is returned.
    outside = !near_gamut(linear);
    // Lightness at or past the ends maps straight to white or black, whatever the chroma.
    if (origin.l >= 1)
        return {255, 255, 255};
    if (origin.l <= 0)
        return {0, 0, 0};
    // Colors within half a step of sRGB are converted as they are, and to_color settles the small
    // excess.
    if (!outside)
        return to_color(linear);
    // Capping chroma bounds the search interval. It also keeps an infinite input from making the
    // midpoints infinite.
    const double chroma = std::min(std::sqrt(origin.a * origin.a + origin.b * origin.b), MOST_CHROMA);
    const double hue = std::atan2(origin.b, origin.a) * 180.0 / std::numbers::pi;
    Oklab current = from_lch(origin.l, chroma, hue);
    Vec clipped = clip(oklab_to_linear(current));
    // If clipping the full-chroma color already lies within a JND, no search is needed.
    if (delta_e_ok(linear_to_oklab(clipped), current) < JND)
        return to_color(clipped);
    // Invariant: chroma min is acceptable (in gamut, or within a JND once clipped) and chroma max
    // is not.
    double min = 0, max = chroma;
    // Stays true while every accepted midpoint was strictly in gamut. After the first accepted
    // clipped midpoint, the cheap in-gamut test is skipped.
    bool min_in_gamut = true;
    // From the widest start of 4.0, halving reaches a width of 0.0001 after at most 16 passes,
    // since 2^16 ≥ 40000.
    while (max - min > EPSILON) {
        const double c = (min + max) / 2;
        current = from_lch(origin.l, c, hue);
        const Vec candidate = oklab_to_linear(current);
        if (min_in_gamut && in_gamut(candidate)) {
            min = c;
            continue;
        }
        clipped = clip(candidate);
        const double e = delta_e_ok(linear_to_oklab(clipped), current);
        if (e < JND) {
            // A clipped color whose error falls just short of the JND, within EPSILON, is taken at
            // once as close enough.
            if (JND - e < EPSILON)
                return to_color(clipped);
            min_in_gamut = false;
            min = c;
        } else {
            max = c;
        }
    }
    // Returns the clipped form of the last candidate that was not strictly in gamut.
    return to_color(clipped);
}

// ---- reading oklch() and oklab() ----

enum class Unit { keyword_none, number, percent, deg, grad, rad, turn, other };

// One parsed token: its unit, and for numbers the value before any unit scaling. "none" carries 0.
struct Component {
    Unit unit = Unit::other;
    double value = 0;
};

bool is_ascii_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool is_ascii_letter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

// The letters of a text equal the ASCII word, in either case.
bool equals_word(QStringView letters, std::string_view word)
{
    // Lengths must match first. Then only the text's letters are lowered, so every word passed in
    // must already be lowercase ASCII.
    if (letters.size() != qsizetype(word.size()))
        return false;
    for (qsizetype k = 0; k < letters.size(); ++k)
        if (lower(letters[k].unicode()) != char16_t(word[size_t(k)]))
            return false;
    return true;
}

// The double nearest a CSS number, [+-](digits[.digits] | .digits)[e[+-]digits]; a number
// beyond the range of a double becomes infinite or zero, whichever it is nearer.
double number_value(QStringView text)
{
    // The text was admitted by take_number and so holds only ASCII signs, digits, a point and e.
    // Narrowing each unit to char keeps them.
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text)
        ascii.push_back(char(c.unicode()));
    const bool negative = ascii[0] == '-';
    // The sign is stripped before std::from_chars, which rejects a leading "+". It is then applied
    // to the result, including infinity.
    const char *begin = ascii.data() + (ascii[0] == '-' || ascii[0] == '+' ? 1 : 0);
    const char *end = ascii.data() + ascii.size();
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // The decimal exponent of the leading digit decides: huge or tiny.
        const char *mantissa_end = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
        const char *point = std::find(begin, mantissa_end, '.');
        const char *first = std::find_if(begin, mantissa_end, [](char c) { return c >= '1' && c <= '9'; });
        // Decimal exponent of the first nonzero digit within the mantissa. For "123e400", point −
        // first − 1 = 2. For "0.001e-400", the first nonzero digit lies three places past the
        // point, giving -3.
        const long long lead = first < point ? (point - first) - 1 : -(first - point);
        const char *p = mantissa_end;
        long long exponent = 0;
        if (p != end) {
            ++p;
            const bool down = *p == '-';
            if (*p == '-' || *p == '+')
                ++p;
            for (; p != end; ++p)
                exponent = std::min(exponent * 10 + (*p - '0'), 1'000'000'000'000LL);
            if (down)
                exponent = -exponent;
        }
        // Continuing the examples, 2 + 400 > 0 gives infinity and -3 − 400 gives 0.
        value = lead + exponent > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

// Cursor over the trimmed text. Each take method advances pos_ only past what it accepted, except
// take_number. A false return from take_number leaves pos_ advanced, and parse_oklch then refuses
// the input anyway.
class OklchReader {
public:
    explicit OklchReader(QStringView text) : t_(text) {}

    bool at_end() const { return pos_ == t_.size(); }
    bool take(char16_t c)
    {
        // The comparison is exact and case-sensitive, unlike the word matching.
        if (at_end() || t_[pos_].unicode() != c)
            return false;
        ++pos_;
        return true;
    }
    // Skips white space; true when there was some.
    bool skip_white_space()
    {
        const qsizetype start = pos_;
        while (!at_end() && unicode::is_white_space(t_[pos_].unicode()))
            ++pos_;
        return pos_ > start;
    }
    // Five letters and "(": "oklch(" or "oklab(" in any case.
    bool take_function(bool &is_lch)
    {
        // The parenthesis must come right after the five letters. "oklch (" and names of other
        // lengths are refused.
        if (t_.size() < 6 || t_[5] != u'(')
            return false;
        const QStringView name = t_.first(5);
        is_lch = equals_word(name, "oklch");
        if (!is_lch && !equals_word(name, "oklab"))
            return false;
        // Jumps past "oklch(" directly, since the function name is only accepted at the start of
        // the text.
        pos_ = 6;
        return true;
    }
    // "none", or a number followed directly by "%" or a word of letters.
    bool take_component(Component &out)
    {
        const qsizetype start = pos_;
        while (!at_end() && is_ascii_letter(t_[pos_].unicode()))
            ++pos_;
        // Any run of letters is consumed whole, but only "none" is accepted. "nonex" fails.
        if (pos_ > start) {
            out = {Unit::keyword_none, 0.0};
            return equals_word(t_.sliced(start, pos_ - start), "none");
        }
        if (!take_number())
            return false;
        out.value = number_value(t_.sliced(start, pos_ - start));
        // "%" must follow the number directly. "50 %" leaves "%" unread, and the next component
        // then fails.
        if (take(u'%')) {
            out.unit = Unit::percent;
            return true;
        }
        const qsizetype unit_start = pos_;
        while (!at_end() && is_ascii_letter(t_[pos_].unicode()))
            ++pos_;
        const QStringView unit = t_.sliced(unit_start, pos_ - unit_start);
        // A unit that is not recognized still returns true as Unit::other. The component
        // interpreters then throw the refusal.
        out.unit = unit.isEmpty()                ? Unit::number
                   : equals_word(unit, "deg")  ? Unit::deg
                   : equals_word(unit, "grad") ? Unit::grad
                   : equals_word(unit, "rad")  ? Unit::rad
                   : equals_word(unit, "turn") ? Unit::turn
                                                : Unit::other;
        return true;
    }

private:
    bool take_digits()
    {
        const qsizetype start = pos_;
        while (!at_end() && is_ascii_digit(t_[pos_].unicode()))
            ++pos_;
        return pos_ > start;
    }
    // [+-](digits[.digits] | .digits)[e[+-]digits]
    bool take_number()
    {
        // At most one sign: "+-1" fails because no digit follows the "+".
        if (!take(u'+'))
            take(u'-');
        // "5" and ".5" are accepted, "5." is refused because the fraction needs digits, and a lone
        // "." is refused.
        const bool whole = take_digits();
        if (take(u'.')) {
            if (!take_digits())
                return false;
        } else if (!whole) {
            return false;
        }
        // An exponent only when a digit follows the "e" (and its sign), so "2em" stays a unit.
        const qsizetype before = pos_;
        if (take(u'e') || take(u'E')) {
            if (!take(u'+'))
                take(u'-');
            // "2e" or "2e+" rewinds to before the "e", so those letters are read as a unit and
            // refused there.
            if (!take_digits())
                pos_ = before;
        }
        return true;
    }

    QStringView t_;
    // Index of the next unread UTF-16 unit. take_function sets it directly.
    qsizetype pos_ = 0;
};

// Syntax errors and unit errors share one message.
ValueError refusal() { return ValueError(OKLCH_MESSAGE); }

// Lightness: a number 0..1 or a percentage, clamped.
double lightness(const Component &c)
{
    double l = 0;
    switch (c.unit) {
    case Unit::keyword_none: l = 0; break;
    case Unit::number: l = c.value; break;
    // "50%" gives 0.5. The clamp then holds lightness in 0..1, so "150%" gives 1.
    case Unit::percent: l = c.value / 100.0; break;
    default: throw refusal();
    }
    return std::clamp(l, 0.0, 1.0);
}

// Chroma, a or b: a number or a percentage of 0.4.
double ab_or_chroma(const Component &c)
{
    switch (c.unit) {
    case Unit::keyword_none: return 0;
    case Unit::number: return c.value;
    // 100% gives 0.4 and 50% gives 0.2. Negative values pass through, as a and b need them.
    case Unit::percent: return c.value / 100.0 * 0.4;
    default: throw refusal();
    }
}

// Hue in degrees, [0, 360).
double hue_degrees(const Component &c)
{
    double h = 0;
    switch (c.unit) {
    case Unit::keyword_none: h = 0; break;
    case Unit::number:
    case Unit::deg: h = c.value; break;
    // Each unit is converted to degrees: 200grad and 0.5turn both give 180.
    case Unit::grad: h = c.value * 360.0 / 400.0; break;
    case Unit::rad: h = c.value * 180.0 / std::numbers::pi; break;
    case Unit::turn: h = c.value * 360.0; break;
    default: throw refusal();
    }
    // An infinite hue, as from "1e400", becomes 0 rather than NaN after the modulo.
    if (!std::isfinite(h))
        return 0;
    h = floor_mod(h, 360.0);
    return h >= 360.0 ? 0.0 : h;   // a tiny negative hue wraps to 360 itself
}

}  // namespace

Oklab rgb_to_oklab(const Rgb &c)
{
    const srgb::Linear linear = srgb::linear(
        {std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)});
    return linear_to_oklab({linear.r, linear.g, linear.b});
}

Oklch rgb_to_oklch(const Rgb &c)
{
    const Oklab lab = rgb_to_oklab(c);
    const double chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    // Below this chroma, atan2 of a and b gives only rounding noise, so the hue is fixed at 0.
    if (chroma < ACHROMATIC)
        return {lab.l, chroma, 0.0};
    // atan2 returns degrees in (-180, 180]. Negatives are shifted up by 360, and a tiny negative
    // that rounds to 360 is folded to 0.
    double hue = std::atan2(lab.b, lab.a) * 180.0 / std::numbers::pi;
    if (hue < 0)
        hue += 360.0;
    return {lab.l, chroma, hue >= 360.0 ? 0.0 : hue};
}

QString oklch_text(const Rgb &c)
{
    const Oklch lch = rgb_to_oklch(c);
    // 112 bytes. Lightness, chroma and hue are small numbers at five and two decimals, so the
    // output stays far below this size.
    char buffer[3 * 32 + 16];
    char *out = buffer;
    char *const last = buffer + sizeof buffer;
    const auto put = [&](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); };
    const auto number = [&](double value, int decimals) {
        // Adding 0.0 turns a negative zero into positive zero, so "-0.00000" is not printed for
        // it. Each number's end limit keeps eight bytes free after it.
        out = std::to_chars(out, last - 8, value + 0.0, std::chars_format::fixed, decimals).ptr;
    };
    put("oklch(");
    number(lch.l, 5);
    put(" ");
    number(lch.c, 5);
    put(" ");
    if (lch.c < ACHROMATIC) {
        put("none");
    } else {
        char *const hue_start = out;
        number(lch.h, 2);
        // The check is on the formatted text because rounding happens in to_chars: a hue of
        // 359.996 prints as "360.00" and is rewritten as "0.00".
        if (std::string_view(hue_start, size_t(out - hue_start)) == "360.00") {
            out = hue_start;
            put("0.00");
        }
    }
    put(")");
    // The buffer holds only ASCII, so Latin-1 decoding is exact.
    return QString::fromLatin1(buffer, qsizetype(out - buffer));
}

Rgb parse_oklch(QStringView text, bool *outside_srgb)
{
    // Outer white space is trimmed, so the function name must be the first thing after it and ")"
    // the last.
    OklchReader in(unicode::trim(text));
    bool is_lch = true;
    Component parts[3], alpha;
    bool has_alpha = false;
    if (!in.take_function(is_lch))
        throw refusal();
    in.skip_white_space();
    for (int k = 0; k < 3; ++k) {
        // Components need white space between them. Commas, as in "oklch(0.5,0.1,120)", are
        // refused.
        if (k > 0 && !in.skip_white_space())
            throw refusal();
        if (!in.take_component(parts[k]))
            throw refusal();
    }
    in.skip_white_space();
    if (in.take(u'/')) {
        in.skip_white_space();
        if (!in.take_component(alpha))
            throw refusal();
        has_alpha = true;
        in.skip_white_space();
    }
    // Nothing may follow the closing parenthesis.
    if (!in.take(u')') || !in.at_end())
        throw refusal();

    // Components are interpreted before alpha is checked. A bad unit such as "1deg" for lightness
    // yields the refusal, even when the alpha is also wrong.
    const double l = lightness(parts[0]);
    Oklab origin;
    if (is_lch) {
        // Negative chroma becomes 0, and chroma is capped at MOST_CHROMA with its hue kept.
        const double chroma = std::max(ab_or_chroma(parts[1]), 0.0);
        origin = from_lch(l, std::min(chroma, MOST_CHROMA), hue_degrees(parts[2]));
    } else {
        origin = {l, ab_or_chroma(parts[1]), ab_or_chroma(parts[2])};
        const double chroma = std::hypot(origin.a, origin.b);
        // Written with ! so that an infinite or NaN chroma from huge a or b is also replaced. The
        // color is pulled onto MOST_CHROMA along the same hue.
        if (!(chroma <= MOST_CHROMA))
            origin = from_lch(l, MOST_CHROMA, std::atan2(origin.b, origin.a) * 180.0 / std::numbers::pi);
    }
    if (has_alpha) {
        // Only full opacity is accepted: a number equal to 1 ("1", "1.0") or exactly 100%.
        const bool opaque = (alpha.unit == Unit::number && alpha.value == 1) ||
                            (alpha.unit == Unit::percent && alpha.value == 100);
        if (!opaque) {
            // A translucent number, a translucent percentage or "none" gets the opacity message.
            // Any other unit gets the syntax refusal.
            if (alpha.unit != Unit::number && alpha.unit != Unit::percent && alpha.unit != Unit::keyword_none)
                throw refusal();
            throw ValueError(OPAQUE_MESSAGE);
        }
    }
    bool outside = false;
    const Rgb color = map_into_srgb(origin, outside);
    // The pointer is optional: a null pointer skips the report.
    if (outside_srgb)
        *outside_srgb = outside;
    return color;
}

namespace oklab {

// Public wrappers over the file-local helpers, so other code in colors/ shares exactly these
// matrices.
Oklab from_linear(const srgb::Linear &c) { return linear_to_oklab({c.r, c.g, c.b}); }

srgb::Linear to_linear(const Oklab &lab)
{
    const Vec v = oklab_to_linear(lab);
    return {v.x, v.y, v.z};
}

Oklab from_lch(double l, double c, double h_degrees) { return colors::from_lch(l, c, h_degrees); }

double delta_e(const Oklab &p, const Oklab &q) { return delta_e_ok(p, q); }

Cones cone_roots(const Oklab &lab)
{
    // This is exactly the intermediate that oklab_to_linear cubes. A gray with a = b = 0 gives l′
    // = m′ = s′ = L, because the first column is all ones.
    const Vec v = multiply(OKLAB_TO_LMS, {lab.l, lab.a, lab.b});
    return {v.x, v.y, v.z};
}

srgb::Linear cones_to_linear(const Cones &lms)
{
    // Applies only the linear steps that follow cubing in oklab_to_linear, so the caller must pass
    // the cubed values.
    const Vec v = multiply(XYZ_TO_LIN_SRGB, multiply(LMS_TO_XYZ, {lms.l, lms.m, lms.s}));
    return {v.x, v.y, v.z};
}

Rgb map_into_srgb(const Oklab &origin, bool &outside) { return colors::map_into_srgb(origin, outside); }

}  // namespace oklab

}  // namespace colors
