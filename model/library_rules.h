// The rules of the palette library that need no disk: the names of its files, the names of
// new palettes, the order of the list and its filters.
#pragma once

#include "colors/colors.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace model {

// A palette of the library as the list shows it: read from its file, or the reason it
// could not be read (such a file is listed, and never changed).
struct LibraryEntry {
    QString file;                      // the file's name in the library folder
    QString name;
    colors::Palette colors;
    colors::Rgb selected;              // the current color it was left with
    QString error;                     // empty when the file was read
    std::vector<colors::Oklab> oklab;  // of colors, for the "near this color" filter
};

// The stem of a new library file from a palette name: letters, digits, "-" and "_" kept,
// every other character a "-", runs of "-" made one, at most 60 characters, "palette" when
// nothing is left. Never a name Windows reserves for a device, never one with a dot first.
QString library_stem(const QString &palette_name);
// "<stem>.json", or "<stem>-2.json", "<stem>-3.json"… when a name is taken (compared
// without case, as Windows and macOS compare file names).
QString unused_file_name(const QString &palette_name, const QStringList &taken);

// "Untitled palette", else "Untitled palette 2", "Untitled palette 3"…: the first name no
// palette has.
QString untitled_name(const QStringList &names);
// "<name> copy", the name cut so that the whole stays within the name limit.
QString copy_name(const QString &name);

// Compares names as people read them: without case, and a run of digits by its value, so
// "Brand 2" comes before "Brand 10".
int natural_compare(QStringView a, QStringView b);

// Sorts by name without case, numbers in numeric order ("Brand 2" before "Brand 10"); ties
// by file name, so the order never depends on the folder's listing.
void sort_entries(std::vector<LibraryEntry> &entries);

// The distance under which two colors count as the same in the "near this color" filter.
inline constexpr double NEAR_DISTANCE = 0.02;
// The positions of the entries whose name contains `search` (without case; an empty search
// keeps all) and, when `near` is given, that hold a color within NEAR_DISTANCE of it.
std::vector<int> filter_entries(const std::vector<LibraryEntry> &entries, const QString &search,
                                std::optional<colors::Rgb> near);

}  // namespace model
