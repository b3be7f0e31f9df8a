// The built-in palette templates, compiled into the library from colors/templates/*.template
// (private to colors/).
#pragma once

#include <cstddef>
#include <span>

namespace colors {

struct EmbeddedTemplate {
    const char *id;    // the file's name without ".template": "scss"
    const char *text;  // the file's bytes
    std::size_t size;
};
extern const std::span<const EmbeddedTemplate> EMBEDDED_TEMPLATES;

}  // namespace colors
