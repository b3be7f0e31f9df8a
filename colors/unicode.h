// Character classes of the color model's grammars (private to colors/).
#pragma once

#include <QString>
#include <QStringView>

#include <string>

namespace colors::unicode {

// U+0009..000D, U+001C..001F, space, U+0085, U+00A0, U+1680, U+2000..200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
inline bool is_white_space(char32_t c)
{
    if (c < 0x80)
        return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
// LF, CR, VT, FF, U+001C..001E, U+0085, U+2028, U+2029 (CR LF is one break; the caller pairs them).
bool is_line_break(char32_t c);
// The value 0..9 of a decimal digit of any script (general category Nd), else -1.
int decimal_value(char32_t c);
// ASCII 0-9, a-f, A-F: the value, else -1.
int hex_value(char32_t c);
// Letters, digits and "_": the characters that continue a word.
bool is_word(char32_t c);

// A refused text as a message quotes it: “trimmed”, cut short with an ellipsis, every
// invisible character shown as the replacement character.
QString quote(QStringView text);

// The text as code points; an unpaired surrogate stays a code point of its own.
std::u32string code_points(QStringView text);
// The text without white space at either end.
std::u32string_view trim(std::u32string_view text);
// The same on UTF-16: every white-space character lies in the Basic Multilingual Plane,
// so the units can be tested one by one.
QStringView trim(QStringView text);

}  // namespace colors::unicode
