#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
# `setup.sh fuzz` also installs clang and the libFuzzer runtime of its version
# (for scripts/fuzz.sh only); `setup.sh lint` installs clang-format and
# clang-tidy (for scripts/lint.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libglm-dev nlohmann-json3-dev
  libsdl2-dev libsndfile1-dev libimgui-dev libcli11-dev libstb-dev libgl-dev libgl1-mesa-dri libepoxy-dev
  fonts-dejavu-core xvfb xauth xdotool
  libbullet-dev  # the peer in bench/physics_peer_bench only
)

install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "setup: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

install_missing "${packages[@]}"

if [ "${1:-}" = fuzz ]; then
  install_missing clang
  # The fuzzer runtime ships per clang version, so it is looked up once clang is there.
  install_missing "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
fi

if [ "${1:-}" = lint ]; then
  install_missing clang-format clang-tidy
fi
