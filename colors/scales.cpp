// tint_shade_scale and blend: ranges of colors made in OKLCH and OKLab.
#include "colors/colors.h"
#include "colors/oklab.h"
#include "colors/srgb.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace colors {

namespace {

// The reference scale, step by step: OKLCH lightness, and chroma as a fraction of the scale's
// most chromatic step. The values follow the hand-tuned scales of web design systems: light
// steps nearly white with a trace of the hue, chroma peaking at 500-600 and falling to two
// fifths of the peak at 950.
struct Reference {
    double lightness;
    double chroma;
};
constexpr Reference REFERENCE[11] = {
    {0.971, 0.07},   //  50
    {0.936, 0.16},   // 100
    {0.885, 0.30},   // 200
    {0.808, 0.52},   // 300
    {0.710, 0.78},   // 400
    {0.625, 0.96},   // 500
    {0.548, 1.00},   // 600
    {0.482, 0.92},   // 700
    {0.420, 0.76},   // 800
    {0.370, 0.58},   // 900
    {0.280, 0.40},   // 950
};
constexpr int LAST = 10;

// Neighbouring steps differ by at least this ΔEOK; a step too close to the one nearer the
// pinned color moves away from it by NUDGE at a time, towards white or black.
constexpr double LEAST_DIFFERENCE = 0.02;
constexpr double NUDGE = 0.0025;

bool is_gray(const Rgb &c) { return c.r == c.g && c.g == c.b; }

// The gray of this OKLab lightness: linear light L³ on every channel.
Rgb gray(double lightness)
{
    const double y = lightness * lightness * lightness;
    return srgb::to_rgb({y, y, y});
}

struct Step {
    double lightness = 0;   // the target
    Rgb color;
    Oklab lab{};            // of color
};

}  // namespace

int scale_pin(const Rgb &color)
{
    const double l = rgb_to_oklab(color).l;
    int pin = 0;
    for (int k = 1; k <= LAST; ++k)
        if (std::fabs(REFERENCE[k].lightness - l) < std::fabs(REFERENCE[pin].lightness - l))
            pin = k;
    return pin;
}

std::array<Rgb, 11> tint_shade_scale(const Rgb &color)
{
    const Oklch own = rgb_to_oklch(color);
    const int pin = scale_pin(color);
    const bool achromatic = is_gray(color);
    // The chroma of the scale's peak, so that the pinned step keeps the color's own chroma.
    const double peak = own.c / REFERENCE[pin].chroma;

    const auto render = [&](int k, double lightness) {
        if (achromatic)
            return gray(lightness);
        if (lightness >= 1)
            return Rgb{255, 255, 255};
        if (lightness <= 0)
            return Rgb{0, 0, 0};
        bool outside = false;
        return oklab::map_into_srgb(oklab::from_lch(lightness, peak * REFERENCE[k].chroma, own.h), outside);
    };

    // Lightness runs through the color at its pinned step: the reference lightness of the
    // lighter steps is stretched or squeezed between the color and the lightest reference
    // step, that of the darker steps between the color and the darkest.
    std::array<Step, 11> steps;
    const double top = REFERENCE[0].lightness, bottom = REFERENCE[LAST].lightness;
    const double pinned = REFERENCE[pin].lightness;
    for (int k = 0; k <= LAST; ++k) {
        Step &s = steps[size_t(k)];
        if (k < pin)
            s.lightness = own.l + (top - own.l) * (REFERENCE[k].lightness - pinned) / (top - pinned);
        else if (k > pin)
            s.lightness = own.l - (own.l - bottom) * (pinned - REFERENCE[k].lightness) / (pinned - bottom);
        else
            s.lightness = own.l;
        s.color = k == pin ? color : render(k, s.lightness);
        s.lab = rgb_to_oklab(s.color);
    }

    // Outwards from the pinned step, each step keeps its distance from the one before it: too
    // close (as the light steps of a very light color can be), it moves lighter, or darker,
    // until it is far enough or has reached white or black.
    const auto spread = [&](int k, int from, double direction) {
        Step &s = steps[size_t(k)];
        const Step &previous = steps[size_t(from)];
        const auto too_close = [&] {
            return oklab::delta_e(s.lab, previous.lab) < LEAST_DIFFERENCE ||
                   (direction > 0 ? s.lab.l <= previous.lab.l : s.lab.l >= previous.lab.l);
        };
        while (too_close() && s.lightness > 0 && s.lightness < 1) {
            s.lightness = std::clamp(s.lightness + direction * NUDGE, 0.0, 1.0);
            s.color = render(k, s.lightness);
            s.lab = rgb_to_oklab(s.color);
        }
    };
    for (int k = pin - 1; k >= 0; --k)
        spread(k, k + 1, +1);
    for (int k = pin + 1; k <= LAST; ++k)
        spread(k, k - 1, -1);

    std::array<Rgb, 11> out;
    for (int k = 0; k <= LAST; ++k)
        out[size_t(k)] = steps[size_t(k)].color;
    return out;
}

Palette blend(const Rgb &a, const Rgb &b, int steps)
{
    if (steps < 2 || steps > 16)
        throw std::invalid_argument("blend: " + std::to_string(steps) + " steps, not 2 to 16");
    const Oklab from = rgb_to_oklab(a), to = rgb_to_oklab(b);
    Palette out;
    out.reserve(size_t(steps));
    out.push_back(a);
    for (int k = 1; k < steps - 1; ++k) {
        const double t = double(k) / (steps - 1);
        const Oklab lab = {from.l + (to.l - from.l) * t, from.a + (to.a - from.a) * t,
                           from.b + (to.b - from.b) * t};
        // A point between two sRGB colors can lie a hair outside sRGB; its nearest 8-bit color
        // is the clipped one.
        const srgb::Linear linear = oklab::to_linear(lab);
        out.push_back(srgb::to_rgb(linear));
    }
    out.push_back(b);
    return out;
}

std::vector<int> scale_steps_of(const Palette &palette)
{
    if (palette.size() != SCALE_STEPS.size())
        return {};
    // The scale's own color is the one at its pinned step.
    for (size_t k = 0; k < palette.size(); ++k) {
        if (scale_pin(palette[k]) != int(k))
            continue;
        const std::array<Rgb, 11> scale = tint_shade_scale(palette[k]);
        if (std::equal(scale.begin(), scale.end(), palette.begin()))
            return {SCALE_STEPS.begin(), SCALE_STEPS.end()};
    }
    return {};
}

}  // namespace colors
