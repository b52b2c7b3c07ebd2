#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Tries the README's two commands on a pristine Debian 12 or 13, the way a newcomer meets them: a
# minbase bookworm or trixie holding only sudo, git and ca-certificates, made by mmdebstrap from
# this machine's apt sources (their suites renamed for the release asked). Each run gets a fresh
# tree with /proc, /sys, /dev, /dev/pts and /dev/shm mounted in it, and nothing more: no X server
# ever ran there, and /tmp is empty. It clones the project there and runs scripts/run.sh (until
# the window shows on an Xvfb of this machine, reached through its abstract socket, then ends it)
# and scripts/test.sh: once as root, once as a user with sudo. It reports each command's time,
# its result and the packages it installed.
#
# Both runs, with their downloads and builds, take from half an hour to well over an hour on two
# cores. CI runs one, as root, with ESSAI_CACHE. Run as root:
#
#   scripts/essai-debian-vierge.sh [REF [DEPOT]]
#     REF    the git ref or commit to try (default HEAD)
#     DEPOT  the repository it comes from (default this checkout)
#
# Environment:
#   ESSAI_DEBIAN    the release: 12 (bookworm, the default) or 13 (trixie)
#   ESSAI_COMPTES   the runs, among "root utilisateur" (default both, in that order)
#   ESSAI_COMMANDES the commands, among "run test" (default both, in that order)
#   ESSAI_CTEST     arguments scripts/test.sh passes on to ctest (default none: the whole suite)
#   ESSAI_CACHE     a folder kept between tries, as CI keeps it: the base tarball (made again
#                   after a week), the packages apt downloads and the compiler's cache (ccache)
#                   live there, one of each per release. The trees themselves stay pristine:
#                   apt installs into them anew, from the packages kept
#   ESSAI_DOSSIER   work folder, created (default a new /var/tmp/quilby-essai.XXXXXX); the
#                   journals and the summary stay there, the trees are removed
#   ESSAI_GARDER=1  keep the trees too, unmounted, for a look
#   ESSAI_ATTENTE   seconds scripts/run.sh may take to show the window (default 3600)
#   ESSAI_BASE      a tarball this same mmdebstrap command made earlier, used instead of a new one
#   ESSAI_PAQUET=1  then also builds and installs the Debian package as docs/installation.md says
#
# Everything is mounted in a mount namespace of its own and unmounted on the way out, failure or
# not; a tree is only removed once nothing is mounted in it any more.
set -euo pipefail

if [ "${1:-}" = -h ] || [ "${1:-}" = --aide ]; then
    sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "essai-debian-vierge : à lancer en root (mmdebstrap, mount, chroot)" >&2
    exit 2
fi
absents=()
for outil in mmdebstrap unshare chroot mount umount git Xvfb xdotool xwininfo tar od sed; do
    command -v "$outil" >/dev/null || absents+=("$outil")
done
if [ ${#absents[@]} -ne 0 ]; then
    echo "essai-debian-vierge : outil absent : ${absents[*]} (paquets mmdebstrap, xvfb, xdotool, x11-utils)" >&2
    exit 2
fi

# Mounts made from here on stay in this process's own namespace: nothing of them reaches the
# rest of the machine, and they all go away with it even if it is killed.
if [ -z "${ESSAI_ESPACE_PRIVE:-}" ]; then
    ESSAI_ESPACE_PRIVE=1 exec unshare --mount --propagation private -- "$0" "$@"
fi

ref=${1:-HEAD}
depot=$(realpath "${2:-$(dirname "$0")/..}")
commit=$(git -C "$depot" rev-parse --verify --quiet "$ref^{commit}") || {
    echo "essai-debian-vierge : $ref n'est pas un commit de $depot" >&2
    exit 2
}
case "${ESSAI_DEBIAN:-12}" in
12) suite=bookworm ;;
13) suite=trixie ;;
*)
    echo "essai-debian-vierge : ESSAI_DEBIAN : 12 ou 13, pas « $ESSAI_DEBIAN »" >&2
    exit 2
    ;;
esac
version_debian=${ESSAI_DEBIAN:-12}
# lire_mots TABLEAU VARIABLE DEFAUT PERMIS...: the words of the environment variable VARIABLE
# (DEFAUT when unset) into the array TABLEAU, each one of PERMIS; any other ends the script.
lire_mots() {
    local -n tableau=$1
    local variable=$2 defaut=$3 mot
    shift 3
    local permis="$*"
    read -r -a tableau <<<"${!variable:-$defaut}"
    for mot in "${tableau[@]}"; do
        if [[ " $permis " != *" $mot "* ]]; then
            echo "essai-debian-vierge : $variable : ${permis// / ou }, pas « $mot »" >&2
            exit 2
        fi
    done
}
lire_mots commandes ESSAI_COMMANDES "run test" run test
read -r -a arguments_ctest <<<"${ESSAI_CTEST:-}"
cache=""
if [ -n "${ESSAI_CACHE:-}" ]; then
    mkdir -p "$ESSAI_CACHE"
    cache=$(realpath "$ESSAI_CACHE")
fi
lire_mots comptes ESSAI_COMPTES "root utilisateur" root utilisateur
attente=${ESSAI_ATTENTE:-3600}
if [ -n "${ESSAI_DOSSIER:-}" ]; then
    mkdir -p "$ESSAI_DOSSIER"
    dossier=$(realpath "$ESSAI_DOSSIER")
else
    dossier=$(mktemp -d /var/tmp/quilby-essai.XXXXXX)
fi
[[ "$dossier" =~ ^/[A-Za-z0-9._/-]+$ ]] || {
    echo "essai-debian-vierge : dossier de travail sans espaces ni caractères spéciaux : $dossier" >&2
    exit 2
}
journaux=$dossier/journaux
mkdir -p "$journaux"
resume=$dossier/resume.txt
: >"$resume"

UTILISATEUR=essai   # the account with sudo in the second run

# --- Clean-up --------------------------------------------------------------------------------

montages=()        # mount points, in the order they were mounted
racines=()         # trees made, to remove at the end
xvfb_pid=""
tache_pid=""

# Processes whose root is the tree $1: what the runs started and left behind (session buses,
# servers of the tests). Only they are ended, by their id.
processus_de() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
    done
    return 0
}

finir_processus() {
    local racine=$1 pids
    for signal in TERM KILL; do
        mapfile -t pids < <(processus_de "$racine")
        [ ${#pids[@]} -eq 0 ] && return 0
        kill -s "$signal" "${pids[@]}" 2>/dev/null || true
        for _ in $(seq 50); do
            [ -z "$(processus_de "$racine")" ] && return 0
            sleep 0.1
        done
    done
}

monte_sous() {
    awk -v r="$1" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo
}

demonter_tout() {
    local i point
    for ((i = ${#montages[@]} - 1; i >= 0; i--)); do
        point=${montages[i]}
        umount "$point" 2>/dev/null || umount --lazy "$point" ||
            echo "essai-debian-vierge : $point reste monté" >&2
    done
    montages=()
}

nettoyer() {
    local statut=$? racine
    trap - EXIT INT TERM
    [ -n "$tache_pid" ] && kill "$tache_pid" 2>/dev/null
    for racine in "${racines[@]}"; do
        finir_processus "$racine"
    done
    demonter_tout
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -f "$dossier/base.tar" "$dossier/quilby.bundle" "$dossier"/sources/*
    rm -rf "$dossier/depot.git"
    for racine in "${racines[@]}"; do
        if [ -n "$(monte_sous "$racine")" ]; then
            echo "essai-debian-vierge : $racine garde des montages, il n'est pas supprimé :" >&2
            monte_sous "$racine" >&2
        elif [ "${ESSAI_GARDER:-0}" != 1 ]; then
            rm -rf --one-file-system "$racine"
        fi
    done
    echo "Journaux et résumé : $dossier" >&2
    exit "$statut"
}
trap nettoyer EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- Helpers ---------------------------------------------------------------------------------

maintenant() { echo "${EPOCHREALTIME/,/.}"; }
duree() { awk -v d="$(awk -v a="$1" -v b="$2" 'BEGIN { print b - a }')" \
    'BEGIN { printf "%d min %02d s", int(d / 60), int(d) % 60 }'; }

monter() {
    mount "$@"
    montages+=("${!#}")
}

# Packages installed in the tree $1: "name installed-size-in-KiB" lines, sorted.
paquets_de() {
    # shellcheck disable=SC2016
    chroot "$1" dpkg-query -W -f='${db:Status-Abbrev} ${Package}:${Architecture} ${Installed-Size}\n' |
        awk '$1 == "ii" { print $2, ($3 == "" ? 0 : $3) }' | sort
}

# "N paquets, X Mio installés, Y Mio téléchargés" between two package lists and two sizes of
# apt's download cache.
bilan_paquets() {
    local avant=$1 apres=$2 telecharge=$3
    join -v 2 "$avant" "$apres" |
        awk -v t="$telecharge" '{ n++; k += $2 }
            END { printf "%d paquets, %.0f Mio installés, %.0f Mio téléchargés", n, k / 1024, t / 1048576 }'
}

taille_cache_apt() {
    find "$1/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'
}

# Runs the shell command $3 in the tree $1 as the account $2 (root, or the user with sudo),
# with a login shell's environment and the display of this machine's Xvfb.
dans_la_racine() {
    local racine=$1 compte=$2 commande=$3 compilation=()
    # With ESSAI_CACHE, the builds go through the compiler's cache kept for this release.
    [ -n "$cache" ] && compilation=(CMAKE_CXX_COMPILER_LAUNCHER=/srv/compilateur
        CCACHE_DIR=/var/cache/ccache CCACHE_UMASK=000 CCACHE_BASEDIR=/ CCACHE_NOHASHDIR=true)
    if [ "$compte" = root ]; then
        chroot "$racine" env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
            DISPLAY="$affichage" "${compilation[@]}" bash -lc "$commande"
    else
        chroot "$racine" runuser -u "$UTILISATEUR" -- env -i HOME="/home/$UTILISATEUR" \
            USER="$UTILISATEUR" LOGNAME="$UTILISATEUR" SHELL=/bin/bash \
            DISPLAY="$affichage" "${compilation[@]}" bash -lc "$commande"
    fi
}

# The visible window of the program started in the tree $1, if any: "window pid".
fenetre_de() {
    local racine=$1 p fenetre
    for p in $(processus_de "$racine"); do
        [ "$(cat "/proc/$p/comm" 2>/dev/null)" = quilby ] || continue
        fenetre=$(DISPLAY=$affichage xdotool search --onlyvisible --pid "$p" 2>/dev/null | head -1)
        [ -n "$fenetre" ] && echo "$fenetre $p" && return 0
    done
    return 0
}

# Width and height of a BMP file, from its header.
taille_bmp() {
    local l h
    l=$(od -An -td4 -j18 -N4 "$1" | tr -d ' ')
    h=$(od -An -td4 -j22 -N4 "$1" | tr -d ' ')
    echo "${l}x${h#-}"
}

noter() { echo "$*" | tee -a "$resume"; }

a_faire() { [[ " ${commandes[*]} " == *" $1 "* ]]; }

# --- The base tree ---------------------------------------------------------------------------

# This machine's apt sources, their suites (bookworm, bookworm-updates, bookworm-security...)
# renamed for the release tried.
suite_machine=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$dossier/sources"
sources=()
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -s "$f" ] || continue
    sources+=("$dossier/sources/$(basename "$f")")
    sed -E "s/\b$suite_machine(-|\b)/$suite\1/g" "$f" >"${sources[-1]}"
done
[ ${#sources[@]} -ne 0 ] || { echo "essai-debian-vierge : pas de sources apt dans /etc/apt" >&2; exit 2; }

# The commit travels as a bundle, so that git inside the tree clones it like any repository. A
# scratch repository borrowing the objects names it without writing anything in $depot.
git init --quiet --bare "$dossier/depot.git"
git -C "$depot" rev-parse --path-format=absolute --git-common-dir |
    sed 's|$|/objects|' >"$dossier/depot.git/objects/info/alternates"
git -C "$dossier/depot.git" update-ref refs/heads/essai "$commit"
git -C "$dossier/depot.git" bundle create --quiet "$dossier/quilby.bundle" refs/heads/essai

{
    echo "Essai sur une Debian $version_debian ($suite) vierge : $(git -C "$depot" log -1 --format='%h %s' "$commit") ($ref)"
    echo "Sources apt : $(grep -hE '^(deb |URIs:|Suites:)' "${sources[@]}" | paste -sd ' ')"
} | tee -a "$resume"

# One mmdebstrap for both runs: each run unpacks its own copy of the same tree.
if [ -n "${ESSAI_BASE:-}" ]; then
    archive_base=$(realpath "$ESSAI_BASE")
    noter "Arbre de base : $archive_base"
elif [ -n "$cache" ] && [ -n "$(find "$cache/base-$suite.tar" -mtime -7 2>/dev/null)" ]; then
    archive_base=$cache/base-$suite.tar
    noter "Arbre de base : $archive_base, du $(date -r "$archive_base" +%F)"
else
    archive_base=$dossier/base.tar
    echo "=== mmdebstrap --variant=minbase --include=sudo,git,ca-certificates $suite"
    debut=$(maintenant)
    mmdebstrap --variant=minbase --include=sudo,git,ca-certificates "$suite" "$archive_base" \
        "${sources[@]}" 2>&1 | tee "$journaux/mmdebstrap.log"
    noter "Arbre de base (mmdebstrap) : $(duree "$debut" "$(maintenant)")"
    if [ -n "$cache" ]; then
        mv "$archive_base" "$cache/base-$suite.tar"
        archive_base=$cache/base-$suite.tar
    fi
fi
noter "Paquets de l'arbre de base : $(tar -tf "$archive_base" | grep -c '^\./var/lib/dpkg/info/.*\.list$')"

# The display scripts/run.sh opens its window on: an Xvfb of this machine, whose socket is
# mounted into each tree.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dossier/affichage" 2>"$journaux/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$dossier/affichage" ] && break
    sleep 0.1
done
numero=$(tr -dc 0-9 <"$dossier/affichage")
[ -n "$numero" ] || { echo "essai-debian-vierge : Xvfb n'a pas démarré (journal : $journaux/xvfb.log)" >&2; exit 1; }
affichage=:$numero

# --- One run ---------------------------------------------------------------------------------

echecs=0

essai() {
    local compte=$1
    local racine=$dossier/$compte maison t0 t1 statut
    racines+=("$racine")
    echo "=== $compte : préparation de l'arbre"
    mkdir -p "$racine"
    tar -C "$racine" --numeric-owner -xf "$archive_base"
    monter -t proc proc "$racine/proc"
    monter --bind /sys "$racine/sys"
    monter --bind /dev "$racine/dev"
    monter --bind /dev/pts "$racine/dev/pts"
    # Every Debian machine has a shared-memory tmpfs; the bind above shows only the bare folder.
    monter -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$racine/dev/shm"
    # The display reaches the tree through Xvfb's abstract socket: the tree's /tmp stays as a
    # new machine's, without /tmp/.X11-unix.
    if [ -n "$cache" ]; then
        mkdir -p "$cache/apt-$suite" "$cache/ccache-$suite"
        monter --bind "$cache/apt-$suite" "$racine/var/cache/apt/archives"
        mkdir -p "$racine/var/cache/ccache"
        monter --bind "$cache/ccache-$suite" "$racine/var/cache/ccache"
        # The compiler's launcher, outside the system's folders: ccache once scripts/test.sh has
        # installed it, the compiler alone before.
        printf '#!/bin/sh\ncommand -v ccache >/dev/null && exec ccache "$@"\nexec "$@"\n' \
            >"$racine/srv/compilateur"
        chmod 755 "$racine/srv/compilateur"
    fi
    install -m 644 "$dossier/quilby.bundle" "$racine/srv/quilby.bundle"
    # What the Debian installer writes, and mmdebstrap does not: without it sudo cannot resolve
    # the machine's name and says so at every call.
    [ -e "$racine/etc/hosts" ] ||
        printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(cat "$racine/etc/hostname")" >"$racine/etc/hosts"

    if [ "$compte" = root ]; then
        maison=/root
    else
        maison=/home/$UTILISATEUR
        chroot "$racine" useradd --create-home --shell /bin/bash "$UTILISATEUR"
        echo "$UTILISATEUR ALL=(ALL:ALL) NOPASSWD: ALL" >"$racine/etc/sudoers.d/$UTILISATEUR"
        chmod 440 "$racine/etc/sudoers.d/$UTILISATEUR"
    fi
    dans_la_racine "$racine" "$compte" "git clone --quiet --branch essai /srv/quilby.bundle ~/quilby"

    local liste_base="$journaux/$compte-paquets-base.txt" apres_run="$journaux/$compte-paquets-run.txt"
    local apres_test="$journaux/$compte-paquets-test.txt" cache0 cache1 cache2
    paquets_de "$racine" >"$liste_base"
    cache0=$(taille_cache_apt "$racine")

    # scripts/run.sh: timed until its window is on the screen, then ended.
    if a_faire run; then
        echo "=== $compte : scripts/run.sh"
        local journal_run="$journaux/$compte-run.log" trouve="" fenetre pid taille attendue resultat
        t0=$(maintenant)
        dans_la_racine "$racine" "$compte" "cd ~/quilby && scripts/run.sh" > >(tee "$journal_run") 2>&1 &
        tache_pid=$!
        while :; do
            trouve=$(fenetre_de "$racine")
            [ -n "$trouve" ] && break
            kill -0 "$tache_pid" 2>/dev/null || break
            if [ "$(awk -v a="$t0" -v b="$(maintenant)" 'BEGIN { print (b - a > '"$attente"') }')" = 1 ]; then
                echo "essai-debian-vierge : pas de fenêtre après $attente s" >>"$journal_run"
                break
            fi
            sleep 1
        done
        t1=$(maintenant)
        if [ -n "$trouve" ]; then
            read -r fenetre pid <<<"$trouve"
            # Mapped is not yet drawn: a moment before the picture of the screen.
            sleep 1
            taille=$(DISPLAY=$affichage xwininfo -id "$fenetre" |
                awk '/^ *Width:/ { l = $2 } /^ *Height:/ { h = $2 } END { print l "x" h }')
            attendue=$(taille_bmp "$racine$maison/quilby/data/Fond.bmp")
            if command -v import >/dev/null; then
                DISPLAY=$affichage import -window root "$journaux/$compte-fenetre.png" 2>/dev/null || true
            fi
            kill "$pid"
            wait "$tache_pid" || true
            if [ "$taille" = "$attendue" ]; then
                resultat="fenêtre $taille affichée, celle de Fond.bmp"
            else
                resultat="ÉCHEC : fenêtre $taille, Fond.bmp fait $attendue"
                echecs=$((echecs + 1))
            fi
    else
        statut=0
        wait "$tache_pid" || statut=$?
        resultat="ÉCHEC : pas de fenêtre (statut $statut, journal $journal_run)"
        echecs=$((echecs + 1))
    fi
    tache_pid=""
    finir_processus "$racine"
    paquets_de "$racine" >"$apres_run"
    cache1=$(taille_cache_apt "$racine")
    noter "$(printf '%-12s %-16s %-16s %s ; %s' "$compte" scripts/run.sh "$(duree "$t0" "$t1")" \
        "$(bilan_paquets "$liste_base" "$apres_run" $((cache1 - cache0)))" "$resultat")"
    else
        cp "$liste_base" "$apres_run"
        cache1=$cache0
    fi

    # scripts/test.sh: the whole suite, or what ESSAI_CTEST chooses.
    if a_faire test; then
        echo "=== $compte : scripts/test.sh"
        local journal_test="$journaux/$compte-test.log" bilan_ctest echoues
        t0=$(maintenant)
        statut=0
        dans_la_racine "$racine" "$compte" "cd ~/quilby && scripts/test.sh dev ${arguments_ctest[*]@Q}" 2>&1 |
            tee "$journal_test" || statut=$?
        t1=$(maintenant)
        finir_processus "$racine"
        paquets_de "$racine" >"$apres_test"
        cache2=$(taille_cache_apt "$racine")
        bilan_ctest=$(grep -E '^[0-9]+% tests passed' "$journal_test" | tail -1 || true)
        echoues=$(sed -n '/^The following tests FAILED:/,/^Errors while running/p' "$journal_test" |
            grep -E '^\s+[0-9]+ - ' | sed -E 's/^\s+[0-9]+ - //' | paste -sd ',' | sed 's/,/, /g' || true)
        # The end-to-end cases' screenshots of their failures outlive the tree.
        local artefacts preset
        for artefacts in "$racine$maison"/quilby/build/*/tests/e2e/artefacts; do
            [ -d "$artefacts" ] || continue
            preset=${artefacts#"$racine$maison/quilby/build/"}
            cp -r "$artefacts" "$journaux/$compte-e2e-${preset%%/*}"
        done
        if [ "$statut" -eq 0 ]; then
            resultat="réussi : ${bilan_ctest:-?}"
    else
        resultat="ÉCHEC (statut $statut) : ${bilan_ctest:-pas de bilan ctest, voir $journal_test}${echoues:+ ; $echoues}"
        echecs=$((echecs + 1))
    fi
    noter "$(printf '%-12s %-16s %-16s %s ; %s' "$compte" scripts/test.sh "$(duree "$t0" "$t1")" \
        "$(bilan_paquets "$apres_run" "$apres_test" $((cache2 - cache1)))" "$resultat")"
    noter "$(printf '%-12s %-16s %-16s %s' "$compte" "les deux" "" \
        "$(bilan_paquets "$liste_base" "$apres_test" $((cache2 - cache0)))")"
    else
        cp "$apres_run" "$apres_test"
    fi

    # The Debian package, with what the test command installed and nothing more.
    if [ "${ESSAI_PAQUET:-0}" = 1 ]; then
        echo "=== $compte : dpkg-buildpackage et apt install (docs/installation.md)"
        local journal_paquet="$journaux/$compte-paquet.log" apres_paquet="$journaux/$compte-paquets-paquet.txt"
        t0=$(maintenant)
        statut=0
        # shellcheck disable=SC2016
        dans_la_racine "$racine" "$compte" 'cd ~/quilby &&
            sudo env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y ./ &&
            dpkg-buildpackage -us -uc -b &&
            sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y ../quilby_*.deb &&
            dpkg-query -W -f="\${Package} \${Version} \${db:Status-Abbrev}\n" quilby &&
            echo "Depends: $(dpkg-query -W -f="\${Depends}" quilby)"' 2>&1 | tee "$journal_paquet" ||
            statut=$?
        t1=$(maintenant)
        finir_processus "$racine"
        paquets_de "$racine" >"$apres_paquet"
        if [ "$statut" -eq 0 ] && grep -q '^quilby .* ii' "$journal_paquet"; then
            resultat="réussi : $(grep '^quilby ' "$journal_paquet" | tail -1 | cut -d' ' -f1-2) installé"
        else
            resultat="ÉCHEC (statut $statut), journal $journal_paquet"
            echecs=$((echecs + 1))
        fi
        noter "$(printf '%-12s %-16s %-16s %s ; %s' "$compte" "dpkg-buildpackage" "$(duree "$t0" "$t1")" \
            "$(bilan_paquets "$apres_test" "$apres_paquet" 0) (dépendances du paquet, quilby compris)" \
            "$resultat")"
    fi

    # This run's mounts go now: the next run mounts its own tree.
    demonter_tout
}

for compte in "${comptes[@]}"; do
    essai "$compte"
done
echo
echo "Résumé ($resume) :"
cat "$resume"
[ "$echecs" -eq 0 ]
