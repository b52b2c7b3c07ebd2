// The committed alphabet files: data/Quilby.dico and docs/gestes.svg are what
// the project's tools make of data/gestes.txt, and the dictionary does what
// the alphabet promises.
#include "Execution.h"
#include "Gestes.h"
#include "Planche.h"
#include "UGestionDico.h"
#include "UGestionOCR.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace quilby::tests {
namespace {

using namespace apprentissage;

const std::string Sources = QUILBY_SOURCES;

std::string Lire(const std::string& Chemin) {
    std::ifstream Flux(Chemin, std::ios::binary);
    EXPECT_TRUE(Flux) << Chemin;
    return {std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>()};
}

std::vector<TGeste> Alphabet() {
    std::vector<TErreurGestes> Erreurs;
    std::vector<TGeste> Gestes = LireGestes(Lire(Sources + "/data/gestes.txt"), Erreurs);
    EXPECT_TRUE(Erreurs.empty());
    return Gestes;
}

class SansMessage : public IRapportDico {
public:
    void AfficherMessage(std::string_view, std::string_view) override { ADD_FAILURE(); }
};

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

// Each template, coded as a pad codes it, gives its own action on the
// pad where it belongs.
TEST(Alphabet, ChaqueModeleDonneSonActionSurLesDeuxPaves) {
    TListeDico Dico;
    SansMessage Rapport;
    ASSERT_TRUE(ChargerFichierDico(Sources + "/data/Quilby.dico", &Dico, "Quilby", Rapport));
    for (const TGeste& g : Alphabet()) {
        const std::string Chaine = CoderPoints(g.Points);
        for (const bool Majuscules : {false, true}) {
            TActionReconnue Attendue;
            if (g.Valeur.size() == 1) {
                Attendue.Genre = arTexte;
                Attendue.Texte = Majuscules && g.Valeur[0] >= 'a' && g.Valeur[0] <= 'z'
                                     ? std::string(1, static_cast<char>(g.Valeur[0] - 32))
                                     : g.Valeur;
            } else if (g.Valeur == "99") {
                Attendue.Genre = arQuitter;
            } else {
                Attendue.Genre = arTouche;
                Attendue.Touche = static_cast<std::uint8_t>(std::stoi(g.Valeur));
            }
            EXPECT_EQ(ReconnaitreTrace(Chaine, Dico, Majuscules), Attendue)
                << "« " << g.Valeur << " » ligne " << g.Ligne << ", chaîne " << Chaine;
        }
    }
}

} // namespace
} // namespace quilby::tests
