// Any text either gives a valid result or a ValueError; nothing else may happen.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = lenient_text(data, size);
    try {
        const colors::Workspace w = colors::decode_workspace(text);
        if (w.palette.empty() || w.palette.size() > 128 || colors::length_in_code_points(w.name) > 80)
            __builtin_trap();
    } catch (const colors::ValueError &) {
    }
    return 0;
}
