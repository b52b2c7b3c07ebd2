#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages Quilby needs, by set, when any is missing.
#
#   scripts/deps.sh [ENSEMBLE...]
#     programme  build the window and run it (scripts/run.sh)
#     tests      programme, and what the test suite, the release preset's benchmarks and the
#                Debian package's build and checks use (scripts/test.sh); the default
#     fuzz       programme, and clang with libFuzzer's runtime (fuzz/run.sh)
#     format     clang-format, which scripts/format.sh runs
#
# Idempotent, and silent when nothing is missing. Otherwise it names the missing packages and
# lets apt show its progress; root installs directly, anyone else through sudo.
set -euo pipefail

programme=(
    build-essential cmake pkg-config qt6-base-dev
    # The X11 and Wayland platform plugins: Qt's GUI library only recommends them.
    qt6-qpa-plugins
    # Qt's own texts (context menus, standard buttons) in French.
    qt6-translations-l10n
    # quilby --envoyer types into other applications through XTEST.
    libxtst-dev
)
tests=(
    libgtest-dev
    # CI's three builds (debug, sanitizers, fuzzing) reuse the objects of its earlier runs.
    ccache
    # The release preset builds the benchmarks.
    libbenchmark-dev
    # Only FuzzedDataProvider.h, for the replay of the fuzzing corpus among the core tests.
    libclang-rt-dev
    # End to end under X11: server, window manager, pointer, clipboard, window and accessibility
    # queries, screenshots.
    xvfb openbox xdotool xclip x11-utils imagemagick dbus at-spi2-core gir1.2-atspi-2.0 python3-gi
    # End to end under Wayland.
    weston qt6-wayland
    # Test pictures in the formats other programs write.
    netpbm
    # Every file's copyright and licence, checked with reuse lint (tests/licence).
    reuse
    # Installation checks: desktop entry, AppStream metadata, man pages (groff).
    desktop-file-utils appstream groff-base
    # The Debian package: dpkg-buildpackage with debhelper, lintian, and mmdebstrap for the
    # pristine root where it is installed, tested and removed (autopkgtest runs in that root).
    dpkg-dev debhelper lintian mmdebstrap
    # quilby --envoyer's cases: keyboard maps and layouts (xmodmap, setxkbmap, xkbcomp), and the
    # stand-in desktop portal's GLib bindings.
    x11-xserver-utils x11-xkb-utils gir1.2-glib-2.0
    # quilby --envoyer on GNOME: headless mutter with Xwayland, the desktop portal and GNOME's
    # back-end, pipewire for the screenshots and the pointer's absolute positions, a GTK 4
    # receiver.
    mutter xwayland xdg-desktop-portal xdg-desktop-portal-gnome pipewire wireplumber
    gstreamer1.0-pipewire gstreamer1.0-tools gir1.2-gtk-4.0
)
# The release's own clang (14 on Debian 12, 19 on 13), through Debian's version-less names.
fuzz=(clang libclang-rt-dev)
format=(clang-format)

ensembles=("$@")
[ ${#ensembles[@]} -eq 0 ] && ensembles=(tests)
paquets=()
for e in "${ensembles[@]}"; do
    case "$e" in
    programme) paquets+=("${programme[@]}") ;;
    tests) paquets+=("${programme[@]}" "${tests[@]}") ;;
    fuzz) paquets+=("${programme[@]}" "${fuzz[@]}") ;;
    format) paquets+=("${format[@]}") ;;
    *)
        echo "usage : $0 [programme|tests|fuzz|format]..." >&2
        exit 2
        ;;
    esac
done

declare -A installes=()
while read -r nom etat; do
    [ "$etat" = ii ] && installes[$nom]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${paquets[@]}" 2>/dev/null || true)
manquants=()
for p in "${paquets[@]}"; do
    if [ -z "${installes[$p]:-}" ]; then
        installes[$p]=1
        manquants+=("$p")
    fi
done
[ ${#manquants[@]} -eq 0 ] && exit 0

echo "Paquets Debian à installer (${ensembles[*]}) : ${manquants[*]}"
if [ "$(id -u)" -eq 0 ]; then
    privileges=()
elif command -v sudo >/dev/null; then
    privileges=(sudo)
else
    echo "Ni root ni sudo : installez-les en root avec apt-get install ${manquants[*]}" >&2
    exit 1
fi
"${privileges[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${privileges[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${manquants[@]}"
