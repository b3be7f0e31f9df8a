// The color model: stateless functions on colors, palettes and the workspace
// document. Qt Core and the standard library only; no widgets, no files.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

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

// Palette text: forms "HEX", "RGB", "HSL", "CSS"; any other name means HEX.
QString palette_text(const Palette &, QStringView form = u"HEX");
Palette parse_palette(QStringView text);

// The workspace document.
struct Workspace {
    QString name;
    Palette palette;
    Rgb selected;
};
QString encode_workspace(const QString &name, const Palette &palette, const Rgb &selected);
Workspace decode_workspace(QStringView text);

// Palette files of other programs: GIMP palette text and Adobe swatch exchange bytes.
// The readers take at most 128 colors and throw ValueError; converted counts the
// swatches read approximately, from CMYK or Lab.
struct NamedPalette {
    QString name;  // empty when the file has none
    Palette palette;
    int converted = 0;
};
NamedPalette parse_gpl(QStringView text);
QString gpl_text(const QString &name, const Palette &);
NamedPalette parse_ase(const QByteArray &bytes);
QByteArray ase_bytes(const QString &name, const Palette &);

// Whole numbers as typed into a channel input: white space around, an optional
// sign, decimal digits of any script with single underscores between them, any
// size (values beyond the range of long long saturate). Anything else throws a
// ValueError describing the refused text.
long long read_integer(QStringView text);

// Text helpers shared with the application.
QString trimmed(QStringView text);             // trims the model's white-space set
qsizetype length_in_code_points(QStringView text);

}  // namespace colors
