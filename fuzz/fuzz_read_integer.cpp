// Any text either gives a valid result or a ValueError; nothing else may happen.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = lenient_text(data, size);
    try {
        (void)colors::read_integer(text);
    } catch (const colors::ValueError &) {
    }
    return 0;
}
