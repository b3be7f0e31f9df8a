// parse_gpl, gpl_text, parse_ase, ase_bytes: palettes in the files other programs read
// and write, the GIMP palette text and the Adobe swatch exchange bytes.
#include "colors/colors.h"
#include "colors/palette_io.h"
#include "colors/unicode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace colors {

using namespace palette_io;

namespace {

const QString GPL_HEADER = QStringLiteral("GIMP Palette");
const QString NOT_GPL_MESSAGE = QStringLiteral("This is not a GIMP palette: its first line must read “GIMP Palette”.");
const QString GPL_EMPTY_MESSAGE = QStringLiteral("This GIMP palette has no colors.");
const QString NOT_ASE_MESSAGE = QStringLiteral("This is not an Adobe swatch exchange file.");
const QString ASE_CUT_MESSAGE = QStringLiteral("This swatch file is damaged: a block runs past the end of its data.");
const QString ASE_EMPTY_MESSAGE = QStringLiteral("This swatch file has no colors.");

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

// Three numbers (four with alpha) separated by white space, then the end or white space and
// a name (dropped). The alpha goes to `alpha` when it is asked for.
std::optional<Rgb> color_line(QStringView line, int *alpha = nullptr)
{
    qsizetype at = 0;
    std::array<int, 4> channels{};
    const int count = alpha ? 4 : 3;
    for (int k = 0; k < count; ++k) {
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
    if (alpha)
        *alpha = channels[3];
    return Rgb{channels[0], channels[1], channels[2]};
}

// The value of a header line "Key: value", trimmed; nothing when the line is not one.
std::optional<QString> header_value(QStringView line, QStringView key)
{
    if (!line.startsWith(key))
        return std::nullopt;
    return trimmed(line.sliced(key.size()));
}

// The line without the white space at its end.
QStringView chop_trailing_space(QStringView line)
{
    while (!line.isEmpty() && is_space(line.back()))
        line.chop(1);
    return line;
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

// ---- Adobe swatch exchange ---------------------------------------------------------------

constexpr uint16_t COLOR_BLOCK = 0x0001;
constexpr uint16_t GROUP_START = 0xC001;
constexpr uint16_t GROUP_END = 0xC002;
constexpr uint16_t NORMAL_COLOR = 2;
// A block header: its type and its length.
constexpr qsizetype BLOCK_HEADER = 6;

// A u16 length in UTF-16 units, then the UTF-16BE name. The length counts a closing NUL,
// which is dropped; a length of 0 is an empty name, and a name without its NUL is taken whole.
QString ase_name(Reader &block)
{
    const uint16_t units = block.u16();
    const char *bytes = block.take(qsizetype(units) * 2);
    QString out(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(char16_t(uint8_t(bytes[2 * i]) << 8 | uint8_t(bytes[2 * i + 1])));
    if (out.endsWith(QChar(0)))
        out.chop(1);
    return out;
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
NamedPalette parse_gpl(QStringView text) { return read_gpl(text, MAX_COLORS); }

NamedPalette palette_io::read_gpl(QStringView text, size_t limit)
{
    if (text.startsWith(u'\uFEFF'))
        text = text.sliced(1);
    Gathered colors(limit);
    QString name;
    bool in_header = true;
    bool with_alpha = false;
    qsizetype start = 0;
    for (qsizetype number = 1; start <= text.size(); ++number) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = text.sliced(start, end - start);
        start = end + (text.sliced(end).startsWith(u"\r\n") ? 2 : 1);
        if (number == 1) {
            if (chop_trailing_space(line) != GPL_HEADER)
                throw ValueError(NOT_GPL_MESSAGE);
            continue;
        }
        const QString content = trimmed(line);
        if (content.isEmpty() || content.startsWith(u'#'))
            continue;
        if (in_header) {
            if (const std::optional<QString> value = header_value(line, u"Name:")) {
                name = *value;
                continue;
            }
            if (header_value(line, u"Columns:"))
                continue;
            // The newer layout names its channels; RGBA lines carry an alpha after the color.
            if (const std::optional<QString> value = header_value(line, u"Channels:")) {
                if (value->compare(u"RGB", Qt::CaseInsensitive) != 0 && value->compare(u"RGBA", Qt::CaseInsensitive) != 0) {
                    throw ValueError(QStringLiteral("This GIMP palette has the channels %1; Hueloft reads RGB and RGBA palettes.")
                                         .arg(unicode::quote(*value)));
                }
                with_alpha = value->size() == 4;
                continue;
            }
        }
        int alpha = 255;
        const std::optional<Rgb> color = color_line(line, with_alpha ? &alpha : nullptr);
        if (!color) {
            throw ValueError(
                QStringLiteral("Line %1 is not a color: %2.").arg(number).arg(unicode::quote(line)));
        }
        in_header = false;
        colors.add(*color, false, alpha != 255);
    }
    return colors.finish(name, GPL_EMPTY_MESSAGE);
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

namespace {

// Walks the blocks of a swatch exchange file: on_group(name) at each group's start,
// on_group_end() at its end, on_color(color, converted) for each color of a known model.
template <typename Group, typename GroupEnd, typename Color>
void walk_ase(const QByteArray &bytes, Group on_group, GroupEnd on_group_end, Color on_color)
{
    if (bytes.size() < 12 || !bytes.startsWith("ASEF"))
        throw ValueError(NOT_ASE_MESSAGE);
    check_size(bytes);
    // The version and block count are not trusted.
    Reader file(bytes.constData() + 12, bytes.size() - 12, ASE_CUT_MESSAGE);
    // A few stray bytes after the last block, too few for a block header, are left alone.
    while (file.remaining() >= BLOCK_HEADER) {
        const uint16_t type = file.u16();
        const uint32_t length = file.u32();
        if (qint64(length) > qint64(file.remaining()))
            throw ValueError(ASE_CUT_MESSAGE);
        Reader block(file.take(qsizetype(length)), qsizetype(length), ASE_CUT_MESSAGE);
        if (type == GROUP_START) {
            // An empty block starts an unnamed group.
            on_group(block.remaining() > 0 ? ase_name(block) : QString());
        } else if (type == GROUP_END) {
            on_group_end();
        } else if (type == COLOR_BLOCK) {
            ase_name(block);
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
            // The color type (global, spot or normal, all read alike) may be missing: normal.
            if (block.remaining() >= 2)
                block.u16();
            on_color(*color, approximate);
        }
    }
}

}  // namespace

// One palette of every color; the first named group names it.
NamedPalette parse_ase(const QByteArray &bytes)
{
    Gathered colors;
    QString name;
    walk_ase(
        bytes, [&](const QString &group) { name = name.isEmpty() ? group : name; }, [] {},
        [&](const Rgb &color, bool approximate) { colors.add(color, approximate); });
    return colors.finish(name, ASE_EMPTY_MESSAGE);
}

// One palette per group, and one of the colors outside every group.
std::vector<NamedPalette> palette_io::ase_groups(const QByteArray &bytes, size_t limit)
{
    struct Group {
        QString name;
        Gathered colors;
    };
    std::vector<Group> groups;
    constexpr size_t NONE = size_t(-1);
    size_t open = NONE;   // the group that colors go to now
    size_t loose = NONE;  // the palette of colors outside every group
    size_t total = 0;
    walk_ase(
        bytes,
        [&](const QString &name) {
            groups.push_back({name, Gathered(limit)});
            open = groups.size() - 1;
        },
        [&] { open = NONE; },
        [&](const Rgb &color, bool approximate) {
            if (++total > limit)
                throw too_many(total);
            size_t into = open;
            if (into == NONE) {
                if (loose == NONE) {
                    groups.push_back({QString(), Gathered(limit)});
                    loose = groups.size() - 1;
                }
                into = loose;
            }
            groups[into].colors.add(color, approximate);
        });
    std::vector<NamedPalette> palettes;
    for (Group &group : groups) {
        if (group.colors.count() > 0)
            palettes.push_back(group.colors.finish(group.name, ASE_EMPTY_MESSAGE));
    }
    if (palettes.empty())
        throw ValueError(ASE_EMPTY_MESSAGE);
    return palettes;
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
