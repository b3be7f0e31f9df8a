// Turns fuzzer bytes into a QString leniently, so that every code point can arrive:
// well-formed UTF-8 as usual, but encoded surrogates (ED A0..BF xx) and overlong or
// out-of-range forms are kept as the code units they spell, and a stray byte becomes
// the code point of the same value.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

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

inline QString lenient_text(const uint8_t *data, size_t size)
{
    QString out;
    out.reserve(qsizetype(size));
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
        append_code_point(out, c);
        i += j;
    }
    return out;
}
