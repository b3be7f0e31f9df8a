// The color model: stateless functions on colors, palettes and the workspace
// document. Qt Core and the standard library only; no widgets, no files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace colors {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};
using Palette = std::vector<Rgb>;

// A user-facing refusal; what() is the finished sentence in UTF-8.
class ValueError : public std::runtime_error {
public:
    explicit ValueError(const QString &sentence) : std::runtime_error(sentence.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

inline const QString CHANNEL_MESSAGE = QStringLiteral("RGB channels must be whole numbers from 0 to 255.");
inline const QString PERCENT_MESSAGE = QStringLiteral("HSL saturation and lightness must be between 0% and 100%.");
inline const QString CATCH_ALL_MESSAGE = QStringLiteral("Paste #HEX, rgb(0, 128, 255), or hsl(210, 100%, 50%).");

// Text forms of one color.
QString rgb_hex(const Rgb &);   // validates 0..255, else CHANNEL_MESSAGE
QString rgb_text(const Rgb &);
QString hsl_text(const Rgb &);
Rgb parse_color(QStringView text);

// The color-space conversions, on channel fractions 0..1 (hue: a fraction of a turn).
struct Hsv { double h, s, v; };
struct Hls { double h, l, s; };
struct Fractions { double r, g, b; };
Hsv rgb_to_hsv(double r, double g, double b);
Fractions hsv_to_rgb(double h, double s, double v);
Hls rgb_to_hls(double r, double g, double b);
Fractions hls_to_rgb(double h, double l, double s);
int to_channel(double fraction);   // fraction * 255, rounded to nearest, ties to even
Rgb to_rgb(const Fractions &);     // to_channel on each fraction

// Floored modulo: the result takes the sign of the divisor (-30 mod 360 = 330).
double floor_mod(double x, double m);
// Fixed notation with the given decimals, correctly rounded, independent of the locale.
QString fixed(double value, int decimals);

// Contrast and ink.
double luminance(const Rgb &);
double contrast(const Rgb &, const Rgb &);
QString ink(const Rgb &);   // "#FFFFFF" or "#000000"

// Harmonies; kind is one of HARMONY_KINDS, anything else is a programming error.
inline const QStringList HARMONY_KINDS = {
    QStringLiteral("Analogous"), QStringLiteral("Complementary"), QStringLiteral("Triadic"),
    QStringLiteral("Split complementary"), QStringLiteral("Tetradic"), QStringLiteral("Shades & tints")};
Palette harmony(const Rgb &, QStringView kind);

// Palette text: forms "HEX", "RGB", "HSL", "CSS", "Name" (each color's name_text and hex,
// "Light aqua #8BE8D8"); any other name means HEX.
QString palette_text(const Palette &, QStringView form = u"HEX");
Palette parse_palette(QStringView text);

// The workspace document. Two members are optional: "library", the file of the palette's
// library that it belongs to, and "recent", colors used lately. Each is written after
// "selected" only when it is not empty, and read only when it is well formed (a file name
// that names a file in the library's own folder; a list of "#RRGGBB" texts), else ignored.
struct Workspace {
    QString name;
    Palette palette;
    Rgb selected;
    QString library{};  // empty: the palette belongs to no library
    Palette recent{};
};
QString encode_workspace(const QString &name, const Palette &palette, const Rgb &selected,
                         const QString &library = {}, const Palette &recent = {});
Workspace decode_workspace(QStringView text);

// Palette files of other programs. The readers take at most 128 colors and at most 16 MiB, and
// throw ValueError with one sentence; converted counts the swatches read approximately (from
// CMYK or Lab), not_opaque those that were not opaque in the file (read as opaque).
struct NamedPalette {
    QString name;  // empty when the file has none
    Palette palette;
    int converted = 0;
    std::optional<Rgb> selected;  // the current color, in the formats that keep one
    // A scale's step numbers (50, 100, … 950), one per color; empty when it is no scale.
    std::vector<int> steps{};
    int not_opaque = 0;
};
// GIMP palette text (RGB, or RGBA read as RGB) and Adobe swatch exchange bytes.
NamedPalette parse_gpl(QStringView text);
QString gpl_text(const QString &name, const Palette &);
NamedPalette parse_ase(const QByteArray &bytes);
QByteArray ase_bytes(const QString &name, const Palette &);
// Design tokens in the community group's JSON format: a group named by the palette, one color
// token per swatch.
NamedPalette parse_tokens(const QByteArray &bytes);
QByteArray tokens_bytes(const QString &name, const Palette &);
// LibreOffice palette XML (the older office: and the newer ooo: root); it keeps no palette name.
NamedPalette parse_soc(const QByteArray &bytes);
QByteArray soc_bytes(const Palette &);
// Krita palette: a ZIP archive of colorset.xml and profiles.xml; sRGB colors only.
NamedPalette parse_kpl(const QByteArray &bytes);
QByteArray kpl_bytes(const QString &name, const Palette &);
// Adobe color swatches (.aco): version 1 and version 2 sections; no palette name.
NamedPalette parse_aco(const QByteArray &bytes);
QByteArray aco_bytes(const Palette &);
// Adobe color table (.act): 256 RGB triples, and in the 772-byte layout the color count and
// the transparent index.
NamedPalette parse_act(const QByteArray &bytes);
QByteArray act_bytes(const Palette &);
// Procreate swatches: a ZIP archive holding Swatches.json. A Procreate palette holds at most
// 30 colors; writing more throws ValueError.
NamedPalette parse_swatches(const QByteArray &bytes);
QByteArray swatches_bytes(const QString &name, const Palette &);
constexpr size_t PROCREATE_MAX_COLORS = 30;

// Every palette file format the program reads or writes, one row each. Dialogs, drops,
// Open palette and Save / Export go through this table; nothing else lists formats.
struct PaletteFormat {
    QString id;            // stable: "json", "gpl", "ase", …
    QString label;         // for file dialogs: "GIMP palette"
    QStringList suffixes;  // lower case, with the dot: {".gpl"}
    bool text = false;     // UTF-8 text: written with the platform's line endings
    // True when the bytes are of this format by their content.
    std::function<bool(const QByteArray &bytes)> sniff;
    // Reads a whole file; throws ValueError with the sentence. Empty for a format only written.
    std::function<NamedPalette(const QByteArray &bytes)> read;
    // The file's bytes (text with "\n" line ends); throws ValueError. Empty for a format only read.
    std::function<QByteArray(const NamedPalette &palette)> write;
};
const std::vector<PaletteFormat> &palette_formats();
// The row with this id, or nullptr.
const PaletteFormat *palette_format(QStringView id);
// The readable row for a file, chosen by its content: JSON content (starting with "{") goes to
// the JSON formats only; otherwise the first row whose sniff accepts the bytes. A file of no
// known kind goes to the JSON row when it is named "*.json" (so that it gets the JSON reader's
// sentence), else there is none: nullptr.
const PaletteFormat *format_of(const QByteArray &bytes, QStringView file_name = {});
// Reads a palette file of any readable format, chosen by format_of; a file of no known kind
// is refused with UNREADABLE_MESSAGE followed by the formats the program reads.
NamedPalette read_palette(const QByteArray &bytes, QStringView file_name = {});
// The palettes a file holds, for a library, which keeps any number of palettes: each group
// of a swatch exchange file on its own, and every palette of more than 128 colors split into
// parts of up to 128, named "Name (1 of 3)", "Name (2 of 3)"… (a palette the file leaves
// unnamed is called `fallback_name`). At most 8,192 colors are read from one file. Other
// formats give one palette, as read_palette. Throws ValueError.
std::vector<NamedPalette> read_palette_parts(const QByteArray &bytes, QStringView file_name,
                                             const QString &fallback_name);
// An Adobe swatch exchange file with one group per palette, in order.
QByteArray ase_library_bytes(const std::vector<NamedPalette> &palettes);
inline const QString UNREADABLE_MESSAGE = QStringLiteral("This is not a palette file Hueloft can read.");

// Perceptual color: OKLab and OKLCH of the CSS Color 4 module, and color-vision simulation.
struct Oklab { double l, a, b; };
struct Oklch { double l, c, h; };   // h in degrees, [0, 360); 0 when achromatic
Oklab rgb_to_oklab(const Rgb &);
Oklch rgb_to_oklch(const Rgb &);
QString oklch_text(const Rgb &);    // "oklch(0.62796 0.25768 29.23)"; "none" as the hue of a gray
inline const QString OKLCH_MESSAGE = QStringLiteral("Type oklch(L C H) or oklab(L a b), for example oklch(0.7 0.12 180).");
inline const QString OPAQUE_MESSAGE = QStringLiteral("Hueloft colors are opaque: leave out the alpha or make it 1.");
// Reads oklch() or oklab() text; a color outside sRGB is gamut mapped, and outside_srgb,
// when given, tells whether it was. Throws ValueError with one of the two messages above.
Rgb parse_oklch(QStringView text, bool *outside_srgb = nullptr);
enum class Vision { normal, protanopia, deuteranopia, tritanopia, achromatopsia };
Rgb simulate_vision(const Rgb &, Vision);
// Pairs of palette positions (0-based, first < second, in order) whose simulated colors are
// close while their real colors are not: under ΔEOK 0.02 they look alike, under 0.05 they
// are hard to tell apart.
enum class Likeness { alike, hard_to_tell_apart };
struct SwatchPair {
    int first, second;
    Likeness likeness;
    friend bool operator==(const SwatchPair &, const SwatchPair &) = default;
};
std::vector<SwatchPair> confusable_pairs(const Palette &, Vision);

// The mean of the colors in linear light, encoded back to sRGB and rounded by the rounding
// rule: the color that the eye sees when the pixels blur together (the mean of black and white
// is #BCBCBC, not #808080). Throws std::invalid_argument for no colors and ValueError with
// CHANNEL_MESSAGE for a channel outside 0..255.
Rgb mean_in_linear_light(const Palette &);

// Generating and naming colors.
// The steps of a tint and shade scale, lightest first.
inline constexpr std::array<int, 11> SCALE_STEPS = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950};
// Eleven colors of the color's OKLCH hue from light to dark, the color itself unchanged at its
// pinned step (see scale_pin), every step inside sRGB; neighbouring steps differ by at least
// ΔEOK 0.02 (a step that would come closer moves on towards white or black). Grays give grays.
std::array<Rgb, 11> tint_shade_scale(const Rgb &);
// The position in SCALE_STEPS at which tint_shade_scale keeps the color.
int scale_pin(const Rgb &);
// SCALE_STEPS when the palette is exactly the tint and shade scale of one of its colors (as
// "Add scale" makes it), so that writers can name its colors by step; else nothing.
std::vector<int> scale_steps_of(const Palette &);
// steps colors (2 to 16, else std::invalid_argument) evenly spaced in OKLab from a to b, both
// ends included, each rounded to the nearest 8-bit color.
Palette blend(const Rgb &a, const Rgb &b, int steps);
// The color of the same OKLCH hue, chroma at most the color's own, nearest in ΔEOK whose WCAG
// contrast against the background is at least ratio: the color itself when it passes, nothing
// when neither white nor black reaches the ratio.
std::optional<Rgb> nearest_passing(const Rgb &color, const Rgb &background, double ratio);
// The nearest built-in name by ΔEOK. name is spelled as its list spells it (CSS keywords in
// lower case, survey names with a capital first letter, "best of" names in title case); list is
// "CSS", "xkcd" or "color-name-list"; exact when the named color is this very color.
struct ColorName {
    QString name;
    QString list;
    double distance = 0;
    bool exact = false;
};
ColorName color_name(const Rgb &);
// The nearest name as a sentence begins it: its first letter a capital, the rest in lower case
// ("Light aqua", "Aquamarine"), however its list spells it.
QString name_text(const ColorName &);
// A plain word for the color's hue: "red", "orange", "yellow", "green", "cyan", "blue",
// "purple", "magenta", "pink"; for tints and shades "light blue", "dark red", and the words of
// their own ("brown", "olive", "teal"); and "black", "dark gray", "gray", "light gray", "white".
QString hue_family(const Rgb &);

// Whole numbers as typed into a channel input: white space around, an optional
// sign, decimal digits of any script with single underscores between them, any
// size (values beyond the range of long long saturate). Anything else throws a
// ValueError describing the refused text.
long long read_integer(QStringView text);

// Text helpers shared with the application.
QString trimmed(QStringView text);             // trims the model's white-space set
qsizetype length_in_code_points(QStringView text);

}  // namespace colors
