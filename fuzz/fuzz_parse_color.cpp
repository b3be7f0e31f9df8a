// Any text either gives a valid result or a ValueError; nothing else may happen.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = lenient_text(data, size);
    try {
        const colors::Rgb c = colors::parse_color(text);
        if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
            __builtin_trap();
    } catch (const colors::ValueError &) {
    }
    return 0;
}
