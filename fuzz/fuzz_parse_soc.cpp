// Any bytes as a LibreOffice palette: see fuzz_palette_file.h for what is checked.
#include "fuzz/fuzz_palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // soc_bytes gets the palette alone, but keeps_name is true, so a file written from it must
    // read back with the same name the input gave; refusals beginning “The color “” count when
    // they end in a period.
    static const PaletteFileTarget target{
        colors::parse_soc,
        [](const colors::NamedPalette &file) { return colors::soc_bytes(file.palette); },
        {QStringLiteral("This is not a LibreOffice palette."),
         QStringLiteral("This LibreOffice palette is damaged: it is not well-formed XML."),
         QStringLiteral("This LibreOffice palette has no colors.")},
        {QStringLiteral("The color “")},
        true,
        128};
    return check_palette_file(target, data, size);
}
