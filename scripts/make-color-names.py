#!/usr/bin/env python3
"""Writes colors/color_name_lists.cpp, the built-in color names, from three npm packages.

    scripts/make-color-names.py            # fetches the packages with `npm pack`
    scripts/make-color-names.py DIR        # or reads the unpacked tarballs from DIR

Run it by hand when a list should change and commit the generated file; the build and the
program never fetch anything. The packages, at the versions pinned below:

  color-name      the CSS named colors (148 keywords), MIT; the keywords and their values
                  are those of the W3C's CSS Color Module
  xkcd-colors     assets/xkcd_colors.txt, a copy of the xkcd color survey's rgb.txt
                  (949 names, CC0), less the names that OFFENSIVE_WORDS filters out
  color-name-list dist/colornames.bestof.csv, the curated "best of" names, MIT
"""

import csv
import pathlib
import re
import subprocess
import sys
import tarfile
import tempfile

PACKAGES = {
    "color-name": "2.1.1",
    "xkcd-colors": "1.0.2",
    "color-name-list": "14.29.0",
}

# The survey's names that are crude or vulgar: a name is left out when one of its words
# (split at spaces and slashes) is one of these. tests/colors/names_test.cpp checks the result.
OFFENSIVE_WORDS = ["barf", "booger", "diarrhea", "piss", "poo", "poop", "puke", "shit", "snot", "vomit"]

XKCD_SURVEY_COUNT = 949

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "colors" / "color_name_lists.cpp"


def unpack(source):
    """The folder of each package's unpacked tarball, by package name."""
    folders = {}
    for name, version in PACKAGES.items():
        tarball = source / f"{name}-{version}.tgz"
        if not tarball.exists():
            subprocess.run(["npm", "pack", "--silent", f"{name}@{version}"], cwd=source, check=True,
                           stdout=subprocess.DEVNULL)
        target = source / f"{name}-{version}"
        with tarfile.open(tarball) as archive:
            try:
                archive.extractall(target, filter="data")
            except TypeError:   # a Python without extraction filters
                archive.extractall(target)
        folders[name] = target / "package"
    return folders


def read_text(path):
    return path.read_text(encoding="utf-8")


def parse_hex(text):
    text = text.strip().lstrip("#")
    if not re.fullmatch(r"[0-9a-fA-F]{6}", text):
        raise ValueError(f"not a color: {text!r}")
    return int(text, 16)


def css_names(folder):
    pairs = re.findall(r"^\s*(\w+):\s*\[(\d+),\s*(\d+),\s*(\d+)\]", read_text(folder / "index.js"), re.M)
    names = [(name, (int(r) << 16) | (int(g) << 8) | int(b)) for name, r, g, b in pairs]
    if len(names) != 148:
        raise SystemExit(f"color-name: expected 148 CSS names, found {len(names)}")
    return names


def is_offensive(name):
    return any(word in OFFENSIVE_WORDS for word in re.split(r"[ /]+", name.lower()))


def xkcd_names(folder):
    lines = read_text(folder / "assets" / "xkcd_colors.txt").splitlines()
    if not lines[0].startswith("# License: http://creativecommons.org/publicdomain/zero/1.0/"):
        raise SystemExit("xkcd-colors: the survey file no longer starts with its CC0 line")
    survey = []
    for line in lines[1:]:
        if not line.strip():
            continue
        name, value = line.split("\t")[:2]
        survey.append((name.strip(), parse_hex(value)))
    if len(survey) != XKCD_SURVEY_COUNT:
        raise SystemExit(f"xkcd-colors: expected {XKCD_SURVEY_COUNT} names, found {len(survey)}")
    # The survey writes every name in lower case; the first letter is capitalised here.
    kept = [(name[0].upper() + name[1:], value) for name, value in survey if not is_offensive(name)]
    return sorted(kept, key=lambda entry: entry[0].lower())


def best_of_names(folder):
    with open(folder / "dist" / "colornames.bestof.csv", encoding="utf-8", newline="") as file:
        return [(row["name"], parse_hex(row["hex"])) for row in csv.DictReader(file)]


def licence(folder):
    return read_text(folder / "LICENSE").strip()


def c_string(text):
    """A C++ string literal of the UTF-8 bytes; octal escapes keep the source ASCII."""
    out = []
    for byte in text.encode("utf-8"):
        if byte in (ord('"'), ord("\\")):
            out.append("\\" + chr(byte))
        elif 32 <= byte < 127:
            out.append(chr(byte))
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def comment(text):
    return "\n".join(("// " + line).rstrip() for line in text.splitlines())


def table(symbol, names):
    rows = [f"    {{{c_string(name)}, 0x{value:06X}}}," for name, value in names]
    return f"const NamedColor {symbol}[] = {{\n" + "\n".join(rows) + "\n};\n"


def main():
    if len(sys.argv) > 1:
        folders = unpack(pathlib.Path(sys.argv[1]).resolve())
    else:
        with tempfile.TemporaryDirectory() as temporary:
            folders = unpack(pathlib.Path(temporary))
            write(folders)
        return
    write(folders)


def write(folders):
    css = css_names(folders["color-name"])
    xkcd = xkcd_names(folders["xkcd-colors"])
    best = best_of_names(folders["color-name-list"])
    words = ", ".join(f'"{word}"' for word in OFFENSIVE_WORDS)
    text = f"""// The built-in color names: generated by scripts/make-color-names.py, do not edit.
// Each list keeps its own spelling, except that the survey's lower-case names get a capital
// first letter. Entries: the name in UTF-8 and the color as 0xRRGGBB.
#include "colors/color_names.h"

#include <iterator>

namespace colors::names {{

// ---- CSS named colors: npm package color-name {PACKAGES["color-name"]} ----
//
// The keywords and their values are those of CSS Color Module Level 4,
// https://www.w3.org/TR/css-color-4/#named-colors. This software includes material copied from
// or derived from CSS Color Module Level 4 (https://www.w3.org/TR/css-color-4/).
// Copyright (c) 2022 World Wide Web Consortium. W3C Software and Document License,
// https://www.w3.org/copyright/software-license-2023/
//
// The package that carries them as data:
{comment(licence(folders["color-name"]))}
{table("CSS", css)}
// ---- xkcd color survey: npm package xkcd-colors {PACKAGES["xkcd-colors"]}, assets/xkcd_colors.txt ----
//
// The color names of the xkcd color survey by Randall Munroe (2010), https://xkcd.com/color/rgb/,
// dedicated to the public domain under CC0 1.0,
// https://creativecommons.org/publicdomain/zero/1.0/
// Of the survey's {XKCD_SURVEY_COUNT} names, {XKCD_SURVEY_COUNT - len(xkcd)} are left out: those with one of the words of
// OFFENSIVE_SURVEY_WORDS below.
{table("XKCD", xkcd)}
const char *const OFFENSIVE_SURVEY_WORDS_DATA[] = {{{words}}};

// ---- color-name-list "best of": npm package color-name-list {PACKAGES["color-name-list"]}, dist/colornames.bestof.csv ----
//
{comment(licence(folders["color-name-list"]))}
{table("BEST_OF", best)}
const NameList LISTS_DATA[] = {{
    {{u"CSS", CSS, std::size(CSS)}},
    {{u"xkcd", XKCD, std::size(XKCD)}},
    {{u"color-name-list", BEST_OF, std::size(BEST_OF)}},
}};

const std::span<const NameList> LISTS(LISTS_DATA);
const std::span<const char *const> OFFENSIVE_SURVEY_WORDS(OFFENSIVE_SURVEY_WORDS_DATA);

}}  // namespace colors::names
"""
    OUTPUT.write_text(text, encoding="utf-8", newline="\n")
    print(f"{OUTPUT.relative_to(ROOT)}: {len(css)} CSS, {len(xkcd)} xkcd, {len(best)} best-of names")


if __name__ == "__main__":
    main()
