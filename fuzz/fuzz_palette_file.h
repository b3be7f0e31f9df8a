// The checks every fuzz target of a palette file reader makes: any bytes either give a palette
// of 1 to 128 valid colors, with no more converted or translucent swatches than colors, or are
// refused with one of the reader's sentences; whatever is accepted, written again, reads back
// to the same palette (and name, where the format keeps one). The input is the fuzzer's own
// buffer, so a read beyond its end is caught.
#pragma once

#include "colors/colors.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>

struct PaletteFileTarget {
    std::function<colors::NamedPalette(const QByteArray &)> read;
    std::function<QByteArray(const colors::NamedPalette &)> write;
    QStringList sentences;   // refusals given whole
    QStringList beginnings;  // refusals that name a part of the file: how they begin
    bool keeps_name = true;
    size_t most_written = 128;
};

inline bool known_refusal(const PaletteFileTarget &target, const QString &message)
{
    if (target.sentences.contains(message))
        return true;
    for (const QString &start : target.beginnings) {
        if (message.startsWith(start) && message.endsWith(u'.'))
            return true;
    }
    return message == QStringLiteral("This file is too large for a palette: Hueloft reads files of up to 1 MiB.") ||
           (message.startsWith(QStringLiteral("This palette has ")) &&
            message.endsWith(QStringLiteral(" colors; a Hueloft palette holds at most 128.")));
}

inline int check_palette_file(const PaletteFileTarget &target, const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    colors::NamedPalette got;
    try {
        got = target.read(bytes);
    } catch (const colors::ValueError &e) {
        if (!known_refusal(target, e.message()))
            __builtin_trap();
        return 0;
    }
    const size_t count = got.palette.size();
    if (count == 0 || count > 128 || got.converted < 0 || size_t(got.converted) > count || got.not_opaque < 0 ||
        size_t(got.not_opaque) > count)
        __builtin_trap();
    for (const colors::Rgb &c : got.palette) {
        if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
            __builtin_trap();
    }
    if (count <= target.most_written) {
        const colors::NamedPalette back = target.read(target.write(got));
        if (back.palette != got.palette || back.converted != 0 || back.not_opaque != 0 ||
            (target.keeps_name && back.name != got.name))
            __builtin_trap();
    }
    return 0;
}
