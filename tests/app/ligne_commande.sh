#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real program's command line: --help and --version work without any display, an unknown
# option prints the usage on standard error and ends with 2, before any window is attempted.
set -u
quilby=$1
sortie=$(mktemp) erreur=$(mktemp)
trap 'rm -f "$sortie" "$erreur"' EXIT
echec=0
echouer() { echo "ÉCHEC : $*" >&2; echec=1; }
vide() { [ ! -s "$1" ]; }
contient() { [ -z "$2" ] || grep -q -e "$2" "$1"; }
# verifier STATUT MOTIF-SORTIE MOTIF-ERREUR ARGUMENTS...: runs quilby with no display at all.
verifier() {
    attendu=$1 motif_sortie=$2 motif_erreur=$3
    shift 3
    env -i PATH=/usr/bin:/bin "$quilby" "$@" >"$sortie" 2>"$erreur"
    statut=$?
    if [ "$statut" -ne "$attendu" ] || ! contient "$sortie" "$motif_sortie" ||
        ! contient "$erreur" "$motif_erreur"; then
        echouer "quilby $* : statut $statut (attendu $attendu)"
        sed 's/^/  sortie : /' "$sortie" >&2
        sed 's/^/  erreur : /' "$erreur" >&2
    fi
}
verifier 0 '^Usage : quilby \[--envoyer\]$' '' --help
vide "$erreur" || echouer "--help écrit sur l'erreur standard"
verifier 0 '^quilby [0-9]' '' --version
grep -q '^Licence GPLv3+ : GNU GPL version 3 ou ultérieure' "$sortie" || echouer "--version ne dit pas la licence"
verifier 2 '' '^quilby: option inconnue « --inconnue »$' --inconnue
vide "$sortie" || echouer "une erreur d'usage écrit sur la sortie standard"
grep -q '^Usage : quilby \[--envoyer\]$' "$erreur" || echouer "pas d'usage sur l'erreur standard"
verifier 2 '' 'opérande inattendu' fichier
# Help that cannot be written is an error too.
if [ -w /dev/full ]; then
    env -i "$quilby" --help >/dev/full 2>"$erreur"
    [ $? -eq 2 ] || echouer "--help sur une sortie pleine ne finit pas par 2"
fi
exit $echec
