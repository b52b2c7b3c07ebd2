// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the end-to-end harness needs of the program as it is built, taken from the window's own
// headers: the main window's layout, the height of the band that drags it, and every message
// the program shows. Prints them as JSON (on standard output, or into the file given):
//   {"places": {"PbDessinMaj": [x, y, width, height], ...}, "bande_titre": N,
//    "messages": {"MessageQuitter": "texte", ...}}
#include "Disposition.h"
#include "Messages.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

/// `Texte` as a JSON string: quotes, backslashes and control characters escaped, the rest
/// (UTF-8) as it is.
std::string ChaineJson(std::string_view Texte) {
    std::string Sortie = "\"";
    for (const char C : Texte) {
        const auto Octet = static_cast<unsigned char>(C);
        if (C == '"' || C == '\\') {
            Sortie += '\\';
            Sortie += C;
        } else if (C == '\n') {
            Sortie += "\\n";
        } else if (Octet < 0x20) {
            char Echappe[8];
            std::snprintf(Echappe, sizeof Echappe, "\\u%04x", static_cast<unsigned>(Octet));
            Sortie += Echappe;
        } else {
            Sortie += C;
        }
    }
    return Sortie + "\"";
}

std::string Json() {
    std::string Sortie = "{\"places\": {";
    const char* Separateur = "";
    for (const quilby::TPlaceNommee& P : quilby::PlacesNommees) {
        Sortie += Separateur + ChaineJson(P.Nom) + ": [" + std::to_string(P.Place.Gauche) + ", " +
                  std::to_string(P.Place.Haut) + ", " + std::to_string(P.Place.Largeur) + ", " +
                  std::to_string(P.Place.Hauteur) + "]";
        Separateur = ", ";
    }
    Sortie +=
        "}, \"bande_titre\": " + std::to_string(quilby::HauteurBandeTitre) + ", \"messages\": {";
    Separateur = "";
    for (const auto& M : quilby::MessagesNommes) {
        Sortie += Separateur + ChaineJson(M.Nom) + ": " + ChaineJson(M.Texte);
        Separateur = ", ";
    }
    return Sortie + "}}\n";
}

} // namespace

int main(int argc, char** argv) {
    std::FILE* Fichier = argc > 1 ? std::fopen(argv[1], "w") : stdout;
    if (Fichier == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool Ecrit = std::fputs(Json().c_str(), Fichier) >= 0;
    const bool Ferme = (Fichier == stdout ? std::fflush(Fichier) : std::fclose(Fichier)) == 0;
    return Ecrit && Ferme ? 0 : 1;
}
