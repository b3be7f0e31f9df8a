// color_name and hue_family: words for a color, from the built-in lists and from its OKLCH hue.
#include "colors/color_names.h"
#include "colors/colors.h"
#include "colors/oklab.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace colors {

namespace {

// ---- the nearest name: a k-d tree over every list's colors in OKLab ----

struct Entry {
    double p[3];                    // L, a, b
    std::uint32_t order;            // position over all lists in order: the lower wins a tie
    const names::NamedColor *named;
    std::uint16_t list;
};

// The entries arranged as an implicit tree: the middle entry of a range splits it on the axis
// of the range's widest spread, its left half before it and its right half after it.
class NameTree {
public:
    NameTree()
    {
        std::size_t total = 0;
        for (const names::NameList &list : names::LISTS)
            total += list.size;
        entries_.reserve(total);
        std::uint32_t order = 0;
        for (std::size_t l = 0; l < names::LISTS.size(); ++l) {
            const names::NameList &list = names::LISTS[l];
            for (std::size_t k = 0; k < list.size; ++k) {
                const std::uint32_t v = list.colors[k].rgb;
                const Oklab lab = rgb_to_oklab({int(v >> 16), int((v >> 8) & 255), int(v & 255)});
                entries_.push_back({{lab.l, lab.a, lab.b}, order++, &list.colors[k], std::uint16_t(l)});
            }
        }
        axes_.resize(entries_.size());
        build(0, entries_.size());
    }

    const Entry &nearest(const Oklab &lab, double &distance_squared) const
    {
        const double q[3] = {lab.l, lab.a, lab.b};
        Best best{nullptr, std::numeric_limits<double>::infinity()};
        search(0, entries_.size(), q, best);
        distance_squared = best.d2;
        return *best.entry;
    }

private:
    struct Best {
        const Entry *entry;
        double d2;
    };

    void build(std::size_t first, std::size_t last)
    {
        if (last - first < 2)
            return;
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a)
            lo[a] = hi[a] = entries_[first].p[a];
        for (std::size_t k = first + 1; k < last; ++k)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], entries_[k].p[a]);
                hi[a] = std::max(hi[a], entries_[k].p[a]);
            }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
                axis = a;
        const std::size_t middle = first + (last - first) / 2;
        std::nth_element(entries_.begin() + long(first), entries_.begin() + long(middle), entries_.begin() + long(last),
                         [axis](const Entry &x, const Entry &y) { return x.p[axis] < y.p[axis]; });
        axes_[middle] = std::uint8_t(axis);
        build(first, middle);
        build(middle + 1, last);
    }

    static bool better(double d2, const Entry &e, const Best &best)
    {
        return d2 < best.d2 || (d2 == best.d2 && e.order < best.entry->order);
    }

    void search(std::size_t first, std::size_t last, const double q[3], Best &best) const
    {
        if (first >= last)
            return;
        const std::size_t middle = first + (last - first) / 2;
        const Entry &e = entries_[middle];
        const double dl = q[0] - e.p[0], da = q[1] - e.p[1], db = q[2] - e.p[2];
        const double d2 = dl * dl + da * da + db * db;
        if (better(d2, e, best))
            best = {&e, d2};
        if (last - first == 1)
            return;
        const int axis = axes_[middle];
        const double side = q[axis] - e.p[axis];
        // The half on the query's side first; the other only when the splitting plane lies
        // no farther than the best so far (equal distances still decide by order).
        if (side < 0) {
            search(first, middle, q, best);
            if (side * side <= best.d2)
                search(middle + 1, last, q, best);
        } else {
            search(middle + 1, last, q, best);
            if (side * side <= best.d2)
                search(first, middle, q, best);
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::uint8_t> axes_;
};

// Made on first use, so that the program's start does not pay for it.
const NameTree &name_tree()
{
    static const NameTree tree;
    return tree;
}

// ---- hue families ----

// Below this OKLCH chroma a color reads as black, gray or white.
constexpr double NEUTRAL_CHROMA = 0.03;

struct Neutral {
    double from;   // OKLab lightness
    const char16_t *word;
};
constexpr Neutral NEUTRALS[] = {
    {0.96, u"white"}, {0.75, u"light gray"}, {0.45, u"gray"}, {0.20, u"dark gray"}, {0.0, u"black"},
};

// The hue circle of OKLCH in sectors, each from its start to the next one's, with the words
// for its tints and shades. The starts sit between the hues of the colors that the words name
// (pure red is at 29°, orange at 53°-71°, yellow at 110°, green at 142°, cyan at 195°, blue at
// 264°, violet at 294°, magenta at 328°, deep pink at 357°).
struct Sector {
    double start;   // degrees
    const char16_t *word;
    const char16_t *dark;
    const char16_t *light;
};
constexpr Sector SECTORS[] = {
    {10, u"red", u"dark red", u"pink"},
    {42, u"orange", u"brown", u"light orange"},
    {80, u"yellow", u"olive", u"light yellow"},
    {118, u"green", u"dark green", u"light green"},
    {172, u"cyan", u"teal", u"light cyan"},
    {215, u"blue", u"dark blue", u"light blue"},
    {285, u"purple", u"dark purple", u"light purple"},
    {320, u"magenta", u"purple", u"pink"},
    {345, u"pink", u"dark pink", u"light pink"},
};
// A tint, with this much white in it (the smallest channel), takes the light word; a shade,
// with this much black (255 less the largest channel), the dark word.
constexpr int TINT_WHITENESS = 128;
constexpr int SHADE_BLACKNESS = 102;

}  // namespace

ColorName color_name(const Rgb &color)
{
    double d2 = 0;
    const Entry &e = name_tree().nearest(rgb_to_oklab(color), d2);
    const std::uint32_t v = e.named->rgb;
    const Rgb named{int(v >> 16), int((v >> 8) & 255), int(v & 255)};
    return {QString::fromUtf8(e.named->name), QString::fromUtf16(names::LISTS[e.list].id), std::sqrt(d2),
            named == color};
}

QString name_text(const ColorName &named)
{
    QString text = named.name.toLower();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString hue_family(const Rgb &color)
{
    const Oklch lch = rgb_to_oklch(color);
    if (lch.c < NEUTRAL_CHROMA) {
        for (const Neutral &n : NEUTRALS)
            if (lch.l >= n.from)
                return QString::fromUtf16(n.word);
        return QString::fromUtf16(NEUTRALS[std::size(NEUTRALS) - 1].word);
    }
    // The last sector wraps around to the first one's start.
    const Sector *sector = &SECTORS[std::size(SECTORS) - 1];
    for (const Sector &s : SECTORS)
        if (lch.h >= s.start)
            sector = &s;
    const int whiteness = std::min({color.r, color.g, color.b});
    const int blackness = 255 - std::max({color.r, color.g, color.b});
    if (whiteness >= TINT_WHITENESS && whiteness > blackness)
        return QString::fromUtf16(sector->light);
    if (blackness >= SHADE_BLACKNESS && blackness > whiteness)
        return QString::fromUtf16(sector->dark);
    return QString::fromUtf16(sector->word);
}

}  // namespace colors
