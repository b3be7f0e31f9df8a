/*
 * Applies the library's rules on strings alone, with no disk access. library_stem reduces a
 * palette name to a file stem, and unused_file_name numbers that stem until it is free.
 * natural_compare gives the list order, which sort_entries applies with file names breaking ties.
 * filter_entries picks entry positions by name text and by Oklab distance to a color.
 */
#include "model/library_rules.h"

#include "colors/limits.h"

#include <algorithm>
#include <cmath>

namespace model {

namespace {

// Counted in code points rather than UTF-16 units, so a cut never splits a surrogate pair.
constexpr qsizetype MAX_STEM = 60;  // code points

// Compared in lower case: "CON", "Com3" and "lpt9" match, while "com0" and "com10" do not.
bool reserved_on_windows(const QString &stem)
{
    static const QStringList devices = {QStringLiteral("con"), QStringLiteral("prn"), QStringLiteral("aux"),
                                        QStringLiteral("nul")};
    const QString lower = stem.toLower();
    if (devices.contains(lower))
        return true;
    return lower.size() == 4 && (lower.startsWith(u"com") || lower.startsWith(u"lpt")) && lower[3] >= u'1' &&
           lower[3] <= u'9';
}

// The first `count` code points of a text.
QString first_code_points(const QString &text, qsizetype count)
{
    // Steps two units over a high surrogate that has a unit after it; "a😀b" with a count of 2
    // gives 3 units, "a😀".
    qsizetype units = 0;
    for (qsizetype n = 0; units < text.size() && n < count; ++n)
        units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.first(units);
}

}  // namespace

// The system's collation is not used: in the C locale it ignores numbers.
int natural_compare(QStringView a, QStringView b)
{
    // Walks both texts together; where both have a digit it compares whole digit runs by value,
    // and otherwise one case-folded character.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            QStringView x = a.sliced(i, ei - i), y = b.sliced(j, ej - j);
            // Keeps one zero, so "000" becomes "0"; "007" against "10" becomes "7" against "10",
            // and the shorter run is smaller.
            while (x.size() > 1 && x[0] == u'0')
                x = x.sliced(1);
            while (y.size() > 1 && y[0] == u'0')
                y = y.sliced(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y); order != 0)
                return order;
            // Equal values with different padding, such as "07" and "7", count as equal and the
            // walk goes on.
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text runs out the shorter one comes first, so "Brand" comes before "Brand 2"; texts
    // that end together give 0.
    return (i < a.size()) - (j < b.size());
}

QString library_stem(const QString &palette_name)
{
    QString stem;
    const std::u32string points = palette_name.toStdU32String();
    // A disallowed code point becomes "-" only when the stem does not already end in one, so runs
    // collapse; a dot also becomes "-". "Big (2 of 3)" gives "Big-2-of-3-" before the chop.
    for (char32_t c : points) {
        const bool kept = QChar::isLetterOrNumber(c) || c == U'_' || c == U'-';
        if (kept)
            stem += QString::fromUcs4(&c, 1);
        else if (!stem.endsWith(u'-'))
            stem += u'-';
    }
    // The cut comes before the trailing dashes are trimmed, so a cut that ends on a dash still
    // loses it.
    stem = first_code_points(stem, MAX_STEM);
    // The size check leaves a lone "-" to the test below, which turns it into "palette".
    while (stem.size() > 1 && stem.endsWith(u'-'))
        stem.chop(1);  // "Big (2 of 3)" gives "Big-2-of-3"
    if (stem.isEmpty() || stem == u"-")
        return QStringLiteral("palette");
    // Checked on the final stem, so "con" becomes "con-palette".
    if (reserved_on_windows(stem))
        stem += QStringLiteral("-palette");
    return stem;
}

QString unused_file_name(const QString &palette_name, const QStringList &taken)
{
    const QString stem = library_stem(palette_name);
    // The loop always ends, since taken is finite and each number gives a new name.
    for (int number = 1;; ++number) {
        const QString name =
            number == 1 ? stem + QStringLiteral(".json") : QStringLiteral("%1-%2.json").arg(stem).arg(number);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
}

QString untitled_name(const QStringList &names)
{
    const QString base = QStringLiteral("Untitled palette");
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(number);
        if (!names.contains(name, Qt::CaseInsensitive))
            return name;
    }
}

QString copy_name(const QString &name)
{
    // Trims, cuts, then trims again so a cut ending in a space leaves no double space before "
    // copy"; the cut leaves room for that suffix.
    const QString suffix = QStringLiteral(" copy");
    return colors::trimmed(first_code_points(colors::trimmed(name), limits::MAX_NAME_LENGTH - suffix.size())) + suffix;
}

void sort_entries(std::vector<LibraryEntry> &entries)
{
    // The file-name tie-break keeps the order fixed whatever order the entries arrive in.
    std::stable_sort(entries.begin(), entries.end(), [](const LibraryEntry &a, const LibraryEntry &b) {
        const int order = natural_compare(a.name, b.name);
        return order != 0 ? order < 0 : a.file.compare(b.file, Qt::CaseInsensitive) < 0;
    });
}

std::vector<int> filter_entries(const std::vector<LibraryEntry> &entries, const QString &search,
                                std::optional<colors::Rgb> near)
{
    const QString needle = colors::trimmed(search);
    std::optional<colors::Oklab> target;
    if (near)
        target = colors::rgb_to_oklab(*near);
    // Compared squared to avoid a square root: a color is near when its squared Oklab distance is
    // under 0.0004.
    constexpr double limit = NEAR_DISTANCE * NEAR_DISTANCE;
    std::vector<int> kept;
    for (int i = 0; i < int(entries.size()); ++i) {
        const LibraryEntry &entry = entries[size_t(i)];
        // After trimming, an empty search skips the name test; a non-empty one is a plain
        // substring match without case.
        if (!needle.isEmpty() && !entry.name.contains(needle, Qt::CaseInsensitive))
            continue;
        if (target) {
            // An entry with no colors, such as an unreadable one, never passes the color filter.
            const bool holds = std::any_of(entry.oklab.begin(), entry.oklab.end(), [&](const colors::Oklab &c) {
                const double dl = c.l - target->l, da = c.a - target->a, db = c.b - target->b;
                return dl * dl + da * da + db * db < limit;
            });
            if (!holds)
                continue;
        }
        // Positions index the given vector, so they hold only while that vector is unchanged.
        kept.push_back(i);
    }
    return kept;
}

}  // namespace model
