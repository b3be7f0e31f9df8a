// The strict JSON reader and the ASCII quoting of texts.
#include "colors/json.h"
#include "colors/colors.h"
#include "colors/unicode.h"

#include <charconv>
#include <limits>
#include <string>

namespace colors::json {

namespace {

// A recursive descent reader: each rule advances at past what it consumed, and the first error
// throws ValueError carrying the caller's message.
class JsonReader {
public:
    JsonReader(QStringView text, const QString &not_json) : s(text), message(not_json) {}

    // The one value that makes up the whole text.
    Json document()
    {
        // A leading byte order mark is not space here, so it falls to number(), whose digits()
        // refuses it.
        Json root = value(0);
        skip_space();
        if (at != s.size())
            fail();   // content after the value
        return root;
    }

private:
    QStringView s;
    // Held by reference, so the caller's message must outlive the reader; read() keeps it alive
    // for exactly one call.
    const QString &message;
    qsizetype at = 0;

    [[noreturn]] void fail() const { throw ValueError(message); }

    // The code unit at the reading position; a NUL at the end, which no test below matches
    // (a NUL inside the text is refused wherever it stands).
    char16_t peek() const { return at < s.size() ? s[at].unicode() : u'\0'; }

    void skip_space()
    {
        // Only the four JSON space characters; any other, such as a no-break space, stays to be
        // refused.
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
        // Every other start, including NaN, Infinity, -Infinity and the end of the text, goes to
        // number(), which refuses it.
        switch (peek()) {
        case u'{': object(out, depth + 1); break;
        case u'[': list(out, depth + 1); break;
        case u'"': out.kind = Json::Kind::Text; out.text = text(); break;
        case u't': word(u"true"); out.kind = Json::Kind::Boolean; out.boolean = true; break;
        // A false leaves boolean at its default false, and null leaves kind at its default Null.
        case u'f': word(u"false"); out.kind = Json::Kind::Boolean; break;
        case u'n': word(u"null"); break;
        default: out.number = number(); out.kind = Json::Kind::Number;
        }
        return out;
    }

    void object(Json &out, int depth)
    {
        // The root container has depth 1, so 512 nested levels are read and the 513th is refused.
        if (depth > MAX_DEPTH)
            fail();
        out.kind = Json::Kind::Object;
        expect(u'{');
        skip_space();
        // After a comma a member must follow, so a trailing comma fails in text() on its expect
        // for the quote.
        if (peek() == u'}') {
            ++at;
            return;
        }
        for (;;) {
            skip_space();
            // Duplicate names are all kept beside their values; member() then picks the last one.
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
        // A trailing comma in a list sends ']' to value(), which refuses it as a number.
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
        // A prefix such as "tru" fails here; "trueX" passes, and the caller then fails on the X.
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

    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?  Its value, infinite beyond the
    // range of a double.
    double number()
    {
        const qsizetype start = at;
        if (peek() == u'-')
            ++at;
        // A leading zero takes no more digits: in "01" the 1 is left over and the caller refuses
        // it. Both "1." and ".5" fail in digits().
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
        // The syntax above leaves only ASCII; from_chars reads it exactly and quickly.
        const QStringView digits = s.sliced(start, at - start);
        std::string ascii(size_t(digits.size()), '\0');
        for (qsizetype i = 0; i < digits.size(); ++i)
            ascii[size_t(i)] = char(digits[i].unicode());
        double value = 0;
        const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
        if (error == std::errc::result_out_of_range) {
            // Beyond the range of a double: infinite; below it: zero.
            const bool tiny = ascii.find_first_of("eE") != std::string::npos &&
                              ascii[ascii.find_first_of("eE") + 1] == '-';
            // The exponent's sign decides which limit: "1e-400" reads as 0 and "-1e400" as minus
            // infinity.
            const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            return ascii[0] == '-' ? -magnitude : magnitude;
        }
        return value;
    }

    // A quoted text, escapes resolved; \u escapes give UTF-16 code units as written.
    QString text()
    {
        expect(u'"');
        QString out;
        for (;;) {
            const qsizetype run = at;
            // At the end peek gives NUL, below 0x20, so an unterminated text fails at the next
            // test.
            while (peek() != u'"' && peek() != u'\\' && peek() >= 0x20)
                ++at;
            if (peek() < 0x20)
                fail();   // unterminated, or a raw control character
            // Taken only while no escape has yet been copied into out.
            if (out.isEmpty() && peek() == u'"') {  // a text without escapes: one copy
                ++at;
                return s.sliced(run, at - 1 - run).toString();
            }
            out += s.sliced(run, at - run);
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
            // For "00e9" the digits 0, 0, 14 and 9 build 0xE9.
            unit = unit * 16 + digit;
            ++at;
        }
        return char16_t(unit);
    }
};

}  // namespace

const Json *Json::member(QStringView key) const
{
    // Walks backwards so that, of duplicate names, the last wins; a value that is not an object
    // has no keys and gets nullptr.
    for (size_t i = keys.size(); i-- > 0;) {
        if (keys[i] == key)
            return &items[i];
    }
    return nullptr;
}

Json read(QStringView text, const QString &not_json) { return JsonReader(text, not_json).document(); }

QString quoted(const QString &text)
{
    QString out;
    // Only a floor: each escape makes the text longer than this.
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

}  // namespace colors::json
