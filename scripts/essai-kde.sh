#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# quilby --envoyer on KDE Plasma's compositor (KWin, headless) with KDE's portal back-end.
#   scripts/essai-kde.sh [PRESET [CAS...]]     PRESET: dev (default); CAS: phrase absent arret
#                                              lettres (the kde.* cases of tests/e2e/e2e.py)
# Installs what the session needs (some 350 Debian packages, KDE's dialogs among them: too many
# for the test suite's set), builds quilby, the Qt receiver and the window's layout and messages
# as the harness reads them, and runs each case with each receiver. Ends with 1 when a case
# failed.
set -euo pipefail
cd "$(dirname "$0")/.."
paquets=(kwin-wayland xwayland xdg-desktop-portal xdg-desktop-portal-kde qtwayland5
    qml-module-org-kde-kirigami2 plasma-workspace pipewire wireplumber gir1.2-gtk-4.0
    gir1.2-atspi-2.0 python3-gi xdotool x11-utils imagemagick dbus at-spi2-core)
manquants=()
for p in "${paquets[@]}"; do
    dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii' || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
    echo "Paquets Debian à installer : ${manquants[*]}"
    privileges=()
    [ "$(id -u)" -eq 0 ] || privileges=(sudo)
    "${privileges[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y \
        --no-install-recommends "${manquants[@]}"
fi
preset="${1:-dev}"
shift || true
cas=("$@")
[ ${#cas[@]} -eq 0 ] && cas=(phrase absent arret lettres)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j2 --target quilby quilby-dico quilby_recepteur \
    quilby_constantes_json
b="build/$preset"
motifs=()
for c in "${cas[@]}"; do motifs+=("kde.$c.*"); done
# One case at a time: a session keeps both cores of a small machine busy. The runner ends with 1
# when any failed and prints the count.
/usr/bin/python3 tests/e2e/e2e.py "${motifs[@]}" -j 1 --quilby "$b/bin/quilby" \
    --quilby-dico "$b/bin/quilby-dico" --recepteur "$b/tests/e2e/quilby_recepteur" \
    --donnees data --artefacts "$b/tests/e2e/artefacts" --constantes "$b/tests/e2e/constantes.json"
