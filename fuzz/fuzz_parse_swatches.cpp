// Any bytes as a Procreate swatches file: see fuzz_palette_file.h for what is checked.
#include "fuzz/fuzz_palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The round trip is tried only for palettes of at most colors::PROCREATE_MAX_COLORS colors;
    // larger accepted ones, up to 128, are checked for size and channel range alone.
    static const PaletteFileTarget target{
        colors::parse_swatches,
        [](const colors::NamedPalette &file) { return colors::swatches_bytes(file.name, file.palette); },
        {QStringLiteral("This is not a Procreate swatches file."),
         QStringLiteral("This Procreate swatches file is damaged: its ZIP data cannot be read."),
         QStringLiteral("This Procreate swatches file is damaged: it holds no palette in JSON."),
         QStringLiteral("This Procreate palette has no colors."),
         QStringLiteral("This file is too large for a palette once unpacked: Hueloft reads up to 1 MiB.")},
        {QStringLiteral("Swatch ")},
        true,
        colors::PROCREATE_MAX_COLORS};
    // A refusal starting “Swatch ” counts only if it also ends in a period; every other refusal
    // must match a listed sentence whole.
    return check_palette_file(target, data, size);
}
