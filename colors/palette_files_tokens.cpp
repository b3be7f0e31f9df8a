// parse_tokens, tokens_bytes: a palette as design tokens in the community group's JSON format.
//
// Written as one group named by the palette, holding one color token per swatch, named by its
// two-digit number. Read from any such file: every token whose type is color (its own, or
// inherited from its groups, or an untyped token whose value is a color), in document order;
// a value takes its "hex" when present, else its sRGB components; an alias ("{group.token}")
// takes the color of the token it names.
#include "colors/colors.h"
#include "colors/json.h"
#include "colors/palette_io.h"
#include "colors/unicode.h"

#include <QStringDecoder>

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace colors {

using namespace palette_io;
using json::Json;

namespace {

const QString NOT_TOKENS_MESSAGE = QStringLiteral("This is not a design tokens file.");
const QString TOKENS_JSON_MESSAGE = QStringLiteral("This design tokens file is not valid JSON.");
const QString TOKENS_EMPTY_MESSAGE = QStringLiteral("This design tokens file has no color tokens.");
// An alias leads through at most this many tokens.
constexpr int MAX_ALIAS_HOPS = 32;

ValueError bad_token(const QString &path)
{
    return ValueError(QStringLiteral("The color token %1 has neither a hex value nor sRGB components.")
                          .arg(unicode::quote(path)));
}

ValueError bad_alias(const QString &path, const QString &target)
{
    return ValueError(QStringLiteral("The color token %1 refers to %2, which is no color token of this file.")
                          .arg(unicode::quote(path), unicode::quote(target)));
}

struct Token {
    QString path;       // "group.token"
    const Json *value;  // its "$value"
    QString type;       // its own "$type", else the nearest group's; empty when none
};

std::u16string_view view(QStringView text) { return {text.utf16(), size_t(text.size())}; }

const QString *text_of(const Json *value) { return value && value->kind == Json::Kind::Text ? &value->text : nullptr; }

// Every token below `group`, in document order. A name that occurs twice in one object counts
// once, at its last place, as JSON readers take it.
void collect(const Json &group, const QString &path, const QString &inherited, std::vector<Token> &tokens)
{
    const QString *own = text_of(group.member(u"$type"));
    const QString type = own ? *own : inherited;
    // The members whose name comes again later are passed over.
    std::vector<bool> repeated(group.keys.size(), false);
    std::unordered_set<std::u16string_view> later;
    for (size_t i = group.keys.size(); i-- > 0;)
        repeated[i] = !later.insert(view(group.keys[i])).second;
    for (size_t i = 0; i < group.keys.size(); ++i) {
        const QString &key = group.keys[i];
        const Json &child = group.items[i];
        if (key.startsWith(u'$') || !child.is_object() || repeated[i])
            continue;
        const QString child_path = path.isEmpty() ? key : path + u'.' + key;
        if (const Json *value = child.member(u"$value")) {
            const QString *token_type = text_of(child.member(u"$type"));
            tokens.push_back({child_path, value, token_type ? *token_type : type});
        } else {
            collect(child, child_path, type, tokens);
        }
    }
}

bool is_alias(const Json &value)
{
    return value.kind == Json::Kind::Text && value.text.size() > 2 && value.text.startsWith(u'{') &&
           value.text.endsWith(u'}');
}

// A value that is a color without a type saying so: an object with a color space or a hex
// text, or a text that starts with "#".
bool looks_like_color(const Json &value)
{
    if (value.kind == Json::Kind::Text)
        return value.text.startsWith(u'#');
    return value.is_object() && (value.member(u"colorSpace") || value.member(u"hex"));
}

struct Color {
    Rgb rgb;
    bool opaque = true;
};

// "#rgb", "#rrggbb" or "#rrggbbaa", in either case.
std::optional<Color> hex_color(QStringView text)
{
    if (!text.startsWith(u'#') || (text.size() != 4 && text.size() != 7 && text.size() != 9))
        return std::nullopt;
    std::array<int, 8> digits{};
    for (qsizetype i = 1; i < text.size(); ++i) {
        digits[size_t(i - 1)] = unicode::hex_value(text[i].unicode());
        if (digits[size_t(i - 1)] < 0)
            return std::nullopt;
    }
    if (text.size() == 4)
        return Color{{digits[0] * 17, digits[1] * 17, digits[2] * 17}};
    Color color{{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]}};
    if (text.size() == 9)
        color.opaque = digits[6] == 15 && digits[7] == 15;
    return color;
}

class Resolver {
public:
    explicit Resolver(const std::vector<Token> &tokens) : tokens(tokens) {}

    // The token an alias names, following aliases; nullptr when there is none.
    const Token *target(const Token &from) const
    {
        const Token *token = &from;
        for (int hop = 0; hop < MAX_ALIAS_HOPS && is_alias(*token->value); ++hop) {
            if (by_path.empty()) {  // made at the first alias: most files have none
                for (size_t i = 0; i < tokens.size(); ++i)
                    by_path.emplace(view(tokens[i].path), i);
            }
            const auto found = by_path.find(view(QStringView(token->value->text).sliced(1, token->value->text.size() - 2)));
            if (found == by_path.end())
                return nullptr;
            token = &tokens[found->second];
        }
        return is_alias(*token->value) ? nullptr : token;
    }

    bool is_color(const Token &token) const
    {
        if (!token.type.isEmpty())
            return token.type == u"color";
        if (!is_alias(*token.value))
            return looks_like_color(*token.value);
        const Token *named = target(token);
        return named && (named->type == u"color" || (named->type.isEmpty() && looks_like_color(*named->value)));
    }

    Color color(const Token &token) const
    {
        const Token *named = target(token);
        if (!named)
            throw bad_alias(token.path, token.value->text);
        const Json &value = *named->value;
        if (value.kind == Json::Kind::Text) {
            if (const std::optional<Color> color = hex_color(value.text))
                return *color;
            try {
                return {parse_color(value.text)};
            } catch (const ValueError &) {
                throw bad_token(token.path);
            }
        }
        if (!value.is_object())
            throw bad_token(token.path);
        Color color;
        const Json *alpha = value.member(u"alpha");
        const bool translucent = alpha && alpha->kind == Json::Kind::Number && alpha->number < 1.0;
        if (const QString *hex = text_of(value.member(u"hex")); hex && hex_color(*hex)) {
            color = *hex_color(*hex);
        } else {
            const QString *space = text_of(value.member(u"colorSpace"));
            const Json *components = value.member(u"components");
            if (!space || *space != u"srgb" || !components || components->kind != Json::Kind::List ||
                components->items.size() != 3)
                throw bad_token(token.path);
            std::array<int, 3> channels{};
            for (size_t k = 0; k < 3; ++k) {
                const Json &c = components->items[k];
                // "none", a missing component, counts as 0.
                if (c.kind == Json::Kind::Text && c.text == u"none")
                    channels[k] = 0;
                else if (c.kind == Json::Kind::Number && std::isfinite(c.number))
                    channels[k] = channel(c.number);
                else
                    throw bad_token(token.path);
            }
            color.rgb = {channels[0], channels[1], channels[2]};
        }
        color.opaque = color.opaque && !translucent;
        return color;
    }

private:
    const std::vector<Token> &tokens;
    mutable std::unordered_map<std::u16string_view, size_t> by_path;
};

// The palette name as a group name: the format keeps ".", "{" and "}" for references and "$"
// at the start for its own keys, so each of them becomes "-".
QString group_name(const QString &name)
{
    QString out = trimmed(name);
    for (QChar &c : out) {
        if (c == u'.' || c == u'{' || c == u'}')
            c = u'-';
    }
    if (out.startsWith(u'$'))
        out[0] = u'-';
    return out.isEmpty() ? QStringLiteral("palette") : out;
}

}  // namespace

namespace palette_io {

// A JSON object that holds a "$value" member somewhere and is not the program's own document.
bool sniff_tokens(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\n' || bytes[at] == '\r'))
        ++at;
    return at < bytes.size() && bytes[at] == '{' && bytes.contains("\"$value\"") && !bytes.contains("\"hueloft-v1\"");
}

}  // namespace palette_io

NamedPalette parse_tokens(const QByteArray &bytes)
{
    check_size(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw ValueError(TOKENS_JSON_MESSAGE);
    const Json root = json::read(text, TOKENS_JSON_MESSAGE);
    if (!root.is_object())
        throw ValueError(NOT_TOKENS_MESSAGE);

    std::vector<Token> tokens;
    collect(root, QString(), QString(), tokens);
    const Resolver resolver(tokens);
    Gathered colors;
    for (const Token &token : tokens) {
        if (!resolver.is_color(token))
            continue;
        const Color color = resolver.color(token);
        colors.add(color.rgb, false, !color.opaque);
    }

    // A file of one group is named by it.
    QString name;
    int groups = 0;
    for (size_t i = 0; i < root.keys.size(); ++i) {
        if (root.keys[i].startsWith(u'$') || !root.items[i].is_object())
            continue;
        ++groups;
        if (!root.items[i].member(u"$value"))
            name = root.keys[i];
    }
    return colors.finish(groups == 1 ? name : QString(), TOKENS_EMPTY_MESSAGE);
}

QByteArray tokens_bytes(const QString &name, const Palette &palette)
{
    QString out = QStringLiteral("{\n  ") + json::quoted(group_name(name)) + QStringLiteral(": {\n");
    out.reserve(out.size() + qsizetype(palette.size()) * 150);
    for (size_t i = 0; i < palette.size(); ++i) {
        const Rgb &c = palette[i];
        const QString hex = lower_hex(c);
        out += QStringLiteral("    \"%1\": {\"$type\": \"color\", \"$value\": {\"colorSpace\": \"srgb\", "
                              "\"components\": [%2, %3, %4], \"hex\": \"%5\"}}")
                   .arg(QString::number(i + 1).rightJustified(2, u'0'), fraction_text(c.r), fraction_text(c.g),
                        fraction_text(c.b), hex);
        out += i + 1 < palette.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
    }
    out += QStringLiteral("  }\n}\n");
    return out.toUtf8();
}

}  // namespace colors
