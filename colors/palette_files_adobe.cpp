// parse_aco, aco_bytes, parse_act, act_bytes: Adobe color swatches and Adobe color tables.
//
// Color swatches (.aco) hold a version 1 section of colors, then usually a version 2 section of
// the same colors with their names (UTF-16BE); each color is a color space and four 16-bit
// values. Written with both sections, RGB as v * 257; read from the version 2 section when there
// is one, else from the version 1 section. A color table (.act) is 256 RGB triples, followed in
// the 772-byte layout by the number of colors and the index of the transparent one.
#include "colors/colors.h"
#include "colors/palette_io.h"

#include <QStringDecoder>

namespace colors {

using namespace palette_io;

namespace {

const QString NOT_ACO_MESSAGE = QStringLiteral("This is not an Adobe color swatch file.");
const QString ACO_CUT_MESSAGE = QStringLiteral("This color swatch file is damaged: its colors run past the end of its data.");
const QString ACO_EMPTY_MESSAGE = QStringLiteral("This color swatch file has no colors.");
const QString NOT_ACT_MESSAGE = QStringLiteral("This is not an Adobe color table: such a file has 768 or 772 bytes.");
const QString ACT_COUNT_MESSAGE = QStringLiteral("This Adobe color table is damaged: it counts more than 256 colors.");
const QString ACT_EMPTY_MESSAGE = QStringLiteral("This Adobe color table has no colors.");

enum AcoSpace : uint16_t { ACO_RGB = 0, ACO_HSB = 1, ACO_CMYK = 2, ACO_LAB = 7, ACO_GRAY = 8 };
// The color spaces of the format: 3 to 6 and 10 are color books, 9 is wide CMYK.
constexpr uint16_t ACO_LAST_SPACE = 10;
constexpr qsizetype ACO_ENTRY = 10;     // a space and four values
constexpr qsizetype ACT_TABLE = 768;    // 256 RGB triples
constexpr qsizetype ACT_COUNTED = 772;  // and the count and the transparent index
constexpr uint16_t ACT_NO_TRANSPARENT = 0xFFFF;

// One color of either section; nothing for a color book or an unknown space.
std::optional<Rgb> aco_color(uint16_t space, uint16_t w, uint16_t x, uint16_t y, uint16_t z, bool &approximate)
{
    approximate = false;
    switch (space) {
    case ACO_RGB:
        return Rgb{to_channel(w / 65535.0), to_channel(x / 65535.0), to_channel(y / 65535.0)};
    case ACO_HSB:
        return to_rgb(hsv_to_rgb(w / 65535.0, x / 65535.0, y / 65535.0));
    case ACO_CMYK:  // 0 is full ink
        approximate = true;
        return cmyk_to_rgb(1.0 - w / 65535.0, 1.0 - x / 65535.0, 1.0 - y / 65535.0, 1.0 - z / 65535.0);
    case ACO_LAB:   // L 0..10000, a and b signed hundredths
        approximate = true;
        return lab_to_rgb(w / 100.0, int16_t(x) / 100.0, int16_t(y) / 100.0);
    case ACO_GRAY: {  // 0..10000 of black
        const int gray = channel(1.0 - std::min<int>(w, 10000) / 10000.0);
        return Rgb{gray, gray, gray};
    }
    default:
        return std::nullopt;
    }
}

// The colors of the section at the reader's place (its version already read), names skipped.
NamedPalette aco_section(Reader &file, bool named)
{
    const uint16_t count = file.u16();
    Gathered colors;
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t space = file.u16(), w = file.u16(), x = file.u16(), y = file.u16(), z = file.u16();
        if (named)
            file.take(qsizetype(file.u32()) * 2);  // the name in UTF-16 units, with its NUL
        bool approximate = false;
        if (const std::optional<Rgb> color = aco_color(space, w, x, y, z, approximate))
            colors.add(*color, approximate);
    }
    return colors.finish(QString(), ACO_EMPTY_MESSAGE);
}

bool known_space(const char *at) { return uchar(at[0]) == 0 && uchar(at[1]) <= ACO_LAST_SPACE; }

uint16_t u16_at(const QByteArray &bytes, qsizetype at) { return uint16_t(uchar(bytes[at]) << 8 | uchar(bytes[at + 1])); }

// Text has no control characters but tab, line feed, form feed and carriage return, and is UTF-8.
bool looks_like_text(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r')
            return false;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace

namespace palette_io {

// The format has no magic: a version of 1 or 2, at least one color, and colors of known spaces
// that fit in the data.
bool sniff_aco(const QByteArray &bytes)
{
    if (bytes.size() < 4 + ACO_ENTRY + 4)
        return false;
    const uint16_t version = u16_at(bytes, 0), count = u16_at(bytes, 2);
    if ((version != 1 && version != 2) || count == 0)
        return false;
    if (version == 2)
        return known_space(bytes.constData() + 4) && u16_at(bytes, 4 + ACO_ENTRY) == 0;
    if (4 + qsizetype(count) * ACO_ENTRY > bytes.size())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (!known_space(bytes.constData() + 4 + i * ACO_ENTRY))
            return false;
    }
    return true;
}

// 768 bytes that are not text, or 772 bytes whose count and transparent index make sense.
bool sniff_act(const QByteArray &bytes)
{
    if (bytes.size() == ACT_TABLE)
        return !looks_like_text(bytes);
    if (bytes.size() != ACT_COUNTED)
        return false;
    const uint16_t count = u16_at(bytes, ACT_TABLE), transparent = u16_at(bytes, ACT_TABLE + 2);
    return count >= 1 && count <= 256 && (transparent == ACT_NO_TRANSPARENT || transparent < 256);
}

}  // namespace palette_io

NamedPalette parse_aco(const QByteArray &bytes)
{
    check_size(bytes);
    if (bytes.size() < 4)
        throw ValueError(NOT_ACO_MESSAGE);
    Reader file(bytes.constData(), bytes.size(), ACO_CUT_MESSAGE);
    const uint16_t version = file.u16();
    if (version == 2)
        return aco_section(file, true);
    if (version != 1)
        throw ValueError(NOT_ACO_MESSAGE);
    // A version 1 section, then perhaps a version 2 section of the same colors.
    Reader second = file;
    second.take(std::min<qsizetype>(2 + qsizetype(u16_at(bytes, 2)) * ACO_ENTRY, second.remaining()));
    if (second.remaining() >= 4 && second.u16() == 2)
        return aco_section(second, true);
    return aco_section(file, false);
}

QByteArray aco_bytes(const Palette &palette)
{
    QByteArray out;
    out.reserve(8 + qsizetype(palette.size()) * (2 * ACO_ENTRY + 20));
    for (const uint16_t version : {1, 2}) {
        put_u16(out, version);
        put_u16(out, uint16_t(palette.size()));
        for (const Rgb &c : palette) {
            const std::array<char, 6> hex = hex_digits(c);
            put_u16(out, ACO_RGB);
            for (const int v : {c.r, c.g, c.b})
                put_u16(out, uint16_t(v * 257));
            put_u16(out, 0);
            if (version == 2) {
                put_u32(out, 8);  // "#RRGGBB" and its NUL
                put_u16(out, u'#');
                for (const char digit : hex)
                    put_u16(out, uint16_t(digit));
                put_u16(out, 0);
            }
        }
    }
    return out;
}

NamedPalette parse_act(const QByteArray &bytes)
{
    if (bytes.size() != ACT_TABLE && bytes.size() != ACT_COUNTED)
        throw ValueError(NOT_ACT_MESSAGE);
    int count = 256;
    int transparent = -1;
    if (bytes.size() == ACT_COUNTED) {
        count = u16_at(bytes, ACT_TABLE);
        const uint16_t index = u16_at(bytes, ACT_TABLE + 2);
        transparent = index == ACT_NO_TRANSPARENT ? -1 : index;
        if (count > 256)
            throw ValueError(ACT_COUNT_MESSAGE);
    }
    Gathered colors;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    for (int i = 0; i < count; ++i)
        colors.add({p[3 * i], p[3 * i + 1], p[3 * i + 2]}, false, i == transparent);
    return colors.finish(QString(), ACT_EMPTY_MESSAGE);
}

QByteArray act_bytes(const Palette &palette)
{
    if (palette.size() > 256)
        throw ValueError(QStringLiteral("An Adobe color table holds at most 256 colors."));
    QByteArray out(ACT_COUNTED, '\0');
    auto *p = reinterpret_cast<uchar *>(out.data());
    for (size_t i = 0; i < palette.size(); ++i) {
        hex_digits(palette[i]);  // validates the channels
        p[3 * i] = uchar(palette[i].r);
        p[3 * i + 1] = uchar(palette[i].g);
        p[3 * i + 2] = uchar(palette[i].b);
    }
    p[ACT_TABLE] = uchar(palette.size() >> 8);
    p[ACT_TABLE + 1] = uchar(palette.size() & 0xFF);
    p[ACT_TABLE + 2] = 0xFF;
    p[ACT_TABLE + 3] = 0xFF;
    return out;
}

}  // namespace colors
