// Any text either gives a color or one of the two refusals; white space around a text and
// the case of its ASCII letters change nothing; and the text of an accepted color reads back
// as that color, inside sRGB.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

namespace {

struct Outcome {
    bool ok = false;
    colors::Rgb value;
    bool outside = false;
    QString message;
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

Outcome outcome(const QString &text)
{
    Outcome out;
    try {
        out.value = colors::parse_oklch(text, &out.outside);
        out.ok = true;
    } catch (const colors::ValueError &e) {
        out.message = e.message();
    }
    return out;
}

bool is_ascii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = lenient_text(data, size);
    const Outcome got = outcome(text);
    if (got.ok) {
        const colors::Rgb c = got.value;
        if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
            __builtin_trap();
        bool outside = true;
        if (colors::parse_oklch(colors::oklch_text(c), &outside) != c || outside)
            __builtin_trap();
    } else if (got.message != colors::OKLCH_MESSAGE && got.message != colors::OPAQUE_MESSAGE) {
        __builtin_trap();
    }
    if (!(outcome(QStringLiteral("\u3000\t") + text + QStringLiteral("\u2029 ")) == got))
        __builtin_trap();
    if (is_ascii(text) && !(outcome(text.toUpper()) == got && outcome(text.toLower()) == got))
        __builtin_trap();
    return 0;
}
