// Palette templates: a palette written as text through a Mustache template, the built-in
// ones and the user's own. Pure functions: the caller reads the files.
#pragma once

#include "colors/colors.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

namespace colors {

// A template file: the first line "Hueloft template: <label> (*.<suffix>)", then the body.
struct PaletteTemplate {
    QString label;   // for dialogs and the copy drop-down: "Sass variables"
    QString suffix;  // lower case, with the dot: ".scss"
    QString body;    // the Mustache text after the first line, line ends as "\n"
};

// Template files hold at most this many bytes.
inline constexpr qsizetype MAX_TEMPLATE_BYTES = 100 * 1024;

// Reads a template file's bytes (UTF-8, any line ending, an optional byte-order mark) and
// checks its body, so a template that reads renders every palette. Throws ValueError with
// one sentence; syntax errors name the file's line.
PaletteTemplate read_template(const QByteArray &file);

// The name of a color for the `color_name` placeholder; none gives it empty.
using ColorNamer = std::function<QString(const Rgb &)>;

// Renders a template body for a palette. Throws ValueError for a body that read_template
// refuses, or when the text would grow past MAX_RENDERED_CHARACTERS.
QString render_template(QStringView body, const NamedPalette &palette, const ColorNamer &color_name = {});
inline constexpr qsizetype MAX_RENDERED_CHARACTERS = 16 * 1024 * 1024;

// The palette name as an identifier: lower case, each run of other characters than letters
// and digits one separator, none at either end; "palette" when nothing is left, and
// "palette" in front of a leading digit, which no language takes as a name's start.
enum class SlugStyle { dashes, underscores, camel_case };
QString palette_slug(QStringView name, SlugStyle style = SlugStyle::dashes);

// A built-in template ("scss", "less", "tailwind", "android", "swift", "hex", "paintnet"),
// read from the data compiled into the library; nullptr for another id.
const PaletteTemplate *builtin_template(QStringView id);

}  // namespace colors
