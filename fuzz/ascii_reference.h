// Second readers for texts made only of ASCII, written with regular expressions straight
// from the grammars, to hold the color model's hand-written scanners against. They reuse
// only the color-space conversions, which the exhaustive sweep covers on its own.
#pragma once

#include "colors/colors.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace reference {

// The white-space characters of the model that are ASCII, and its ASCII line breaks.
#define REF_WS "[\\t-\\r\\x1c-\\x1f ]"
#define REF_NUMBER "[0-9]+(?:\\.[0-9]+)?"

inline bool is_ascii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    return true;
}

inline QString trim(const QString &text)
{
    static const QRegularExpression edges(QStringLiteral("\\A" REF_WS "+|" REF_WS "+\\z"));
    return QString(text).remove(edges);
}

// The outcome of a reader: a value, or the sentence it refused with.
template <typename T>
struct Outcome {
    bool ok = false;
    T value{};
    QString message;
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

inline QRegularExpression whole(const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
}

// A run of decimal digits as a channel: anything of more than three significant digits is
// out of range anyway.
inline int channel_value(const QString &digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == u'0')
        ++first;
    return digits.size() - first > 3 ? 256 : digits.mid(first).toInt();
}

inline Outcome<colors::Rgb> parse_color(const QString &text)
{
    static const QRegularExpression hex = whole("#?([0-9a-fA-F]{6}|[0-9a-fA-F]{3})");
    static const QRegularExpression rgb = whole(
        "[rR][gG][bB]\\(" REF_WS "*([0-9]+)" REF_WS "*," REF_WS "*([0-9]+)" REF_WS "*," REF_WS
        "*([0-9]+)" REF_WS "*\\)");
    static const QRegularExpression triple = whole(
        "([0-9]+)" REF_WS "*[, ]" REF_WS "*([0-9]+)" REF_WS "*[, ]" REF_WS "*([0-9]+)");
    static const QRegularExpression hsl = whole(
        "[hH][sS][lL]\\(" REF_WS "*(-?" REF_NUMBER ")" REF_WS "*," REF_WS "*(" REF_NUMBER ")%" REF_WS
        "*," REF_WS "*(" REF_NUMBER ")%" REF_WS "*\\)");

    const QString t = trim(text);
    Outcome<colors::Rgb> out;
    if (const auto m = hex.match(t); m.hasMatch()) {
        QString digits = m.captured(1);
        if (digits.size() == 3) {
            QString widened;
            for (QChar c : digits)
                widened.append(c).append(c);
            digits = widened;
        }
        out.ok = true;
        out.value = {digits.mid(0, 2).toInt(nullptr, 16), digits.mid(2, 2).toInt(nullptr, 16),
                     digits.mid(4, 2).toInt(nullptr, 16)};
        return out;
    }
    auto m = rgb.match(t);
    if (!m.hasMatch())
        m = triple.match(t);
    if (m.hasMatch()) {
        const colors::Rgb c{channel_value(m.captured(1)), channel_value(m.captured(2)),
                            channel_value(m.captured(3))};
        if (c.r > 255 || c.g > 255 || c.b > 255) {
            out.message = colors::CHANNEL_MESSAGE;
        } else {
            out.ok = true;
            out.value = c;
        }
        return out;
    }
    if (const auto h = hsl.match(t); h.hasMatch()) {
        const auto number = [&](int k) { return std::strtod(h.captured(k).toStdString().c_str(), nullptr); };
        const double hue = number(1), saturation = number(2), lightness = number(3);
        if (saturation > 100 || lightness > 100) {
            out.message = colors::PERCENT_MESSAGE;
        } else {
            out.ok = true;
            out.value = colors::to_rgb(
                colors::hls_to_rgb(colors::floor_mod(hue, 360.0) / 360.0, lightness / 100.0, saturation / 100.0));
        }
        return out;
    }
    out.message = colors::CATCH_ALL_MESSAGE;
    return out;
}

inline Outcome<colors::Palette> parse_palette(const QString &text)
{
    static const QRegularExpression token(QStringLiteral(
        "#[0-9a-fA-F]{6}(?![0-9A-Za-z_])|#[0-9a-fA-F]{3}(?![0-9A-Za-z_])|(?:[rR][gG][bB]|[hH][sS][lL])\\([^)]*\\)"));
    static const QRegularExpression line_break(QStringLiteral("\\r\\n|[\\n\\r\\x0b\\x0c\\x1c-\\x1e]"));

    QStringList tokens;
    for (auto it = token.globalMatch(text); it.hasNext();)
        tokens << it.next().captured();
    if (tokens.isEmpty()) {
        for (const QString &line : text.split(line_break)) {
            if (!trim(line).isEmpty())
                tokens << trim(line);
        }
    }
    Outcome<colors::Palette> out;
    if (tokens.size() > 128) {
        out.message = QStringLiteral("Use a maximum of 128 colors per palette.");
        return out;
    }
    if (tokens.isEmpty()) {
        out.message = QStringLiteral("The clipboard has no color values.");
        return out;
    }
    for (const QString &t : tokens) {
        const Outcome<colors::Rgb> color = parse_color(t);
        if (!color.ok) {
            out.message = color.message;
            out.value.clear();
            return out;
        }
        out.value.push_back(color.value);
    }
    out.ok = true;
    return out;
}

// Accepted numbers give their value, held to the range of long long; a refusal gives
// an empty message (the wording is the reader's own).
inline Outcome<long long> read_integer(const QString &text)
{
    static const QRegularExpression number = whole(REF_WS "*([+-]?)([0-9]+(?:_[0-9]+)*)" REF_WS "*");
    Outcome<long long> out;
    const auto m = number.match(text);
    if (!m.hasMatch())
        return out;
    std::string digits = m.captured(2).remove(u'_').toStdString();
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    const std::string largest = std::to_string(LLONG_MAX);
    const bool saturated =
        digits.size() > largest.size() || (digits.size() == largest.size() && digits > largest);
    const long long magnitude = saturated ? LLONG_MAX : std::stoll(digits);
    out.ok = true;
    out.value = m.captured(1) == u"-" ? -magnitude : magnitude;
    return out;
}

#undef REF_WS
#undef REF_NUMBER

}  // namespace reference
