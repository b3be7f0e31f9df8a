// Palette text and the workspace document: writing, reading, and a plain pass over the
// same large text as the yardstick for the palette reader.
#include "colors/colors.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace colors;

namespace {

// Counted in code points, not UTF-16 units: the prose's character beyond U+FFFF takes two units
// but counts once.
constexpr int LARGE_TEXT_LENGTH = 100'000;   // code points

Palette palette_of_128()
{
    std::mt19937 random(128);
    std::uniform_int_distribution<int> channel(0, 255);
    Palette palette(128);
    for (Rgb &c : palette)
        c = {channel(random), channel(random), channel(random)};
    return palette;
}

// 100,000 code points of prose with 128 color tokens of every shape spread through it.
// The prose holds near-misses: "#" with too few or too many digits, "rgb" without "(",
// accented letters and characters beyond U+FFFF.
const QString &mixed_text()
{
    // Built on the first call and kept in a function-local static; every later call returns the
    // same string.
    static const QString text = [] {
        const QString prose = QString::fromUcs4(
            U"Notes for the caf\u00e9 menu \U0001F3A8: keep #42 and #1234567 out, the rgb look "
            U"stays warm, hsl tones soft\u2014see issue #7 and the \u201cbrand\u201d sheet.\n");
        const Palette palette = palette_of_128();
        QStringList tokens;
        for (size_t i = 0; i < palette.size(); ++i) {
            // The forms cycle with i % 4, so the 128 tokens are 32 each of uppercase hex, rgb(),
            // hsl() and lowercase hex.
            switch (i % 4) {
            case 0: tokens << rgb_hex(palette[i]); break;
            case 1: tokens << rgb_text(palette[i]); break;
            case 2: tokens << hsl_text(palette[i]); break;
            default: tokens << rgb_hex(palette[i]).toLower();
            }
        }
        // Each token, then whole sentences, then dots up to an equal share of the text.
        const qsizetype share = LARGE_TEXT_LENGTH / tokens.size();
        // Measured in code points to match share, which the surrogate pair in the prose would
        // otherwise throw off.
        const qsizetype prose_length = length_in_code_points(prose);
        QString out;
        for (const QString &token : tokens) {
            // The tokens are ASCII, so their size in units equals their code points; the 1 counts
            // the space after each.
            qsizetype length = token.size() + 1;
            out += token + QLatin1Char(' ');
            // Whole prose copies are added only while they still fit in the share; with share 781
            // and a 7-character hex token, length starts at 8.
            for (; length + prose_length <= share; length += prose_length)
                out += prose;
            // Dots fill what remains, so each token's segment is exactly share code points long.
            out += QString(share - length, u'.');
        }
        // share is 100,000 / 128 = 781 in integer division, so 128 segments give 99,968 and 32
        // more dots bring the text to exactly LARGE_TEXT_LENGTH.
        out += QString(LARGE_TEXT_LENGTH - share * tokens.size(), u'.');
        return out;
    }();
    return text;
}

// 128 lines that hold no token, so each line is one color.
const QString &lines_without_tokens()
{
    static const QString text = [] {
        const Palette palette = palette_of_128();
        QStringList lines;
        for (size_t i = 0; i < palette.size(); ++i) {
            const Rgb &c = palette[i];
            // Even lines are hex digits with the leading # dropped by mid(1), odd lines three
            // decimal channels with two spaces on each side; the lines are joined by CRLF.
            lines << (i % 2 ? QStringLiteral("  %1 %2 %3  ").arg(c.r).arg(c.g).arg(c.b) : rgb_hex(c).mid(1));
        }
        return lines.join(QStringLiteral("\r\n"));
    }();
    return text;
}

void BM_read_every_code_point(benchmark::State &state)
{
    const QString &text = mixed_text();
    for (auto _ : state) {
        char32_t sum = 0;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = text[i].unicode();
            // A high surrogate pairs only with a following low one; the i + 1 < n test keeps the
            // last unit from reading past the end, and a lone surrogate is summed as itself.
            if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                sum += QChar::surrogateToUcs4(u, text[i + 1].unicode());
                ++i;
            } else {
                sum += u;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are code points, as in BM_parse_palette_mixed_text, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * LARGE_TEXT_LENGTH);
}
BENCHMARK(BM_read_every_code_point);

void BM_parse_palette_mixed_text(benchmark::State &state)
{
    const QString &text = mixed_text();
    // Checked before timing: if the text's length or the colors read back differ from
    // palette_of_128(), the run is skipped rather than timing other work.
    if (length_in_code_points(text) != LARGE_TEXT_LENGTH || parse_palette(text) != palette_of_128()) {
        state.SkipWithError("the text does not hold the 128 colors");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_palette(text));
    state.SetItemsProcessed(state.iterations() * LARGE_TEXT_LENGTH);
}
BENCHMARK(BM_parse_palette_mixed_text);

// 25,000 openings of "rgb(" and no ")": no token anywhere, then one refused line.
void BM_parse_palette_unclosed_functions(benchmark::State &state)
{
    // 25,000 copies of four characters make exactly LARGE_TEXT_LENGTH code points.
    const QString text = QStringLiteral("rgb(").repeated(LARGE_TEXT_LENGTH / 4);
    for (auto _ : state) {
        try {
            // The read is expected to throw ValueError; catching inside the loop makes each
            // iteration time the whole refusal.
            parse_palette(text);
        } catch (const ValueError &e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(BM_parse_palette_unclosed_functions);

void BM_parse_palette_lines(benchmark::State &state)
{
    const QString &text = lines_without_tokens();
    if (parse_palette(text) != palette_of_128()) {
        state.SkipWithError("the lines do not hold the 128 colors");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_palette(text));
}
BENCHMARK(BM_parse_palette_lines);

void BM_palette_text(benchmark::State &state, const char16_t *form)
{
    const Palette palette = palette_of_128();
    for (auto _ : state)
        benchmark::DoNotOptimize(palette_text(palette, form));
}
BENCHMARK_CAPTURE(BM_palette_text, HEX, u"HEX");
BENCHMARK_CAPTURE(BM_palette_text, RGB, u"RGB");
BENCHMARK_CAPTURE(BM_palette_text, HSL, u"HSL");
BENCHMARK_CAPTURE(BM_palette_text, CSS, u"CSS");

void BM_encode_workspace(benchmark::State &state)
{
    const Palette palette = palette_of_128();
    // The name holds an accented letter, so encoding non-ASCII text is part of what is timed.
    const QString name = QStringLiteral("Brand caf\u00e9 palette");
    for (auto _ : state)
        benchmark::DoNotOptimize(encode_workspace(name, palette, palette.front()));
}
BENCHMARK(BM_encode_workspace);

void BM_decode_workspace(benchmark::State &state)
{
    const Palette palette = palette_of_128();
    const QString text = encode_workspace(QStringLiteral("Brand caf\u00e9 palette"), palette, palette.front());
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_workspace(text));
}
BENCHMARK(BM_decode_workspace);

}  // namespace
