// Any bytes give the hex list's and the Paint.NET reader's palette of 1 to 128 colors or
// one sentence; what they accept, written again, reads back the same, and a file they know
// by content they read.
#include "colors/colors.h"

#include <algorithm>
#include <cstdint>

namespace {

void check(const colors::PaletteFormat &format, const QByteArray &bytes)
{
    colors::NamedPalette got;
    try {
        got = format.read(bytes);
    } catch (const colors::ValueError &e) {
        if (e.message().isEmpty() || !e.message().endsWith(u'.'))
            __builtin_trap();
        return;
    }
    if (got.palette.empty() || got.palette.size() > 128 || got.converted < 0 ||
        size_t(got.converted) > got.palette.size())
        __builtin_trap();
    for (const colors::Rgb &c : got.palette)
        if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
            __builtin_trap();
    const QByteArray written = format.write(got);
    if (!format.sniff(written))
        __builtin_trap();
    const colors::NamedPalette back = format.read(written);
    if (back.palette != got.palette)
        __builtin_trap();
    const bool plain_name = std::all_of(got.name.begin(), got.name.end(), [](QChar c) { return c >= u' ' && c < u'\x7f'; });
    if (plain_name && back.name != got.name)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *id : {"hex", "paintnet"}) {
        const colors::PaletteFormat &format = *colors::palette_format(QString::fromLatin1(id));
        check(format, bytes);
        // What a row claims by its content, it reads.
        if (format.sniff(bytes)) {
            try {
                format.read(bytes);
            } catch (const colors::ValueError &) {
                if (format.id == u"paintnet")  // a Paint.NET file of too many colors is still one
                    continue;
                __builtin_trap();
            }
        }
    }
    colors::format_of(bytes);
    return 0;
}
