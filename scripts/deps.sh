#!/usr/bin/env bash
# Installs the Debian packages Quilby needs to build, test and run, when any is
# missing. Idempotent; silent when there is nothing to do.
set -euo pipefail

paquets=(
    build-essential cmake pkg-config
    libgtest-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    xvfb xdotool xclip openbox x11-utils imagemagick netpbm desktop-file-utils appstream dpkg-dev
    dbus at-spi2-core gir1.2-atspi-2.0 python3-gi
)

manquants=()
for p in "${paquets[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        manquants+=("$p")
    fi
done
[ ${#manquants[@]} -eq 0 ] && exit 0

echo "Installation des paquets manquants : ${manquants[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}" >/dev/null
