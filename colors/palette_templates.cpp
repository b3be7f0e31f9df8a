// Palette templates: the header line of a template file, a Mustache reader that checks a
// body once and compiles it to a flat list of pieces, the renderer, and the name slugs.
//
// The Mustache here covers what a palette needs: variables ({{x}} escaped for HTML,
// {{{x}}} and {{& x}} as they are), sections and inverted sections, comments, delimiter
// changes, and lines that hold only a section tag or a comment vanish whole. Every name is
// known when the template is read, so a misspelt placeholder is an error then, not an empty
// hole in the output; partials are refused (a template file stands alone).
#include "colors/palette_templates.h"
#include "colors/builtin_templates.h"
#include "colors/unicode.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace colors {

namespace {

// The most sections open at once; open_section refuses one more, which also bounds how deep
// Renderer::render recurses.
constexpr size_t MAX_NESTING = 32;
// Counted in UTF-16 units, like the 20 of a suffix below, though suffix characters are all ASCII;
// the label limit is checked in code points.
constexpr qsizetype MAX_DELIMITER_LENGTH = 16;
constexpr qsizetype MAX_LABEL_LENGTH = 80;
constexpr qsizetype MAX_SUFFIX_LENGTH = 20;

// read_header compares this case-sensitively, after trimming the line.
const QString HEADER_PREFIX = QStringLiteral("Hueloft template:");
const QString HEADER_MESSAGE =
    QStringLiteral("The first line of a template must read “Hueloft template: Label (*.suffix)”.");
const QString TOO_LARGE_MESSAGE = QStringLiteral("A template file may hold at most 100 KiB.");
const QString NOT_UTF8_MESSAGE = QStringLiteral("The template is not valid UTF-8 text.");
const QString TOO_LONG_OUTPUT_MESSAGE = QStringLiteral("This template would write more than 16 MiB for this palette.");

// ---- Names -------------------------------------------------------------------------------

enum class Field : uint8_t {
    // the palette's
    name, slug, slug_snake, slug_camel, colors,
    // one color's, inside the loop over the colors
    index, nn, step, hex, hex_lower, hex_digits, r, g, b, r01, g01, b01, hsl, oklch, color_name, first, last,
};

// Relies on the order of Field: every enumerator from index on belongs to one color, so a new
// palette-level field must be declared before index.
bool of_a_color(Field field) { return field >= Field::index; }

struct Known {
    std::u16string_view name;
    Field field;
};
// The count must match the initializers: each of the 22 fields appears exactly once, so known
// finds any field by its placeholder name.
constexpr std::array<Known, 22> KNOWN = {{
    {u"name", Field::name},       {u"slug", Field::slug},
    {u"slug_snake", Field::slug_snake}, {u"slug_camel", Field::slug_camel},
    {u"colors", Field::colors},   {u"index", Field::index},
    {u"nn", Field::nn},           {u"step", Field::step},
    {u"hex", Field::hex},         {u"hex_lower", Field::hex_lower},
    {u"hex_digits", Field::hex_digits},
    {u"r", Field::r},             {u"g", Field::g},
    {u"b", Field::b},             {u"r01", Field::r01},
    {u"g01", Field::g01},         {u"b01", Field::b01},
    {u"hsl", Field::hsl},         {u"oklch", Field::oklch},
    {u"color_name", Field::color_name}, {u"first", Field::first},
    {u"last", Field::last},
}};

// An exact, case-sensitive linear search; nullptr for an unknown name, which name_of turns into an
// error naming the line.
const Known *known(QStringView name)
{
    for (const Known &k : KNOWN) {
        if (name == QStringView(k.name.data(), qsizetype(k.name.size())))
            return &k;
    }
    return nullptr;
}

// ---- The compiled template -----------------------------------------------------------------

enum class Kind : uint8_t { text, escaped, raw, section, inverted };

// The pieces form a flat list: a section's content is the pieces after it up to its end, so
// rendering can skip a section by jumping rather than walking a tree.
struct Piece {
    Kind kind;
    Field field = Field::name;
    qsizetype begin = 0, length = 0;  // text: a slice of the body
    // Stays 0 until close_section sets it; only section and inverted pieces read it.
    size_t end = 0;                   // sections: the index of the first piece after its content
};

struct Compiled {
    std::vector<Piece> pieces;
    bool names_colors = false;  // uses color_name: the namer is asked only then
};

// Only spaces and tabs may surround a standalone tag; any other character keeps the line in the
// output.
bool is_blank(QChar c) { return c == u' ' || c == u'\t'; }

// Reads a body once, left to right, with the current delimiters, open sections and loop count as
// its state; each Reader serves one compile.
class Reader {
public:
    Reader(QStringView body, int first_line) : body(body), line_count(first_line) {}

    Compiled read()
    {
        qsizetype pos = 0, text_start = 0;
        for (;;) {
            // Searches for the current opening delimiter, so a delimiter change counts from the
            // next tag on.
            const qsizetype tag = body.indexOf(open, pos);
            if (tag < 0) {
                add_text(text_start, body.size());
                break;
            }
            const int line = line_of(tag);
            const qsizetype inner = tag + open.size();
            // A triple tag is the opening delimiter followed by "{": with "{{" and "}}" the text
            // "{{{x}}}" has inner at the third brace, closing becomes "}}}" and the search starts
            // past that brace.
            const bool triple = inner < body.size() && body[inner] == u'{';
            const QString closing = triple ? u'}' + close : close;
            const qsizetype close_at = body.indexOf(closing, triple ? inner + 1 : inner);
            if (close_at < 0)
                fail(line, QStringLiteral("the tag opened with “%1” is never closed.").arg(open));
            // For a triple tag the content still begins with "{", which the raw variable drops
            // below.
            QStringView content = body.sliced(inner, close_at - inner);
            qsizetype after = close_at + closing.size();

            // The sigil is the content's very first character, so "{{ #x}}" is a variable named
            // "#x" and fails as an unknown placeholder.
            QChar sigil = triple ? u'{' : content.isEmpty() ? QChar() : content[0];
            // Only these tag kinds may vanish with their line; variables always stay where they
            // are.
            const bool standalone_kind = sigil == u'#' || sigil == u'^' || sigil == u'/' || sigil == u'!' ||
                                         sigil == u'=' || sigil == u'>';
            qsizetype text_end = tag;
            // May move text_end back to the line's start and after past the line break, so neither
            // the indent nor the break reaches the output.
            if (standalone_kind)
                standalone(text_start, tag, text_end, after);
            add_text(text_start, text_end);

            if (triple) {
                add_variable(Kind::raw, content.sliced(1), line);
            } else if (sigil == u'&') {
                add_variable(Kind::raw, content.sliced(1), line);
            } else if (sigil == u'#' || sigil == u'^') {
                open_section(sigil == u'^', content.sliced(1), line);
            } else if (sigil == u'/') {
                close_section(content.sliced(1), line);
            } else if (sigil == u'!') {
                // a comment
            } else if (sigil == u'=') {
                change_delimiters(content, line);
            } else if (sigil == u'>') {
                fail(line, QStringLiteral("a template cannot include another one (“%1>”).").arg(open));
            } else {
                add_variable(Kind::escaped, content, line);
            }
            pos = text_start = after;
        }
        // An unclosed section is reported at the line of the innermost one still open.
        if (!sections.empty()) {
            const Open &last = sections.back();
            fail(last.line, QStringLiteral("the section %1 is never closed.").arg(unicode::quote(last.name)));
        }
        return std::move(out);
    }

private:
    // piece is the index of the section's own piece, which close_section fills in with its end.
    struct Open {
        QString name;
        int line;
        size_t piece;
        bool loop;  // a loop over the colors
    };

    [[noreturn]] void fail(int line, const QString &what)
    {
        throw ValueError(QStringLiteral("Line %1: %2").arg(line).arg(what));
    }

    // The file's line number at a position; positions only ever grow.
    int line_of(qsizetype pos)
    {
        // Tags are found at growing positions, so each character is counted once over the whole
        // read.
        for (; counted < pos; ++counted)
            line_count += body[counted] == u'\n' ? 1 : 0;
        return line_count;
    }

    // A tag alone on its line, but for spaces and tabs, takes its whole line with it.
    void standalone(qsizetype text_start, qsizetype tag, qsizetype &text_end, qsizetype &after) const
    {
        qsizetype line_start = tag;
        // Blanks are walked back only as far as text_start, so a tag after another tag on the same
        // line, as in "{{a}} {{#b}}", stops here at a non-break character and is not standalone.
        while (line_start > text_start && is_blank(body[line_start - 1]))
            --line_start;
        if (line_start > 0 && body[line_start - 1] != u'\n')
            return;  // something else stands before the tag on its line
        qsizetype rest = after;
        while (rest < body.size() && is_blank(body[rest]))
            ++rest;
        // Bodies given straight to render_template may still hold CR LF, so one is taken as a
        // single break here.
        if (rest < body.size() && body[rest] == u'\r' && rest + 1 < body.size() && body[rest + 1] == u'\n')
            ++rest;
        if (rest < body.size() && body[rest] != u'\n')
            return;
        // Example: for "  {{#colors}}\n", the text before ends where the indent begins and the
        // next text starts after the "\n"; at the body's end after stays at its size.
        text_end = line_start;
        after = rest < body.size() ? rest + 1 : rest;
    }

    // Empty slices are never stored, so two adjacent tags add no text piece between them.
    void add_text(qsizetype begin, qsizetype end)
    {
        if (end > begin)
            out.pieces.push_back({Kind::text, Field::name, begin, end - begin, 0});
    }

    const Known &name_of(QStringView raw, int line)
    {
        const QStringView name = unicode::trim(raw);
        const Known *k = known(name);
        if (!k) {
            fail(line, name.isEmpty() ? QStringLiteral("a tag has no name.")
                                      : QStringLiteral("there is no placeholder %1.").arg(unicode::quote(name)));
        }
        // Keeps index, hex, first and the rest out of any place where no color is current, which
        // is why Renderer never reads a color at index -1.
        if (of_a_color(k->field) && loops == 0) {
            fail(line, QStringLiteral("%1 belongs to one color: use it inside %2#colors%3 … %2/colors%3.")
                           .arg(unicode::quote(name), open, close));
        }
        return *k;
    }

    // A variable cannot be colors: that name is only a loop or an inverted section.
    void add_variable(Kind kind, QStringView raw, int line)
    {
        const Known &k = name_of(raw, line);
        if (k.field == Field::colors) {
            fail(line, QStringLiteral("“colors” is the loop over the colors: write %1#colors%2 … %1/colors%2.")
                           .arg(open, close));
        }
        // Sections set this too, so {{#color_name}} alone is enough for the namer to be asked.
        out.names_colors = out.names_colors || k.field == Field::color_name;
        out.pieces.push_back({kind, k.field, 0, 0, 0});
    }

    void open_section(bool inverted, QStringView raw, int line)
    {
        // The name is checked before the nesting depth, so an unknown name is the error reported
        // first.
        const Known &k = name_of(raw, line);
        if (sections.size() == MAX_NESTING)
            fail(line, QStringLiteral("sections may nest at most %1 deep.").arg(MAX_NESTING));
        // "^colors" is no loop: it is a plain section shown for an empty palette, and color fields
        // inside it are refused unless an outer loop is open.
        const bool loop = k.field == Field::colors && !inverted;
        // Loops never nest, so loops is only ever 0 or 1.
        if (loop && loops > 0)
            fail(line, QStringLiteral("a loop over the colors cannot stand inside another."));
        out.names_colors = out.names_colors || k.field == Field::color_name;
        // The trimmed name is kept, so "{{# colors }}" is closed by "{{/colors}}".
        sections.push_back({unicode::trim(raw).toString(), line, out.pieces.size(), loop});
        loops += loop ? 1 : 0;
        out.pieces.push_back({inverted ? Kind::inverted : Kind::section, k.field, 0, 0, 0});
    }

    void close_section(QStringView raw, int line)
    {
        const QStringView name = unicode::trim(raw);
        if (sections.empty())
            fail(line, QStringLiteral("%1 closes no section.").arg(unicode::quote(name)));
        const Open &last = sections.back();
        // Names are compared after trimming, as exact text; only the innermost open section may be
        // closed.
        if (name != last.name) {
            fail(line, QStringLiteral("%1 does not close %2, opened on line %3.")
                           .arg(unicode::quote(name), unicode::quote(last.name))
                           .arg(last.line));
        }
        // The next piece to be pushed is the first one after the content, which is what render
        // jumps to.
        out.pieces[last.piece].end = out.pieces.size();
        loops -= last.loop ? 1 : 0;
        sections.pop_back();
    }

    // {{=<% %>=}}: two new delimiters of up to 16 visible characters other than "=", separated
    // by white space.
    void change_delimiters(QStringView content, int line)
    {
        // content keeps its leading "=" sigil: for "=<% %>=" the inside is "<% %>", split at its
        // first white space into "<%" and "%>".
        const QString message = QStringLiteral("a change of delimiters must read like %1=<% %>=%2.").arg(open, close);
        if (content.size() < 2 || !content.endsWith(u'='))
            fail(line, message);
        const QStringView inside = unicode::trim(content.sliced(1, content.size() - 2));
        qsizetype gap = 0;
        while (gap < inside.size() && !unicode::is_white_space(inside[gap].unicode()))
            ++gap;
        const QStringView first = inside.first(gap);
        // Everything after the first gap is the second delimiter, so "<% a %>" gives "a %>", whose
        // space makes fits fail.
        const QStringView second = unicode::trim(inside.sliced(gap));
        const auto fits = [](QStringView d) {
            return !d.isEmpty() && d.size() <= MAX_DELIMITER_LENGTH && !d.contains(u'=') &&
                   std::all_of(d.begin(), d.end(), [](QChar c) { return c.isPrint() && !unicode::is_white_space(c.unicode()); });
        };
        if (!fits(first) || !fits(second))
            fail(line, message);
        // The tag itself was found with the old delimiters; the new ones apply to every search
        // after it.
        open = first.toString();
        close = second.toString();
    }

    QStringView body;
    QString open = QStringLiteral("{{"), close = QStringLiteral("}}");
    std::vector<Open> sections;
    int loops = 0;
    qsizetype counted = 0;
    int line_count;
    Compiled out;
};

// Throws at the first error; read_template calls it only to check and drops the result.
Compiled compile(QStringView body, int first_line) { return Reader(body, first_line).read(); }

// ---- Rendering -------------------------------------------------------------------------------

// A palette name is one line: each line break becomes a space.
QString one_line(const QString &name)
{
    // Each line-break unit becomes one space, so a CR LF in a name gives two spaces.
    QString out = name;
    for (QChar &c : out) {
        if (unicode::is_line_break(c.unicode()))
            c = u' ';
    }
    return out;
}

void append_escaped(QString &out, QStringView value)
{
    const auto special = [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\''; };
    // Values without any special character are appended whole, skipping the per-character loop.
    if (std::none_of(value.begin(), value.end(), special)) {
        out += value;
        return;
    }
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&#39;"; break;
        default: out += c;
        }
    }
}

// Pads to at least two digits: 7 gives "07", while 100 stays "100".
QString two_digits(size_t number) { return QString::number(number).rightJustified(2, u'0'); }

// Keeps references to the compiled pieces, the palette's colors and steps, so it must not outlive
// them; render_template runs it at once.
class Renderer {
public:
    Renderer(QStringView body, const Compiled &compiled, const NamedPalette &palette, const ColorNamer &namer)
        : body(body), pieces(compiled.pieces), palette(palette.palette), steps(palette.steps),
          name(one_line(palette.name))
    {
        // The namer runs once per color, up front, and only when the template uses color_name;
        // otherwise names stays empty and color_name renders as nothing.
        if (compiled.names_colors && namer) {
            names.reserve(this->palette.size());
            for (const Rgb &c : this->palette)
                names.push_back(namer(c));
        }
    }

    QString run()
    {
        // A guess capped at 2^20 units: a body of 1000 units and 128 colors reserves 2000 + 128000
        // = 130000.
        out.reserve(std::min<qsizetype>(body.size() * 2 + qsizetype(palette.size()) * body.size(), 1 << 20));
        // Color -1 means no color is current, outside any loop.
        render(0, pieces.size(), -1);
        return std::move(out);
    }

private:
    void render(size_t begin, size_t end, qsizetype color)
    {
        // Walks the pieces from begin to end; a section renders its content by recursion, then
        // jumps to its end either way.
        for (size_t at = begin; at < end;) {
            const Piece &piece = pieces[at];
            switch (piece.kind) {
            case Kind::text:
                append(body.sliced(piece.begin, piece.length));
                ++at;
                break;
            case Kind::escaped:
            case Kind::raw:
                put(piece.field, color, piece.kind == Kind::escaped);
                // Checked after every write, so the throw comes as soon as the output passes the
                // limit, before the next piece.
                check_size();
                ++at;
                break;
            case Kind::section:
            case Kind::inverted: {
                const bool inverted = piece.kind == Kind::inverted;
                if (piece.field == Field::colors && !inverted) {
                    // The loop renders its content once per color with that color's index; an
                    // empty palette renders nothing.
                    for (size_t i = 0; i < palette.size(); ++i)
                        render(at + 1, piece.end, qsizetype(i));
                } else if (truthy(piece.field, color) != inverted) {
                    render(at + 1, piece.end, color);
                }
                at = piece.end;
                break;
            }
            }
        }
    }

    void append(QStringView text)
    {
        out += text;
        check_size();
    }

    void check_size() const
    {
        if (out.size() > MAX_RENDERED_CHARACTERS)
            throw ValueError(TOO_LONG_OUTPUT_MESSAGE);
    }

    // first and last are decided by the index; every other field is true when its text is not
    // empty, so an unnamed palette or a missing namer makes {{#name}} or {{#color_name}} false.
    bool truthy(Field field, qsizetype color)
    {
        switch (field) {
        case Field::colors: return !palette.empty();
        case Field::first: return color == 0;
        case Field::last: return color == qsizetype(palette.size()) - 1;
        default: return !value(field, color).isEmpty();
        }
    }

    // Writes a placeholder's value. Only the names can hold characters that HTML escapes.
    void put(Field field, qsizetype color, bool escape)
    {
        // Large enough for every numeric form written here: at most "#" and six hex digits, a
        // channel as "1.00000", or one integer.
        char buffer[32];
        char *end = buffer;
        // Writes the digits, left-padded with zeros to width: number(7, 2) gives "07".
        const auto number = [&end](long long v, int width = 1) {
            char digits[24];
            char *last = std::to_chars(digits, digits + sizeof digits, v).ptr;
            for (qsizetype pad = width - (last - digits); pad > 0; --pad)
                *end++ = '0';
            end = std::copy(digits, last, end);
        };
        // Indexes the digit table by each nibble; channels lie within 0..255 because
        // render_template passes every color through rgb_hex first.
        const auto hex = [&end](const Rgb &c, const char *digits) {
            for (int v : {c.r, c.g, c.b}) {
                *end++ = digits[v >> 4];
                *end++ = digits[v & 15];
            }
        };
        // Five fixed decimals: 128 gives 128 / 255 = 0.5019607…, written as "0.50196".
        const auto unit = [&end, &buffer](int channel) {
            end = std::to_chars(end, buffer + sizeof buffer, channel / 255.0, std::chars_format::fixed, 5).ptr;
        };
        const Rgb c = color >= 0 ? palette[size_t(color)] : Rgb{};
        switch (field) {
        // Only the names go through escaping; every other field is appended as is, even in an
        // escaped tag.
        case Field::name:
        case Field::color_name:
            if (escape)
                append_escaped(out, value(field, color));
            else
                out += value(field, color);
            return;
        case Field::slug:
        case Field::slug_snake:
        case Field::slug_camel:
        case Field::hsl:
        case Field::oklch:
        case Field::colors:
        case Field::first:
        case Field::last:
            out += value(field, color);
            return;
        case Field::index: number(color + 1); break;
        case Field::nn: number(color + 1, 2); break;
        // One step per color uses the palette's own steps, e.g. {50, 100} gives "50" and "100";
        // otherwise it falls back to the same text as nn: "01", "02".
        case Field::step:
            if (steps.size() == palette.size())
                number(steps[size_t(color)]);
            else
                number(color + 1, 2);
            break;
        case Field::hex: *end++ = '#'; hex(c, "0123456789ABCDEF"); break;
        case Field::hex_lower: *end++ = '#'; hex(c, "0123456789abcdef"); break;
        case Field::hex_digits: hex(c, "0123456789ABCDEF"); break;
        case Field::r: number(c.r); break;
        case Field::g: number(c.g); break;
        case Field::b: number(c.b); break;
        case Field::r01: unit(c.r); break;
        case Field::g01: unit(c.g); break;
        case Field::b01: unit(c.b); break;
        }
        // The buffer holds only ASCII, so it is appended as Latin-1.
        out += QLatin1StringView(buffer, end - buffer);
    }

    // The text of a field as a string: truthy tests it, and put writes it for names, slugs, hsl
    // and oklch; the numeric fields reach it only through truthy.
    QString value(Field field, qsizetype color)
    {
        const Rgb c = color >= 0 ? palette[size_t(color)] : Rgb{};
        const auto unit = [](int channel) { return fixed(channel / 255.0, 5); };
        switch (field) {
        case Field::name: return name;
        case Field::slug: return slug(SlugStyle::dashes, 0);
        case Field::slug_snake: return slug(SlugStyle::underscores, 1);
        case Field::slug_camel: return slug(SlugStyle::camel_case, 2);
        case Field::colors: return {};
        case Field::index: return QString::number(color + 1);
        case Field::nn: return two_digits(size_t(color) + 1);
        case Field::step:
            return steps.size() == palette.size() ? QString::number(steps[size_t(color)]) : two_digits(size_t(color) + 1);
        case Field::hex: return rgb_hex(c);
        case Field::hex_lower: return rgb_hex(c).toLower();
        case Field::hex_digits: return rgb_hex(c).sliced(1);
        case Field::r: return QString::number(c.r);
        case Field::g: return QString::number(c.g);
        case Field::b: return QString::number(c.b);
        case Field::r01: return unit(c.r);
        case Field::g01: return unit(c.g);
        case Field::b01: return unit(c.b);
        case Field::hsl: return hsl_text(c);
        case Field::oklch: return oklch_text(c);
        case Field::color_name: return names.empty() ? QString() : names[size_t(color)];
        case Field::first: return color == 0 ? QStringLiteral("true") : QString();
        case Field::last: return color == qsizetype(palette.size()) - 1 ? QStringLiteral("true") : QString();
        }
        return {};
    }

    // Each style's slug is built on first use and cached; k picks the slot, 0 for dashes, 1 for
    // underscores, 2 for camel case.
    const QString &slug(SlugStyle style, size_t k)
    {
        if (!slugs[k])
            slugs[k] = palette_slug(name, style);
        return *slugs[k];
    }

    QStringView body;
    const std::vector<Piece> &pieces;
    const Palette &palette;
    const std::vector<int> &steps;
    QString name;
    std::vector<QString> names;
    std::array<std::optional<QString>, 3> slugs;
    QString out;
};

// ---- Header line ---------------------------------------------------------------------------

bool suffix_character(QChar c)
{
    // ASCII letters, digits, dot, hyphen and underscore only.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
           c == u'-' || c == u'_';
}

// "Hueloft template: Label (*.suffix)": the label and the suffix, lower case, with its dot.
std::pair<QString, QString> read_header(QStringView line)
{
    const QStringView t = unicode::trim(line);
    if (!t.startsWith(HEADER_PREFIX) || !t.endsWith(u')'))
        throw ValueError(HEADER_MESSAGE);
    const QStringView rest = t.sliced(HEADER_PREFIX.size());
    // The last "(*." is taken, so a label may itself contain one.
    const qsizetype open = rest.lastIndexOf(u"(*.");
    if (open < 0)
        throw ValueError(HEADER_MESSAGE);
    const QString label = unicode::trim(rest.first(open)).toString();
    // The suffix lies between "(*." and the final ")": for " Sass variables (*.SCSS)" the label is
    // "Sass variables" and the suffix "SCSS", returned as ".scss".
    const QStringView suffix = rest.sliced(open + 3, rest.size() - open - 4);
    // Inner dots are allowed, but not a leading or trailing one.
    const bool suffix_fits = !suffix.isEmpty() && suffix.size() <= MAX_SUFFIX_LENGTH && suffix[0] != u'.' &&
                             !suffix.endsWith(u'.') && std::all_of(suffix.begin(), suffix.end(), suffix_character);
    if (label.isEmpty() || length_in_code_points(label) > MAX_LABEL_LENGTH || !suffix_fits)
        throw ValueError(HEADER_MESSAGE);
    return {label, u'.' + suffix.toString().toLower()};
}

}  // namespace

PaletteTemplate read_template(const QByteArray &file)
{
    // The byte count is checked before any decoding.
    if (file.size() > MAX_TEMPLATE_BYTES)
        throw ValueError(TOO_LARGE_MESSAGE);
    // A byte-order mark, as some editors write one, is dropped.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(file);
    // A stateless decoder decodes the whole file in one call, so hasError covers every byte.
    if (decoder.hasError())
        throw ValueError(NOT_UTF8_MESSAGE);
    // CR LF first, then a lone CR, so the body's line ends are all "\n" and line numbers in errors
    // stay right.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const qsizetype first_break = text.indexOf(u'\n');
    // With no line break the whole text is the header and the body is empty.
    const QStringView header = first_break < 0 ? QStringView(text) : QStringView(text).first(first_break);
    auto [label, suffix] = read_header(header);
    QString body = first_break < 0 ? QString() : text.sliced(first_break + 1);
    // Only a check: the body is kept as text and compiled again by every render_template.
    compile(body, 2);
    return {std::move(label), std::move(suffix), std::move(body)};
}

QString render_template(QStringView body, const NamedPalette &palette, const ColorNamer &color_name)
{
    for (const Rgb &c : palette.palette)
        rgb_hex(c);  // every channel 0..255, else the channel message
    // Errors from here count lines from the body's first line, as 1.
    const Compiled compiled = compile(body, 1);
    return Renderer(body, compiled, palette, color_name).run();
}

QString palette_slug(QStringView name, SlugStyle style)
{
    // Composed first, so a letter written with a combining mark becomes one letter wherever a
    // composed form exists.
    const QString composed = name.toString().normalized(QString::NormalizationForm_C);
    std::vector<std::u32string> words(1);
    // Letters and decimal digits are lowered into the current word; any other character ends a
    // word that has letters, so a run of them makes one break.
    for (char32_t c : composed.toUcs4()) {
        if (QChar::isLetter(c) || QChar::category(c) == QChar::Number_DecimalDigit)
            words.back() += QChar::toLower(c);
        else if (!words.back().empty())
            words.emplace_back();
    }
    // A trailing separator leaves an empty last word, dropped here.
    if (words.back().empty())
        words.pop_back();
    if (words.empty())
        return QStringLiteral("palette");
    // Example: "80s Neon" becomes "palette-80s-neon", "palette_80s_neon" or "palette80sNeon";
    // "Ocean Blue 2" becomes "ocean-blue-2".
    if (QChar::category(words.front().front()) == QChar::Number_DecimalDigit)
        words.insert(words.begin(), U"palette");
    std::u32string out;
    for (size_t k = 0; k < words.size(); ++k) {
        std::u32string word = words[k];
        if (k > 0 && style == SlugStyle::camel_case)
            word.front() = QChar::toUpper(word.front());
        else if (k > 0)
            out += style == SlugStyle::underscores ? U'_' : U'-';
        out += word;
    }
    return QString::fromUcs4(out.data(), qsizetype(out.size()));
}

const PaletteTemplate *builtin_template(QStringView id)
{
    struct Entry {
        QString id;
        PaletteTemplate file;
    };
    // Built once, on the first call; a built-in template that read_template refuses is left out,
    // so its id also gives nullptr.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> list;
        for (const EmbeddedTemplate &embedded : EMBEDDED_TEMPLATES) {
            try {
                list.push_back({QString::fromLatin1(embedded.id),
                                read_template(QByteArray::fromRawData(embedded.text, qsizetype(embedded.size)))});
            } catch (const ValueError &) {
                // Left out: the tests read every built-in template.
            }
        }
        return list;
    }();
    // An exact linear search by id.
    for (const Entry &entry : entries) {
        if (entry.id == id)
            return &entry.file;
    }
    return nullptr;
}

}  // namespace colors
