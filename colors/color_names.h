// The built-in lists of color names (private to colors/): generated data in
// color_name_lists.cpp, looked up by names.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace colors::names {

struct NamedColor {
    const char *name;     // UTF-8
    std::uint32_t rgb;    // 0xRRGGBB
};

struct NameList {
    const char16_t *id;   // "CSS", "xkcd", "color-name-list"
    const NamedColor *colors;
    std::size_t size;
};

// In order of preference: an exact color named by several lists takes the earlier list's name.
extern const std::span<const NameList> LISTS;
// A survey name with one of these words is left out of the xkcd list.
extern const std::span<const char *const> OFFENSIVE_SURVEY_WORDS;

}  // namespace colors::names
