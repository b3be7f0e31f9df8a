// Any text either gives a palette of 1 to 128 colors or one of the refusals; whatever is
// accepted, written again, reads back to the same name and palette.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList messages = {
        QStringLiteral("This is not a GIMP palette: its first line must read “GIMP Palette”."),
        QStringLiteral("This GIMP palette has no colors.")};
    const QString text = fuzz_text(data, size);
    try {
        const colors::NamedPalette got = colors::parse_gpl(text);
        if (got.palette.empty() || got.palette.size() > 128 || got.converted != 0 || got.not_opaque < 0 ||
            size_t(got.not_opaque) > got.palette.size())
            __builtin_trap();
        for (const colors::Rgb &c : got.palette)
            if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
                __builtin_trap();
        // A name holds no line break, so it comes back as it was.
        const colors::NamedPalette back = colors::parse_gpl(colors::gpl_text(got.name, got.palette));
        if (back.name != got.name || back.palette != got.palette)
            __builtin_trap();
    } catch (const colors::ValueError &e) {
        const QString message = e.message();
        const bool known = messages.contains(message) ||
                           (message.startsWith(QStringLiteral("Line ")) && message.contains(QStringLiteral(" is not a color: “"))) ||
                           (message.startsWith(QStringLiteral("This GIMP palette has the channels “")) &&
                            message.endsWith(QStringLiteral("; Hueloft reads RGB and RGBA palettes."))) ||
                           (message.startsWith(QStringLiteral("This palette has ")) &&
                            message.endsWith(QStringLiteral(" colors; a Hueloft palette holds at most 128.")));
        if (!known)
            __builtin_trap();
    }
    return 0;
}
