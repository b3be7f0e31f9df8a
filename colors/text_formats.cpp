// The text formats of the palette format table: style sheets, Android and SwiftUI sources, a
// hex list and the Paint.NET palette, each written by its built-in template; the hex list and
// the Paint.NET palette are read too.
#include "colors/text_formats.h"
#include "colors/limits.h"
#include "colors/palette_templates.h"
#include "colors/unicode.h"

#include <QStringDecoder>

namespace colors {

namespace {

constexpr size_t MAX_COLORS = limits::MAX_SWATCHES;
constexpr qsizetype MAX_PASTED_CHARACTERS = 100'000;

const QString NOT_UTF8_MESSAGE = QStringLiteral("The file is not valid UTF-8 text.");
const QString PAINTNET_EMPTY_MESSAGE = QStringLiteral("This Paint.NET palette has no colors.");

ValueError too_many(size_t count)
{
    return ValueError(
        QStringLiteral("This palette has %1 colors; a Hueloft palette holds at most 128.").arg(count));
}

// Strict UTF-8 without a leading byte-order mark; nothing when the bytes are not UTF-8.
std::optional<QString> utf8_text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Calls each(line, number) for every line of the bytes; lines end at LF, CR or CR LF.
// Stops early when each returns false.
template <typename Each>
void for_each_line(const QByteArray &bytes, Each each)
{
    qsizetype start = 0;
    for (int number = 1; start < bytes.size(); ++number) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (!each(QByteArrayView(bytes).sliced(start, end - start), number))
            return;
        start = end + (bytes.sliced(end).startsWith("\r\n") ? 2 : 1);
    }
}

// ---- Hex list: any text that a palette pasted as text may be -------------------------------

NamedPalette read_hex_list(const QByteArray &bytes)
{
    const std::optional<QString> text = utf8_text(bytes);
    if (!text)
        throw ValueError(NOT_UTF8_MESSAGE);
    try {
        NamedPalette result;
        result.palette = parse_palette(*text);
        return result;
    } catch (const ValueError &error) {
        // The pasted text's sentences, said of a file.
        const QString message = error.message();
        if (message == u"The clipboard has no color values.")
            throw ValueError(QStringLiteral("This file has no color values."));
        if (message == u"The pasted palette is too large.")
            throw ValueError(QStringLiteral("This text file is too large for a palette."));
        throw;
    }
}

// One color a line, in any form a single color may be typed in, and nothing else.
bool is_hex_list(const QByteArray &bytes)
{
    if (bytes.size() > MAX_PASTED_CHARACTERS * 4)
        return false;
    const std::optional<QString> text = utf8_text(bytes);
    if (!text || text->size() > MAX_PASTED_CHARACTERS)
        return false;
    // Lines end where a pasted palette's lines end: at any line break.
    size_t colors = 0;
    const QStringView all(*text);
    for (qsizetype start = 0, end = 0; start < all.size(); start = end + 1) {
        end = start;
        while (end < all.size() && !unicode::is_line_break(all[end].unicode()))
            ++end;
        const QStringView line = unicode::trim(all.sliced(start, end - start));
        if (line.isEmpty())
            continue;
        try {
            parse_color(line);
        } catch (const ValueError &) {
            return false;
        }
        if (++colors > MAX_COLORS)
            return false;
    }
    return colors > 0;
}

// ---- Paint.NET palette: ";" comments and one AARRGGBB (or RRGGBB) a line ------------------

int hex_byte(QByteArrayView digits)
{
    const int high = unicode::hex_value(uchar(digits[0])), low = unicode::hex_value(uchar(digits[1]));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// The color of a line of 6 or 8 hex digits (with its alpha, 255 for 6), else nothing.
std::optional<std::pair<Rgb, int>> paintnet_color(QByteArrayView line)
{
    if (line.size() != 6 && line.size() != 8)
        return std::nullopt;
    const qsizetype rgb = line.size() - 6;
    const int alpha = rgb == 2 ? hex_byte(line.first(2)) : 255;
    const int r = hex_byte(line.sliced(rgb, 2)), g = hex_byte(line.sliced(rgb + 2, 2)),
              b = hex_byte(line.sliced(rgb + 4, 2));
    if (alpha < 0 || r < 0 || g < 0 || b < 0)
        return std::nullopt;
    return std::pair{Rgb{r, g, b}, alpha};
}

NamedPalette read_paintnet(const QByteArray &bytes)
{
    NamedPalette result;
    size_t count = 0;
    for_each_line(bytes, [&](QByteArrayView raw, int number) {
        const QByteArrayView line = raw.trimmed();
        if (line.isEmpty())
            return true;
        if (line.startsWith(';')) {
            // "; Name: …" among the comments before the first color names the palette.
            const QByteArrayView comment = line.sliced(1).trimmed();
            if (count == 0 && comment.startsWith("Name:"))
                result.name = trimmed(QString::fromUtf8(comment.sliced(5)));
            return true;
        }
        const auto color = paintnet_color(line);
        if (!color) {
            throw ValueError(QStringLiteral("Line %1 is not a color: %2.")
                                 .arg(number)
                                 .arg(unicode::quote(QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 200))))));
        }
        if (++count <= MAX_COLORS) {
            result.palette.push_back(color->first);
            result.not_opaque += color->second == 255 ? 0 : 1;  // read as opaque
        }
        return true;
    });
    if (count == 0)
        throw ValueError(PAINTNET_EMPTY_MESSAGE);
    if (count > MAX_COLORS)
        throw too_many(count);
    return result;
}

// Only comments and colors, at least one color, and a comment or an alpha that tells it from
// a plain list of hex colors.
bool is_paintnet(const QByteArray &bytes)
{
    bool fits = true, colors = false, marked = false;
    for_each_line(bytes, [&](QByteArrayView raw, int) {
        const QByteArrayView line = raw.trimmed();
        if (line.startsWith(';')) {
            marked = true;
        } else if (!line.isEmpty()) {
            fits = paintnet_color(line).has_value();
            colors = true;
            marked = marked || line.size() == 8;
        }
        return fits;
    });
    return fits && colors && marked;
}

// ---- The rows ------------------------------------------------------------------------------

void add_row(std::vector<PaletteFormat> &formats, const QString &id,
             std::function<bool(const QByteArray &)> sniff = {},
             std::function<NamedPalette(const QByteArray &)> read = {})
{
    const PaletteTemplate *file = builtin_template(id);
    if (!file)
        return;  // the tests read every built-in template
    PaletteFormat row;
    row.id = id;
    row.label = file->label;
    row.suffixes = {file->suffix};
    row.text = true;
    row.sniff = sniff ? std::move(sniff) : [](const QByteArray &) { return false; };
    row.read = std::move(read);
    row.write = [file](const NamedPalette &palette) { return render_template(file->body, palette).toUtf8(); };
    formats.push_back(std::move(row));
}

}  // namespace

void add_text_formats(std::vector<PaletteFormat> &formats)
{
    add_row(formats, QStringLiteral("scss"));
    add_row(formats, QStringLiteral("less"));
    add_row(formats, QStringLiteral("tailwind"));
    add_row(formats, QStringLiteral("android"));
    add_row(formats, QStringLiteral("swift"));
    add_row(formats, QStringLiteral("hex"), is_hex_list, read_hex_list);
    add_row(formats, QStringLiteral("paintnet"), is_paintnet, read_paintnet);
}

}  // namespace colors
