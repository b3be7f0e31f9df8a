// palette_formats: the one table of palette file formats, and the choice of a reader by content.
#include "colors/colors.h"
#include "colors/palette_io.h"
#include "colors/text_formats.h"

#include <QStringDecoder>

#include <algorithm>

namespace colors {

// GIMP reads palettes that are no valid UTF-8 as Latin-1, and so does this program.
QString palette_io::gpl_decoded(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString::fromLatin1(bytes) : text;
}

namespace {

const QString NOT_UTF8_MESSAGE = QStringLiteral("The file is not valid UTF-8 text.");

// Strict UTF-8: invalid bytes are refused, a leading byte-order mark stays as U+FEFF,
// and CR LF or a lone CR become "\n".
QString utf8_text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw ValueError(NOT_UTF8_MESSAGE);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// GIMP palettes are read as UTF-8, and as Latin-1 when they are not valid UTF-8, as GIMP does.
NamedPalette read_json(const QByteArray &bytes)
{
    const Workspace workspace = decode_workspace(utf8_text(bytes));
    return {workspace.name, workspace.palette, 0, workspace.selected};
}

QByteArray write_json(const NamedPalette &file)
{
    return encode_workspace(file.name, file.palette, file.selected.value_or(file.palette.at(0))).toUtf8();
}

std::vector<PaletteFormat> make_formats()
{
    std::vector<PaletteFormat> formats = {
        {QStringLiteral("json"), QStringLiteral("Hueloft palette"), {QStringLiteral(".json")}, true,
         [](const QByteArray &bytes) { return bytes.trimmed().startsWith('{'); }, read_json, write_json},
        // GIMP palettes end their lines in a line feed alone on every platform, as GIMP writes them.
        {QStringLiteral("gpl"), QStringLiteral("GIMP palette"), {QStringLiteral(".gpl")}, false,
         [](const QByteArray &bytes) {
             return bytes.startsWith("GIMP Palette") || bytes.startsWith("\xEF\xBB\xBFGIMP Palette");
         },
         [](const QByteArray &bytes) { return parse_gpl(palette_io::gpl_decoded(bytes)); },
         [](const NamedPalette &file) { return gpl_text(file.name, file.palette).toUtf8(); }},
        {QStringLiteral("ase"), QStringLiteral("Adobe swatch exchange"), {QStringLiteral(".ase")}, false,
         [](const QByteArray &bytes) { return bytes.startsWith("ASEF"); }, parse_ase,
         [](const NamedPalette &file) { return ase_bytes(file.name, file.palette); }},
        // Design tokens, office and painting programs' palettes.
        {QStringLiteral("tokens"), QStringLiteral("Design tokens"), {QStringLiteral(".tokens.json")}, true,
         palette_io::sniff_tokens, parse_tokens,
         [](const NamedPalette &file) { return tokens_bytes(file.name, file.palette); }},
        {QStringLiteral("soc"), QStringLiteral("LibreOffice palette"), {QStringLiteral(".soc")}, true,
         palette_io::sniff_soc, parse_soc, [](const NamedPalette &file) { return soc_bytes(file.palette); }},
        {QStringLiteral("kpl"), QStringLiteral("Krita palette"), {QStringLiteral(".kpl")}, false,
         palette_io::sniff_kpl, parse_kpl, [](const NamedPalette &file) { return kpl_bytes(file.name, file.palette); }},
        {QStringLiteral("aco"), QStringLiteral("Adobe color swatches"), {QStringLiteral(".aco")}, false,
         palette_io::sniff_aco, parse_aco, [](const NamedPalette &file) { return aco_bytes(file.palette); }},
        {QStringLiteral("act"), QStringLiteral("Adobe color table"), {QStringLiteral(".act")}, false,
         palette_io::sniff_act, parse_act, [](const NamedPalette &file) { return act_bytes(file.palette); }},
        {QStringLiteral("swatches"), QStringLiteral("Procreate swatches"), {QStringLiteral(".swatches")}, false,
         palette_io::sniff_swatches, parse_swatches,
         [](const NamedPalette &file) { return swatches_bytes(file.name, file.palette); }},
    };
    // Style sheets, sources and plain text lists, written through the built-in templates.
    add_text_formats(formats);
    return formats;
}

}  // namespace

const std::vector<PaletteFormat> &palette_formats()
{
    static const std::vector<PaletteFormat> formats = make_formats();
    return formats;
}

const PaletteFormat *palette_format(QStringView id)
{
    for (const PaletteFormat &format : palette_formats()) {
        if (format.id == id)
            return &format;
    }
    return nullptr;
}

namespace {

// JSON content: the first character that is not JSON white space opens an object.
bool json_content(const QByteArray &bytes)
{
    for (const char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return c == '{';
    }
    return false;
}

bool json_format(const PaletteFormat &format)
{
    return std::any_of(format.suffixes.cbegin(), format.suffixes.cend(),
                       [](const QString &suffix) { return suffix.endsWith(u".json"); });
}

}  // namespace

const PaletteFormat *format_of(const QByteArray &bytes, QStringView file_name)
{
    const PaletteFormat *json = palette_format(u"json");
    const bool object = json_content(bytes);
    for (const PaletteFormat &format : palette_formats()) {
        if (format.read && &format != json && (!object || json_format(format)) && format.sniff(bytes))
            return &format;
    }
    if (object || file_name.endsWith(u".json", Qt::CaseInsensitive))
        return json;
    return nullptr;
}

NamedPalette read_palette(const QByteArray &bytes, QStringView file_name)
{
    palette_io::check_size(bytes);
    if (const PaletteFormat *format = format_of(bytes, file_name))
        return format->read(bytes);
    QStringList readable;
    for (const PaletteFormat &format : palette_formats()) {
        if (format.read)
            readable << QStringLiteral("%1 (%2)").arg(format.label, format.suffixes.join(QStringLiteral(", ")));
    }
    throw ValueError(UNREADABLE_MESSAGE + QStringLiteral(" It reads ") + readable.join(QStringLiteral(", ")) + u'.');
}

}  // namespace colors
