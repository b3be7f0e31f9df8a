// Any text either gives a whole number or a refusal that quotes it; a text of ASCII alone
// gives what the second reader gives.
#include "colors/colors.h"
#include "fuzz/ascii_reference.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = lenient_text(data, size);
    reference::Outcome<long long> got;
    try {
        got.value = colors::read_integer(text);
        got.ok = true;
    } catch (const colors::ValueError &e) {
        // The refusal is a whole one-line sentence: the quoted text, or the words for an
        // empty one, with nothing in it that would not show.
        const QString message = e.message();
        if (message != u"An empty text is not a whole number." &&
            !(message.startsWith(u'\u201C') && message.endsWith(u"\u201D is not a whole number.")))
            __builtin_trap();
        for (const char32_t c : lenient_code_points_of(message)) {
            const QChar::Category category = QChar::category(c);
            if (category == QChar::Other_Control || category == QChar::Other_Format ||
                category == QChar::Other_Surrogate || category == QChar::Separator_Line ||
                category == QChar::Separator_Paragraph)
                __builtin_trap();
        }
    }
    if (reference::is_ascii(text)) {
        const auto expected = reference::read_integer(text);
        if (expected.ok != got.ok || expected.value != got.value)
            __builtin_trap();
    }
    return 0;
}
