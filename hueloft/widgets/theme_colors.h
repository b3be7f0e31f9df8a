// The colors of the window's dark look.
#pragma once

#include <QColor>

// Colors shared across the program.
inline const QColor BG{0x10, 0x15, 0x1F};      // window and page background
inline const QColor PANEL{0x1B, 0x23, 0x32};   // panel background
inline const QColor EDGE{0x35, 0x41, 0x59};    // borders and unfocused rings
inline const QColor TEXT{0xF3, 0xF5, 0xFA};    // text
inline const QColor MUTED{0xB7, 0xC4, 0xD8};   // secondary text
inline const QColor ACCENT{0x8B, 0xE8, 0xD8};  // accent, focus and selection

// Colors only the theme uses.
inline const QColor BUTTON{0x2B, 0x37, 0x4C};           // button background
inline const QColor BUTTON_ACTIVE{0x3B, 0x4D, 0x66};    // button under the pointer
inline const QColor BUTTON_DISABLED{0x20, 0x28, 0x37};  // disabled button background
inline const QColor TEXT_DISABLED{0x89, 0x96, 0xAB};    // disabled button text
inline const QColor ACCENT_ACTIVE{0xB8, 0xFF, 0xF0};    // accent button under the pointer
inline const QColor FIELD{0x11, 0x19, 0x27};            // text field and slider trough
inline const QColor DROP_DOWN{0x24, 0x31, 0x46};        // drop-down field and its list
inline const QColor REFUSED{0xFF, 0x7A, 0x85};            // border of an input whose text was refused
