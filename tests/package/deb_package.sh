#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it with dpkg-deb and checks it as an
# installed system would see it: every file in place, the desktop entry, the software-centre
# description and the palette file types valid and consistent with each other, lintian
# without errors (and without warnings beyond the ones kept below), and the unpacked program
# passing its smoke check, once on its own and once opening a palette named on its command
# line.
#   deb_package.sh BUILD_DIR CPACK
set -euo pipefail
build=$1
cpack=$2

for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli update-mime-database gio; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Lintian warnings that this package keeps, each tag with its reason on the line above it
# (none at present: the package has only informational tags).
kept_warnings=()

# ---- the package --------------------------------------------------------------------------
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$work"/out/hueloft_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single hueloft_*.deb: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
# dpkg-shlibdeps names the libraries' packages with their minimum versions.
for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6; do
  pattern="(^|, )$library \\(>= "
  [[ $depends =~ $pattern ]] || fail "Depends lacks $library with a version: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
files=(
  usr/bin/hueloft
  usr/share/hueloft/icon.ico
  usr/share/applications/hueloft.desktop
  usr/share/metainfo/com.quorvane.hueloft.metainfo.xml
  usr/share/mime/packages/hueloft.xml
  usr/share/icons/hicolor/scalable/apps/hueloft.svg
  usr/share/man/man1/hueloft.1.gz
  usr/share/doc/hueloft/copyright
  usr/share/doc/hueloft/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
  png=usr/share/icons/hicolor/${size}x${size}/apps/hueloft.png
  files+=("$png")
  # The PNG header's width and height, big-endian, must be the size its folder names.
  [ -f "$root/$png" ] || fail "missing from the package: $png"
  read -r -a header < <(od -An -tu1 -j16 -N8 "$root/$png")
  width=$(((header[0] << 24) | (header[1] << 16) | (header[2] << 8) | header[3]))
  height=$(((header[4] << 24) | (header[5] << 16) | (header[6] << 8) | header[7]))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "$png is ${width}x$height"
done
for file in "${files[@]}"; do
  [ -f "$root/$file" ] || fail "missing from the package: $file"
done
[ -x "$root/usr/bin/hueloft" ] || fail "usr/bin/hueloft is not executable"

# ---- the desktop entry, the description and the file types --------------------------------
desktop=$share/applications/hueloft.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate has remarks: $report"
appstreamcli validate --no-net "$share/metainfo/com.quorvane.hueloft.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$share/metainfo/com.quorvane.hueloft.metainfo.xml" ||
  fail "the description's latest release is not the package's version $version"
grep -q "<caption>" "$share/metainfo/com.quorvane.hueloft.metainfo.xml" || fail "the screenshot has no caption"
[ "$(gzip -dc "$share/doc/hueloft/changelog.gz" | head -n 1 | sed -n 's/^hueloft (\([^)]*\)).*/\1/p')" = "$version" ] ||
  fail "the change log's first entry is not version $version"

# The entry handles exactly the types the package defines.
entry_types=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
defined_types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/hueloft.xml" | sort)
[ -n "$entry_types" ] && [ "$entry_types" = "$defined_types" ] ||
  fail "the desktop entry's MimeType ($(echo $entry_types)) differs from the defined types ($(echo $defined_types))"
grep -q '^Exec=hueloft %f$' "$desktop" || fail "the desktop entry does not pass the file: $(grep ^Exec= "$desktop")"

# A private MIME database of the system's types and the package's: palettes are told by
# their suffix, and the program's own JSON palettes by their content.
mkdir -p "$work/mime-db/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/hueloft.xml" "$work/mime-db/mime/packages/"
mime_log=$(XDG_DATA_DIRS=$work/mime-db XDG_DATA_HOME=$work/no-user-data update-mime-database "$work/mime-db/mime" 2>&1) || fail "update-mime-database: $mime_log"
[ -z "$mime_log" ] || fail "update-mime-database has remarks: $mime_log"
content_type() {
  XDG_DATA_DIRS=$work/mime-db XDG_DATA_HOME=$work/no-user-data gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}

# ---- lintian ------------------------------------------------------------------------------
lintian --fail-on none --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E: ' "$work/lintian.log"; then
  cat "$work/lintian.log"
  fail "lintian reports errors"
fi
while read -r line; do
  tag=$(awk '{print $3}' <<<"$line")
  kept=false
  for allowed in "${kept_warnings[@]}"; do
    [ "$tag" = "$allowed" ] && kept=true
  done
  $kept || fail "lintian warning not on the kept list: $line"
done < <(grep '^W: ' "$work/lintian.log" || true)

# ---- the unpacked program -----------------------------------------------------------------
expected_report=$(cat <<'EOF'
{
  "result": "passed",
  "checks": [
    "native Tk widget construction",
    "picker texture rendering",
    "exact RGB input synchronization",
    "palette add / undo / redo",
    "atomic local workspace save / reload"
  ],
  "clipboard": "copy/paste uses native Tk clipboard; user clipboard was not modified during this automated check",
  "visualReview": "native window presentation is not independently inspected by the disabled native computer-use interface"
}
EOF
)
run_unpacked() {
  env -u LD_LIBRARY_PATH HOME="$work/home" QT_QPA_PLATFORM=offscreen "$root/usr/bin/hueloft" "$@"
}
mkdir -p "$work/home"
run_unpacked --state "$work/workspace.json" --smoke-test "$work/report.json" ||
  fail "the unpacked program's smoke check failed"
[ "$(cat "$work/report.json")" = "$expected_report" ] && [ "$(tail -c 1 "$work/report.json")" = "}" ] ||
  fail "the smoke report differs: $(cat "$work/report.json")"

# A palette named on the command line opens before the check begins: the saved workspace is
# that palette with the check's swatch added.
printf 'GIMP Palette\nName: Studio\n#\n 17  34  51\tInk\n 68  85 102\tSlate\n119 136 153\tFog\n' >"$work/Studio.gpl"
run_unpacked --state "$work/opened.json" --smoke-test "$work/report2.json" "$work/Studio.gpl" ||
  fail "the smoke check with a palette file failed"
expected_workspace=$(cat <<'EOF'
{
  "format": "hueloft-v1",
  "name": "Studio",
  "colors": [
    "#112233",
    "#445566",
    "#778899",
    "#0080FF"
  ],
  "selected": "#1791ED"
}
EOF
)
[ "$(cat "$work/opened.json")" = "$expected_workspace" ] || fail "the opened palette was not saved: $(cat "$work/opened.json")"

# The types of the files the program writes and reads, as a file manager sees them.
cp "$work/opened.json" "$work/palette-without-suffix"
cp "$work/Studio.gpl" "$work/gimp-palette-without-suffix"
printf '{"format": "another-v1", "colors": []}' >"$work/other.json"
printf 'ASEF\0\1\0\0\0\0\0\0' >"$work/swatches.ase"
for row in "opened.json application/x-hueloft-palette" "palette-without-suffix application/x-hueloft-palette" \
           "other.json application/json" "Studio.gpl application/x-gimp-palette" \
           "gimp-palette-without-suffix application/x-gimp-palette" "swatches.ase application/x-adobe-swatch-exchange"; do
  read -r file type <<<"$row"
  actual=$(content_type "$work/$file")
  [ "$actual" = "$type" ] || fail "$file is seen as $actual, not $type"
done

echo "hueloft $version: $(du -k "$deb" | cut -f1) KiB, Depends: $depends"
grep '^[WI]: ' "$work/lintian.log" || true
