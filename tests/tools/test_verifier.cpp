// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby-dico verifier: each diagnostic on a file holding that one fault.
#include "Execution.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quilby::tests {
namespace {

struct TDiagnostic {
    std::string Debut; // "ligne N: genre: "
    std::string Mot;   // a part of the message that names the problem
};

struct TCasVerifier {
    const char* Nom;
    std::string Dico;
    std::vector<TDiagnostic> Attendus;
    int Code;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TCasVerifier& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}

class Verifier : public TestAvecDossier, public ::testing::WithParamInterface<TCasVerifier> {};

std::vector<std::string> Lignes(const std::string& Texte) {
    std::vector<std::string> Resultat;
    std::istringstream Flux(Texte);
    for (std::string Ligne; std::getline(Flux, Ligne);)
        Resultat.push_back(Ligne);
    return Resultat;
}

TEST_P(Verifier, UnProblemeParLigneAvecSonNumero) {
    const TCasVerifier& Cas = GetParam();
    const TResultat R = Executer({"verifier", Ecrire("essai.dico", Cas.Dico)});
    EXPECT_EQ(R.Code, Cas.Code);
    EXPECT_EQ(R.Erreur, "");
    const std::vector<std::string> Vues = Lignes(R.Sortie);
    ASSERT_EQ(Vues.size(), Cas.Attendus.size()) << R.Sortie;
    for (std::size_t i = 0; i < Vues.size(); ++i) {
        EXPECT_TRUE(Vues[i].starts_with(Cas.Attendus[i].Debut)) << Vues[i];
        EXPECT_NE(Vues[i].find(Cas.Attendus[i].Mot), std::string::npos) << Vues[i];
    }
}

const std::string Erreur = ": erreur: ";
const std::string Attention = ": attention: ";

TDiagnostic E(int Ligne, std::string Mot) {
    return {"ligne " + std::to_string(Ligne) + Erreur, std::move(Mot)};
}
TDiagnostic A(int Ligne, std::string Mot) {
    return {"ligne " + std::to_string(Ligne) + Attention, std::move(Mot)};
}

INSTANTIATE_TEST_SUITE_P(
    Tables, Verifier,
    ::testing::Values(
        // Keys, quit, text of any byte, blank lines: nothing to say.
        TCasVerifier{
            "Propre", "a=3\n\n  \t\nb=37\n8=1\n99=12\n13=54\n01=6\n254=7\n0x63=8\n\xe9=2\n", {}, 0},
        TCasVerifier{"CtrlZFinalInoffensif", "a=3\r\n\x1a\r\n", {}, 0},
        TCasVerifier{"CtrlZSansFinDeLigne", "a=3\x1a", {}, 0},
        TCasVerifier{"ChaineNonChiffre", "a=3\nb=3x\n", {E(2, "« x »")}, 1},
        TCasVerifier{"ChaineAvecEspace", "a=3\nb= 3\n", {E(2, "« \\x20 »")}, 1},
        TCasVerifier{"ValeurNonEntiere", "ab=5\n", {E(1, "« ab »")}, 1},
        TCasVerifier{"ValeurEspaceFinal", "a=1\n99 =5\n", {E(2, "« 99  »")}, 1},
        TCasVerifier{"ValeurHorsLimites", "2147483648=5\n", {E(1, "2147483648")}, 1},
        TCasVerifier{"LigneSansEgal", "a=3\n\ntitre\nb=4\n", {A(3, "'='")}, 0},
        TCasVerifier{"ChaineRepetee", "a=3\nb=4\nc=3\n", {A(3, "ligne 1")}, 0},
        TCasVerifier{"EntreeRepetee", "a=34\na=34\n", {A(2, "ligne 1")}, 0},
        TCasVerifier{"ChaineVide", "a=\n", {A(1, "vide")}, 0},
        TCasVerifier{
            "ChaineVideRepetee", "=\na=\n", {A(1, "vide"), A(2, "vide"), A(2, "ligne 1")}, 0},
        TCasVerifier{"ChiffreZero", "a=3\nb=303\n", {A(2, "0 ou 9")}, 0},
        TCasVerifier{"ChiffreNeuf", "b=9\n", {A(1, "0 ou 9")}, 0},
        TCasVerifier{"ToucheZero", "00=5\n", {A(1, "code de touche 0")}, 0},
        TCasVerifier{"ToucheNegative", "-1=5\n", {A(1, "sera 255")}, 0},
        TCasVerifier{"Touche255", "$FF=5\n", {A(1, "code de touche 255")}, 0},
        TCasVerifier{"ToucheAuDela", "264=5\n", {A(1, "sera 8")}, 0},
        TCasVerifier{"ToucheQuiNeQuittePas", "355=5\n", {A(1, "sera 99")}, 0},
        TCasVerifier{"MarqueUtf8",
                     "\xef\xbb\xbf\n"
                     "a=3\n",
                     {A(1, "BOM")},
                     0},
        TCasVerifier{"MarqueUtf16",
                     "\xff\xfe\n"
                     "a=3\n",
                     {A(1, "BOM")},
                     0},
        // The mark belongs to the first line: its value is then three bytes and more.
        TCasVerifier{"MarqueDansLaValeur",
                     "\xef\xbb\xbf"
                     "a=3\n",
                     {A(1, "BOM"), E(1, "valeur")},
                     1},
        TCasVerifier{"FinsCrLfEtLfMelangees", "a=3\nb=4\r\nc=5\r\n", {}, 0},
        TCasVerifier{"CrSeulJoint", "a=3\nb=4\rc=5\n", {A(2, "CR"), E(2, "« c »")}, 1},
        TCasVerifier{"CrSeulFinal", "a=3\nb=4\r", {A(2, "CR")}, 0},
        TCasVerifier{"CtrlZDebutDeLigne",
                     "a=3\n\x1a"
                     "b=4\n",
                     {A(2, "26")},
                     0},
        TCasVerifier{"CtrlZDansLaLigne",
                     "a=3\nb=4\x1a"
                     "5\n",
                     {A(2, "26")},
                     0},
        // What follows the byte 26 is not read, so its faults are not reported.
        TCasVerifier{"CtrlZCacheLaSuite", "a=3\n\x1a\nb=3x\n", {A(2, "26")}, 0},
        // Line numbers count every line, CR LF ends included.
        TCasVerifier{
            "NumerosAvecCrLf", "titre\r\n\r\na=3\r\nb=3x\r\n", {A(1, "'='"), E(4, "« x »")}, 1},
        TCasVerifier{
            "PlusieursParLigne", "ab=9x\n", {E(1, "« x »"), A(1, "0 ou 9"), E(1, "« ab »")}, 1}),
    [](const auto& Info) { return std::string(Info.param.Nom); });

// Read through a pipe, the file cannot be read a second time: a byte 26 inside a
// line is still reported.
TEST(VerifierTube, CtrlZDansLaLigneSurUnTube) {
    const TResultat R = Executer({"verifier", "/dev/stdin"}, "a=3\nb=4\x1a"
                                                             "5\nc=3x\n");
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Erreur, "");
    ASSERT_EQ(Lignes(R.Sortie).size(), 1u) << R.Sortie;
    EXPECT_TRUE(R.Sortie.starts_with("ligne 2" + Attention)) << R.Sortie;
    EXPECT_NE(R.Sortie.find("26"), std::string::npos) << R.Sortie;
}

} // namespace
} // namespace quilby::tests
