#!/usr/bin/env bash
# quilby --envoyer on KDE Plasma's compositor (KWin, headless) with KDE's portal back-end.
#   scripts/essai-kde.sh [PRESET [CAS...]]     PRESET: dev (default); CAS: those of kde.py
# Installs what the session needs (some 350 Debian packages, KDE's dialogs among them: too many
# for the test suite's set), builds quilby and the Qt receiver, and runs each case with each
# receiver. Ends with the number of failed cases.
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
cmake --build --preset "$preset" -j2 --target quilby quilby_recepteur
b="build/$preset"
echecs=0
for c in "${cas[@]}"; do
    for r in gtk qt; do
        [ "$c" = lettres ] && [ "$r" = qt ] && continue
        /usr/bin/python3 tests/e2e/kde.py "$c" --recepteur "$r" --quilby "$b/bin/quilby" \
            --quilby-recepteur "$b/tests/e2e/quilby_recepteur" --donnees data \
            --artefacts "$b/tests/e2e/artefacts" || { [ $? -eq 77 ] || echecs=$((echecs + 1)); }
    done
done
echo "Cas échoués : $echecs"
exit "$echecs"
