// Any text either gives a color or one of the three refusals; a text of ASCII alone gives
// what the second reader gives, and white space around a text changes nothing.
#include "colors/colors.h"
#include "fuzz/ascii_reference.h"
#include "fuzz/fuzz_input.h"

namespace {

reference::Outcome<colors::Rgb> outcome(const QString &text)
{
    reference::Outcome<colors::Rgb> out;
    try {
        out.value = colors::parse_color(text);
        out.ok = true;
    } catch (const colors::ValueError &e) {
        out.message = e.message();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = lenient_text(data, size);
    const auto got = outcome(text);
    if (got.ok) {
        const colors::Rgb c = got.value;
        if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
            __builtin_trap();
    } else if (got.message != colors::CHANNEL_MESSAGE && got.message != colors::PERCENT_MESSAGE &&
               got.message != colors::CATCH_ALL_MESSAGE) {
        __builtin_trap();
    }
    if (!(outcome(QStringLiteral("\u3000\t") + text + QStringLiteral("\u2029 ")) == got))
        __builtin_trap();
    if (reference::is_ascii(text) && !(reference::parse_color(text) == got))
        __builtin_trap();
    return 0;
}
