// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gesture chart: its groups, its Latin-1 values, its notes and how it
// shows a part drawn back over the one before.
#include "Planche.h"

#include <gtest/gtest.h>

#include <regex>

namespace quilby::apprentissage {
namespace {

// A parse error fails the calling test but does not stop it. EXPECT is needed here because ASSERT
// only works in a function returning void.
std::vector<TGeste> Lire(const std::string& Texte) {
    std::vector<TEchec> Erreurs;
    std::vector<TGeste> Gestes = LireGestes(Texte, Erreurs);
    EXPECT_TRUE(Erreurs.empty());
    return Gestes;
}

TEST(LireNotesPlanche, ChaqueNoteVaAuTraitQuiLaSuit) {
    const std::string Texte = "a\t0,0 10,0\n"
                              "# planche : un\n"
                              "# un simple commentaire\n"
                              "\n"
                              "# planche :deux\r\n"
                              "b\t0,0 0,10\n"
                              "c\t0,0 0,10\n"
                              "# planche : sans trait\n";
    const std::map<std::size_t, std::string> Attendues{{6, "un\ndeux"}};
    EXPECT_EQ(LireNotesPlanche(Texte), Attendues);
}

TEST(DessinerPlanche, GroupesDansLOrdreEtValeursLatin1EnUtf8) {
    const std::string Svg = DessinerPlanche(
        Lire("08\t10,50 90,50\n!\t10,50 90,50\n2\t10,50 90,50\n\xe9\t10,50 90,50\nb\t10,50 "
             "90,50\n"));
    std::size_t Avant = 0;
    // Each search starts where the previous label was found, so the labels must appear in this
    // order, although the input begins with 08.
    for (const char* Attendu :
         {">Lettres<", ">\xc3\xa9<", ">B b<", ">Chiffres<", ">2<", ">Ponctuation et signes<", ">!<",
          ">Espace et touches<", ">effacer<"}) {
        const std::size_t Position = Svg.find(Attendu, Avant);
        ASSERT_NE(Position, std::string::npos) << Attendu;
        Avant = Position;
    }
    // In UTF-8 the letter is C3 A9, so an E9 byte could only come from an unconverted value.
    EXPECT_EQ(Svg.find('\xe9'), std::string::npos); // no bare Latin-1 byte
}

TEST(DessinerPlanche, UnAllerRetourEstDessineAvecLeRetourACote) {
    const std::string Svg = DessinerPlanche(Lire(".\t20,50 80,50 20,50\n"));
    std::smatch m;
    // Groups 1-2, 3-4 and 5-6 are the x,y of the start, the turn and the end.
    ASSERT_TRUE(std::regex_search(Svg, m,
                                  std::regex("points=\"(\\S+),(\\S+) (\\S+),(\\S+) "
                                             "(\\S+),(\\S+)\"")));
    EXPECT_EQ(m[1], m[5]);
    // y grows downwards in SVG, so a larger y is lower.
    EXPECT_EQ(std::stod(m[6]) - std::stod(m[2]), 6.0); // the way back, below the way there
    EXPECT_EQ(m[2], m[4]);
}

TEST(DessinerPlanche, UneNoteMarqueSonGesteEtSEcritSousLaPlanche) {
    const std::vector<TGeste> Gestes = Lire("a\t0,0 50,0\nl\t0,0 0,50\n");
    // Key 2 is the line of l; the (1) expected below numbers the note instead.
    const std::string Svg = DessinerPlanche(Gestes, {{2, "retouch\xe9\nsur deux lignes"}});
    EXPECT_NE(Svg.find(">L l (1)<"), std::string::npos);
    EXPECT_NE(Svg.find(">A a<"), std::string::npos);
    const std::size_t Note = Svg.find(">(1) L l : retouch\xc3\xa9<");
    ASSERT_NE(Note, std::string::npos);
    EXPECT_NE(Svg.find(">sur deux lignes<", Note), std::string::npos);
}

} // namespace
} // namespace quilby::apprentissage
