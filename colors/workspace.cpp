// encode_workspace, decode_workspace: the workspace document, a small JSON object.
//
// The document is read by the strict JSON reader of colors/json.h.
#include "colors/colors.h"
#include "colors/json.h"
#include "colors/limits.h"
#include "colors/unicode.h"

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

}  // namespace

QString encode_workspace(const QString &name, const Palette &palette, const Rgb &selected)
{
    QStringList entries;
    for (const Rgb &color : palette)
        entries << QStringLiteral("    ") + json::quoted(rgb_hex(color));
    const QString selected_hex = rgb_hex(selected);

    const QString colors = entries.isEmpty()
        ? QStringLiteral("[]")
        : QStringLiteral("[\n") + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n  ]");
    return QStringLiteral("{\n") +
           QStringLiteral("  \"format\": ") + json::quoted(FORMAT) + QStringLiteral(",\n") +
           QStringLiteral("  \"name\": ") + json::quoted(name) + QStringLiteral(",\n") +
           QStringLiteral("  \"colors\": ") + colors + QStringLiteral(",\n") +
           QStringLiteral("  \"selected\": ") + json::quoted(selected_hex) + QStringLiteral("\n") +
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
    return workspace;
}

}  // namespace colors
