// Any bytes either read as a template file or give one sentence; a template that reads
// renders every palette, or refuses only for the size of its text. Deep nesting, unclosed
// tags and delimiter changes end in a sentence too, never in a crash or a hang.
#include "colors/palette_templates.h"

#include <cstdint>

namespace {

bool known_reading_error(const QString &message)
{
    static const QStringList messages = {
        QStringLiteral("The first line of a template must read “Hueloft template: Label (*.suffix)”."),
        QStringLiteral("A template file may hold at most 100 KiB."),
        QStringLiteral("The template is not valid UTF-8 text.")};
    if (messages.contains(message))
        return true;
    // "Line N: …." with N a line of the file, and one sentence.
    if (!message.startsWith(QStringLiteral("Line ")) || !message.endsWith(u'.'))
        return false;
    const qsizetype colon = message.indexOf(u':');
    bool number = false;
    const int line = message.sliced(5, colon > 5 ? colon - 5 : 0).toInt(&number);
    return number && line >= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: whether a valid header goes in front (bit 0), and the palette's size.
    const uint8_t control = data[0];
    QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (control & 1)
        file.prepend("Hueloft template: Fuzz (*.txt)\n");
    // A first byte of FF: the input repeated to about the largest template file, so that deep
    // nesting and long bodies are tried at full size.
    if (control == 0xFF && !file.isEmpty()) {
        const qsizetype length = colors::MAX_TEMPLATE_BYTES - 2 + (qsizetype(size) & 3);
        file = file.repeated(length / file.size() + 1).left(length);
    }

    colors::PaletteTemplate read;
    try {
        read = colors::read_template(file);
    } catch (const colors::ValueError &e) {
        if (!known_reading_error(e.message()))
            __builtin_trap();
        // The renderer refuses the same bodies with a sentence of its own kind.
        try {
            colors::render_template(QString::fromUtf8(file), colors::NamedPalette{});
        } catch (const colors::ValueError &) {
        }
        return 0;
    }
    if (read.label.isEmpty() || !read.suffix.startsWith(u'.'))
        __builtin_trap();

    colors::NamedPalette palette;
    palette.name = QString::fromUtf8(file.left(40));
    const size_t count = 1 + (control >> 1) % 128;
    for (size_t k = 0; k < count; ++k)
        palette.palette.push_back({int(k * 37 % 256), int(k * 101 % 256), int(255 - k)});
    if (control & 2)
        palette.steps.assign(count, 50);
    const colors::ColorNamer namer = [](const colors::Rgb &c) {
        return c.r % 2 ? QStringLiteral("Odd & <named>") : QString();
    };
    try {
        const QString text = colors::render_template(read.body, palette, namer);
        if (text.size() > colors::MAX_RENDERED_CHARACTERS)
            __builtin_trap();
    } catch (const colors::ValueError &e) {
        if (e.message() != QStringLiteral("This template would write more than 16 MiB for this palette."))
            __builtin_trap();
    }
    return 0;
}
