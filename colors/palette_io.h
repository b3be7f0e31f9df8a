// What the palette file readers and writers share (private to colors/): the limits and their
// sentences, a bounded big-endian reader, the conversions of CMYK and Lab swatches, and the
// gathering of colors up to the limit.
#pragma once

#include "colors/colors.h"
#include "colors/limits.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace colors::palette_io {

constexpr size_t MAX_COLORS = limits::MAX_SWATCHES;
// The most bytes a palette file, or one member of a ZIP palette once unpacked, may have.
constexpr qsizetype MAX_FILE_BYTES = qsizetype(16) << 20;

// "This palette has N colors; a Hueloft palette holds at most 128."
ValueError too_many(size_t count);
// Refuses a file of more than MAX_FILE_BYTES bytes.
void check_size(const QByteArray &bytes);
extern const QString TOO_LARGE_MESSAGE;
extern const QString UNPACKED_TOO_LARGE_MESSAGE;

// The six upper-case hex digits of a color, as rgb_hex writes them; refuses a channel
// outside 0..255 with the channel message.
std::array<char, 6> hex_digits(const Rgb &);
// "#rrggbb" in lower case, validated as hex_digits does.
QString lower_hex(const Rgb &);

// A stored fraction as a channel (held to 0..1); a value that is not finite counts as 0.
int channel(double fraction);
double finite(double v);
// CIE Lab with the D50 white (L 0..100) to sRGB, gamut clipped.
Rgb lab_to_rgb(double l, double a, double b);
// Ink fractions 0..1 to sRGB by the naive formula: each channel is (1 - ink) * (1 - black).
Rgb cmyk_to_rgb(double c, double m, double y, double k);

// A channel as a fraction with at most five decimals, trailing zeros dropped ("0.5451", "0",
// "1"): short, and it reads back to the same channel.
QString fraction_text(int channel);

// A decimal number in the C locale ("0.5451", "-2", "1e-3"), white space around it allowed;
// nothing for anything else or a value beyond the range of a double. Quick, unlike
// QString::toDouble.
std::optional<double> decimal(QStringView text);

// A bounded big-endian reader: every read checks what is left and refuses with the sentence
// it was made with.
class Reader {
public:
    Reader(const char *data, qsizetype size, const QString &cut_message)
        : data(data), left(size), cut(cut_message) {}

    qsizetype remaining() const { return left; }
    const char *take(qsizetype count);
    uint16_t u16();
    uint32_t u32();
    double f32();
    const QString &cut_message() const { return cut; }

private:
    const char *data;
    qsizetype left;
    QString cut;
};

void put_u16(QByteArray &out, uint16_t v);
void put_u32(QByteArray &out, uint32_t v);

// Gathers the colors of a file: every color counts toward the limit, the first `limit` are
// kept, and finish() refuses a file with none or with too many.
class Gathered {
public:
    explicit Gathered(size_t limit = MAX_COLORS) : limit(limit) {}
    void add(const Rgb &color, bool converted = false, bool not_opaque = false);
    size_t count() const { return total; }
    // The palette with this name; throws ValueError(empty_message) when no color was added.
    NamedPalette finish(const QString &name, const QString &empty_message);

private:
    size_t limit;
    NamedPalette result;
    size_t total = 0;
};

// The most colors read from one file for the library, which splits them into palettes.
constexpr size_t MAX_PART_COLORS = 64 * MAX_COLORS;
// GIMP palette text and swatch exchange groups with up to `limit` colors (each group of a
// swatch exchange file its own palette, colors outside every group one more).
NamedPalette read_gpl(QStringView text, size_t limit);
std::vector<NamedPalette> ase_groups(const QByteArray &bytes, size_t limit);
QString gpl_decoded(const QByteArray &bytes);

// Content sniffs of the formats without a magic of their own or inside an archive: true when
// the bytes are of the format.
bool sniff_aco(const QByteArray &bytes);
bool sniff_act(const QByteArray &bytes);
bool sniff_soc(const QByteArray &bytes);
bool sniff_tokens(const QByteArray &bytes);
bool sniff_kpl(const QByteArray &bytes);
bool sniff_swatches(const QByteArray &bytes);

// ZIP archives in memory, through libzip.
struct ZipMember {
    QString name;
    QByteArray bytes;
    bool compress = true;
};
// The archive's bytes, with the members in the order given and a fixed time stamp, so that the
// same palette always gives the same bytes.
QByteArray zip_bytes(const std::vector<ZipMember> &members);
// The names of the archive's members, or nothing when the bytes are not a ZIP archive libzip opens.
std::optional<QStringList> zip_member_names(const QByteArray &bytes);
// One member's bytes, unpacked and checked against its CRC. Throws ValueError: `damaged` when the
// archive or the member cannot be read, UNPACKED_TOO_LARGE_MESSAGE past MAX_FILE_BYTES.
// Nothing when the archive has no such member.
std::optional<QByteArray> zip_member(const QByteArray &archive, const QString &name, const QString &damaged);

}  // namespace colors::palette_io
