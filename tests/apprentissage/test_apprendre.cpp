// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby-dico apprendre: the command around the trainer.
#include "Execution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace quilby::tests {
namespace {

// Runs the command through Executer, sometimes with text for standard input, and checks its exit
// code, standard output and standard error apart: the dictionary goes to the first stream, reports
// and warnings to the second. The codes seen here are 0 when a dictionary is made, even with
// warnings, 1 when the gestures are faulty or there are none, and 2 for bad arguments or an
// unreadable file. Ecrire puts each input in the fixture's folder and returns its path, which also
// lets a test save a dictionary and hand it to reconnaitre.
class CommandeApprendre : public TestAvecDossier {};

// Walks the text line by line; "a=3\n" moves Debut from 0 to 4, its end. An empty dictionary gives
// false, so a test cannot pass when nothing was learnt, and so does a last line without its line
// feed.
bool ToutesLesLignesSontDes(const std::string& Dico, const std::string& Valeur) {
    std::size_t Debut = 0, Lignes = 0;
    while (Debut < Dico.size()) {
        const std::size_t Fin = Dico.find('\n', Debut);
        // The "=" is part of the comparison, so that for the value "a" a line such as "ab=3" is
        // not accepted.
        if (Fin == std::string::npos || Dico.compare(Debut, Valeur.size() + 1, Valeur + "=") != 0)
            return false;
        ++Lignes;
        Debut = Fin + 1;
    }
    return Lignes > 0;
}

TEST_F(CommandeApprendre, ImprimeLeDictionnaireEtRienDAutre) {
    const TResultat R = Executer({"apprendre", Ecrire("g.txt", "a\t10,50 90,50\n")});
    EXPECT_EQ(R.Code, 0);
    EXPECT_EQ(R.Erreur, "");
    EXPECT_TRUE(ToutesLesLignesSontDes(R.Sortie, "a")) << R.Sortie;
}

TEST_F(CommandeApprendre, PlusieursFichiersEtLEntreeStandard) {
    const std::string a = Ecrire("a.txt", "a\t10,50 90,50\n");
    const std::string b = "b\t50,10 50,90\n";
    const TResultat Ensemble = Executer({"apprendre", Ecrire("ab.txt", "a\t10,50 90,50\n" + b)});
    // "-" stands for standard input at its place among the files. Here b comes after a, as in the
    // joined file, because the order of reading settles ties between values.
    const TResultat Separes = Executer({"apprendre", a, "-"}, b);
    EXPECT_EQ(Separes.Code, 0);
    EXPECT_EQ(Separes.Sortie, Ensemble.Sortie);
}

TEST_F(CommandeApprendre, LesOptionsChangentLeTirage) {
    const std::string g = Ecrire("g.txt", "a\t10,50 90,50\nb\t50,10 50,90\n");
    const TResultat Defaut = Executer({"apprendre", g});
    const TResultat Autre = Executer({"apprendre", "--graine=2", g});
    const TResultat Peu = Executer({"apprendre", "--variantes=1", g});
    EXPECT_EQ(Autre.Code, 0);
    // For one seed the training gives the same result each time, so a difference can only come
    // from the option.
    EXPECT_NE(Autre.Sortie, Defaut.Sortie);
    EXPECT_EQ(Peu.Code, 0);
    // Fewer redrawings meet fewer distinct chains, hence fewer lines.
    EXPECT_LT(Peu.Sortie.size(), Defaut.Sortie.size());
}

TEST_F(CommandeApprendre, LeRapportVaSurLaSortieDErreur) {
    const std::string g = Ecrire("g.txt", " \t10,50 90,50\n");
    const TResultat R = Executer({"apprendre", "--rapport", g});
    EXPECT_EQ(R.Code, 0);
    EXPECT_TRUE(ToutesLesLignesSontDes(R.Sortie, " "));
    // The report names the value " " in words, while the dictionary keeps the character itself.
    EXPECT_NE(R.Erreur.find("espace : "), std::string::npos) << R.Erreur;
}

TEST_F(CommandeApprendre, SignaleLesTraitsQuiNApprennentRienOuSontLusAutrement) {
    const std::string g = Ecrire("g.txt", "a\t10,50 15,55\n" // a click
                                          "b\t10,50 90,50\n" // "3", won by c
                                          "b\t50,10 50,90\n"
                                          "c\t10,50 90,50\n");
    const TResultat R = Executer({"apprendre", g});
    EXPECT_EQ(R.Code, 0);
    EXPECT_NE(R.Erreur.find("g.txt:1: attention : "), std::string::npos) << R.Erreur;
    EXPECT_NE(R.Erreur.find("g.txt:2: attention : "), std::string::npos) << R.Erreur;
    EXPECT_NE(R.Erreur.find("« c »"), std::string::npos) << R.Erreur;
    EXPECT_EQ(R.Erreur.find("g.txt:3:"), std::string::npos) << R.Erreur;
    EXPECT_EQ(R.Erreur.find("g.txt:4:"), std::string::npos) << R.Erreur;
}

// --echantillons: the user's samples train with the templates and win where
// they meet them; the value that gives way is named on standard error.
TEST_F(CommandeApprendre, LesEchantillonsDeLUtilisateurLEmportentSurLesModeles) {
    const std::string Modeles = Ecrire("g.txt", "a\t10,50 90,50\nb\t50,10 50,90\n");
    // The chain of a, 20 degrees up: a's redrawings give it more often.
    const std::string Perso = Ecrire("perso.txt", "c\t10,60 90,31\n");
    const TResultat R = Executer({"apprendre", Modeles, "--echantillons=" + Perso});
    ASSERT_EQ(R.Code, 0) << R.Erreur;
    const std::string Dico = Ecrire("Quilby.dico", R.Sortie);
    EXPECT_EQ(Executer({"reconnaitre", Dico, "3"}).Sortie, "texte\tc\n");
    EXPECT_EQ(Executer({"reconnaitre", Dico, "5"}).Sortie, "texte\tb\n");
    EXPECT_NE(R.Erreur.find("« a »"), std::string::npos) << R.Erreur;
    EXPECT_NE(R.Erreur.find("« c »"), std::string::npos) << R.Erreur;
    // A template giving way to the user's sample is the expected outcome, so it is told without
    // the word used for warnings.
    EXPECT_EQ(R.Erreur.find("attention"), std::string::npos) << R.Erreur;
    // The same sample given as a template: "a" keeps its chain.
    const TResultat Ensemble = Executer({"apprendre", Modeles, Perso});
    EXPECT_EQ(Executer({"reconnaitre", Ecrire("b.dico", Ensemble.Sortie), "3"}).Sortie,
              "texte\ta\n");
    // Samples alone need no template file.
    EXPECT_EQ(Executer({"apprendre", "--echantillons=" + Perso}).Code, 0);
}

TEST_F(CommandeApprendre, LaPrioriteChangeLeDictionnaireEtSeRefuseSousUn) {
    const std::string Modeles = Ecrire("g.txt", "a\t10,50 90,50\n");
    // 70 to the right and 40 up is about 30 degrees, nearer to the diagonal than to the
    // horizontal, so the sample's own chain is "2" while the template's is "3".
    const std::string Perso = "--echantillons=" + Ecrire("perso.txt", "c\t10,50 80,10\n");
    const TResultat Defaut = Executer({"apprendre", Modeles, Perso});
    const TResultat Egale = Executer({"apprendre", Modeles, Perso, "--priorite=1"});
    EXPECT_EQ(Egale.Code, 0);
    // At 1 a sample's share weighs no more than a template's, so the two dictionaries differ only
    // if the default priority gives more.
    EXPECT_NE(Egale.Sortie, Defaut.Sortie);
    // No chain here is both the sample's and the template's own: with every
    // share of the samples under the threshold, the weight changes no chain's
    // value (the entries' order, weighed for the user, may change).
    auto Entrees = [](const std::string& Dico) {
        std::vector<std::string> Lignes;
        std::istringstream Flux(Dico);
        for (std::string Ligne; std::getline(Flux, Ligne);)
            Lignes.push_back(Ligne);
        // Sorting leaves only which chain belongs to which value, the order of the entries being
        // allowed to differ.
        std::sort(Lignes.begin(), Lignes.end());
        return Lignes;
    };
    const TResultat SansPoids =
        Executer({"apprendre", Modeles, Perso, "--priorite=4", "--part-prioritaire=1"});
    EXPECT_EQ(SansPoids.Code, 0);
    EXPECT_EQ(Entrees(SansPoids.Sortie), Entrees(Egale.Sortie));
    const TResultat ToutPoids =
        Executer({"apprendre", Modeles, Perso, "--priorite=4", "--part-prioritaire=0"});
    // With the threshold at 0 every share of the samples is weighed, and some chains change value.
    EXPECT_NE(Entrees(ToutPoids.Sortie), Entrees(Egale.Sortie));
    for (const char* Option :
         {"--priorite=0.5", "--priorite=x", "--echantillons=", "--part-prioritaire=-0.1",
          "--part-prioritaire=1.5", "--part-prioritaire=x"}) {
        // Each option breaks its own bound: a priority under 1, a share outside 0 to 1, an empty
        // path, or text that is no number. None may leave a partial dictionary on standard output.
        const TResultat R = Executer({"apprendre", Modeles, Option});
        EXPECT_EQ(R.Code, 2) << Option;
        EXPECT_EQ(R.Sortie, "") << Option;
    }
}

TEST_F(CommandeApprendre, UnFichierFautifEstRefuseAvecSesLignes) {
    // The third line has a value of two letters, the fourth a space where the tab belongs. Both
    // must be named in a single run, so reading goes on after the first fault, and comment lines
    // count in the numbering.
    const std::string g = Ecrire("g.txt", "# ok\na\t10,50 90,50\nab\t1,1 40,1\nc 1,1\n");
    const TResultat R = Executer({"apprendre", g});
    EXPECT_EQ(R.Code, 1);
    EXPECT_EQ(R.Sortie, "");
    EXPECT_NE(R.Erreur.find("g.txt:3: "), std::string::npos) << R.Erreur;
    EXPECT_NE(R.Erreur.find("g.txt:4: "), std::string::npos) << R.Erreur;
}

TEST_F(CommandeApprendre, SansGesteRienNEstAppris) {
    // A file of comments reads without fault but leaves nothing to learn, which is a failure
    // rather than an empty dictionary.
    const TResultat R = Executer({"apprendre", Ecrire("vide.txt", "# rien\n")});
    EXPECT_EQ(R.Code, 1);
    EXPECT_EQ(R.Sortie, "");
    EXPECT_NE(R.Erreur, "");
}

TEST_F(CommandeApprendre, FichierIlisibleOuUsageIncorrect) {
    // The whole list is built, in order, before the first run: g.txt, written for the bad seed, is
    // there for the unknown option too, so that case is refused for its option and not for a
    // missing file.
    for (const std::vector<std::string>& Arguments :
         {std::vector<std::string>{"apprendre", Chemin("absent.txt")},
          std::vector<std::string>{"apprendre", FDossier}, std::vector<std::string>{"apprendre"},
          std::vector<std::string>{"apprendre", "--graine=x", Ecrire("g.txt", "a\t0,0 20,0\n")},
          std::vector<std::string>{"apprendre", "--inconnue", Chemin("g.txt")}}) {
        const TResultat R = Executer(Arguments);
        EXPECT_EQ(R.Code, 2) << Arguments.back();
        EXPECT_EQ(R.Sortie, "");
        EXPECT_NE(R.Erreur, "");
    }
}

} // namespace
} // namespace quilby::tests
