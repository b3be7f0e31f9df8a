// Any bytes either give a palette of 1 to 128 colors or one of the refusals, and are
// never read past their end (the input is the fuzzer's own buffer, so a read beyond it
// is caught); whatever is accepted, written again, reads back to the same name and palette.
#include "colors/colors.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList messages = {
        QStringLiteral("This is not an Adobe swatch exchange file."),
        QStringLiteral("This swatch file is damaged: a block runs past the end of its data."),
        QStringLiteral("This swatch file has no colors.")};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const colors::NamedPalette got = colors::parse_ase(bytes);
        if (got.palette.empty() || got.palette.size() > 128 || got.converted < 0 ||
            size_t(got.converted) > got.palette.size() || got.not_opaque != 0)
            __builtin_trap();
        for (const colors::Rgb &c : got.palette)
            if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
                __builtin_trap();
        const colors::NamedPalette back = colors::parse_ase(colors::ase_bytes(got.name, got.palette));
        if (back.name != got.name || back.palette != got.palette || back.converted != 0)
            __builtin_trap();
    } catch (const colors::ValueError &e) {
        const QString message = e.message();
        const bool known = messages.contains(message) ||
                           (message.startsWith(QStringLiteral("This palette has ")) &&
                            message.endsWith(QStringLiteral(" colors; a Hueloft palette holds at most 128.")));
        if (!known)
            __builtin_trap();
    }
    return 0;
}
