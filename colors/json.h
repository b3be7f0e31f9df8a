// A strict JSON reader (RFC 8259) that keeps the members of an object in their order, and the
// quoting of texts in pure ASCII (private to colors/).
//
// The reader is the program's own rather than QJsonDocument, which accepts things that are not
// JSON (raw control characters in texts, unknown escapes such as "\x", numbers like "1." and
// ".5"), skips a leading byte order mark, refuses a top-level scalar, refuses valid numbers
// beyond the range of a double, and sorts the members of an object by name. The non-standard
// number words NaN, Infinity and -Infinity are not JSON here either: a document that holds one
// anywhere is refused as not JSON.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace colors::json {

// Lists and objects nested deeper than this are refused, long before the stack runs out.
constexpr int MAX_DEPTH = 512;

// A JSON value.
struct Json {
    enum class Kind { Null, Boolean, Number, Text, List, Object };
    Kind kind = Kind::Null;
    QString text;                // Text
    double number = 0;           // Number; a number beyond the range of a double is infinite
    bool boolean = false;        // Boolean
    std::vector<Json> items;     // List: the entries; Object: the member values
    std::vector<QString> keys;   // Object: the member names, beside their values, in order

    // The value of the last member with this name, or nullptr when there is none.
    const Json *member(QStringView key) const;
    bool is_object() const { return kind == Kind::Object; }
};

// The one value that makes up the whole text; any syntax error, content after the value, a
// leading byte order mark or nesting deeper than MAX_DEPTH throws ValueError(not_json).
Json read(QStringView text, const QString &not_json);

// A JSON string in pure ASCII: printable ASCII stands as itself, the usual short escapes,
// and every other UTF-16 code unit as \u with four lower-case hex digits.
QString quoted(const QString &text);

}  // namespace colors::json
