// Any text either gives a valid workspace or one of the refusals; the length limit decides
// by code points alone; whatever is accepted, written again, reads back to itself.
#include "colors/colors.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString too_large = QStringLiteral("The workspace file is too large.");
    static const QStringList messages = {
        too_large,
        QStringLiteral("Choose a valid Hueloft JSON palette."),
        QStringLiteral("Choose a Hueloft JSON palette."),
        QStringLiteral("A palette needs 1\u2013128 valid color values."),
        QStringLiteral("Use a palette name of 1\u201380 characters."),
        QStringLiteral("The selected color must be a text color value."),
        colors::CHANNEL_MESSAGE,
        colors::PERCENT_MESSAGE,
        colors::CATCH_ALL_MESSAGE};
    const QString text = fuzz_text(data, size);
    QString message;
    try {
        const colors::Workspace w = colors::decode_workspace(text);
        if (w.palette.empty() || w.palette.size() > 128 || count_code_points(w.name) > 80 ||
            colors::trimmed(w.name).isEmpty())
            __builtin_trap();
        // The optional members read are well formed, and come back as they were.
        if (w.library.contains(u'/') || w.library.contains(u'\\') || w.library.startsWith(u'.'))
            __builtin_trap();
        const colors::Workspace back = colors::decode_workspace(
            colors::encode_workspace(w.name, w.palette, w.selected, w.library, w.recent));
        if (back.name != w.name || back.palette != w.palette || !(back.selected == w.selected)
            || back.library != w.library || back.recent != w.recent)
            __builtin_trap();
    } catch (const colors::ValueError &e) {
        message = e.message();
        if (!messages.contains(message))
            __builtin_trap();
    }
    if ((message == too_large) != (count_code_points(text) > 100'000))
        __builtin_trap();
    return 0;
}
