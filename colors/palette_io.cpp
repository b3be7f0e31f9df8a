// The pieces that the palette file readers and writers share.
#include "colors/palette_io.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace colors::palette_io {

const QString TOO_LARGE_MESSAGE = QStringLiteral("This palette file is larger than 16 MiB.");
const QString UNPACKED_TOO_LARGE_MESSAGE =
    QStringLiteral("This palette file is larger than 16 MiB once unpacked.");

ValueError too_many(size_t count)
{
    return ValueError(
        QStringLiteral("This palette has %1 colors; a Hueloft palette holds at most 128.").arg(count));
}

void check_size(const QByteArray &bytes)
{
    if (bytes.size() > MAX_FILE_BYTES)
        throw ValueError(TOO_LARGE_MESSAGE);
}

std::array<char, 6> hex_digits(const Rgb &c)
{
    if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
        throw ValueError(CHANNEL_MESSAGE);
    constexpr char digits[] = "0123456789ABCDEF";
    return {digits[c.r >> 4], digits[c.r & 15], digits[c.g >> 4], digits[c.g & 15], digits[c.b >> 4], digits[c.b & 15]};
}

QString lower_hex(const Rgb &c)
{
    const std::array<char, 6> hex = hex_digits(c);
    QString out(7, u'#');
    for (int i = 0; i < 6; ++i)
        out[i + 1] = QLatin1Char(char(hex[size_t(i)] >= 'A' ? hex[size_t(i)] - 'A' + 'a' : hex[size_t(i)]));
    return out;
}

// NaN and infinities become 0 before the clamp, which could not order them; finite values are held
// to 0..1 first.
int channel(double fraction) { return std::isfinite(fraction) ? to_channel(std::clamp(fraction, 0.0, 1.0)) : 0; }
double finite(double v) { return std::isfinite(v) ? v : 0.0; }

// Lab to XYZ, the Bradford adaptation to D65, XYZ to linear sRGB held to 0..1 (the gamut
// clip), then the sRGB curve.
Rgb lab_to_rgb(double l, double a, double b)
{
    const double fy = (l + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
    constexpr double delta = 6.0 / 29.0;
    const auto inverse = [](double t) { return t > delta ? t * t * t : 3.0 * delta * delta * (t - 4.0 / 29.0); };
    // The D50 white point scales the inverse-companded values; Lab 100, 0, 0 comes out after the
    // adaptation as about 0.9505, 1, 1.0888, which gives close to 1 in each linear channel.
    const double x = 0.96422 * inverse(fx), y = inverse(fy), z = 0.82521 * inverse(fz);
    const double x65 = 0.9555766 * x - 0.0230393 * y + 0.0631636 * z;
    const double y65 = -0.0282895 * x + 1.0099416 * y + 0.0210077 * z;
    const double z65 = 0.0122982 * x - 0.0204830 * y + 1.3299098 * z;
    const auto encode = [](double linear) {
        linear = std::clamp(linear, 0.0, 1.0);
        // The linear segment below 0.0031308 avoids the power curve's steep start near black.
        return channel(linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055);
    };
    return {encode(3.2404542 * x65 - 1.5371385 * y65 - 0.4985314 * z65),
            encode(-0.9692660 * x65 + 1.8760108 * y65 + 0.0415560 * z65),
            encode(0.0556434 * x65 - 0.2040259 * y65 + 1.0572252 * z65)};
}

Rgb cmyk_to_rgb(double c, double m, double y, double k)
{
    // Ink that is not finite counts as none, so c 0, m 0, y 0, k 0.5 gives channel(0.5) in all
    // three.
    const auto ink = [](double v) { return std::clamp(finite(v), 0.0, 1.0); };
    const double white = 1.0 - ink(k);
    return {channel((1.0 - ink(c)) * white), channel((1.0 - ink(m)) * white), channel((1.0 - ink(y)) * white)};
}

QString fraction_text(int value)
{
    // The 256 texts are built once, on the first call; 0 becomes "0.00000", then "0.", then "0",
    // and 255 becomes "1".
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> out;
        for (int v = 0; v < 256; ++v) {
            QString text = fixed(v / 255.0, 5);
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
            out[size_t(v)] = text;
        }
        return out;
    }();
    return texts[size_t(std::clamp(value, 0, 255))];
}

std::optional<double> decimal(QStringView text)
{
    text = text.trimmed();
    char ascii[64];
    // Text of 64 characters or more is refused so that it fits the buffer with room to spare;
    // non-ASCII characters are refused before narrowing to char.
    if (text.isEmpty() || text.size() >= qsizetype(sizeof ascii))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 0x7F)
            return std::nullopt;
        ascii[i] = char(text[i].unicode());
    }
    // from_chars takes no leading '+', so it is skipped here.
    const char *start = ascii[0] == '+' ? ascii + 1 : ascii;
    double value = 0;
    const auto [end, error] = std::from_chars(start, ascii + text.size(), value);
    // The whole text must be consumed; "inf" and "nan", which from_chars accepts, are refused by
    // the finiteness check, and out-of-range values by the error code.
    if (error != std::errc() || end != ascii + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

const char *Reader::take(qsizetype count)
{
    // A negative count or one past what is left throws the reader's message without moving.
    if (count < 0 || count > left)
        throw ValueError(cut);
    const char *at = data;
    data += count;
    left -= count;
    return at;
}

uint16_t Reader::u16()
{
    const auto *p = reinterpret_cast<const unsigned char *>(take(2));
    // The first byte is the high one: 0x01 0x02 reads as 258.
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t Reader::u32()
{
    const auto *p = reinterpret_cast<const unsigned char *>(take(4));
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The four bytes are taken as an IEEE single: 0x3F800000 is 1.0.
double Reader::f32() { return double(std::bit_cast<float>(u32())); }

void put_u16(QByteArray &out, uint16_t v)
{
    out += char(v >> 8);
    out += char(v & 0xFF);
}

void put_u32(QByteArray &out, uint32_t v)
{
    put_u16(out, uint16_t(v >> 16));
    put_u16(out, uint16_t(v & 0xFFFF));
}

void Gathered::add(const Rgb &color, bool converted, bool not_opaque)
{
    // total keeps counting past the limit, so finish can report the file's real number of colors.
    if (++total > limit)
        return;
    result.palette.push_back(color);
    result.converted += converted ? 1 : 0;
    result.not_opaque += not_opaque ? 1 : 0;
}

NamedPalette Gathered::finish(const QString &name, const QString &empty_message)
{
    // An empty file is refused before an oversized one; result is moved out, so finish is meant
    // for one call.
    if (total == 0)
        throw ValueError(empty_message);
    if (total > limit)
        throw too_many(total);
    result.name = name;
    return std::move(result);
}

}  // namespace colors::palette_io
