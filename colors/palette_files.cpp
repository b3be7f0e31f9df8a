// parse_gpl, gpl_text, parse_ase, ase_bytes: palettes in the files other programs read
// and write, the GIMP palette text and the Adobe swatch exchange bytes.
#include "colors/colors.h"
#include "colors/unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace colors {

namespace {

constexpr size_t MAX_COLORS = 128;

const QString GPL_HEADER = QStringLiteral("GIMP Palette");
const QString NOT_GPL_MESSAGE = QStringLiteral("This is not a GIMP palette: its first line must read “GIMP Palette”.");
const QString GPL_EMPTY_MESSAGE = QStringLiteral("This GIMP palette has no colors.");
const QString NOT_ASE_MESSAGE = QStringLiteral("This is not an Adobe swatch exchange file.");
const QString ASE_CUT_MESSAGE = QStringLiteral("This swatch file is damaged: a block runs past the end of its data.");
const QString ASE_NAME_MESSAGE = QStringLiteral("This swatch file is damaged: a name lacks its closing NUL.");
const QString ASE_EMPTY_MESSAGE = QStringLiteral("This swatch file has no colors.");

ValueError too_many(size_t count)
{
    return ValueError(
        QStringLiteral("This palette has %1 colors; a Hueloft palette holds at most 128.").arg(count));
}

// ---- GIMP palette ------------------------------------------------------------------------

bool is_space(QChar c) { return unicode::is_white_space(c.unicode()); }

// A whole number 0..255 of ASCII digits at `at`, moving `at` behind it; -1 when there is none
// or it is out of range.
int read_channel(QStringView line, qsizetype &at)
{
    const qsizetype start = at;
    int value = 0;
    while (at < line.size() && line[at] >= u'0' && line[at] <= u'9') {
        value = std::min(value * 10 + (line[at].unicode() - u'0'), 1000);
        ++at;
    }
    return at > start && value <= 255 ? value : -1;
}

// Three numbers separated by white space, then the end or white space and a name (dropped).
std::optional<Rgb> color_line(QStringView line)
{
    qsizetype at = 0;
    std::array<int, 3> channels{};
    for (int k = 0; k < 3; ++k) {
        const qsizetype before = at;
        while (at < line.size() && is_space(line[at]))
            ++at;
        if (k > 0 && at == before)
            return std::nullopt;
        channels[size_t(k)] = read_channel(line, at);
        if (channels[size_t(k)] < 0)
            return std::nullopt;
    }
    if (at < line.size() && !is_space(line[at]))
        return std::nullopt;
    return Rgb{channels[0], channels[1], channels[2]};
}

// The value of a header line "Key: value", trimmed; nothing when the line is not one.
std::optional<QString> header_value(QStringView line, QStringView key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    return trimmed(line.sliced(key.size()));
}

// A line feed or carriage return would end the name's line early; each is written as a space.
QString one_line(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == u'\n' || c == u'\r')
            c = u' ';
    }
    return out;
}

// The six upper-case hex digits of a color, as rgb_hex writes them; refuses a channel
// outside 0..255 with the same message.
std::array<char, 6> hex_digits(const Rgb &c)
{
    if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
        throw ValueError(CHANNEL_MESSAGE);
    constexpr char digits[] = "0123456789ABCDEF";
    return {digits[c.r >> 4], digits[c.r & 15], digits[c.g >> 4], digits[c.g & 15], digits[c.b >> 4], digits[c.b & 15]};
}

// ---- Adobe swatch exchange ---------------------------------------------------------------

constexpr uint16_t COLOR_BLOCK = 0x0001;
constexpr uint16_t GROUP_START = 0xC001;
constexpr uint16_t GROUP_END = 0xC002;
constexpr uint16_t NORMAL_COLOR = 2;

// A bounded big-endian reader: every read checks what is left and refuses with `cut`.
class Reader {
public:
    Reader(const char *data, qsizetype size) : data(data), left(size) {}

    qsizetype remaining() const { return left; }
    const char *take(qsizetype count)
    {
        if (count < 0 || count > left)
            throw ValueError(ASE_CUT_MESSAGE);
        const char *at = data;
        data += count;
        left -= count;
        return at;
    }
    uint16_t u16()
    {
        const auto *p = reinterpret_cast<const unsigned char *>(take(2));
        return uint16_t(p[0] << 8 | p[1]);
    }
    uint32_t u32()
    {
        const auto *p = reinterpret_cast<const unsigned char *>(take(4));
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
    }
    double f32() { return double(std::bit_cast<float>(u32())); }

    // A u16 length in UTF-16 units with the closing NUL, then the UTF-16BE name.
    QString name()
    {
        const uint16_t units = u16();
        const char *bytes = take(qsizetype(units) * 2);
        if (units == 0 || bytes[2 * units - 2] != 0 || bytes[2 * units - 1] != 0)
            throw ValueError(ASE_NAME_MESSAGE);
        QString out(units - 1, Qt::Uninitialized);
        for (qsizetype i = 0; i < out.size(); ++i)
            out[i] = QChar(char16_t(uint8_t(bytes[2 * i]) << 8 | uint8_t(bytes[2 * i + 1])));
        return out;
    }

private:
    const char *data;
    qsizetype left;
};

// A stored fraction as a channel; a value that is not finite counts as 0.
int channel(double fraction) { return std::isfinite(fraction) ? to_channel(fraction) : 0; }
double finite(double v) { return std::isfinite(v) ? v : 0.0; }

// CIE Lab with the D50 white, as Lab swatches are stored, to sRGB: Lab to XYZ, the Bradford
// adaptation to D65, XYZ to linear sRGB held to 0..1 (the gamut clip), then the sRGB curve.
Rgb lab_to_rgb(double l, double a, double b)
{
    const double fy = (l + 16.0) / 116.0, fx = fy + a / 500.0, fz = fy - b / 200.0;
    constexpr double delta = 6.0 / 29.0;
    const auto inverse = [](double t) { return t > delta ? t * t * t : 3.0 * delta * delta * (t - 4.0 / 29.0); };
    const double x = 0.96422 * inverse(fx), y = inverse(fy), z = 0.82521 * inverse(fz);
    const double x65 = 0.9555766 * x - 0.0230393 * y + 0.0631636 * z;
    const double y65 = -0.0282895 * x + 1.0099416 * y + 0.0210077 * z;
    const double z65 = 0.0122982 * x - 0.0204830 * y + 1.3299098 * z;
    const auto encode = [](double linear) {
        linear = std::clamp(linear, 0.0, 1.0);
        return channel(linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055);
    };
    return {encode(3.2404542 * x65 - 1.5371385 * y65 - 0.4985314 * z65),
            encode(-0.9692660 * x65 + 1.8760108 * y65 + 0.0415560 * z65),
            encode(0.0556434 * x65 - 0.2040259 * y65 + 1.0572252 * z65)};
}

// The naive conversion: each channel is (1 - ink) * (1 - black).
Rgb cmyk_to_rgb(double c, double m, double y, double k)
{
    const auto ink = [](double v) { return std::clamp(finite(v), 0.0, 1.0); };
    const double white = 1.0 - ink(k);
    return {channel((1.0 - ink(c)) * white), channel((1.0 - ink(m)) * white), channel((1.0 - ink(y)) * white)};
}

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

// A block's name field: its length in UTF-16 units with the NUL, the units, the NUL.
QByteArray name_field(QStringView name)
{
    name = name.first(std::min<qsizetype>(name.size(), 0xFFFE));  // the length with the NUL fits 16 bits
    QByteArray out;
    put_u16(out, uint16_t(name.size() + 1));
    for (QChar c : name)
        put_u16(out, c.unicode());
    put_u16(out, 0);
    return out;
}

void put_block(QByteArray &out, uint16_t type, const QByteArray &content)
{
    put_u16(out, type);
    put_u32(out, uint32_t(content.size()));
    out += content;
}

}  // namespace

// Lines end at a line feed, a carriage return, or the pair of them. A byte-order mark
// before the first line, as some editors write one, is no part of it.
NamedPalette parse_gpl(QStringView text)
{
    if (text.startsWith(u'\uFEFF'))
        text = text.sliced(1);
    NamedPalette result;
    size_t count = 0;
    bool in_header = true;
    qsizetype start = 0;
    for (qsizetype number = 1; start <= text.size(); ++number) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        start = end + (text.sliced(end).startsWith(u"\r\n") ? 2 : 1);
        if (number == 1) {
            if (line != GPL_HEADER)
                throw ValueError(NOT_GPL_MESSAGE);
            continue;
        }
        const QString content = trimmed(line);
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        if (in_header) {
            if (const std::optional<QString> name = header_value(line, u"Name:")) {
                result.name = *name;
                continue;
            }
            if (header_value(line, u"Columns:"))
                continue;
        }
        const std::optional<Rgb> color = color_line(line);
        if (!color) {
            throw ValueError(
                QStringLiteral("Line %1 is not a color: %2.").arg(number).arg(unicode::quote(line)));
        }
        in_header = false;
        if (++count <= MAX_COLORS)
            result.palette.push_back(*color);
    }
    if (count == 0)
        throw ValueError(GPL_EMPTY_MESSAGE);
    if (count > MAX_COLORS)
        throw too_many(count);
    return result;
}

QString gpl_text(const QString &name, const Palette &palette)
{
    const QString header = GPL_HEADER + QStringLiteral("\nName: ") + one_line(name) + QStringLiteral("\nColumns: 8\n#\n");
    // Each color line has the same length: "255 255 255\t#RRGGBB\n".
    constexpr qsizetype line_length = 20;
    QString out(header.size() + qsizetype(palette.size()) * line_length, Qt::Uninitialized);
    std::copy(header.cbegin(), header.cend(), out.begin());
    QChar *at = out.data() + header.size();
    for (const Rgb &c : palette) {
        const std::array<char, 6> hex = hex_digits(c);
        for (int v : {c.r, c.g, c.b}) {
            *at++ = v >= 100 ? QChar(u'0' + v / 100) : QChar(u' ');
            *at++ = v >= 10 ? QChar(u'0' + v / 10 % 10) : QChar(u' ');
            *at++ = QChar(u'0' + v % 10);
            *at++ = QChar(u' ');
        }
        at[-1] = u'\t';
        *at++ = u'#';
        for (char digit : hex)
            *at++ = QLatin1Char(digit);
        *at++ = u'\n';
    }
    return out;
}

NamedPalette parse_ase(const QByteArray &bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("ASEF"))
        throw ValueError(NOT_ASE_MESSAGE);
    Reader file(bytes.constData() + 12, bytes.size() - 12);  // the version and block count are not trusted

    NamedPalette result;
    bool named = false;
    size_t count = 0;
    while (file.remaining() > 0) {
        const uint16_t type = file.u16();
        const uint32_t length = file.u32();
        if (qint64(length) > qint64(file.remaining()))
            throw ValueError(ASE_CUT_MESSAGE);
        Reader block(file.take(qsizetype(length)), qsizetype(length));
        if (type == GROUP_START) {
            const QString name = block.name();
            if (!named)
                result.name = name;
            named = true;
        } else if (type == COLOR_BLOCK) {
            block.name();
            const char *model = block.take(4);
            std::optional<Rgb> color;
            bool approximate = false;
            if (std::memcmp(model, "RGB ", 4) == 0) {
                const double r = block.f32(), g = block.f32(), b = block.f32();
                color = Rgb{channel(r), channel(g), channel(b)};
            } else if (std::memcmp(model, "Gray", 4) == 0 || std::memcmp(model, "GRAY", 4) == 0) {
                const int gray = channel(block.f32());
                color = Rgb{gray, gray, gray};
            } else if (std::memcmp(model, "LAB ", 4) == 0) {
                const double l = finite(block.f32()), a = finite(block.f32()), b = finite(block.f32());
                color = lab_to_rgb(l * 100.0, a, b);
                approximate = true;
            } else if (std::memcmp(model, "CMYK", 4) == 0) {
                const double c = block.f32(), m = block.f32(), y = block.f32(), k = block.f32();
                color = cmyk_to_rgb(c, m, y, k);
                approximate = true;
            }
            if (!color)
                continue;  // a color model this program does not know
            block.u16();   // the color type: global, spot or normal, all read alike
            if (++count <= MAX_COLORS) {
                result.palette.push_back(*color);
                result.converted += approximate ? 1 : 0;
            }
        }
    }
    if (count == 0)
        throw ValueError(ASE_EMPTY_MESSAGE);
    if (count > MAX_COLORS)
        throw too_many(count);
    return result;
}

QByteArray ase_bytes(const QString &name, const Palette &palette)
{
    QByteArray out("ASEF");
    // Each color block: type, length, the name "#RRGGBB" of 8 units with its NUL, the
    // model, three floats and the color type.
    constexpr qsizetype color_content = 2 + 16 + 4 + 12 + 2;
    out.reserve(qsizetype(32 + name.size() * 2 + palette.size() * (6 + color_content)));
    put_u16(out, 1);
    put_u16(out, 0);
    put_u32(out, uint32_t(palette.size() + 2));
    put_block(out, GROUP_START, name_field(name));
    // The color blocks are written straight into their place.
    qsizetype at = out.size();
    out.resize(at + qsizetype(palette.size()) * (6 + color_content));
    auto *p = reinterpret_cast<unsigned char *>(out.data()) + at;
    const auto u16 = [&p](uint32_t v) {
        *p++ = uchar(v >> 8);
        *p++ = uchar(v);
    };
    const auto u32 = [&u16](uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    };
    for (const Rgb &c : palette) {
        const std::array<char, 6> hex = hex_digits(c);
        u16(COLOR_BLOCK);
        u32(uint32_t(color_content));
        u16(8);
        u16(u'#');
        for (char digit : hex)
            u16(uint16_t(digit));
        u16(0);
        for (char letter : {'R', 'G', 'B', ' '})
            *p++ = uchar(letter);
        for (int v : {c.r, c.g, c.b})
            u32(std::bit_cast<uint32_t>(float(v / 255.0)));
        u16(NORMAL_COLOR);
    }
    put_block(out, GROUP_END, {});
    return out;
}

}  // namespace colors
