// Any bytes as a Krita palette: see fuzz_palette_file.h for what is checked.
#include "fuzz/fuzz_palette_file.h"

// Each input is one whole file; it must read to a valid palette or throw one of the listed
// refusals, else check_palette_file traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built once and reused; kpl_bytes writes the name, so keeps_name requires the round trip to
    // return it unchanged.
    static const PaletteFileTarget target{
        colors::parse_kpl,
        [](const colors::NamedPalette &file) { return colors::kpl_bytes(file.name, file.palette); },
        {QStringLiteral("This is not a Krita palette."),
         QStringLiteral("This Krita palette is damaged: its ZIP data cannot be read."),
         QStringLiteral("This Krita palette is damaged: its colorset.xml is not well-formed XML."),
         QStringLiteral("This Krita palette has no colors."),
         QStringLiteral("This file is too large for a palette once unpacked: Hueloft reads up to 1 MiB.")},
        {QStringLiteral("This Krita palette holds "), QStringLiteral("The color “")},
        true,
        128};
    return check_palette_file(target, data, size);
}
