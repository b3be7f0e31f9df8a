// Any palette of 1 to 128 colors, written as text in each form, reads back to itself; any
// workspace document reads back to its name, palette and selected color, or, when the name
// is blank or too long, is refused for its name.
//
// Input: one byte for the number of colors (1 + byte mod 128), one byte for the length of
// the name in bytes, the name (decoded leniently), then the channels of the selected color
// and of the palette, repeated from the start when the input runs short.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t count = 1 + data[0] % 128;
    const size_t name_bytes = std::min<size_t>(data[1], size - 2);
    const QString name = lenient_text(data + 2, name_bytes);
    const uint8_t *channels = data + 2 + name_bytes;
    const size_t available = size - 2 - name_bytes;
    size_t next = 0;
    const auto channel = [&]() -> int { return available == 0 ? 0 : channels[next++ % available]; };
    const auto color = [&]() { const int r = channel(), g = channel(); return colors::Rgb{r, g, channel()}; };

    const colors::Rgb selected = color();
    colors::Palette palette;
    for (size_t i = 0; i < count; ++i)
        palette.push_back(color());

    for (const char16_t *form : {u"HEX", u"RGB", u"HSL", u"CSS"}) {
        if (colors::parse_palette(colors::palette_text(palette, form)) != palette)
            __builtin_trap();
    }

    const QString document = colors::encode_workspace(name, palette, selected);
    if (!document.startsWith(u"{\n") || !document.endsWith(u"\n}"))
        __builtin_trap();
    for (QChar c : document)
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != u'\n'))
            __builtin_trap();
    const bool valid_name = !colors::trimmed(name).isEmpty() && count_code_points(name) <= 80;
    try {
        const colors::Workspace back = colors::decode_workspace(document);
        if (!valid_name || back.name != name || back.palette != palette || !(back.selected == selected))
            __builtin_trap();
    } catch (const colors::ValueError &e) {
        if (valid_name || e.message() != QStringLiteral("Use a palette name of 1\u201380 characters."))
            __builtin_trap();
    }
    return 0;
}
