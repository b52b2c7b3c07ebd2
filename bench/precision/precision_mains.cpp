// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Personal hands: how well the shipped dictionary reads people who do not
// draw the chart's shapes, and how well it reads them once they have taught
// it a few samples of what it misread (the training of a personal dictionary:
// the shipped templates and the user's samples together).
//
// For each hand of the model (Mains.h): every symbol is drawn `--essais`
// times by that hand and read with the shipped dictionary. Then use and
// teaching take turns, `--tours` times at most: a spell of use (100 other
// strokes of each symbol) shows which symbols are read right less than
// `--seuil` % of the time, each of those not yet taught is taught with
// `--echantillons` samples drawn by the same hand, and the personal
// dictionary is trained again; a symbol is taught once. The first strokes are
// read again with the final dictionary. It prints, per hand, the share read
// right before and after (and after each turn), and the symbol the user never
// taught that lost the most.
//
// With --jeu, the same path on real strokes (the unistroke-1 data set): each
// person and speed is a hand; its gestures stand for values of their own
// (v, x, o and ? for those the alphabet has); a gesture the shipped
// dictionary misreads in one of its first `--echantillons` samples is taught
// with them, the other samples are read; what the shipped symbols lose is
// measured on the measurement's own redrawings of the templates.
//
//   precision_mains [--gestes FICHIER] [--mains N] [--main K] [--graine N] [--essais N] [--tours N]
//                   [--seuil P] [--echantillons N] [--priorite X] [--part-prioritaire X]
//                   [--sans-habitudes] [--detail]
//   precision_mains --jeu FICHIER [--echantillons N] [--priorite X] [--part-prioritaire X]
//                   [--detail]
#include "Apprentissage.h"
#include "JeuReel.h"
#include "Mains.h"
#include "Messages.h"
#include "Mesure.h"
#include "ModeleMesure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quilby;
using namespace quilby::apprentissage;
using namespace quilby::precision;

namespace {

struct TReglages {
    std::string Gestes = QUILBY_GESTES;
    std::string Jeu;
    std::size_t Mains = 8;
    std::optional<std::size_t> Main; ///< one hand alone (from 1)
    std::uint64_t Graine = 1;
    std::size_t Essais = 500;
    double Seuil = 98.0;
    std::size_t Echantillons = 3;
    std::size_t Tours = 3;
    TOptionsApprentissage Options;
    bool Detail = false;
};

// Share read right, per value and in all.
struct TTaux {
    std::map<std::string, std::pair<std::size_t, std::size_t>> ParValeur; // right, total
    std::size_t Justes = 0, Total = 0;
    void Noter(const std::string& Valeur, bool Juste) {
        auto& [j, t] = ParValeur[Valeur];
        j += Juste, ++t, Justes += Juste, ++Total;
    }
    double En(const std::string& Valeur) const {
        const auto It = ParValeur.find(Valeur);
        return It == ParValeur.end() || It->second.second == 0
                   ? 0.0
                   : 100.0 * It->second.first / It->second.second;
    }
    double Global() const { return Total ? 100.0 * Justes / Total : 0.0; }
};

struct TTrait {
    const std::string* Valeur;
    std::string Chaine;
};

TTaux Lire(const TListeDico& Dico, const std::vector<TTrait>& Traits) {
    TTaux Taux;
    for (const TTrait& t : Traits) {
        const std::optional<std::string> Lue = ValeurReconnue(Dico, t.Chaine);
        Taux.Noter(*t.Valeur, Lue && *Lue == *t.Valeur);
    }
    return Taux;
}

// The untaught value that lost the most between two readings (its loss, in
// points; 0 when none lost).
std::pair<std::string, double> PirePerte(const TTaux& Avant, const TTaux& Apres,
                                         const std::set<std::string>& Enseignees) {
    std::pair<std::string, double> Pire{"", 0.0};
    for (const auto& [Valeur, Compte] : Avant.ParValeur) {
        if (Enseignees.count(Valeur))
            continue;
        const double Perte = Avant.En(Valeur) - Apres.En(Valeur);
        if (Perte > Pire.second)
            Pire = {Valeur, Perte};
    }
    return Pire;
}

std::string Liste(const std::set<std::string>& Valeurs) {
    std::string Texte;
    for (const std::string& v : Valeurs)
        Texte += (Texte.empty() ? "" : " ") + NomValeur(v);
    return Texte;
}

double Secondes(std::chrono::steady_clock::time_point Debut) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Debut).count();
}

// The best any dictionary could do for a hand, as a yardstick: a dictionary
// made from the hand's own strokes (2000 of each symbol, drawn by the same
// model as the strokes read), each chain going to the symbol that draws it
// most often. No training code enters it: where this ceiling is below the
// goal, the hand itself draws two symbols alike.
TListeDico Plafond(const TMain& Main, std::uint64_t Graine) {
    TAlea Alea(Graine);
    std::map<std::string, std::vector<std::uint32_t>> Comptes;
    for (std::size_t i = 0; i < Main.Gestes.size(); ++i)
        for (int r = 0; r < 2000; ++r) {
            std::string Chaine = CoderPoints(TraitDeLaMain(Main.Gestes[i], Alea));
            if (Chaine.empty())
                continue;
            auto& c = Comptes[std::move(Chaine)];
            c.resize(Main.Gestes.size(), 0);
            ++c[i];
        }
    std::vector<TEntreeApprise> Entrees;
    for (const auto& [Chaine, c] : Comptes) {
        const std::size_t i =
            static_cast<std::size_t>(std::max_element(c.begin(), c.end()) - c.begin());
        if (c[i] >= 2)
            Entrees.push_back({Main.Gestes[i].Valeur, Chaine, c[i], 0.0});
    }
    std::stable_sort(Entrees.begin(), Entrees.end(),
                     [](const auto& a, const auto& b) { return a.Apparitions > b.Apparitions; });
    return VersListe(Entrees);
}

int MesurerMains(const TReglages& r, const std::vector<TGeste>& Modeles, const TListeDico& Livre) {
    const std::vector<TMain> Mains =
        FaireMains(Modeles, r.Mains, r.Graine,
                   r.Main ? std::optional<std::size_t>(*r.Main - 1) : std::nullopt);
    std::printf("%zu mains, graine %llu ; %zu essais par symbole ; enseigné : ce qui est lu à "
                "moins de %.1f %% sur 100 premiers traits, %zu échantillons chacun ; priorité %.1f "
                "dès %.4f\n",
                Mains.size(), static_cast<unsigned long long>(r.Graine), r.Essais, r.Seuil,
                r.Echantillons, r.Options.PrioritePersonnelle, r.Options.PartPrioritaire);
    double PireApres = 100.0, PirePerteTout = 0.0, PirePlafond = 100.0;
    for (std::size_t i = 0; i < Mains.size(); ++i) {
        const TMain& Main = Mains[i];
        const std::size_t k = r.Main ? *r.Main - 1 : i;
        TAlea AleaEssais(r.Graine * 7919u + k), AleaEchantillons(r.Graine * 1299709u + k);
        std::vector<TTrait> Essais;
        for (const TGeste& g : Main.Gestes)
            for (std::size_t i = 0; i < r.Essais; ++i)
                Essais.push_back({&g.Valeur, CoderPoints(TraitDeLaMain(g, AleaEssais))});
        const TTaux Avant = Lire(Livre, Essais);

        // Teaching as use goes: the symbols a spell of use shows misread are
        // taught, the dictionary trained again, and the next spell of use
        // shows what is still misread; a symbol is taught once.
        std::set<std::string> Enseignees;
        std::vector<TGeste> Echantillons;
        TDicoAppris Appris;
        TListeDico Personnel = VersListe(Apprendre(Modeles, r.Options).Entrees);
        double Duree = 0.0;
        std::vector<std::pair<std::size_t, double>> Tours; // taught so far, read right after
        for (std::size_t Tour = 0; Tour < r.Tours; ++Tour) {
            TAlea AleaUsage(r.Graine * 104729u + 131u * Tour + k);
            std::vector<TTrait> Usage;
            for (const TGeste& g : Main.Gestes)
                for (std::size_t i = 0; i < 100; ++i)
                    Usage.push_back({&g.Valeur, CoderPoints(TraitDeLaMain(g, AleaUsage))});
            const TTaux Lu = Lire(Tour == 0 ? Livre : Personnel, Usage);
            bool Nouveau = false;
            for (const TGeste& g : Main.Gestes) {
                if (Lu.En(g.Valeur) >= r.Seuil || !Enseignees.insert(g.Valeur).second)
                    continue;
                Nouveau = true;
                for (std::size_t i = 0; i < r.Echantillons; ++i)
                    Echantillons.push_back({g.Valeur, TraitDeLaMain(g, AleaEchantillons), 0});
            }
            if (!Nouveau)
                break;
            const auto DebutApprentissage = std::chrono::steady_clock::now();
            Appris = Apprendre(Modeles, Echantillons, r.Options);
            Duree = Secondes(DebutApprentissage);
            Personnel = VersListe(Appris.Entrees);
            Tours.emplace_back(Enseignees.size(), Lire(Personnel, Essais).Global());
        }
        const TTaux Apres = Lire(Personnel, Essais);
        const TTaux Borne = Lire(Plafond(Main, r.Graine * 15731u + k), Essais);
        const auto [PireValeur, Perte] = PirePerte(Avant, Apres, Enseignees);
        std::string PireSymbole;
        double Min = 100.0;
        for (const auto& [Valeur, Compte] : Apres.ParValeur)
            if (Apres.En(Valeur) < Min)
                Min = Apres.En(Valeur), PireSymbole = Valeur;
        std::printf("\n%s : %s ; %zu symboles autrement, %zu retenus\n", Main.Nom.c_str(),
                    Main.Habitudes().c_str(), Main.Formes.size(), Main.Retenues.size());
        std::printf("  livré %6.2f %%   après %6.2f %%   (%zu symboles enseignés, %zu "
                    "échantillons, apprentissage %.2f s)\n",
                    Avant.Global(), Apres.Global(), Enseignees.size(), Echantillons.size(), Duree);
        if (Appris.Habitudes.Echantillons > 0)
            std::printf("  habitudes vues dans %zu échantillons : pente %+.2f, hauteur x%.2f\n",
                        Appris.Habitudes.Echantillons, Appris.Habitudes.Pente,
                        Appris.Habitudes.Hauteur);
        if (Appris.Habitudes.EchantillonsBouts > 0)
            std::printf("  bouts vus dans %zu échantillons : amorce (%+.1f, %+.1f) px, dépassement "
                        "%+.1f px (en travers %+.1f)\n",
                        Appris.Habitudes.EchantillonsBouts, Appris.Habitudes.AmorceX,
                        Appris.Habitudes.AmorceY, Appris.Habitudes.DepassementLong,
                        Appris.Habitudes.DepassementTravers);
        if (Appris.Habitudes.EchantillonsArrondi > 0)
            std::printf("  coins vus dans %zu échantillons : arrondis de %.1f px\n",
                        Appris.Habitudes.EchantillonsArrondi, Appris.Habitudes.Arrondi);
        std::printf("  plafond (un dictionnaire fait des traits de la main elle-même) : %.2f %%\n",
                    Borne.Global());
        std::printf("  par tour :");
        for (const auto& [n, Taux] : Tours)
            std::printf(" %zu enseignés -> %.2f %% ;", n, Taux);
        std::printf("\n");
        // Beside the loss, what the hand's own dictionary reads of that symbol:
        // under the shipped rate, two of the hand's symbols share its strokes
        // and no dictionary keeps both.
        char Pire[96] = "aucun";
        if (!PireValeur.empty())
            std::snprintf(Pire, sizeof Pire, "%s %.2f point(s) (livré %.1f %%, plafond %.1f %%)",
                          NomValeur(PireValeur).c_str(), Perte, Avant.En(PireValeur),
                          Borne.En(PireValeur));
        std::printf("  le moins lu après : %s %.1f %% ; non enseigné qui perd le plus : %s\n",
                    NomValeur(PireSymbole).c_str(), Min, Pire);
        if (r.Detail) {
            std::string Formes;
            for (const auto& [Valeur, Forme] : Main.Formes)
                Formes += " " + NomValeur(Valeur) + " " + NomForme(Forme) + ",";
            std::string Retenues;
            for (const auto& [Valeur, Force] : Main.Retenues)
                Retenues +=
                    " " + NomValeur(Valeur) + (Force > 0.0 ? " à demi," : " comme le tableau,");
            std::printf("  autrement :%s\n  retenus :%s\n  enseignés : %s\n", Formes.c_str(),
                        Retenues.c_str(), Liste(Enseignees).c_str());
            for (const TCession& c : Appris.Cessions)
                std::printf("  %s\n", MessageCession(c).c_str());
            TBilanReconnaissance Confusions;
            for (const TTrait& t : Essais)
                Confusions.Noter(*t.Valeur, ValeurReconnue(Personnel, t.Chaine), t.Chaine);
            Confusions.Imprimer(stdout, 8);
            for (const auto& [Valeur, Compte] : Apres.ParValeur)
                if (Apres.En(Valeur) < 99.0 || Avant.En(Valeur) - Apres.En(Valeur) > 0.3)
                    std::printf("    %-8s %6.1f -> %6.1f%s\n", NomValeur(Valeur).c_str(),
                                Avant.En(Valeur), Apres.En(Valeur),
                                Enseignees.count(Valeur) ? "  (enseigné)" : "");
        }
        PireApres = std::min(PireApres, Apres.Global());
        PirePlafond = std::min(PirePlafond, Borne.Global());
        PirePerteTout = std::max(PirePerteTout, Perte);
    }
    std::printf("\nla main la moins bien lue après : %.2f %% ; la plus grande perte d'un symbole "
                "non enseigné : %.2f point(s) ; le plafond le plus bas : %.2f %%\n",
                PireApres, PirePerteTout, PirePlafond);
    return 0;
}

// --- Real strokes ----------------------------------------------------------------------------

using TEchantillonJeu = TEchantillonReel;

// The value each gesture of the data set stands for: the alphabet's own
// where it has one, else a character of its own.
std::string ValeurDuGeste(const std::string& Geste) {
    static const std::map<std::string, std::string> Valeurs{{"arrow", ">"},
                                                            {"caret", "^"},
                                                            {"check", "+"},
                                                            {"circle", "o"},
                                                            {"delete_mark", "~"},
                                                            {"left_curly_brace", "{"},
                                                            {"left_sq_bracket", "["},
                                                            {"pigtail", "&"},
                                                            {"question_mark", "?"},
                                                            {"rectangle", "#"},
                                                            {"right_curly_brace", "}"},
                                                            {"right_sq_bracket", "]"},
                                                            {"star", "*"},
                                                            {"triangle", "%"},
                                                            {"v", "v"},
                                                            {"x", "x"}};
    const auto It = Valeurs.find(Geste);
    return It == Valeurs.end() ? Geste : It->second;
}

int MesurerJeu(const TReglages& r, const std::vector<TGeste>& Modeles, const TListeDico& Livre) {
    TJeuReel Jeu;
    if (!LireJeuReel(r.Jeu, Jeu, ValeurDuGeste)) {
        std::printf("jeu de données absent (%s) : mesure omise\n", r.Jeu.c_str());
        return 0;
    }
    // The shipped symbols, redrawn by the measurement's model: what they lose.
    std::vector<TTrait> Alphabet;
    TAlea AleaAlphabet(7);
    for (const TGeste& g : Modeles)
        for (int i = 0; i < 200; ++i)
            Alphabet.push_back({&g.Valeur, CoderPoints(RedessinMesure(g.Points, AleaAlphabet))});
    const TTaux AlphabetAvant = Lire(Livre, Alphabet);

    TTaux ToutAvant, ToutApres;
    double PireApres = 100.0, PirePerteTout = 0.0;
    std::string PireGroupe, PireValeurTout;
    double Temps = 0.0;
    for (const auto& [Groupe, Liste] : Jeu) {
        // Samples 1 to N teach, if the shipped dictionary misreads one of them.
        std::map<std::string, std::vector<const TEchantillonJeu*>> ParGeste;
        for (const TEchantillonJeu& e : Liste)
            ParGeste[e.Geste].push_back(&e);
        std::vector<TGeste> Echantillons;
        std::set<std::string> Enseignees;
        std::vector<TTrait> Essais;
        for (const auto& [Valeur, Traits] : ParGeste) {
            bool Mal = false;
            for (std::size_t i = 0; i < Traits.size(); ++i) {
                if (i < r.Echantillons) {
                    const auto Lue = ValeurReconnue(Livre, CoderPoints(Traits[i]->Points));
                    Mal = Mal || !Lue || *Lue != Valeur;
                } else {
                    Essais.push_back({&Traits[i]->Geste, CoderPoints(Traits[i]->Points)});
                }
            }
            if (!Mal)
                continue;
            Enseignees.insert(Valeur);
            for (std::size_t i = 0; i < std::min(r.Echantillons, Traits.size()); ++i)
                Echantillons.push_back({Valeur, Traits[i]->Points, 0});
        }
        const auto Debut = std::chrono::steady_clock::now();
        const TDicoAppris Appris = Apprendre(Modeles, Echantillons, r.Options);
        Temps += Secondes(Debut);
        TListeDico Personnel = VersListe(Appris.Entrees);
        const TTaux Avant = Lire(Livre, Essais), Apres = Lire(Personnel, Essais);
        for (const TTrait& t : Essais) {
            const auto a = ValeurReconnue(Livre, t.Chaine), b = ValeurReconnue(Personnel, t.Chaine);
            ToutAvant.Noter(*t.Valeur, a && *a == *t.Valeur);
            ToutApres.Noter(*t.Valeur, b && *b == *t.Valeur);
        }
        const TTaux AlphabetApres = Lire(Personnel, Alphabet);
        const auto [PireValeur, Perte] = PirePerte(AlphabetAvant, AlphabetApres, Enseignees);
        if (Apres.Global() < PireApres)
            PireApres = Apres.Global(), PireGroupe = Groupe;
        if (Perte > PirePerteTout)
            PirePerteTout = Perte, PireValeurTout = PireValeur;
        if (r.Detail) {
            std::printf("  %-12s livré %6.2f %%  après %6.2f %%  (%zu gestes enseignés) ; "
                        "alphabet non enseigné : %s perd %.1f point(s)",
                        Groupe.c_str(), Avant.Global(), Apres.Global(), Enseignees.size(),
                        PireValeur.empty() ? "aucun" : NomValeur(PireValeur).c_str(), Perte);
            if (Appris.Habitudes.Echantillons > 0)
                std::printf(" ; habitudes : pente %+.2f, hauteur x%.2f", Appris.Habitudes.Pente,
                            Appris.Habitudes.Hauteur);
            std::printf("\n");
        }
    }
    std::printf("traits réels (%s) : %zu personnes et vitesses, %zu traits lus ; les %zu premiers "
                "traits d'un geste mal lu l'enseignent ; priorité %.1f dès %.4f\n",
                r.Jeu.c_str(), Jeu.size(), ToutAvant.Total, r.Echantillons,
                r.Options.PrioritePersonnelle, r.Options.PartPrioritaire);
    std::printf("  livré %6.2f %%   après %6.2f %%   (apprentissage %.2f s en moyenne)\n",
                ToutAvant.Global(), ToutApres.Global(), Temps / Jeu.size());
    std::printf("  par geste, après :");
    for (const auto& [Valeur, Compte] : ToutApres.ParValeur)
        std::printf(" %s %.1f", NomValeur(Valeur).c_str(), ToutApres.En(Valeur));
    std::printf("\n  le groupe le moins bien lu après : %s %.2f %% ; la plus grande perte d'un "
                "symbole livré non enseigné : %s %.2f point(s)\n",
                PireGroupe.c_str(), PireApres,
                PireValeurTout.empty() ? "aucun" : NomValeur(PireValeurTout).c_str(),
                PirePerteTout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TReglages r;
    for (int i = 1; i < argc; ++i) {
        const std::string Option = argv[i];
        if (Option == "--detail") {
            r.Detail = true;
            continue;
        }
        if (Option == "--sans-habitudes") {
            r.Options.Habitudes = false;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "option incomplète : %s\n", argv[i]);
            return 2;
        }
        const char* Valeur = argv[++i];
        if (Option == "--gestes")
            r.Gestes = Valeur;
        else if (Option == "--jeu")
            r.Jeu = Valeur;
        else if (Option == "--mains")
            r.Mains = std::strtoul(Valeur, nullptr, 10);
        else if (Option == "--main")
            r.Main = std::strtoul(Valeur, nullptr, 10);
        else if (Option == "--graine")
            r.Graine = std::strtoull(Valeur, nullptr, 10);
        else if (Option == "--essais")
            r.Essais = std::strtoul(Valeur, nullptr, 10);
        else if (Option == "--seuil")
            r.Seuil = std::strtod(Valeur, nullptr);
        else if (Option == "--tours")
            r.Tours = std::strtoul(Valeur, nullptr, 10);
        else if (Option == "--echantillons")
            r.Echantillons = std::strtoul(Valeur, nullptr, 10);
        else if (Option == "--priorite")
            r.Options.PrioritePersonnelle = std::strtod(Valeur, nullptr);
        else if (Option == "--part-prioritaire")
            r.Options.PartPrioritaire = std::strtod(Valeur, nullptr);
        else {
            std::fprintf(stderr, "option inconnue : %s\n", Option.c_str());
            return 2;
        }
    }
    std::vector<TGeste> Modeles;
    if (const int Statut = LireFichierGestes(r.Gestes, Modeles); Statut != 0)
        return Statut;
    // The shipped dictionary is what the templates train to.
    const TListeDico Livre = VersListe(Apprendre(Modeles, r.Options).Entrees);
    try {
        return r.Jeu.empty() ? MesurerMains(r, Modeles, Livre) : MesurerJeu(r, Modeles, Livre);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
