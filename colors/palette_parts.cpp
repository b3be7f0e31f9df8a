// read_palette_parts, ase_library_bytes: files that hold more than one palette, or more
// colors than one palette may hold, as a library takes them.
#include "colors/colors.h"
#include "colors/limits.h"
#include "colors/palette_io.h"

namespace colors {

using namespace palette_io;

namespace {

// The first `count` code points of a text, never half a surrogate pair.
QString first_code_points(const QString &text, qsizetype count)
{
    qsizetype units = 0;
    for (qsizetype n = 0; units < text.size() && n < count; ++n)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.first(units);
}

// A name fit for a palette: trimmed and cut to the limit, else the fallback.
QString palette_name(const QString &name, const QString &fallback)
{
    const QString kept = trimmed(first_code_points(trimmed(name), limits::MAX_NAME_LENGTH));
    return kept.isEmpty() ? fallback : kept;
}

// Splits a palette into parts of at most 128 colors, each named with its place.
void split_into(std::vector<NamedPalette> &out, NamedPalette palette)
{
    const size_t size = palette.palette.size();
    if (size <= size_t(limits::MAX_SWATCHES)) {
        out.push_back(std::move(palette));
        return;
    }
    const size_t parts = (size + limits::MAX_SWATCHES - 1) / limits::MAX_SWATCHES;
    for (size_t part = 0; part < parts; ++part) {
        const QString place = QStringLiteral(" (%1 of %2)").arg(part + 1).arg(parts);
        NamedPalette piece;
        piece.name = trimmed(first_code_points(palette.name, limits::MAX_NAME_LENGTH - place.size())) + place;
        const auto begin = palette.palette.begin() + qsizetype(part * limits::MAX_SWATCHES);
        const auto end = palette.palette.begin() + qsizetype(std::min(size, (part + 1) * limits::MAX_SWATCHES));
        piece.palette.assign(begin, end);
        out.push_back(std::move(piece));
    }
    // What was converted or made opaque is counted once, on the first part.
    out[out.size() - parts].converted = palette.converted;
    out[out.size() - parts].not_opaque = palette.not_opaque;
}

}  // namespace

std::vector<NamedPalette> read_palette_parts(const QByteArray &bytes, QStringView file_name,
                                             const QString &fallback_name)
{
    check_size(bytes);
    std::vector<NamedPalette> whole;
    const PaletteFormat *format = format_of(bytes, file_name);
    if (format && format->id == u"ase")
        whole = ase_groups(bytes, MAX_PART_COLORS);
    else if (format && format->id == u"gpl")
        whole.push_back(read_gpl(gpl_decoded(bytes), MAX_PART_COLORS));
    else
        whole.push_back(read_palette(bytes, file_name));
    std::vector<NamedPalette> parts;
    for (NamedPalette &palette : whole) {
        palette.name = palette_name(palette.name, fallback_name);
        split_into(parts, std::move(palette));
    }
    return parts;
}

QByteArray ase_library_bytes(const std::vector<NamedPalette> &palettes)
{
    QByteArray out("ASEF");
    put_u16(out, 1);
    put_u16(out, 0);
    uint32_t blocks = 0;
    for (const NamedPalette &palette : palettes)
        blocks += uint32_t(palette.palette.size() + 2);
    put_u32(out, blocks);
    // Each palette's own file is its header and then exactly its group.
    for (const NamedPalette &palette : palettes)
        out += ase_bytes(palette.name, palette.palette).sliced(12);
    return out;
}

}  // namespace colors
