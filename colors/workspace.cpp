// encode_workspace, decode_workspace: the workspace document, a small JSON object.
//
// The reader is a strict JSON reader (RFC 8259) of its own rather than QJsonDocument,
// which accepts things that are not JSON (raw control characters in texts, unknown
// escapes such as "\x", numbers like "1." and ".5"), skips a leading byte order mark,
// refuses a top-level scalar and refuses valid numbers beyond the range of a double.
// The non-standard number words NaN, Infinity and -Infinity are not JSON here either:
// a document that holds one anywhere is refused as not JSON.
#include "colors/colors.h"
#include "colors/unicode.h"

namespace colors {

namespace {

constexpr qsizetype MAX_DOCUMENT_LENGTH = 100'000;   // code points
constexpr qsizetype MAX_NAME_LENGTH = 80;            // code points
constexpr size_t MAX_COLORS = 128;
// Lists and objects nested deeper than this are refused, long before the stack runs out.
constexpr int MAX_DEPTH = 512;

const QString FORMAT = QStringLiteral("hueloft-v1");
const QString DEFAULT_NAME = QStringLiteral("My palette");

const QString TOO_LARGE_MESSAGE = QStringLiteral("The workspace file is too large.");
const QString NOT_JSON_MESSAGE = QStringLiteral("Choose a valid Hueloft JSON palette.");
const QString NOT_HUELOFT_MESSAGE = QStringLiteral("Choose a Hueloft JSON palette.");
const QString COLORS_MESSAGE = QStringLiteral("A palette needs 1\u2013128 valid color values.");
const QString NAME_MESSAGE = QStringLiteral("Use a palette name of 1\u201380 characters.");
const QString SELECTED_MESSAGE = QStringLiteral("The selected color must be a text color value.");

// ---- Writing ---------------------------------------------------------------------------

// A JSON string in pure ASCII: printable ASCII stands as itself, the usual short escapes,
// and every other UTF-16 code unit as \u with four lower-case hex digits.
QString quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        default:
            if (u >= 0x20 && u <= 0x7E)
                out += ch;
            else
                out += QLatin1String("\\u") + QString::number(u, 16).rightJustified(4, QLatin1Char('0'));
        }
    }
    out += QLatin1Char('"');
    return out;
}

// ---- Reading ---------------------------------------------------------------------------

// A JSON value, kept only as far as the document's tests need it.
struct Json {
    enum class Kind { Null, Boolean, Number, Text, List, Object };
    Kind kind = Kind::Null;
    QString text;                // Text
    std::vector<Json> items;     // List: the entries; Object: the member values
    std::vector<QString> keys;   // Object: the member names, beside their values

    // The value of the last member with this name, or nullptr when there is none.
    const Json *member(QStringView key) const
    {
        for (size_t i = keys.size(); i-- > 0;) {
            if (keys[i] == key)
                return &items[i];
        }
        return nullptr;
    }
};

class JsonReader {
public:
    explicit JsonReader(QStringView text) : s(text) {}

    // The one value that makes up the whole text.
    Json document()
    {
        Json root = value(0);
        skip_space();
        if (at != s.size())
            fail();   // content after the value
        return root;
    }

private:
    QStringView s;
    qsizetype at = 0;

    [[noreturn]] static void fail() { throw ValueError(NOT_JSON_MESSAGE); }

    // The code unit at the reading position; a NUL at the end, which no test below matches
    // (a NUL inside the text is refused wherever it stands).
    char16_t peek() const { return at < s.size() ? s[at].unicode() : u'\0'; }

    void skip_space()
    {
        while (peek() == u' ' || peek() == u'\t' || peek() == u'\n' || peek() == u'\r')
            ++at;
    }

    void expect(char16_t c)
    {
        if (peek() != c)
            fail();
        ++at;
    }

    Json value(int depth)
    {
        skip_space();
        Json out;
        switch (peek()) {
        case u'{': object(out, depth + 1); break;
        case u'[': list(out, depth + 1); break;
        case u'"': out.kind = Json::Kind::Text; out.text = text(); break;
        case u't': word(u"true"); out.kind = Json::Kind::Boolean; break;
        case u'f': word(u"false"); out.kind = Json::Kind::Boolean; break;
        case u'n': word(u"null"); break;
        default: number(); out.kind = Json::Kind::Number;
        }
        return out;
    }

    void object(Json &out, int depth)
    {
        if (depth > MAX_DEPTH)
            fail();
        out.kind = Json::Kind::Object;
        expect(u'{');
        skip_space();
        if (peek() == u'}') {
            ++at;
            return;
        }
        for (;;) {
            skip_space();
            out.keys.push_back(text());
            skip_space();
            expect(u':');
            out.items.push_back(value(depth));
            skip_space();
            if (peek() == u',') {
                ++at;
                continue;
            }
            expect(u'}');
            return;
        }
    }

    void list(Json &out, int depth)
    {
        if (depth > MAX_DEPTH)
            fail();
        out.kind = Json::Kind::List;
        expect(u'[');
        skip_space();
        if (peek() == u']') {
            ++at;
            return;
        }
        for (;;) {
            out.items.push_back(value(depth));
            skip_space();
            if (peek() == u',') {
                ++at;
                continue;
            }
            expect(u']');
            return;
        }
    }

    void word(QStringView literal)
    {
        if (!s.mid(at).startsWith(literal))
            fail();
        at += literal.size();
    }

    bool digit() const { return peek() >= u'0' && peek() <= u'9'; }

    void digits()
    {
        if (!digit())
            fail();
        while (digit())
            ++at;
    }

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?  Only the syntax matters here.
    void number()
    {
        if (peek() == u'-')
            ++at;
        if (peek() == u'0')
            ++at;
        else
            digits();
        if (peek() == u'.') {
            ++at;
            digits();
        }
        if (peek() == u'e' || peek() == u'E') {
            ++at;
            if (peek() == u'+' || peek() == u'-')
                ++at;
            digits();
        }
    }

    // A quoted text, escapes resolved; \u escapes give UTF-16 code units as written.
    QString text()
    {
        expect(u'"');
        QString out;
        for (;;) {
            const qsizetype run = at;
            while (peek() != u'"' && peek() != u'\\' && peek() >= 0x20)
                ++at;
            out += s.mid(run, at - run);
            if (peek() < 0x20)
                fail();   // unterminated, or a raw control character
            if (peek() == u'"') {
                ++at;
                return out;
            }
            ++at;   // the backslash
            const char16_t escape = peek();
            ++at;   // at the end, the NUL falls to the default case below
            switch (escape) {
            case u'"': out += QLatin1Char('"'); break;
            case u'\\': out += QLatin1Char('\\'); break;
            case u'/': out += QLatin1Char('/'); break;
            case u'b': out += QLatin1Char('\b'); break;
            case u'f': out += QLatin1Char('\f'); break;
            case u'n': out += QLatin1Char('\n'); break;
            case u'r': out += QLatin1Char('\r'); break;
            case u't': out += QLatin1Char('\t'); break;
            case u'u': out += QChar(code_unit()); break;
            default: fail();
            }
        }
    }

    char16_t code_unit()
    {
        int unit = 0;
        for (int k = 0; k < 4; ++k) {
            const int digit = unicode::hex_value(peek());
            if (digit < 0)
                fail();
            unit = unit * 16 + digit;
            ++at;
        }
        return char16_t(unit);
    }
};

bool is_text(const Json *value) { return value && value->kind == Json::Kind::Text; }

}  // namespace

QString encode_workspace(const QString &name, const Palette &palette, const Rgb &selected)
{
    QStringList entries;
    for (const Rgb &color : palette)
        entries << QStringLiteral("    ") + quoted(rgb_hex(color));
    const QString selected_hex = rgb_hex(selected);

    const QString colors = entries.isEmpty()
        ? QStringLiteral("[]")
        : QStringLiteral("[\n") + entries.join(QStringLiteral(",\n")) + QStringLiteral("\n  ]");
    return QStringLiteral("{\n") +
           QStringLiteral("  \"format\": ") + quoted(FORMAT) + QStringLiteral(",\n") +
           QStringLiteral("  \"name\": ") + quoted(name) + QStringLiteral(",\n") +
           QStringLiteral("  \"colors\": ") + colors + QStringLiteral(",\n") +
           QStringLiteral("  \"selected\": ") + quoted(selected_hex) + QStringLiteral("\n") +
           QStringLiteral("}");
}

Workspace decode_workspace(QStringView text)
{
    // Two UTF-16 units never make more than one code point, so a text this long is too
    // large however it is written; the count below stays bounded.
    if (text.size() > 2 * MAX_DOCUMENT_LENGTH || length_in_code_points(text) > MAX_DOCUMENT_LENGTH)
        throw ValueError(TOO_LARGE_MESSAGE);

    // A leading byte order mark is no JSON white space, so the reader refuses it.
    const Json root = JsonReader(text).document();

    if (root.kind != Json::Kind::Object)
        throw ValueError(NOT_HUELOFT_MESSAGE);
    const Json *format = root.member(u"format");
    if (!is_text(format) || format->text != FORMAT)
        throw ValueError(NOT_HUELOFT_MESSAGE);

    const Json *entries = root.member(u"colors");
    if (!entries || entries->kind != Json::Kind::List || entries->items.empty() ||
        entries->items.size() > MAX_COLORS)
        throw ValueError(COLORS_MESSAGE);
    for (const Json &entry : entries->items) {
        if (entry.kind != Json::Kind::Text)
            throw ValueError(COLORS_MESSAGE);
    }

    Workspace workspace;
    workspace.palette.reserve(entries->items.size());
    for (const Json &entry : entries->items)
        workspace.palette.push_back(parse_color(entry.text));

    const Json *name = root.member(u"name");
    workspace.name = name ? name->text : DEFAULT_NAME;
    if ((name && name->kind != Json::Kind::Text) || trimmed(workspace.name).isEmpty() ||
        length_in_code_points(workspace.name) > MAX_NAME_LENGTH)
        throw ValueError(NAME_MESSAGE);

    const Json *selected = root.member(u"selected");
    if (selected && selected->kind != Json::Kind::Text)
        throw ValueError(SELECTED_MESSAGE);
    workspace.selected = parse_color(selected ? selected->text : entries->items.front().text);
    return workspace;
}

}  // namespace colors
