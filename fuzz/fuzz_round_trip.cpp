// Any palette of 1 to 128 colors written as text in each form, and any workspace
// document, reads back to itself.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const size_t count = 1 + data[0] % 128;
    if (size < 1 + 3 * count + 3)
        return 0;
    colors::Palette palette;
    for (size_t i = 0; i < count; ++i)
        palette.push_back({data[1 + 3 * i], data[2 + 3 * i], data[3 + 3 * i]});
    const uint8_t *rest = data + 1 + 3 * count;
    const colors::Rgb selected{rest[0], rest[1], rest[2]};
    const QString name = lenient_text(rest + 3, size - (1 + 3 * count + 3));

    for (const char16_t *form : {u"HEX", u"RGB", u"HSL", u"CSS"}) {
        if (colors::parse_palette(colors::palette_text(palette, form)) != palette)
            __builtin_trap();
    }
    const QString trimmed = colors::trimmed(name);
    const qsizetype length = colors::length_in_code_points(name);
    if (trimmed.isEmpty() || length > 80)
        return 0;
    const QString document = colors::encode_workspace(name, palette, selected);
    for (QChar c : document)
        if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != u'\n'))
            __builtin_trap();
    const colors::Workspace back = colors::decode_workspace(document);
    if (back.name != name || back.palette != palette || !(back.selected == selected))
        __builtin_trap();
    return 0;
}
