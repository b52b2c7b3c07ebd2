#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs as root inside a pristine Debian root that mmdebstrap has just made, with Quilby's package
# and a tarball of its sources: installs the package with apt as a user would, checks what its
# Depends bring, removes it with what apt brought for it and checks that nothing is left; then,
# asked to, runs the package's autopkgtest there (debian/tests), as Debian's CI would.
#   racine.sh PAQUET.deb SOURCES.tar [autopkgtest]
set -eu
deb=$1 archive=$2 autopkgtest=${3:-}
export DEBIAN_FRONTEND=noninteractive
echecs=0
echec() {
    echo "ÉCHEC : $*" >&2
    echecs=$((echecs + 1))
}

# The paths of the root, except those the system rewrites on its own (package lists and
# database, logs, caches, temporary files).
etat() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
        -o -path /var/tmp -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg \
        -o -path /var/log -o -path /root \) -prune -o -print | sort
}

echo "=== $(date +%T) apt-get install ./$(basename "$deb")"
etat >/tmp/avant
apt-get install -y "$deb" >/tmp/apt-install.log 2>&1 || { cat /tmp/apt-install.log >&2; exit 1; }
[ "$(dpkg-query -W -f '${db:Status-Abbrev}' quilby)" = "ii " ] || echec "quilby n'est pas installé"
for programme in /usr/bin/quilby /usr/bin/quilby-dico; do
    absentes=$(ldd "$programme" | grep 'not found' || true)
    [ -z "$absentes" ] || echec "$programme : bibliothèques absentes : $absentes"
done
# What Depends names beside the libraries: Qt's X11 platform plugin, and Qt's texts in French.
[ -n "$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)" ] ||
    echec "greffon de plateforme X11 de Qt absent"
[ -e /usr/share/qt6/translations/qtbase_fr.qm ] || echec "traductions françaises de Qt absentes"
quilby-dico verifier /usr/share/quilby/Quilby.dico || echec "quilby-dico verifier"

# What apt brought for quilby goes with it, even what a package of the root only recommends: the
# root has no recommends, and Debian 13's libc6 recommends a library quilby's dependencies bring
# (libidn2-0), which autoremove would otherwise keep. What was there before stays, as checked below.
echo "=== $(date +%T) apt-get purge quilby && apt-get autoremove --purge"
if ! { apt-get purge -y quilby &&
    apt-get autoremove --purge -y -o APT::AutoRemove::RecommendsImportant=false \
        -o APT::AutoRemove::SuggestsImportant=false; } >/tmp/apt-purge.log 2>&1; then
    cat /tmp/apt-purge.log >&2
    exit 1
fi
etat_paquet=$(dpkg-query -W -f '${db:Status-Abbrev}' quilby 2>/dev/null || true)
case "$etat_paquet" in "" | "un " | "pn ") ;; *) echec "quilby reste dans l'état « $etat_paquet »" ;; esac
etat >/tmp/apres
restes=$(comm -13 /tmp/avant /tmp/apres)
[ -z "$restes" ] || echec "restés après la purge de quilby et de ce qu'apt a installé pour lui :
$restes"
partis=$(comm -23 /tmp/avant /tmp/apres)
[ -z "$partis" ] || echec "disparus avec la purge :
$partis"

if [ "$autopkgtest" = autopkgtest ]; then
    echo "=== $(date +%T) autopkgtest -- null"
    sources=/tmp/quilby-sources
    mkdir -p "$sources"
    tar -C "$sources" -xf "$archive"
    autopkgtest --output-dir=/tmp/autopkgtest "$deb" "$sources/" -- null || echec "autopkgtest (statut $?)"
fi

[ "$echecs" -eq 0 ] || { echo "$echecs vérification(s) en échec dans la racine" >&2; exit 1; }
echo "=== $(date +%T) racine vierge : installé, purgé sans reste${autopkgtest:+, autopkgtest réussi}"
