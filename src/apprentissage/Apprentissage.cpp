// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Apprentissage.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace quilby::apprentissage {

namespace {

// FNV-1a, to give each value its own stream of redrawings.
std::uint64_t Empreinte(std::string_view Texte) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char C : Texte) {
        h ^= static_cast<unsigned char>(C);
        h *= 0x100000001B3ull;
    }
    return h;
}

// Templates and the user's samples are counted apart: each value's share of a
// chain is measured within its own kind of strokes.
enum TSorte : std::size_t { Modele = 0, Personnel = 1 };

// The user's samples draw from another stream than the templates of the same value.
constexpr std::uint64_t FluxPersonnel = 0xD1B54A32D192ED03ull;

struct TComptes {
    std::vector<std::uint32_t> ParValeur[2];
    std::vector<bool> ProprePour[2]; // some stroke of that kind and value has it as its own chain
    std::size_t Gagnante = 0;
    bool ParPersonnel = false; // won through the user's samples
};

} // namespace

TDicoAppris Apprendre(std::span<const TGeste> Gestes, const TOptionsApprentissage& Options) {
    return Apprendre(Gestes, {}, Options);
}

TDicoAppris Apprendre(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels,
                      const TOptionsApprentissage& Options) {
    TDicoAppris Resultat;
    // The templates of the values the user did not teach, drawn with the
    // user's habits: they come after the samples and train as templates,
    // redrawn within one person's ranges since they stand for the user's hand.
    std::vector<TGeste> Habituels;
    if (Options.Habitudes && !Personnels.empty()) {
        const THabitudes h = EstimerHabitudes(Modeles, Personnels);
        if (HabitudesMarquees(h, Options.PenteMarquee, Options.HauteurMarquee, Options.BoutMarque,
                              Options.ArrondiMarque)) {
            Resultat.Habitudes = h;
            std::map<std::string_view, bool> Enseignees;
            for (const TGeste& g : Personnels)
                Enseignees[g.Valeur] = true;
            for (const TGeste& g : Modeles)
                if (!Enseignees.count(g.Valeur))
                    Habituels.push_back({g.Valeur, AppliquerHabitudes(g.Points, h), g.Ligne});
        }
    }
    const std::size_t NombreEntrees = Modeles.size() + Personnels.size();
    const std::size_t NombreGestes = NombreEntrees + Habituels.size();
    auto Geste = [&](std::size_t i) -> const TGeste& {
        return i < Modeles.size()  ? Modeles[i]
               : i < NombreEntrees ? Personnels[i - Modeles.size()]
                                   : Habituels[i - NombreEntrees];
    };
    // The twins stand for the user's hand: they count with the user's
    // samples, so that a sample of one symbol does not outweigh the user's
    // own way of drawing another only for having been taught.
    auto Sorte = [&](std::size_t i) { return i < Modeles.size() ? Modele : Personnel; };

    std::map<std::string, std::size_t> IndiceValeur;
    for (std::size_t i = 0; i < NombreGestes; ++i)
        if (IndiceValeur.emplace(Geste(i).Valeur, Resultat.Bilan.size()).second)
            Resultat.Bilan.push_back({Geste(i).Valeur});
    const std::size_t NombreValeurs = Resultat.Bilan.size();
    std::vector<bool> Enseignee(NombreValeurs, false);
    for (const TGeste& g : Personnels)
        Enseignee[IndiceValeur[g.Valeur]] = true;
    std::vector<std::uint64_t> Redessins[2] = {std::vector<std::uint64_t>(NombreValeurs, 0),
                                               std::vector<std::uint64_t>(NombreValeurs, 0)};

    std::unordered_map<std::string, TComptes> Chaines;
    auto Compter = [&](std::string Chaine, TSorte Genre, std::size_t Valeur, bool Propre) {
        if (Chaine.empty())
            return;
        TComptes& Comptes = Chaines[std::move(Chaine)];
        if (Comptes.ParValeur[Modele].empty()) {
            for (std::size_t s = 0; s < 2; ++s) {
                Comptes.ParValeur[s].assign(NombreValeurs, 0);
                Comptes.ProprePour[s].assign(NombreValeurs, false);
            }
        }
        ++Comptes.ParValeur[Genre][Valeur];
        if (Propre)
            Comptes.ProprePour[Genre][Valeur] = true;
    };

    std::vector<std::uint32_t> Echantillons[2] = {std::vector<std::uint32_t>(NombreValeurs, 0),
                                                  std::vector<std::uint32_t>(NombreValeurs, 0)};
    for (std::size_t i = 0; i < NombreGestes; ++i)
        ++Echantillons[Sorte(i)][IndiceValeur[Geste(i).Valeur]];
    std::vector<std::uint32_t> Rang[2] = {std::vector<std::uint32_t>(NombreValeurs, 0),
                                          std::vector<std::uint32_t>(NombreValeurs, 0)};
    std::vector<std::string> Propres;
    for (std::size_t i = 0; i < NombreGestes; ++i) {
        const TGeste& g = Geste(i);
        const TSorte s = Sorte(i);
        const std::size_t Valeur = IndiceValeur[g.Valeur];
        if (i < NombreEntrees)
            ++Resultat.Bilan[Valeur].Echantillons;
        const std::string& Propre = Propres.emplace_back(CoderPoints(g.Points));
        if (Propre.empty()) {
            if (i < NombreEntrees)
                Resultat.Vides.push_back(i);
            continue;
        }
        Compter(Propre, s, Valeur, true);
        ++Redessins[s][Valeur];
        TAlea Alea(Options.Graine ^ Empreinte(g.Valeur) ^
                   (0x9E3779B97F4A7C15ull * ++Rang[s][Valeur]) ^
                   (s == Personnel ? FluxPersonnel : 0));
        const std::uint32_t n = Echantillons[s][Valeur];
        const std::uint32_t Part = std::max<std::uint32_t>(1, (Options.Variantes + n - 1) / n);
        for (std::uint32_t v = 0; v < Part; ++v) {
            Compter(CoderPoints(Redessiner(
                        g.Points, s == Personnel ? Options.PlagePersonnelle : Options.Plage, Alea)),
                    s, Valeur, false);
            ++Redessins[s][Valeur];
        }
    }

    // Each chain goes to the value that produces it with the largest share of
    // its redrawings: with every value equally likely, the likeliest author.
    // Where the user's samples meet the templates, the user wins: a sample's
    // own chain goes to a value the user taught (drawn that way again, it must
    // read as the user meant), and elsewhere a share from the user's samples
    // weighs more, unless their redrawings hardly reach the chain: that is
    // the edge of how far they were redrawn, not the user's shape, and there
    // the likeliest author holds. A template's own chain changes hands only
    // to a sample of that chain, and then only on the weighted shares: one
    // stray sample does not take a shape its own value hardly draws.
    auto Frequence = [&](const TComptes& c, TSorte s, std::size_t v) {
        return c.ParValeur[s][v] == 0 ? 0.0
                                      : static_cast<double>(c.ParValeur[s][v]) / Redessins[s][v];
    };
    struct TCandidat {
        const std::string* Chaine;
        std::size_t Valeur;
        std::uint32_t Apparitions;
        double Frequence; // its share within the kind of strokes that won it
        double Poids;     // the share weighted for the user: the order of the entries
        bool Propre;
    };
    std::vector<TCandidat> Candidats;
    std::vector<std::uint64_t> Perdus(NombreValeurs, 0);
    // Template redrawings that went to their value without the user's samples
    // and go to another value now: by losing value, then winning value.
    std::map<std::pair<std::size_t, std::size_t>, std::uint64_t> Cedes;
    std::map<std::pair<std::size_t, std::size_t>, bool> FormesPerdues;
    for (auto& [Chaine, Comptes] : Chaines) {
        bool PropreAUnPersonnel = false, PropreAUnModele = false;
        for (std::size_t v = 0; v < NombreValeurs; ++v) {
            PropreAUnPersonnel = PropreAUnPersonnel || Comptes.ProprePour[Personnel][v];
            PropreAUnModele = PropreAUnModele || Comptes.ProprePour[Modele][v];
        }
        // How many times value v's share from the user's samples counts here:
        // off the samples' own chains, as it is on a template's own chain or
        // where the share is too small to be the user's shape.
        auto Priorite = [&, &Ici = Comptes](std::size_t v) {
            const bool TelleQuelle =
                !PropreAUnPersonnel &&
                (PropreAUnModele || Frequence(Ici, Personnel, v) < Options.PartPrioritaire);
            return TelleQuelle ? 1.0 : Options.PrioritePersonnelle;
        };
        const bool PersonnelSeul = PropreAUnPersonnel && !PropreAUnModele;
        std::size_t Meilleure = 0, SansPersonnels = 0;
        double MeilleurScore = -1.0, MeilleurSansPersonnels = -1.0;
        for (std::size_t v = 0; v < NombreValeurs; ++v) {
            if (Comptes.ParValeur[Modele][v] == 0 && Comptes.ParValeur[Personnel][v] == 0)
                continue;
            ++Resultat.Bilan[v].Chaines;
            const double fm = Frequence(Comptes, Modele, v);
            if (Comptes.ParValeur[Modele][v] > 0 && fm > MeilleurSansPersonnels) {
                MeilleurSansPersonnels = fm;
                SansPersonnels = v;
            }
            if (PersonnelSeul && !Comptes.ProprePour[Personnel][v])
                continue;
            const double Score = std::max(fm, Priorite(v) * Frequence(Comptes, Personnel, v));
            if (Score > MeilleurScore) {
                MeilleurScore = Score;
                Meilleure = v;
            }
        }
        Comptes.Gagnante = Meilleure;
        const double fm = Frequence(Comptes, Modele, Meilleure);
        const double fp = Frequence(Comptes, Personnel, Meilleure);
        Comptes.ParPersonnel = Priorite(Meilleure) * fp > fm || fm == 0.0;
        for (std::size_t v = 0; v < NombreValeurs; ++v)
            if (v != Meilleure)
                Perdus[v] += Comptes.ParValeur[Modele][v] + Comptes.ParValeur[Personnel][v];
        // Only a value the user taught takes a template's strokes in their
        // name: a twin is the user's hand, not a choice they made.
        if (MeilleurSansPersonnels >= 0.0 && SansPersonnels != Meilleure && Enseignee[Meilleure]) {
            Cedes[{SansPersonnels, Meilleure}] += Comptes.ParValeur[Modele][SansPersonnels];
            if (Comptes.ProprePour[Modele][SansPersonnels])
                FormesPerdues[{SansPersonnels, Meilleure}] = true;
        }
        const std::uint32_t n =
            Comptes.ParValeur[Modele][Meilleure] + Comptes.ParValeur[Personnel][Meilleure];
        const bool Propre =
            Comptes.ProprePour[Modele][Meilleure] || Comptes.ProprePour[Personnel][Meilleure];
        if (n >= Options.ApparitionsMin || Propre)
            Candidats.push_back({&Chaine, Meilleure, n, std::max(fm, fp),
                                 std::max(fm, Options.PrioritePersonnelle * fp), Propre});
    }
    for (std::size_t v = 0; v < NombreValeurs; ++v) {
        const std::uint64_t Total = Redessins[Modele][v] + Redessins[Personnel][v];
        if (Total > 0)
            Resultat.Bilan[v].Conflits = static_cast<double>(Perdus[v]) / Total;
    }

    for (std::size_t i = 0; i < NombreEntrees; ++i) {
        if (Propres[i].empty())
            continue;
        const TComptes& Comptes = Chaines.at(Propres[i]);
        if (Comptes.Gagnante != IndiceValeur[Geste(i).Valeur])
            Resultat.Cedes.push_back(
                {i, Propres[i], Resultat.Bilan[Comptes.Gagnante].Valeur, Comptes.ParPersonnel});
    }

    for (const auto& [Paire, n] : Cedes) {
        const double Part = static_cast<double>(n) / Redessins[Modele][Paire.first];
        const bool Perdue = FormesPerdues.count(Paire) > 0;
        if (Perdue || Part >= Options.SeuilCession)
            Resultat.Cessions.push_back({Resultat.Bilan[Paire.first].Valeur,
                                         Resultat.Bilan[Paire.second].Valeur, Part, Perdue});
    }
    std::stable_sort(Resultat.Cessions.begin(), Resultat.Cessions.end(),
                     [](const TCession& a, const TCession& b) {
                         if (a.FormePerdue != b.FormePerdue)
                             return a.FormePerdue;
                         return a.Part > b.Part;
                     });

    std::sort(Candidats.begin(), Candidats.end(), [](const TCandidat& a, const TCandidat& b) {
        if (a.Poids != b.Poids)
            return a.Poids > b.Poids;
        if (a.Valeur != b.Valeur)
            return a.Valeur < b.Valeur;
        return *a.Chaine < *b.Chaine;
    });
    for (const TCandidat& c : Candidats) {
        Resultat.Entrees.push_back(
            {Resultat.Bilan[c.Valeur].Valeur, *c.Chaine, c.Apparitions, c.Frequence});
        ++Resultat.Bilan[c.Valeur].Entrees;
    }
    return Resultat;
}

std::string TexteDico(std::span<const TEntreeApprise> Entrees) {
    std::string Texte;
    for (const TEntreeApprise& e : Entrees) {
        Texte += e.Valeur;
        Texte += '=';
        Texte += e.Directions;
        Texte += '\n';
    }
    return Texte;
}

} // namespace quilby::apprentissage
