#!/usr/bin/env bash
# Installs every Debian package the client needs to build, run and test.
# Returns at once when everything is already present.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache make git
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev libfreetype-dev fonts-dejavu-core
  libtinygltf-dev nlohmann-json3-dev libassimp-dev libvorbis-dev
  libboost-dev libssl-dev openssl libzip-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 xvfb xauth
  clang libclang-rt-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo -E); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
