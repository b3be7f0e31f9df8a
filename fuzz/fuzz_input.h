// Turns fuzzer bytes into a QString leniently, so that every code point can arrive:
// well-formed UTF-8 as usual, but encoded surrogates (ED A0..BF xx) and overlong or
// out-of-range forms are kept as the code units they spell, and a stray byte becomes
// the code point of the same value.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

inline void append_code_point(QString &out, char32_t c)
{
    if (c > 0x10FFFF)
        c = 0xFFFD;
    if (c >= 0x10000) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

inline std::u32string lenient_code_points(const uint8_t *data, size_t size)
{
    std::u32string out;
    out.reserve(size);
    size_t i = 0;
    while (i < size) {
        const uint8_t b = data[i];
        int extra = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        if (b >= 0xF8)
            extra = 0;
        char32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : extra == 1 ? b & 0x1F : b;
        size_t j = 1;
        for (; j <= size_t(extra) && i + j < size && (data[i + j] & 0xC0) == 0x80; ++j)
            c = (c << 6) | (data[i + j] & 0x3F);
        if (j != size_t(extra) + 1) {  // truncated sequence: take the lead byte alone
            c = b;
            j = 1;
        }
        out.push_back(c);
        i += j;
    }
    return out;
}

inline QString to_qstring(const std::u32string &code_points)
{
    QString out;
    out.reserve(qsizetype(code_points.size()));
    for (char32_t c : code_points)
        append_code_point(out, c);
    return out;
}

inline QString lenient_text(const uint8_t *data, size_t size)
{
    return to_qstring(lenient_code_points(data, size));
}

// Code points of a QString, counted independently of the color model: a surrogate pair
// is one, an unpaired surrogate one of its own (toUcs4 makes it one U+FFFD). Counted
// inside Qt, which is not instrumented: the long texts stay quick.
inline qsizetype count_code_points(const QString &text)
{
    return text.toUcs4().size();
}

// The code points of a QString; an unpaired surrogate stays a code point of its own
// (QString::toUcs4 would turn it into U+FFFD).
inline std::u32string lenient_code_points_of(const QString &text)
{
    std::u32string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(text[i], text[i + 1]));
            ++i;
        } else {
            out.push_back(text[i].unicode());
        }
    }
    return out;
}

// The text readers refuse texts over 100,000 characters. Inputs that start with the two
// bytes FE FE reach that limit: the rest, decoded leniently, is padded with one repeated
// filler character to a length of 99,996 to 100,003 code points. The byte after FE FE
// chooses the length (bits 0-2), the filler (bits 3-4: a space, a line feed, a letter or
// a character outside the Basic Multilingual Plane) and whether the filler comes first
// (bit 5). A plain filler keeps such inputs from looking new to the fuzzer over and over
// and keeps them rare, since each costs as much as a hundred thousand characters.
// Any other input is decoded as it stands.
inline QString fuzz_text(const uint8_t *data, size_t size)
{
    if (size < 3 || data[0] != 0xFE || data[1] != 0xFE)
        return lenient_text(data, size);
    const size_t length = 100'000 - 4 + (data[2] & 7);
    static constexpr char32_t fillers[] = {U' ', U'\n', U'a', U'\U0001F3A8'};
    const char32_t filler = fillers[(data[2] >> 3) & 3];
    const bool filler_first = data[2] & 32;
    const std::u32string body = lenient_code_points(data + 3, size - 3);
    const QString padding = to_qstring(std::u32string(1, filler))
                                .repeated(qsizetype(body.size() < length ? length - body.size() : 0));
    return filler_first ? padding + to_qstring(body) : to_qstring(body) + padding;
}
