// Any bytes, under one of a few file names, through the choice of a reader by content and the
// reader chosen: a palette of 1 to 128 colors, or a refusal; never a crash, a hang or another
// exception. The same bytes as a library takes them: parts of 1 to 128 colors, each named.
#include "colors/colors.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString names[] = {QStringLiteral("palette.json"), QStringLiteral("palette.gpl"),
                                    QStringLiteral("palette.kpl"), QStringLiteral("palette")};
    if (size == 0)
        return 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        const colors::NamedPalette got = colors::read_palette(bytes, names[data[0] % 4]);
        if (got.palette.empty() || got.palette.size() > 128)
            __builtin_trap();
    } catch (const colors::ValueError &e) {
        if (e.message().isEmpty() || !e.message().endsWith(u'.'))
            __builtin_trap();
    }
    try {
        for (const colors::NamedPalette &part : colors::read_palette_parts(bytes, names[data[0] % 4], QStringLiteral("p"))) {
            if (part.palette.empty() || part.palette.size() > 128 || part.name.isEmpty() || part.name.size() > 160)
                __builtin_trap();
        }
    } catch (const colors::ValueError &e) {
        if (e.message().isEmpty() || !e.message().endsWith(u'.'))
            __builtin_trap();
    }
    return 0;
}
