#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets (preset "fuzz": clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each over its seed corpus.
#
#   fuzz/run.sh [target...]        all targets when none is named
#
# Environment:
#   FUZZ_SECONDS  time per target, in seconds (default 60); 0 only replays the
#                 seed corpus once, as a quick check
#   FUZZ_JOBS     targets run at the same time (default 2)
#
# New inputs go to build/fuzz/corpus/<target>/, never into the seeds. A crash
# or a disagreement with a model stops that target; its input is kept as
# build/fuzz/artefacts/<target>-crash-*, its log in build/fuzz/journaux/.
# Exits non-zero when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$PWD

secondes="${FUZZ_SECONDS:-60}"
travaux="${FUZZ_JOBS:-2}"
[[ "$secondes" =~ ^[0-9]+$ ]] || { echo "FUZZ_SECONDS doit être un entier : $secondes" >&2; exit 2; }
[[ "$travaux" =~ ^[1-9][0-9]*$ ]] || { echo "FUZZ_JOBS doit être un entier positif : $travaux" >&2; exit 2; }

scripts/deps.sh fuzz
mkdir -p build
construction=build/fuzz-construction.log
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "$(nproc)"; } >"$construction" 2>&1; then
    tail -40 "$construction" >&2
    echo "fuzz: la construction a échoué (journal : $construction)" >&2
    exit 1
fi

cibles=("$@")
if [ ${#cibles[@]} -eq 0 ]; then
    for dossier in fuzz/corpus/*/; do
        cibles+=("$(basename "$dossier")")
    done
fi

sortie="$racine/build/fuzz"
mkdir -p "$sortie/artefacts" "$sortie/journaux"

lancer() {
    local cible=$1
    local programme="$sortie/fuzz/$cible"
    local journal="$sortie/journaux/$cible.log"
    local options=(-print_final_stats=1 -timeout=10 -rss_limit_mb=2048
                   "-artifact_prefix=$sortie/artefacts/$cible-")
    local dico="fuzz/${cible#fuzz_}.dict"
    [ -f "$dico" ] && options+=("-dict=$dico")
    if [ "$secondes" -eq 0 ]; then
        options+=(-runs=0)
    else
        options+=("-max_total_time=$secondes")
    fi
    mkdir -p "$sortie/corpus/$cible"
    "$programme" "${options[@]}" "$sortie/corpus/$cible" "fuzz/corpus/$cible" >"$journal" 2>&1
}

resume() {
    local cible=$1 statut=$2
    local journal="$sortie/journaux/$cible.log"
    local execs vitesse couverture
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -1)
    vitesse=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$journal" | tail -1)
    couverture=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$journal" | tail -1 || true)
    if [ "$statut" -eq 0 ]; then
        printf '%-22s ok     %10s runs %8s/s  %s\n' "$cible" "${execs:-?}" "${vitesse:-?}" "$couverture"
    else
        printf '%-22s ÉCHEC  (code %s) journal : %s\n' "$cible" "$statut" "$journal"
        grep -E 'DESACCORD|ERROR: |SUMMARY: |runtime error|Test unit written' "$journal" | head -20 | sed 's/^/    /'
    fi
}

declare -A pids=()
reussis=0
echoues=0
attendre_un() {
    local pid statut=0
    wait -n -p pid "${!pids[@]}" || statut=$?
    resume "${pids[$pid]}" "$statut"
    if [ "$statut" -eq 0 ]; then reussis=$((reussis + 1)); else echoues=$((echoues + 1)); fi
    unset "pids[$pid]"
}

echo "Fuzzing : ${#cibles[@]} cibles, ${secondes} s chacune, ${travaux} à la fois"
for cible in "${cibles[@]}"; do
    if [ ! -x "$sortie/fuzz/$cible" ]; then
        echo "Cible inconnue : $cible" >&2
        exit 2
    fi
    while [ ${#pids[@]} -ge "$travaux" ]; do attendre_un; done
    lancer "$cible" &
    pids[$!]=$cible
done
while [ ${#pids[@]} -gt 0 ]; do attendre_un; done

echo "fuzz: $reussis passed, $echoues failed"
[ "$echoues" -eq 0 ]
