// The limits of a palette, shared by the file readers, the model and the window.
#pragma once

namespace limits {

inline constexpr int MAX_SWATCHES = 128;     // colors in one palette
inline constexpr int MAX_HISTORY = 50;       // undo steps kept per palette
inline constexpr int MIN_NAME_LENGTH = 1;    // a palette name, trimmed, in code points
inline constexpr int MAX_NAME_LENGTH = 80;

}  // namespace limits
