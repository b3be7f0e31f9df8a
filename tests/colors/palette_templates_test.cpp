// Palette templates: the placeholders, the Mustache rules a template relies on, the header
// line of a template file, and the one-sentence errors of a template that cannot be used.
#include "colors/palette_templates.h"

#include <gtest/gtest.h>

using namespace colors;

namespace {

// Only the name and the colors are set; every other field keeps its default, so steps is empty and
// each step equals the swatch number.
NamedPalette palette_of(const QString &name, Palette colors)
{
    NamedPalette palette;
    palette.name = name;
    palette.palette = std::move(colors);
    return palette;
}

// This two-color palette is shared by most tests; its first color, 23 145 237, gives the worked
// numbers below.
const NamedPalette TWO = palette_of(QStringLiteral("Brand Blue"), {{23, 145, 237}, {0, 128, 255}});

// The default namer is empty, so {{color_name}} renders as nothing unless a test passes a namer.
QString render(const QString &body, const NamedPalette &palette = TWO, const ColorNamer &namer = {})
{
    return render_template(body, palette, namer);
}

// This returns the ValueError message, or "(read)" when the template is accepted, so each refusal
// is checked as one string.
QString error_of(const QByteArray &file)
{
    try {
        read_template(file);
    } catch (const ValueError &error) {
        return error.message();
    }
    return QStringLiteral("(read)");
}

// index, nn and step count from 1, and nn is padded to two digits. r01 is the channel divided by
// 255: 23/255 = 0.09020, 145/255 = 0.56863 and 237/255 = 0.92941. HSL: lightness is (0.92941 +
// 0.09020)/2 = 50.98%, and saturation is 0.83922/(1 − |2·0.5098 − 1|) = 85.60%.
TEST(PaletteTemplates, everyPlaceholder_ofThePaletteAndOfEachColor)
{
    const QString body = QStringLiteral(
        "{{name}} {{slug}} {{slug_snake}} {{slug_camel}}\n"
        "{{#colors}}\n"
        "{{index}} {{nn}} {{step}} {{hex}} {{hex_lower}} {{hex_digits}} {{r}} {{g}} {{b}}\n"
        "{{r01}} {{g01}} {{b01}} {{hsl}} {{oklch}} [{{color_name}}]{{#first}} first{{/first}}{{#last}} last{{/last}}\n"
        "{{/colors}}\n");
    // The oklch text is built with oklch_text itself, so the test checks where it is placed, not
    // the color math.
    EXPECT_EQ(render(body),
              QStringLiteral("Brand Blue brand-blue brand_blue brandBlue\n"
                             "1 01 01 #1791ED #1791ed 1791ED 23 145 237\n"
                             "0.09020 0.56863 0.92941 hsl(205.79, 85.60%, 50.98%) " ) +
                  oklch_text({23, 145, 237}) +
                  QStringLiteral(" [] first\n"
                                 "2 02 02 #0080FF #0080ff 0080FF 0 128 255\n"
                                 "0.00000 0.50196 1.00000 hsl(209.88, 100.00%, 50.00%) ") +
                  oklch_text({0, 128, 255}) + QStringLiteral(" [] last\n"));
}

TEST(PaletteTemplates, separatorsFromFirstAndLast_andColorNamesThroughTheNamer)
{
    // {{^last}} renders its separator for every color except the last, so no trailing comma is
    // written.
    const QString body = QStringLiteral("[{{#colors}}\"{{hex}}\"{{^last}}, {{/last}}{{/colors}}]");
    EXPECT_EQ(render(body), QStringLiteral("[\"#1791ED\", \"#0080FF\"]"));

    // The namer names only the color whose red is 0, the second one. An empty name makes the
    // {{#color_name}} section render nothing.
    const ColorNamer namer = [](const Rgb &c) { return c.r == 0 ? QStringLiteral("Azure") : QString(); };
    const QString named = QStringLiteral("{{#colors}}{{hex}}{{#color_name}} {{color_name}}{{/color_name}};{{/colors}}");
    EXPECT_EQ(render(named, TWO, namer), QStringLiteral("#1791ED;#0080FF Azure;"));
    EXPECT_EQ(render(named), QStringLiteral("#1791ED;#0080FF;"));  // no namer: empty
}

// With 128 colors the last index is 128, and nn widens to three digits instead of being cut to
// two.
TEST(PaletteTemplates, numbersPastNinetyNine_andScaleSteps)
{
    Palette colors(128, Rgb{1, 2, 3});
    NamedPalette palette = palette_of(QStringLiteral("P"), colors);
    const QString body = QStringLiteral("{{#colors}}{{#last}}{{index}} {{nn}} {{step}}{{/last}}{{/colors}}");
    EXPECT_EQ(render(body, palette), QStringLiteral("128 128 128"));

    NamedPalette scale = palette_of(QStringLiteral("Blue"), {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    scale.steps = {50, 500, 950};
    const QString steps = QStringLiteral("{{#colors}}{{nn}}:{{step}} {{/colors}}");
    EXPECT_EQ(render(steps, scale), QStringLiteral("01:50 02:500 03:950 "));
    // Steps replace the swatch numbers only when there is exactly one step per color; 2 steps for
    // 3 colors are ignored.
    scale.steps = {50, 500};  // not one per color: the swatch numbers stand
    EXPECT_EQ(render(steps, scale), QStringLiteral("01:01 02:02 03:03 "));
}

TEST(PaletteTemplates, unitFractions_haveFiveDecimalsThatRoundBackToTheSameChannel)
{
    // Two palettes of 128 colors, reds 0 to 127 and then 128 to 255, cover every channel value.
    for (int half = 0; half < 2; ++half) {
        Palette colors;
        for (int k = 0; k < 128; ++k)
            colors.push_back({half * 128 + k, 0, 0});
        const QStringList lines =
            render(QStringLiteral("{{#colors}}{{r01}}\n{{/colors}}"), palette_of(QStringLiteral("P"), colors))
                .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 128);
        for (int k = 0; k < 128; ++k) {
            const QString &line = lines[k];
            // The line length minus the position of the dot is 6, which leaves exactly five digits
            // after the dot.
            EXPECT_EQ(line.size() - line.indexOf(u'.'), 6) << line.toStdString();
            // Parsing the fraction and converting it back must give the same channel: 23 gives
            // 0.09020, and 0.09020 × 255 = 23.001, which rounds to 23.
            EXPECT_EQ(to_channel(line.toDouble()), half * 128 + k) << line.toStdString();
        }
    }
}

TEST(PaletteTemplates, htmlEscapingInDoubleBraces_rawTextInTripleBracesAndAmpersand_nameOnOneLine)
{
    // The name holds HTML-special characters and a newline, which is rendered as a space so the
    // name stays on one line.
    const NamedPalette palette = palette_of(QStringLiteral("Tom & \"Jerry's\" <b>\nnew"), {{0, 0, 0}});
    EXPECT_EQ(render(QStringLiteral("{{name}}|{{{name}}}|{{& name}}"), palette),
              QStringLiteral("Tom &amp; &quot;Jerry&#39;s&quot; &lt;b&gt; new|Tom & \"Jerry's\" <b> new|"
                             "Tom & \"Jerry's\" <b> new"));
}

TEST(PaletteTemplates, mustacheRules_standaloneLinesCommentsInvertedSectionsAndDelimiters)
{
    // Lines that hold only a tag and whitespace, including the CR LF line, vanish whole.
    // {{^colors}} never renders because the palette has colors. After the switch to <% %>,
    // {{kept}} is plain text and <%{r}%> is the raw triple form, giving 23 and 0.
    const QString body = QStringLiteral(
        "  {{! a comment line vanishes }}\n"
        "start\n"
        "\t{{#colors}}  \r\n"
        "- {{ hex }}\n"
        "  {{/colors}}\n"
        "{{^colors}}never{{/colors}}{{#name}}named{{/name}}\n"
        "{{=<% %>=}}\n"
        "<%#colors%><%{r}%> <%/colors%>{{kept}}\n"
        "<%={{ }}=%>\n"
        "{{! a\nmulti-line comment }}end");
    EXPECT_EQ(render(body), QStringLiteral("start\n- #1791ED\n- #0080FF\nnamed\n23 0 {{kept}}\nend"));
    // A tag that shares its line with text keeps the line.
    EXPECT_EQ(render(QStringLiteral("a {{#name}}{{/name}}\n{{#colors}}{{/colors}}b")), QStringLiteral("a \nb"));
}

// Each name is turned into a slug in three styles. Runs of letters and digits become words, and
// everything else only separates them. A name with no letters or digits becomes "palette", and a
// name that starts with a digit gets "palette" in front.
TEST(PaletteTemplates, slugs_ofLettersAndDigits_inThreeStyles)
{
    struct Case {
        const char *name, *dashes, *underscores, *camel;
    };
    const Case cases[] = {
        {"Brand Blue", "brand-blue", "brand_blue", "brandBlue"},
        {"  Ocean -- DEEP!! v2 ", "ocean-deep-v2", "ocean_deep_v2", "oceanDeepV2"},
        {"snake_case", "snake-case", "snake_case", "snakeCase"},
        {"Cafe\xcc\x81 \xc3\x84rger", "caf\xc3\xa9-\xc3\xa4rger", "caf\xc3\xa9_\xc3\xa4rger", "caf\xc3\xa9\xc3\x84rger"},
        {"!!! ???", "palette", "palette", "palette"},
        {"", "palette", "palette", "palette"},
        {"2024 brand", "palette-2024-brand", "palette_2024_brand", "palette2024Brand"},
        {"\xe5\x93\x81\xe7\x89\x8c", "\xe5\x93\x81\xe7\x89\x8c", "\xe5\x93\x81\xe7\x89\x8c", "\xe5\x93\x81\xe7\x89\x8c"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(palette_slug(name), QString::fromUtf8(c.dashes)) << c.name;
        EXPECT_EQ(palette_slug(name, SlugStyle::underscores), QString::fromUtf8(c.underscores)) << c.name;
        EXPECT_EQ(palette_slug(name, SlugStyle::camel_case), QString::fromUtf8(c.camel)) << c.name;
    }
}

TEST(PaletteTemplates, templateFile_headerGivesLabelAndSuffix_bodyFollows)
{
    // The suffix is lower-cased, from *.SCSS to .scss, and the body is everything after the first
    // line.
    const PaletteTemplate plain = read_template("Hueloft template: Sass map (*.SCSS)\n$colors: ();\n");
    EXPECT_EQ(plain.label, QStringLiteral("Sass map"));
    EXPECT_EQ(plain.suffix, QStringLiteral(".scss"));
    EXPECT_EQ(plain.body, QStringLiteral("$colors: ();\n"));

    // A byte-order mark, CR LF line ends, spaces around the header and a compound suffix.
    const PaletteTemplate windows =
        read_template("\xef\xbb\xbf  Hueloft template:  Tokens (v2)  (*.tokens.json) \r\n{{name}}\r\n");
    EXPECT_EQ(windows.label, QStringLiteral("Tokens (v2)"));
    EXPECT_EQ(windows.suffix, QStringLiteral(".tokens.json"));
    EXPECT_EQ(windows.body, QStringLiteral("{{name}}\n"));

    // A header with no line break after it gives an empty body, not an error.
    EXPECT_EQ(read_template("Hueloft template: Empty (*.txt)").body, QString());
}

TEST(PaletteTemplates, templateFile_errorsAreOneSentence_withTheFilesLine)
{
    // Every malformed header below, including one written with a lower-case first word, an empty
    // label, a missing or empty suffix, a suffix with a slash or a double dot, and an 81-character
    // label, gets this same sentence.
    const QString header = QStringLiteral("The first line of a template must read “Hueloft template: Label (*.suffix)”.");
    struct Case {
        QByteArray file;
        QString message;
    };
    const QByteArray h = "Hueloft template: T (*.txt)\n";
    const Case cases[] = {
        {"", header},
        {"{{#colors}}{{hex}}{{/colors}}", header},
        {"hueloft template: T (*.txt)\n", header},
        {"Hueloft template: (*.txt)\n", header},
        {"Hueloft template: T\n", header},
        {"Hueloft template: T (*.)\n", header},
        {"Hueloft template: T (*.a/b)\n", header},
        {"Hueloft template: T (*..txt)\n", header},
        {"Hueloft template: " + QByteArray(81, 'x') + " (*.txt)\n", header},
        {"Hueloft template: T (*.txt)\n\xff", QStringLiteral("The template is not valid UTF-8 text.")},
        {h + QByteArray(100 * 1024, 'x'), QStringLiteral("A template file may hold at most 100 KiB.")},
        {h + "{{hexx}}", QStringLiteral("Line 2: there is no placeholder “hexx”.")},
        {h + "\n\n{{ }}", QStringLiteral("Line 4: a tag has no name.")},
        {h + "a\n{{name", QStringLiteral("Line 3: the tag opened with “{{” is never closed.")},
        {h + "{{{name}}", QStringLiteral("Line 2: the tag opened with “{{” is never closed.")},
        {h + "{{hex}}", QStringLiteral("Line 2: “hex” belongs to one color: use it inside {{#colors}} … {{/colors}}.")},
        {h + "{{#first}}x{{/first}}",
         QStringLiteral("Line 2: “first” belongs to one color: use it inside {{#colors}} … {{/colors}}.")},
        {h + "{{colors}}", QStringLiteral("Line 2: “colors” is the loop over the colors: write {{#colors}} … {{/colors}}.")},
        {h + "{{#colors}}\n{{hex}}\n", QStringLiteral("Line 2: the section “colors” is never closed.")},
        {h + "{{#colors}}{{/name}}", QStringLiteral("Line 2: “name” does not close “colors”, opened on line 2.")},
        {h + "x\n{{/colors}}", QStringLiteral("Line 3: “colors” closes no section.")},
        {h + "{{#colors}}\n{{#colors}}{{/colors}}{{/colors}}",
         QStringLiteral("Line 3: a loop over the colors cannot stand inside another.")},
        {h + "{{> other}}", QStringLiteral("Line 2: a template cannot include another one (“{{>”).")},
        {h + "{{=<%%>=}}", QStringLiteral("Line 2: a change of delimiters must read like {{=<% %>=}}.")},
        {h + "{{=< = >=}}", QStringLiteral("Line 2: a change of delimiters must read like {{=<% %>=}}.")},
        {h + "{{=" + QByteArray(17, '<') + " >=}}", QStringLiteral("Line 2: a change of delimiters must read like {{=<% %>=}}.")},
        {h + QByteArray("{{=<\0 >=}}", 10), QStringLiteral("Line 2: a change of delimiters must read like {{=<% %>=}}.")},
        {h + "{{=<% %>=}}<%hexx%>", QStringLiteral("Line 2: there is no placeholder “hexx”.")},
        {h + QByteArray("{{#name}}").repeated(33), QStringLiteral("Line 2: sections may nest at most 32 deep.")},
    };
    // On failure the first 80 bytes of the offending file are printed to identify the case.
    for (const Case &c : cases)
        EXPECT_EQ(error_of(c.file), c.message) << c.file.left(80).toStdString();
    // The same body renders alike once read; 32 levels are allowed.
    EXPECT_EQ(error_of(h + QByteArray("{{#name}}").repeated(32) + QByteArray("{{/name}}").repeated(32)),
              QStringLiteral("(read)"));
}

TEST(PaletteTemplates, renderRefusesTheSameBodies_invalidChannels_andOutputPast16MiB)
{
    // render checks the body again, so an unclosed section is refused even without read_template.
    EXPECT_THROW(render(QStringLiteral("{{#colors}}")), ValueError);
    try {
        // A channel of 256 lies outside 0 to 255. It is refused even though the template prints
        // only the name.
        render(QStringLiteral("{{name}}"), palette_of(QStringLiteral("P"), {{256, 0, 0}}));
        FAIL();
    } catch (const ValueError &error) {
        EXPECT_EQ(error.message(), CHANNEL_MESSAGE);
    }
    // The largest template, all loop and oklch, over 128 colors would write some 40 million characters.
    const QByteArray body = "{{#colors}}" + QByteArray("{{oklch}}").repeated(11'000) + "{{/colors}}";
    const PaletteTemplate file = read_template("Hueloft template: Big (*.txt)\n" + body);
    try {
        render(file.body, palette_of(QStringLiteral("P"), Palette(128, Rgb{1, 2, 3})));
        FAIL();
    } catch (const ValueError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("This template would write more than 16 MiB for this palette."));
    }
}

TEST(PaletteTemplates, deepNestingAndHugeInputs_endQuicklyWithASentence)
{
    // The header is 28 bytes, so fill is 102,400 − 28 = 102,372 bytes and each input below is
    // exactly 100 KiB.
    const QByteArray h = "Hueloft template: T (*.txt)\n";
    const QByteArray fill = QByteArray(100 * 1024 - h.size(), '{');
    // 100 KiB of opening section tags must be refused with a sentence rather than by recursing
    // without end.
    EXPECT_NE(error_of(h + QByteArray("{{#colors}}").repeated(9000).left(fill.size())), QStringLiteral("(read)"));
    EXPECT_NE(error_of(h + fill), QStringLiteral("(read)"));
    EXPECT_EQ(error_of(h + QByteArray("{{!").repeated(30'000).left(fill.size())).left(7), QStringLiteral("Line 2:"));
    // A body of nothing but newlines at the size limit is accepted.
    EXPECT_EQ(error_of(h + QByteArray(fill.size(), '\n')), QStringLiteral("(read)"));
}

TEST(PaletteTemplates, builtInTemplates_readAndLabelTheirRows)
{
    // Each built-in template shares its id with a format row whose label and single suffix come
    // from the template, and that row is marked as text.
    for (const char *id : {"scss", "less", "tailwind", "android", "swift", "hex", "paintnet"}) {
        const PaletteTemplate *file = builtin_template(QString::fromLatin1(id));
        ASSERT_NE(file, nullptr) << id;
        const PaletteFormat *row = palette_format(QString::fromLatin1(id));
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->label, file->label);
        EXPECT_EQ(row->suffixes, QStringList{file->suffix});
        EXPECT_TRUE(row->text);
    }
    // The json row has no built-in template, so the lookup gives null.
    EXPECT_EQ(builtin_template(u"json"), nullptr);
}

}  // namespace
