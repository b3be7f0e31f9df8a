// encode_workspace, decode_workspace: the workspace document, a small JSON object.
//
// The document is read by the strict JSON reader of colors/json.h.
#include "colors/colors.h"
#include "colors/json.h"
#include "colors/limits.h"
#include "colors/unicode.h"

#include <optional>

namespace colors {

namespace {

constexpr qsizetype MAX_DOCUMENT_LENGTH = 100'000;   // code points
constexpr qsizetype MAX_NAME_LENGTH = limits::MAX_NAME_LENGTH;   // code points
constexpr size_t MAX_COLORS = limits::MAX_SWATCHES;

const QString FORMAT = QStringLiteral("hueloft-v1");
const QString DEFAULT_NAME = QStringLiteral("My palette");

const QString TOO_LARGE_MESSAGE = QStringLiteral("The workspace file is too large.");
const QString NOT_JSON_MESSAGE = QStringLiteral("Choose a valid Hueloft JSON palette.");
const QString NOT_HUELOFT_MESSAGE = QStringLiteral("Choose a Hueloft JSON palette.");
const QString COLORS_MESSAGE = QStringLiteral("A palette needs 1\u2013128 valid color values.");
const QString NAME_MESSAGE = QStringLiteral("Use a palette name of 1\u201380 characters.");
const QString SELECTED_MESSAGE = QStringLiteral("The selected color must be a text color value.");

using json::Json;

bool is_text(const Json *value) { return value && value->kind == Json::Kind::Text; }

// "[]", or one entry a line, indented as the document's colors are.
QString hex_list(const Palette &palette)
{
    QStringList entries;
    for (const Rgb &color : palette)
        entries << QStringLiteral("    ") + json::quoted(rgb_hex(color));
    return entries.isEmpty() ? QStringLiteral("[]")
                             : QStringLiteral("[\n") + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n  ]");
}

// A name of a file in the library's folder: not empty, no folder in it, nothing hidden or
// above (no "/", "\\" or ":", no dot first), no control character.
bool library_file_name(QStringView name)
{
    if (name.isEmpty() || name.size() > 255 || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// The value of a hex digit of either case, or -1.
int hex_digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// "#RRGGBB" (digits of either case); nothing for any other text.
std::optional<Rgb> six_digit_hex(QStringView text)
{
    if (text.size() != 7 || text[0] != u'#')
        return std::nullopt;
    int channels[3];
    for (int k = 0; k < 3; ++k) {
        const int high = hex_digit(text[1 + 2 * k]), low = hex_digit(text[2 + 2 * k]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[k] = 16 * high + low;
    }
    return Rgb{channels[0], channels[1], channels[2]};
}

// A list of "#RRGGBB" texts; nothing when the member is missing or anything in it is not one.
Palette recent_colors(const Json *member)
{
    if (!member || member->kind != Json::Kind::List)
        return {};
    Palette recent;
    for (const Json &entry : member->items) {
        const std::optional<Rgb> color = entry.kind == Json::Kind::Text ? six_digit_hex(entry.text) : std::nullopt;
        if (!color)
            return {};
        recent.push_back(*color);
    }
    return recent;
}

}  // namespace

QString encode_workspace(const QString &name, const Palette &palette, const Rgb &selected, const QString &library,
                         const Palette &recent)
{
    const QString colors = hex_list(palette);
    const QString selected_hex = rgb_hex(selected);
    QString optional;
    if (!library.isEmpty())
        optional += QStringLiteral(",\n  \"library\": ") + json::quoted(library);
    if (!recent.empty())
        optional += QStringLiteral(",\n  \"recent\": ") + hex_list(recent);
    return QStringLiteral("{\n") +
           QStringLiteral("  \"format\": ") + json::quoted(FORMAT) + QStringLiteral(",\n") +
           QStringLiteral("  \"name\": ") + json::quoted(name) + QStringLiteral(",\n") +
           QStringLiteral("  \"colors\": ") + colors + QStringLiteral(",\n") +
           QStringLiteral("  \"selected\": ") + json::quoted(selected_hex) + optional + QStringLiteral("\n") +
           QStringLiteral("}");
}

Workspace decode_workspace(QStringView text)
{
    // Two UTF-16 units never make more than one code point, so a text this long is too
    // large however it is written; the count below stays bounded.
    if (text.size() > 2 * MAX_DOCUMENT_LENGTH || length_in_code_points(text) > MAX_DOCUMENT_LENGTH)
        throw ValueError(TOO_LARGE_MESSAGE);

    // A leading byte order mark is no JSON white space, so the reader refuses it.
    const Json root = json::read(text, NOT_JSON_MESSAGE);

    if (root.kind != Json::Kind::Object)
        throw ValueError(NOT_HUELOFT_MESSAGE);
    const Json *format = root.member(u"format");
    if (!is_text(format) || format->text != FORMAT)
        throw ValueError(NOT_HUELOFT_MESSAGE);

    const Json *entries = root.member(u"colors");
    if (!entries || entries->kind != Json::Kind::List || entries->items.empty() ||
        entries->items.size() > MAX_COLORS)
        throw ValueError(COLORS_MESSAGE);
    for (const Json &entry : entries->items) {
        if (entry.kind != Json::Kind::Text)
            throw ValueError(COLORS_MESSAGE);
    }

    Workspace workspace;
    workspace.palette.reserve(entries->items.size());
    for (const Json &entry : entries->items)
        workspace.palette.push_back(parse_color(entry.text));

    const Json *name = root.member(u"name");
    workspace.name = name ? name->text : DEFAULT_NAME;
    if ((name && name->kind != Json::Kind::Text) || trimmed(workspace.name).isEmpty() ||
        length_in_code_points(workspace.name) > MAX_NAME_LENGTH)
        throw ValueError(NAME_MESSAGE);

    const Json *selected = root.member(u"selected");
    if (selected && selected->kind != Json::Kind::Text)
        throw ValueError(SELECTED_MESSAGE);
    workspace.selected = parse_color(selected ? selected->text : entries->items.front().text);

    // Read when well formed, else left out: an older or another program's document is still one.
    if (const Json *library = root.member(u"library"); is_text(library) && library_file_name(library->text))
        workspace.library = library->text;
    workspace.recent = recent_colors(root.member(u"recent"));
    return workspace;
}

}  // namespace colors
