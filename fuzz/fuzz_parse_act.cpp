// Any bytes as a Adobe color table: see fuzz_palette_file.h for what is checked.
#include "fuzz/fuzz_palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const PaletteFileTarget target{
        colors::parse_act,
        [](const colors::NamedPalette &file) { return colors::act_bytes(file.palette); },
        {QStringLiteral("This is not an Adobe color table: such a file has 768 or 772 bytes."),
         QStringLiteral("This Adobe color table is damaged: it counts more than 256 colors."),
         QStringLiteral("This Adobe color table has no colors.")},
        {},
        true,
        128};
    return check_palette_file(target, data, size);
}
