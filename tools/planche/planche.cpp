// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby-planche: draws the chart of a gesture file as an SVG picture, one
// cell per stroke in groups (letters, digits, signs, keys): the pad, the
// stroke, a dot where the button is pressed, arrows along the way, the value's
// name and the stroke's chain; "# planche : TEXTE" before a stroke adds a note.
//
//   quilby-planche [GESTES]      (standard input without GESTES; SVG on standard output)
//
// Exit status 0; 1 when the file has malformed lines; 2 when it cannot be read.
#include "Planche.h"
#include "Gestes.h"
#include "Messages.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using namespace quilby;
using namespace quilby::apprentissage;

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && std::string_view(argv[1]).starts_with("-") &&
                     std::string_view(argv[1]) != "-")) {
        std::fputs("usage : quilby-planche [GESTES] > planche.svg\n", stderr);
        return 2;
    }
    std::string Texte;
    if (argc == 1 || std::string_view(argv[1]) == "-") {
        Texte.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream Flux(argv[1], std::ios::binary);
        if (!Flux) {
            std::fprintf(stderr, "quilby-planche: impossible de lire « %s »\n", argv[1]);
            return 2;
        }
        Texte.assign(std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>());
    }
    std::vector<TEchec> Erreurs;
    const std::vector<TGeste> Gestes = LireGestes(Texte, Erreurs);
    for (const TEchec& e : Erreurs)
        std::fprintf(stderr, "quilby-planche: ligne %zu : %s\n", e.Ligne, MessageEchec(e).c_str());
    if (!Erreurs.empty())
        return 1;
    const std::string Svg = DessinerPlanche(Gestes, LireNotesPlanche(Texte));
    std::fwrite(Svg.data(), 1, Svg.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
}
