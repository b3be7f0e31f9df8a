// nearest_passing: the nearest color of the same hue that reaches a WCAG contrast ratio.
#include "colors/colors.h"
#include "colors/oklab.h"
#include "colors/srgb.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace colors {

namespace {

// At one OKLCH hue, a color of lightness L and chroma C has the cone roots L + C·β (β being
// those of unit chroma at lightness 0), the cone responses their cubes, and linear sRGB and
// the WCAG luminance are linear in those. So along a line of constant chroma both are cubic
// polynomials of L, cheap to evaluate and to solve.
class HueSlice {
public:
    explicit HueSlice(double hue_degrees)
    {
        const oklab::Cones unit = oklab::cone_roots(oklab::from_lch(0, 1, hue_degrees));
        beta_[0] = unit.l;
        beta_[1] = unit.m;
        beta_[2] = unit.s;
        const oklab::Cones basis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            const srgb::Linear c = oklab::cones_to_linear(basis[i]);
            to_linear_[0][i] = c.r;
            to_linear_[1][i] = c.g;
            to_linear_[2][i] = c.b;
            luminance_[i] = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
        }
    }

    // WCAG luminance, and its derivative by L.
    double luminance(double l, double c, double &slope) const
    {
        double y = 0;
        slope = 0;
        for (int i = 0; i < 3; ++i) {
            const double root = l + c * beta_[i];
            y += luminance_[i] * root * root * root;
            slope += 3 * luminance_[i] * root * root;
        }
        return y;
    }

    bool in_gamut(double l, double c) const
    {
        double cone[3];
        for (int i = 0; i < 3; ++i) {
            const double root = l + c * beta_[i];
            cone[i] = root * root * root;
        }
        for (int j = 0; j < 3; ++j) {
            const double v = to_linear_[j][0] * cone[0] + to_linear_[j][1] * cone[1] + to_linear_[j][2] * cone[2];
            if (!(v >= 0 && v <= 1))
                return false;
        }
        return true;
    }

    // The lightness in [0, 1] at which the luminance at chroma c is y: a Newton iteration from
    // the guess, kept inside a shrinking bracket. Outside the range: -1 when even lightness 1
    // stays below y, 2 when even lightness 0 reaches it.
    double lightness_of(double y, double c, double guess) const
    {
        double slope = 0;
        double lo = 0, hi = 1;
        if (luminance(hi, c, slope) < y)
            return -1;
        if (luminance(lo, c, slope) >= y)
            return 2;
        double l = std::clamp(guess, lo, hi);
        for (int k = 0; k < 60; ++k) {
            const double f = luminance(l, c, slope) - y;
            if (f == 0)
                return l;
            if (f < 0)
                lo = l;
            else
                hi = l;
            const double newton = slope > 0 ? l - f / slope : (lo + hi) / 2;
            if (std::fabs(newton - l) < 1e-13)
                return std::clamp(newton, lo, hi);
            l = newton > lo && newton < hi ? newton : (lo + hi) / 2;
            if (hi - lo < 1e-13)
                return l;
        }
        return l;
    }

private:
    double beta_[3];
    double to_linear_[3][3];
    double luminance_[3];
};

struct Candidate {
    double l = 0, c = 0;
    double d2 = std::numeric_limits<double>::infinity();   // infinite: none at this chroma
};

// One side of the background: lighter (luminance at least the target) or darker (at most).
class Side {
public:
    Side(const HueSlice &slice, const Oklch &own, double target, bool lighter)
        : slice_(slice), own_(own), target_(target), lighter_(lighter) {}

    // The nearest passing point at chroma c: the color's own lightness when it passes there,
    // else the lightness where the luminance meets the target.
    Candidate at(double c) const
    {
        // Along the curve of equal luminance lightness changes smoothly with chroma: the last
        // answer is a good start.
        const double edge = slice_.lightness_of(target_, c, guess_);
        if (edge >= 0 && edge <= 1)
            guess_ = edge;
        double l = 0;
        if (lighter_) {
            if (edge < 0)
                return {};
            l = edge > 1 ? own_.l : std::max(edge, own_.l);
        } else {
            if (edge > 1)
                return {};
            l = edge < 0 ? own_.l : std::min(edge, own_.l);
        }
        if (!slice_.in_gamut(l, c))
            return {};
        const double dl = l - own_.l, dc = c - own_.c;
        return {l, c, dl * dl + dc * dc};
    }

    // A scan of the chroma from 0 to the color's own.
    Candidate scan() const
    {
        Candidate best = at(0);
        if (own_.c <= 0)
            return best;
        for (int k = 1; k <= SAMPLES; ++k) {
            const Candidate x = at(own_.c * k / SAMPLES);
            if (x.d2 < best.d2)
                best = x;
        }
        return best;
    }

    // A pattern search around the best point of the scan, down to a ten-thousandth of the span.
    Candidate refine(Candidate best) const
    {
        const double span = own_.c;
        for (double step = span / SAMPLES / 2; step > span * 1e-4; step /= 2) {
            for (const double c : {best.c - step, best.c + step}) {
                if (c < 0 || c > span)
                    continue;
                const Candidate x = at(c);
                if (x.d2 < best.d2)
                    best = x;
            }
        }
        return best;
    }

    // How much nearer than the best point of the scan the refined point can be: two steps
    // of the scan, and the rounding to 8 bits.
    double slack() const { return 2.0 * own_.c / SAMPLES + 0.005; }

    static constexpr int SAMPLES = 24;

private:
    const HueSlice &slice_;
    Oklch own_;
    double target_;
    bool lighter_;
    mutable double guess_ = std::cbrt(std::clamp(target_, 0.0, 1.0));   // the gray's lightness
};

// The 8-bit color of a point of the slice; when rounding lost the contrast, the point moves
// on in lightness until its color passes (white and black end the way).
Rgb passing_color(const Candidate &x, double hue, const Rgb &background, double ratio, bool lighter)
{
    constexpr double NUDGE = 0.0002;
    double l = x.l;
    for (;;) {
        const Rgb c = l >= 1 ? Rgb{255, 255, 255}
                      : l <= 0 ? Rgb{0, 0, 0}
                               : srgb::to_rgb(oklab::to_linear(oklab::from_lch(l, x.c, hue)));
        if (contrast(c, background) >= ratio || l >= 1 || l <= 0)
            return c;
        l += lighter ? NUDGE : -NUDGE;
    }
}

}  // namespace

std::optional<Rgb> nearest_passing(const Rgb &color, const Rgb &background, double ratio)
{
    if (contrast(color, background) >= ratio)
        return color;
    const bool can_lighten = contrast({255, 255, 255}, background) >= ratio;
    const bool can_darken = contrast({0, 0, 0}, background) >= ratio;
    if (!can_lighten && !can_darken)
        return std::nullopt;

    const Oklch own = rgb_to_oklch(color);
    const HueSlice slice(own.h);
    const double y = luminance(background);
    const Oklab lab = rgb_to_oklab(color);
    // Both sides scanned, the nearer refined first; the other only when it could still win.
    struct Branch {
        bool lighter;
        Side side;
        Candidate scanned;
    };
    std::optional<Branch> branches[2];
    for (const bool lighter : {true, false}) {
        if (!(lighter ? can_lighten : can_darken))
            continue;
        const double target = lighter ? ratio * (y + 0.05) - 0.05 : (y + 0.05) / ratio - 0.05;
        const Side side(slice, own, target, lighter);
        branches[lighter ? 0 : 1].emplace(Branch{lighter, side, side.scan()});
    }
    const bool darker_first = branches[0] && branches[1] && branches[1]->scanned.d2 < branches[0]->scanned.d2;
    std::optional<Rgb> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (const int k : {darker_first ? 1 : 0, darker_first ? 0 : 1}) {
        if (!branches[k])
            continue;
        const Branch &branch = *branches[k];
        if (best && !(std::sqrt(branch.scanned.d2) < best_distance + branch.side.slack()))
            continue;
        const Candidate x = branch.side.refine(branch.scanned);
        // With no point of the slice in reach (which rounding at the very ends can cause),
        // white or black passes.
        const Rgb c = std::isfinite(x.d2) ? passing_color(x, own.h, background, ratio, branch.lighter)
                      : branch.lighter    ? Rgb{255, 255, 255}
                                          : Rgb{0, 0, 0};
        const double d = oklab::delta_e(rgb_to_oklab(c), lab);
        if (d < best_distance) {
            best = c;
            best_distance = d;
        }
    }
    return best;
}

}  // namespace colors
