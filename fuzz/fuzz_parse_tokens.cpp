// Any bytes as a design tokens file: see fuzz_palette_file.h for what is checked.
#include "fuzz/fuzz_palette_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const PaletteFileTarget target{
        colors::parse_tokens,
        [](const colors::NamedPalette &file) { return colors::tokens_bytes(file.name, file.palette); },
        {QStringLiteral("This is not a design tokens file."), QStringLiteral("This design tokens file is not valid JSON."),
         QStringLiteral("This design tokens file has no color tokens.")},
        {QStringLiteral("The color token “")},
        false,
        128};
    return check_palette_file(target, data, size);
}
