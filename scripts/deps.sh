#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libpugixml-dev libxlsxwriter-dev
      libsodium-dev libgtest-dev libgmock-dev unzip qt6-translations-l10n)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
# A Russian locale lets the tests prove that numbers keep their decimal point
# whatever locale the engineer runs under.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed" || {
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq locales
  }
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || true
fi
