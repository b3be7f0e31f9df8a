// palette_formats: the one table of palette file formats, and the choice of a reader by content.
#include "colors/colors.h"
#include "colors/text_formats.h"

#include <QStringDecoder>

namespace colors {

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
        {QStringLiteral("gpl"), QStringLiteral("GIMP palette"), {QStringLiteral(".gpl")}, true,
         [](const QByteArray &bytes) {
             return bytes.startsWith("GIMP Palette") || bytes.startsWith("\xEF\xBB\xBFGIMP Palette");
         },
         [](const QByteArray &bytes) { return parse_gpl(utf8_text(bytes)); },
         [](const NamedPalette &file) { return gpl_text(file.name, file.palette).toUtf8(); }},
        {QStringLiteral("ase"), QStringLiteral("Adobe swatch exchange"), {QStringLiteral(".ase")}, false,
         [](const QByteArray &bytes) { return bytes.startsWith("ASEF"); }, parse_ase,
         [](const NamedPalette &file) { return ase_bytes(file.name, file.palette); }},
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

const PaletteFormat &format_of(const QByteArray &bytes)
{
    for (const PaletteFormat &format : palette_formats()) {
        if (format.read && format.id != u"json" && format.sniff(bytes))
            return format;
    }
    return *palette_format(u"json");
}

}  // namespace colors
