// Any bytes as a Adobe color swatch file: see fuzz_palette_file.h for what is checked.
#include "fuzz/fuzz_palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const PaletteFileTarget target{
        colors::parse_aco,
        [](const colors::NamedPalette &file) { return colors::aco_bytes(file.palette); },
        {QStringLiteral("This is not an Adobe color swatch file."),
         QStringLiteral("This color swatch file is damaged: its colors run past the end of its data."),
         QStringLiteral("This color swatch file has no colors.")},
        {},
        true,
        128};
    return check_palette_file(target, data, size);
}
