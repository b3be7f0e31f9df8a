// simulate_vision and confusable_pairs: a palette as people with color-vision deficiencies see it.
#include "colors/colors.h"
#include "colors/srgb.h"

#include <cmath>

namespace colors {

namespace {

using Matrix = double[3][3];

// Machado, Oliveira and Fernandes, "A Physiologically-based Model for Simulation of Color
// Vision Deficiency", IEEE Transactions on Visualization and Computer Graphics 15(6), 2009:
// the matrices for severity 1.0 from the authors' table, applied to linear sRGB.
constexpr Matrix PROTANOPIA = {
    {0.152286, 1.052583, -0.204868},
    {0.114503, 0.786281, 0.099216},
    {-0.003882, -0.048116, 1.051998},
};
constexpr Matrix DEUTERANOPIA = {
    {0.367322, 0.860646, -0.227968},
    {0.280085, 0.672501, 0.047413},
    {-0.011820, 0.042940, 0.968881},
};
constexpr Matrix TRITANOPIA = {
    {1.255528, -0.076749, -0.178779},
    {-0.078411, 0.930809, 0.147602},
    {0.004733, 0.691367, 0.303900},
};

// Simulated colors closer than ALIKE in OKLab look alike, closer than HARD_TO_TELL are hard
// to tell apart; real ones at least DISTINCT apart are told apart with full color vision.
constexpr double ALIKE = 0.02;
constexpr double HARD_TO_TELL = 0.05;
constexpr double DISTINCT = 0.06;

double clamp01(double c) { return !(c > 0) ? 0.0 : c > 1 ? 1.0 : c; }

Rgb through(const Matrix &m, const Rgb &c)
{
    const srgb::Linear x = srgb::linear(c);
    return srgb::to_rgb({clamp01(m[0][0] * x.r + m[0][1] * x.g + m[0][2] * x.b),
                         clamp01(m[1][0] * x.r + m[1][1] * x.g + m[1][2] * x.b),
                         clamp01(m[2][0] * x.r + m[2][1] * x.g + m[2][2] * x.b)});
}

double distance(const Oklab &p, const Oklab &q)
{
    const double dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

}  // namespace

Rgb simulate_vision(const Rgb &c, Vision vision)
{
    if (c.r < 0 || c.r > 255 || c.g < 0 || c.g > 255 || c.b < 0 || c.b > 255)
        return c;   // not a color: nothing to simulate
    switch (vision) {
    case Vision::protanopia: return through(PROTANOPIA, c);
    case Vision::deuteranopia: return through(DEUTERANOPIA, c);
    case Vision::tritanopia: return through(TRITANOPIA, c);
    case Vision::achromatopsia: {
        const srgb::Linear x = srgb::linear(c);
        const double y = clamp01(0.2126 * x.r + 0.7152 * x.g + 0.0722 * x.b);
        return srgb::to_rgb({y, y, y});
    }
    case Vision::normal: break;
    }
    return c;
}

std::vector<SwatchPair> confusable_pairs(const Palette &palette, Vision vision)
{
    std::vector<SwatchPair> pairs;
    if (vision == Vision::normal)
        return pairs;
    std::vector<Oklab> real, seen;
    real.reserve(palette.size());
    seen.reserve(palette.size());
    for (const Rgb &c : palette) {
        real.push_back(rgb_to_oklab(c));
        seen.push_back(rgb_to_oklab(simulate_vision(c, vision)));
    }
    const int count = int(palette.size());
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            const double apart = distance(seen[size_t(i)], seen[size_t(j)]);
            if (apart >= HARD_TO_TELL || distance(real[size_t(i)], real[size_t(j)]) < DISTINCT)
                continue;
            pairs.push_back({i, j, apart < ALIKE ? Likeness::alike : Likeness::hard_to_tell_apart});
        }
    }
    return pairs;
}

}  // namespace colors
