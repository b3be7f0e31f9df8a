#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Hueloft need.
# Only packages that are missing are installed; apt-get update runs only then.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev libfontconfig-dev
  qt6-base-private-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libzip-dev libxml2-dev
  xvfb xdotool imagemagick x11-utils x11-xserver-utils libx11-dev time strace
  dbus at-spi2-core python3-pyatspi
  fonts-dejavu-core
  # the Debian package and its check: dpkg-shlibdeps, lintian, validators, a MIME database
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
