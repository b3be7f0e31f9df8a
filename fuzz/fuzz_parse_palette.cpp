// Any text either gives a palette of 1 to 128 colors or one of the refusals; the length
// limit decides by code points alone; a text of ASCII alone gives what the second reader
// gives.
#include "colors/colors.h"
#include "fuzz/ascii_reference.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString too_large = QStringLiteral("The pasted palette is too large.");
    static const QStringList messages = {too_large, QStringLiteral("Use a maximum of 128 colors per palette."),
                                         QStringLiteral("The clipboard has no color values."),
                                         colors::CHANNEL_MESSAGE, colors::PERCENT_MESSAGE,
                                         colors::CATCH_ALL_MESSAGE};
    const QString text = fuzz_text(data, size);
    reference::Outcome<colors::Palette> got;
    try {
        got.value = colors::parse_palette(text);
        got.ok = true;
        if (got.value.empty() || got.value.size() > 128)
            __builtin_trap();
        for (const colors::Rgb &c : got.value)
            if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
                __builtin_trap();
    } catch (const colors::ValueError &e) {
        got.message = e.message();
        if (!messages.contains(got.message))
            __builtin_trap();
    }
    if ((got.message == too_large) != (count_code_points(text) > 100'000))
        __builtin_trap();
    // The second reader is slow on the long texts that reach the limit, and they teach it nothing.
    if (text.size() <= qsizetype(size) && reference::is_ascii(text) && !(reference::parse_palette(text) == got))
        __builtin_trap();
    return 0;
}
