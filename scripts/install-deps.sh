#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need; does nothing when all are
# present. Extra package names given as arguments are installed as well (the benchmarks' scipy).
set -euo pipefail
packages=("$@"
  cmake ninja-build g++ clang lld clang-format libclang-rt-14-dev pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-serialport-dev libhidapi-dev libudev-dev libssl-dev
  qt6-httpserver-dev qt6-websockets-dev libmosquitto-dev mosquitto
  chromium chromium-driver python3-selenium
  lintian help2man appstream desktop-file-utils dpkg-dev fakeroot systemd
  xvfb xauth fonts-noto-cjk
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
