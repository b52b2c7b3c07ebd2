#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks of Quilby's installation, one per call:
#   installation.sh preparer CONSTRUCTION PREFIXE   install the build into PREFIXE
#   installation.sh fichiers|bureau|appstream|man PREFIXE
#   installation.sh deb SOURCES SORTIE VERSION      build the Debian package with dpkg-buildpackage
#                                                   in SORTIE, run lintian, check its contents
#   installation.sh racine SORTIE                   install it in a pristine Debian root and remove
#                                                   it (with QUILBY_AUTOPKGTEST=1, its autopkgtest
#                                                   runs there in between)
set -euo pipefail

ID=io.github.quilby.Quilby
echecs=0
echec() {
    echo "ÉCHEC : $*" >&2
    echecs=$((echecs + 1))
}
fin() {
    if [ "$echecs" -ne 0 ]; then
        echo "$echecs vérification(s) en échec" >&2
        exit 1
    fi
    echo "réussi"
}

# Each check first makes sure its tools are there, and names in one line those that are not:
#   outils COMMANDE:PAQUET...
outils() {
    local o absents=()
    for o in "$@"; do
        command -v "${o%%:*}" >/dev/null || absents+=("${o%%:*} (paquet ${o#*:})")
    done
    if [ ${#absents[@]} -ne 0 ]; then
        local IFS=,
        echo "ÉCHEC : outil absent :${absents[*]/#/ } ; scripts/deps.sh tests l'installe" >&2
        exit 1
    fi
}

# Value of KEY in the [Desktop Entry] group of FILE, or in GROUP when given.
cle_bureau() {
    awk -F= -v cle="$2" -v voulu="${3:-[Desktop Entry]}" '
        /^\[/ { groupe = $0; next }
        groupe == voulu && $1 == cle { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# Pixel size of a PNG, "WxH", from its header.
taille_png() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

verifier_action_planche() {
    [ "$(cle_bureau "$1" Exec "[Desktop Action Planche]")" = "quilby --planche" ] ||
        echec "$(basename "$1") : action Planche : Exec=$(cle_bureau "$1" Exec "[Desktop Action Planche]")"
    [ -n "$(cle_bureau "$1" "Name[fr]" "[Desktop Action Planche]")" ] ||
        echec "$(basename "$1") : action Planche sans nom français"
}

verifier_entree() {
    local fichier=$1 dossier_attendu=$2
    [ "$(cle_bureau "$fichier" Exec)" = "quilby --personnel" ] ||
        echec "Exec=$(cle_bureau "$fichier" Exec), attendu quilby --personnel"
    # Its actions: teaching and the gesture chart, started in the same folder.
    [ "$(cle_bureau "$fichier" Actions)" = "Apprendre;Planche;" ] ||
        echec "Actions=$(cle_bureau "$fichier" Actions)"
    [ "$(cle_bureau "$fichier" Exec "[Desktop Action Apprendre]")" = "quilby --apprendre" ] ||
        echec "action Apprendre : Exec=$(cle_bureau "$fichier" Exec "[Desktop Action Apprendre]")"
    verifier_action_planche "$fichier"
    [ "$(cle_bureau "$fichier" Path)" = "$dossier_attendu" ] ||
        echec "Path=$(cle_bureau "$fichier" Path), attendu $dossier_attendu"
    [ "$(cle_bureau "$fichier" Icon)" = "$ID" ] || echec "Icon=$(cle_bureau "$fichier" Icon), attendu $ID"
    [ "$(cle_bureau "$fichier" Type)" = Application ] || echec "Type n'est pas Application"
}

commande=$1
shift
case "$commande" in
preparer)
    construction=$1 prefixe=$2
    outils cmake:cmake
    rm -rf "$prefixe"
    cmake --install "$construction" --prefix "$prefixe" >/dev/null
    echo "installé dans $prefixe"
    ;;

fichiers)
    p=$1
    for f in bin/quilby bin/quilby-dico; do
        [ -x "$p/$f" ] || echec "$f absent ou non exécutable"
    done
    for f in Quilby.dico Fond.bmp gestes.txt; do
        cmp -s "$p/share/quilby/$f" "$(dirname "$0")/../../data/$f" || echec "share/quilby/$f n'est pas celui de data/"
    done
    [ -f "$p/share/applications/$ID.desktop" ] || echec "entrée de bureau absente"
    [ -f "$p/share/metainfo/$ID.metainfo.xml" ] || echec "métadonnées AppStream absentes"
    for page in quilby quilby-dico; do
        ls "$p/share/man/man1/$page.1"* >/dev/null 2>&1 || echec "page de manuel $page.1 absente"
    done
    # Icons: the scalable one and several bitmap sizes, each in the folder of its own size.
    [ -f "$p/share/icons/hicolor/scalable/apps/$ID.svg" ] || echec "icône vectorielle absente"
    tailles=0
    for icone in "$p"/share/icons/hicolor/*x*/apps/$ID.png; do
        [ -f "$icone" ] || continue
        dossier=$(basename "$(dirname "$(dirname "$icone")")")
        [ "$(taille_png "$icone")" = "$dossier" ] || echec "$icone fait $(taille_png "$icone")"
        tailles=$((tailles + 1))
    done
    [ "$tailles" -ge 3 ] || echec "$tailles taille(s) d'icône, au moins 3 attendues"
    # Software centres want one of these two.
    [ -f "$p/share/icons/hicolor/64x64/apps/$ID.png" ] ||
        [ -f "$p/share/icons/hicolor/128x128/apps/$ID.png" ] || echec "icône ni en 64x64 ni en 128x128"
    fin
    ;;

bureau)
    p=$1
    entree="$p/share/applications/$ID.desktop"
    outils desktop-file-validate:desktop-file-utils
    desktop-file-validate "$entree" || echec "desktop-file-validate"
    verifier_entree "$entree" "$p/share/quilby"
    # The second entry, for the sending mode: the same folder and icon.
    envoi="$p/share/applications/$ID.Envoyer.desktop"
    desktop-file-validate "$envoi" || echec "desktop-file-validate ($ID.Envoyer.desktop)"
    [ "$(cle_bureau "$envoi" Exec)" = "quilby --envoyer --personnel" ] ||
        echec "Exec=$(cle_bureau "$envoi" Exec)"
    [ "$(cle_bureau "$envoi" Path)" = "$p/share/quilby" ] || echec "Path=$(cle_bureau "$envoi" Path)"
    [ "$(cle_bureau "$envoi" Icon)" = "$ID" ] || echec "Icon=$(cle_bureau "$envoi" Icon)"
    [ "$(cle_bureau "$envoi" Actions)" = "Planche;" ] || echec "Actions=$(cle_bureau "$envoi" Actions) ($ID.Envoyer.desktop)"
    verifier_action_planche "$envoi"
    fin
    ;;

appstream)
    p=$1
    meta="$p/share/metainfo/$ID.metainfo.xml"
    outils appstreamcli:appstream
    appstreamcli validate --no-net --explain "$meta" || echec "appstreamcli validate"
    grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$meta" ||
        echec "la métadonnée ne lance pas $ID.desktop"
    grep -q '<screenshot type="default">' "$meta" || echec "pas de capture d'écran"
    grep -q '<project_license>GPL-3.0-or-later</project_license>' "$meta" ||
        echec "la métadonnée ne dit pas la licence GPL-3.0-or-later"
    fin
    ;;

man)
    p=$1
    outils groff:groff-base
    for page in quilby quilby-dico; do
        f=$(ls "$p/share/man/man1/$page.1"*)
        # groff warns about every macro or escape it cannot read.
        if ! avertissements=$( (zcat -f "$f" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8) 2>&1); then
            echec "$page.1 : groff a échoué : $avertissements"
        elif [ -n "$avertissements" ]; then
            echec "$page.1 : $avertissements"
        fi
        zcat -f "$f" | LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou 2>/dev/null | grep -q "Quilby.dico" ||
            echec "$page.1 ne parle pas de Quilby.dico"
        zcat -f "$f" | LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou 2>/dev/null |
            grep -q "GNU GPL version 3 or later" || echec "$page.1 ne dit pas la licence"
        zcat -f "$f" | grep -q '@[A-Z_]*@' && echec "$page.1 garde un @MOT@ non remplacé"
    done
    fin
    ;;

deb)
    sources=$1 sortie=$2 version=$3
    outils dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian dpkg-deb:dpkg \
        desktop-file-validate:desktop-file-utils
    rm -rf "$sortie"
    mkdir -p "$sortie"
    # The package is built from a copy, so the tree under test stays as it is: the files git
    # knows or would add (build folders and other ignored files stay out), or, outside a git
    # checkout, the tree without its build folders.
    if git -C "$sources" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$sources" && git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
            tar --null -T - -cf "$sortie/sources.tar")
    else
        tar -C "$sources" --exclude=./build --exclude=./.git -cf "$sortie/sources.tar" .
    fi
    copie="$sortie/quilby-$version"
    mkdir "$copie"
    tar -C "$copie" -xf "$sortie/sources.tar"
    # One job: ctest gives each test one core.
    debut=$SECONDS
    (cd "$copie" && DEB_BUILD_OPTIONS=parallel=1 dpkg-buildpackage -us -uc -b) \
        >"$sortie/dpkg-buildpackage.log" 2>&1 || {
        tail -n 40 "$sortie/dpkg-buildpackage.log" >&2
        echec "dpkg-buildpackage -us -uc -b (journal : $sortie/dpkg-buildpackage.log)"
        fin
    }
    deb="$sortie/quilby_${version}_$(dpkg --print-architecture).deb"
    echo "paquet : $deb ($((SECONDS - debut)) s)"
    [ -f "$deb" ] || { echec "$deb absent : la version de debian/changelog n'est pas $version"; fin; }

    # lintian: no error, no warning. Hardening and stripping show as information only, so those
    # tags are looked for too. The rest of what -I --pedantic says is printed, for a look.
    if ! lintian --fail-on none -I --pedantic "$sortie"/quilby_*.changes >"$sortie/lintian.txt" \
        2>"$sortie/lintian.err"; then
        cat "$sortie/lintian.err" >&2
        echec "lintian n'a pas pu lire le paquet"
    fi
    cat "$sortie/lintian.txt"
    fautes=$(grep -E '^[EW]: |^[IP]: [^ ]+ (hardening-|binary-has-unneeded-section)' "$sortie/lintian.txt" || true)
    [ -z "$fautes" ] || echec "lintian :
$fautes"

    contenu=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
    for f in ./usr/bin/quilby ./usr/bin/quilby-dico ./usr/share/quilby/Quilby.dico \
        ./usr/share/quilby/Fond.bmp ./usr/share/quilby/gestes.txt ./usr/share/applications/$ID.desktop \
        ./usr/share/applications/$ID.Envoyer.desktop ./usr/share/metainfo/$ID.metainfo.xml \
        ./usr/share/icons/hicolor/scalable/apps/$ID.svg ./usr/share/man/man1/quilby.1.gz \
        ./usr/share/man/man1/quilby-dico.1.gz ./usr/share/doc/quilby/copyright \
        ./usr/share/doc/quilby/changelog.gz; do
        grep -qxF "$f" <<<"$contenu" || echec "$f absent du paquet"
    done
    # Nothing outside /usr: the package must not touch the build machine's paths.
    autres=$(grep -v -e '^\./$' -e '^\./usr/' <<<"$contenu" || true)
    [ -z "$autres" ] || echec "hors de /usr : $autres"
    [ "$(dpkg-deb -f "$deb" Package)" = quilby ] || echec "Package=$(dpkg-deb -f "$deb" Package)"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
        echec "Version=$(dpkg-deb -f "$deb" Version), le projet est en $version"
    depends=$(dpkg-deb -f "$deb" Depends)
    for d in qt6-qpa-plugins qt6-translations-l10n libqt6widgets6 libqt6dbus6 libxtst6 libc6; do
        grep -q "\b$d\b" <<<"$depends" || echec "Depends sans $d : $depends"
    done
    extrait="$sortie/extrait"
    dpkg-deb -x "$deb" "$extrait"
    verifier_entree "$extrait/usr/share/applications/$ID.desktop" /usr/share/quilby
    # What a distribution reads first: the licence of every file (Files: *).
    grep -A2 -x 'Files: \*' "$extrait/usr/share/doc/quilby/copyright" | grep -qx 'License: GPL-3+' ||
        echec "usr/share/doc/quilby/copyright ne met pas les fichiers sous GPL-3+"
    desktop-file-validate "$extrait/usr/share/applications/$ID.desktop" || echec "desktop-file-validate (paquet)"
    fin
    ;;

racine)
    sortie=$1
    outils mmdebstrap:mmdebstrap
    deb=$(ls "$sortie"/quilby_*_"$(dpkg --print-architecture)".deb)
    # The pristine root is this machine's Debian release (the package links against its
    # libraries), from this machine's apt sources.
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    sources_apt=()
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -s "$f" ] && sources_apt+=("$f")
    done
    [ ${#sources_apt[@]} -ne 0 ] || { echec "pas de sources apt dans /etc/apt"; fin; }
    # The package's autopkgtest runs there too when QUILBY_AUTOPKGTEST=1: it brings an X server,
    # a window manager, Python and the accessibility bus into the root, and takes as long again.
    avec=()
    [ "${QUILBY_AUTOPKGTEST:-0}" = 1 ] && avec=(autopkgtest)
    # mmdebstrap makes the root as root, or in a user namespace of its own. A user who may not
    # make one (in a chroot, where the kernel refuses it) makes it through sudo, as
    # scripts/deps.sh installs the packages.
    privileges=()
    if [ "$(id -u)" -ne 0 ] && ! unshare --user --map-root-user true 2>/dev/null; then
        if sudo -n true 2>/dev/null; then
            privileges=(sudo)
        else
            echec "racine vierge : ni root, ni espace de noms utilisateur, ni sudo sans mot de passe"
            fin
        fi
    fi
    debut=$SECONDS
    # The root holds apt only (and autopkgtest). Recommends stay out, there as with apt-get install
    # --no-install-recommends: what the package and its tests need must be in their Depends. dpkg
    # need not sync a root that is thrown away at the end.
    "${privileges[@]}" mmdebstrap --variant=apt ${avec:+--include=autopkgtest} \
        --aptopt='APT::Install-Recommends "false"' --dpkgopt=force-unsafe-io \
        --customize-hook="copy-in $deb $sortie/sources.tar $(dirname "$0")/racine.sh /tmp" \
        --customize-hook="chroot \"\$1\" sh /tmp/racine.sh /tmp/$(basename "$deb") /tmp/sources.tar ${avec[*]}" \
        "$suite" /dev/null "${sources_apt[@]}" >"$sortie/racine.log" 2>&1 || {
        grep -v '^I: \|^Get:\|^Selecting\|^Preparing\|^Unpacking\|^Setting up\|(Reading database' \
            "$sortie/racine.log" | tail -n 60 >&2
        echec "racine vierge (journal : $sortie/racine.log)"
    }
    grep -E '^=== |^[a-z]+ +(PASS|FAIL|SKIP)' "$sortie/racine.log" || true
    echo "racine vierge : $((SECONDS - debut)) s"
    fin
    ;;

*)
    echo "usage : $0 preparer|fichiers|bureau|appstream|man|deb|racine ..." >&2
    exit 2
    ;;
esac
