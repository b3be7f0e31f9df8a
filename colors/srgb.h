// The sRGB transfer function, shared by the perceptual conversions (private to colors/).
#pragma once

#include "colors/colors.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace colors::srgb {

// Gamma-encoded sRGB to linear light: 0.04045 threshold, exponent 2.4, sign kept for
// values outside 0..1.
inline double decode(double c)
{
    const double magnitude = std::fabs(c);
    if (magnitude <= 0.04045)
        return c / 12.92;
    return std::copysign(std::pow((magnitude + 0.055) / 1.055, 2.4), c);
}

// Linear light to gamma-encoded sRGB, the exact inverse of decode: threshold 0.0031308.
inline double encode(double c)
{
    const double magnitude = std::fabs(c);
    if (magnitude <= 0.0031308)
        return c * 12.92;
    return std::copysign(1.055 * std::pow(magnitude, 1.0 / 2.4) - 0.055, c);
}

// decode of channel / 255 for every channel, made once.
inline const std::array<double, 256> &linear_table()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int k = 0; k < 256; ++k)
            t[std::size_t(k)] = decode(k / 255.0);
        return t;
    }();
    return table;
}

struct Linear { double r, g, b; };

inline Linear linear(const Rgb &c)
{
    const std::array<double, 256> &t = linear_table();
    return {t[std::size_t(c.r)], t[std::size_t(c.g)], t[std::size_t(c.b)]};
}

// The channel of a linear value, to_channel(encode(x)), found without a power: in the table
// of the 255 linear values at which the channel steps up, made once by bisection over the
// doubles themselves, so each step lies exactly where the direct computation steps.
class ChannelSteps {
public:
    ChannelSteps()
    {
        const auto channel = [](double x) { return to_channel(encode(x)); };
        const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
        for (int n = 0; n < 255; ++n) {
            // The smallest double in [0, 1] whose channel is above n.
            std::uint64_t low = bits(0.0), high = bits(1.0);
            while (high - low > 1) {
                const std::uint64_t middle = low + (high - low) / 2;
                (channel(std::bit_cast<double>(middle)) > n ? high : low) = middle;
            }
            steps_[std::size_t(n)] = std::bit_cast<double>(high);
        }
        int n = 0;
        for (std::size_t bin = 0; bin < BINS; ++bin) {
            while (n < 255 && steps_[std::size_t(n)] <= double(bin) / BINS)
                ++n;
            first_[bin] = std::uint8_t(n);
        }
    }

    int channel(double x) const
    {
        if (!(x > 0))
            return 0;   // NaN too, as to_channel has it
        if (x >= 1)
            return 255;
        int n = first_[std::size_t(x * BINS)];
        while (n < 255 && steps_[std::size_t(n)] <= x)
            ++n;
        return n;
    }

private:
    static constexpr std::size_t BINS = 4096;   // no bin spans more than one step
    std::array<double, 255> steps_{};
    std::array<std::uint8_t, BINS> first_{};
};

inline const ChannelSteps &channel_steps()
{
    static const ChannelSteps steps;
    return steps;
}

// Linear light 0..1 back to a color: encoded, then each channel by the rounding rule.
inline Rgb to_rgb(const Linear &c)
{
    const ChannelSteps &steps = channel_steps();
    return {steps.channel(c.r), steps.channel(c.g), steps.channel(c.b)};
}

}  // namespace colors::srgb
