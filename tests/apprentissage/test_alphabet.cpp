// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The committed alphabet files: data/Quilby.dico and docs/gestes.svg are what
// the project's tools make of data/gestes.txt, and the dictionary does what
// the alphabet promises.
#include "Execution.h"
#include "Gestes.h"
#include "Planche.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace quilby::tests {
namespace {

using namespace apprentissage;

// Checks the committed alphabet in two ways: byte for byte against what the command and the
// drawing function make of data/gestes.txt, and by behaviour, coding each template's points into a
// chain and recognising that chain with the shipped dictionary. Alphabet() reads the gesture file
// afresh at each call, so the tests share nothing but the source folder's path, a compile-time
// macro. ActionAttendue works out the expected action from the value alone, and Finement turns the
// same templates into denser strokes.
const std::string Sources = QUILBY_SOURCES;

std::string Lire(const std::string& Chemin) {
    std::ifstream Flux(Chemin, std::ios::binary);
    EXPECT_TRUE(Flux) << Chemin;
    return {std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>()};
}

std::vector<TGeste> Alphabet() {
    std::vector<TEchec> Erreurs;
    std::vector<TGeste> Gestes = LireGestes(Lire(Sources + "/data/gestes.txt"), Erreurs);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return nothing and cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(Erreurs.empty());
    return Gestes;
}

TEST(Alphabet, LeDictionnaireLivreEstCeQuApprendreEnTire) {
    const TResultat R = Executer({"apprendre", Sources + "/data/gestes.txt"});
    ASSERT_EQ(R.Code, 0) << R.Erreur;
    // On a mismatch, rebuild the target `alphabet` and commit the result.
    EXPECT_TRUE(R.Sortie == Lire(Sources + "/data/Quilby.dico"))
        << "data/Quilby.dico ne correspond plus à data/gestes.txt";
}

TEST(Alphabet, LaPlancheLivreeEstCelleDesGestes) {
    const std::string Notes = Lire(Sources + "/data/gestes.txt");
    EXPECT_TRUE(DessinerPlanche(Alphabet(), LireNotesPlanche(Notes)) ==
                Lire(Sources + "/docs/gestes.svg"))
        << "docs/gestes.svg ne correspond plus à data/gestes.txt";
}

TEST(Alphabet, ToutesLesLettresEtLesQuatreCommandes) {
    std::set<std::string> Valeurs;
    for (const TGeste& g : Alphabet())
        Valeurs.insert(g.Valeur);
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_TRUE(Valeurs.count(std::string(1, c))) << c;
    for (const char* v : {" ", "08", "13", "99"})
        EXPECT_TRUE(Valeurs.count(v)) << v;
}

TEST(Alphabet, LesChiffresLaPonctuationEtLesLettresAccentuees) {
    std::set<std::string> Valeurs;
    for (const TGeste& g : Alphabet())
        Valeurs.insert(g.Valeur);
    // The accented letters are single bytes above 0x7f, not UTF-8 pairs, so each one matches a
    // value one byte long.
    for (const char c : std::string("0123456789.,?!'-:;()@/\xe9\xe8\xe0\xe7"))
        EXPECT_TRUE(Valeurs.count(std::string(1, c))) << c;
}

// The size decides first: "8" is text, while "08" is key 8. "99" has to be set apart before the
// last branch, which would otherwise make it a key like "13".
TActionReconnue ActionAttendue(const std::string& Valeur, bool Majuscules) {
    TActionReconnue Attendue;
    if (Valeur.size() == 1) {
        Attendue.Genre = arTexte;
        // 'a' (97) less 32 is 'A' (65). Bytes outside a to z, such as digits and accented letters,
        // stay as they are on the capitals pad.
        Attendue.Texte = Majuscules && Valeur[0] >= 'a' && Valeur[0] <= 'z'
                             ? std::string(1, static_cast<char>(Valeur[0] - 32))
                             : Valeur;
    } else if (Valeur == "99") {
        Attendue.Genre = arQuitter;
    } else {
        Attendue.Genre = arTouche;
        // std::stoi reads base ten by default, so the leading zero of "08" does not make it octal.
        // It throws on a value that is not a number, which fails the test.
        Attendue.Touche = static_cast<std::uint8_t>(std::stoi(Valeur));
    }
    return Attendue;
}

// Each template, coded as a pad codes it, gives its own action on the
// pad where it belongs.
TEST(Alphabet, ChaqueModeleDonneSonActionSurLesDeuxPaves) {
    TListeDico Dico;
    ASSERT_TRUE(ChargerFichierDico(Sources + "/data/Quilby.dico", Dico));
    for (const TGeste& g : Alphabet()) {
        const std::string Chaine = CoderPoints(g.Points);
        for (const bool Majuscules : {false, true})
            EXPECT_EQ(ReconnaitreTrace(Chaine, Dico, Majuscules),
                      ActionAttendue(g.Valeur, Majuscules))
                << "« " << g.Valeur << " » ligne " << g.Ligne << ", chaîne " << Chaine;
    }
}

// A real pointer reports a position every few pixels along the stroke: the
// same templates drawn that way, with steps of `Pas` pixels taken in turn.
std::vector<TPointPixel> Finement(const std::vector<TPointPixel>& Points,
                                  const std::vector<double>& Pas) {
    // Points must not be empty, since front() needs a first point.
    std::vector<TPointPixel> Fins{Points.front()};
    std::size_t k = 0;
    // The distance from the start of the current segment to the next reported position. It carries
    // over from one segment to the next, so the steps run on through the corners.
    double s = Pas[0];
    for (std::size_t i = 1; i < Points.size(); ++i) {
        const double x0 = Points[i - 1].X, y0 = Points[i - 1].Y;
        const double dx = Points[i].X - x0, dy = Points[i].Y - y0;
        const double Longueur = std::hypot(dx, dy);
        // With steps of 3 on a segment 10 long, positions fall at 3, 6 and 9 and s ends at 12;
        // taking off the length leaves 2 for the next segment. Every step must be above zero or
        // the loop would not end. A segment of no length skips the loop, so nothing is divided by
        // zero.
        for (; s < Longueur; s += Pas[++k % Pas.size()])
            Fins.push_back({static_cast<std::int32_t>(std::lround(x0 + dx * s / Longueur)),
                            static_cast<std::int32_t>(std::lround(y0 + dy * s / Longueur))});
        s -= Longueur;
        // The template's own point is kept even between two steps, so that corners are not cut.
        Fins.push_back(Points[i]);
    }
    return Fins;
}

struct TCasFin {
    const char* Nom;
    std::vector<double> Pas;
};

void PrintTo(const TCasFin& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

class TraceFin : public ::testing::TestWithParam<TCasFin> {};

TEST_P(TraceFin, ChaqueModeleDonneSonAction) {
    TListeDico Dico;
    ASSERT_TRUE(ChargerFichierDico(Sources + "/data/Quilby.dico", Dico));
    for (const TGeste& g : Alphabet()) {
        const std::string Chaine = CoderPoints(Finement(g.Points, GetParam().Pas));
        EXPECT_EQ(ReconnaitreTrace(Chaine, Dico, false), ActionAttendue(g.Valeur, false))
            << "« " << g.Valeur << " » ligne " << g.Ligne << ", chaîne " << Chaine;
    }
}

INSTANTIATE_TEST_SUITE_P(Alphabet, TraceFin,
                         ::testing::Values(TCasFin{"Tous2Pixels", {2}}, TCasFin{"Tous3Pixels", {3}},
                                           TCasFin{"Tous4Pixels", {4}},
                                           TCasFin{"De2a4Pixels", {2, 4, 3, 3, 2, 4, 4}}),
                         [](const auto& Info) { return std::string(Info.param.Nom); });

} // namespace
} // namespace quilby::tests
