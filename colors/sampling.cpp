// mean_in_linear_light: the color of an area of pixels, as the eye mixes them.
#include "colors/colors.h"
#include "colors/srgb.h"

#include <stdexcept>

namespace colors {

Rgb mean_in_linear_light(const Palette &colors)
{
    if (colors.empty())
        throw std::invalid_argument("mean_in_linear_light: no colors");
    srgb::Linear sum{0, 0, 0};
    for (const Rgb &color : colors) {
        if (color.r < 0 || color.r > 255 || color.g < 0 || color.g > 255 || color.b < 0 || color.b > 255)
            throw ValueError(CHANNEL_MESSAGE);
        const srgb::Linear linear = srgb::linear(color);
        sum.r += linear.r;
        sum.g += linear.g;
        sum.b += linear.b;
    }
    const double count = double(colors.size());
    return srgb::to_rgb({sum.r / count, sum.g / count, sum.b / count});
}

}  // namespace colors
