#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the desktop host need,
# when they are missing. Safe to run again: it installs nothing that is there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtinyxml2-dev libcurl4-openssl-dev libbox2d-dev libssl-dev
  libpng-dev libjpeg-dev libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
  openjdk-17-jdk-headless
  openssl
  libsdl2-dev xvfb xauth xdotool
  python3
  clang libclang-rt-14-dev
  librsvg2-dev librsvg2-bin libsdl2-mixer-dev vorbis-tools
  libenet-dev
  libpixman-1-dev
  libcpp-httplib-dev libsqlite3-dev
)

# One dpkg-query for all of them (one per package took half a second).
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed["$name"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
