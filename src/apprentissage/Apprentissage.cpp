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

// A template value's redrawings that another value takes: the losing value
// and the winning one.
using TPaire = std::pair<std::size_t, std::size_t>;

// One chain as it may become an entry.
struct TCandidat {
    const std::string* Chaine;
    std::size_t Valeur;
    std::uint32_t Apparitions;
    double Frequence; // its share within the kind of strokes that won it
    double Poids;     // the share weighted for the user: the order of the entries
    bool Propre;
};

// The templates of the values the user did not teach, drawn with the user's
// habits when the samples show marked ones (noted in `Resultat`): they come
// after the samples and train as the user's strokes, redrawn within one
// person's ranges since they stand for the user's hand.
std::vector<TGeste> Habituels(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels,
                              const TOptionsApprentissage& Options, TDicoAppris& Resultat) {
    std::vector<TGeste> Jumeaux;
    if (!Options.Habitudes || Personnels.empty())
        return Jumeaux;
    const THabitudes h = EstimerHabitudes(Modeles, Personnels);
    if (!HabitudesMarquees(h, Options.PenteMarquee, Options.HauteurMarquee, Options.BoutMarque,
                           Options.ArrondiMarque))
        return Jumeaux;
    Resultat.Habitudes = h;
    std::map<std::string_view, bool> Enseignees;
    for (const TGeste& g : Personnels)
        Enseignees[g.Valeur] = true;
    for (const TGeste& g : Modeles)
        if (!Enseignees.count(g.Valeur))
            Jumeaux.push_back({g.Valeur, AppliquerHabitudes(g.Points, h), g.Ligne});
    return Jumeaux;
}

// The value a chain goes to, and the value it would go to without the
// user's samples (none when no template gives it).
struct TChoix {
    std::size_t Meilleure = 0, SansPersonnels = 0;
    bool AvecModele = false;
    // How many times the winner's share from the user's samples counts.
    double Priorite = 1.0;
};

// One training: every stroke and its redrawings coded and counted by chain,
// then each chain given to a value.
class TEntrainement {
public:
    TEntrainement(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels,
                  const TOptionsApprentissage& Options)
        : FModeles(Modeles), FPersonnels(Personnels), FOptions(Options) {
        FHabituels = Habituels(Modeles, Personnels, Options, FResultat);
        FNombreEntrees = Modeles.size() + Personnels.size();
        FNombreGestes = FNombreEntrees + FHabituels.size();
    }

    TDicoAppris Apprendre() {
        IndexerValeurs();
        CompterChaines();
        AttribuerChaines();
        NommerCedes();
        NommerCessions();
        Ranger();
        return std::move(FResultat);
    }

private:
    const TGeste& Geste(std::size_t i) const {
        return i < FModeles.size()  ? FModeles[i]
               : i < FNombreEntrees ? FPersonnels[i - FModeles.size()]
                                    : FHabituels[i - FNombreEntrees];
    }
    // The twins stand for the user's hand: they count with the user's
    // samples, so that a sample of one symbol does not outweigh the user's
    // own way of drawing another only for having been taught.
    TSorte Sorte(std::size_t i) const { return i < FModeles.size() ? Modele : Personnel; }

    void IndexerValeurs();
    void Compter(std::string Chaine, TSorte Genre, std::size_t Valeur, bool Propre);
    void CompterChaines();
    double Frequence(const TComptes& c, TSorte s, std::size_t v) const;
    void AttribuerChaines();
    TChoix Choisir(const TComptes& Comptes);
    void Attribuer(const std::string& Chaine, TComptes& Comptes);
    void NommerCedes();
    void NommerCessions();
    void Ranger();

    std::span<const TGeste> FModeles, FPersonnels;
    const TOptionsApprentissage& FOptions;
    TDicoAppris FResultat;
    std::vector<TGeste> FHabituels;
    std::size_t FNombreEntrees = 0, FNombreGestes = 0, FNombreValeurs = 0;
    std::map<std::string, std::size_t> FIndiceValeur;
    std::vector<bool> FEnseignee;             // by value: the user taught it
    std::vector<std::uint64_t> FRedessins[2]; // by kind and value
    std::unordered_map<std::string, TComptes> FChaines;
    std::vector<std::string> FPropres; // each stroke's own chain
    std::vector<TCandidat> FCandidats;
    std::vector<std::uint64_t> FPerdus; // by value: redrawings whose chain went elsewhere
    // Template redrawings that went to their value without the user's samples
    // and go to another value now: by losing value, then winning value.
    std::map<TPaire, std::uint64_t> FCedes;
    std::map<TPaire, bool> FFormesPerdues;
};

void TEntrainement::IndexerValeurs() {
    for (std::size_t i = 0; i < FNombreGestes; ++i)
        if (FIndiceValeur.emplace(Geste(i).Valeur, FResultat.Bilan.size()).second)
            FResultat.Bilan.push_back({Geste(i).Valeur});
    FNombreValeurs = FResultat.Bilan.size();
    FEnseignee.assign(FNombreValeurs, false);
    for (const TGeste& g : FPersonnels)
        FEnseignee[FIndiceValeur[g.Valeur]] = true;
    for (std::vector<std::uint64_t>& Redessins : FRedessins)
        Redessins.assign(FNombreValeurs, 0);
    FPerdus.assign(FNombreValeurs, 0);
}

void TEntrainement::Compter(std::string Chaine, TSorte Genre, std::size_t Valeur, bool Propre) {
    if (Chaine.empty())
        return;
    TComptes& Comptes = FChaines[std::move(Chaine)];
    if (Comptes.ParValeur[Modele].empty()) {
        for (std::size_t s = 0; s < 2; ++s) {
            Comptes.ParValeur[s].assign(FNombreValeurs, 0);
            Comptes.ProprePour[s].assign(FNombreValeurs, false);
        }
    }
    ++Comptes.ParValeur[Genre][Valeur];
    if (Propre)
        Comptes.ProprePour[Genre][Valeur] = true;
}

// Each stroke's own chain, then its share of the value's redrawings, each
// value weighing the same whatever its number of strokes.
void TEntrainement::CompterChaines() {
    std::vector<std::uint32_t> Echantillons[2] = {std::vector<std::uint32_t>(FNombreValeurs, 0),
                                                  std::vector<std::uint32_t>(FNombreValeurs, 0)};
    for (std::size_t i = 0; i < FNombreGestes; ++i)
        ++Echantillons[Sorte(i)][FIndiceValeur[Geste(i).Valeur]];
    std::vector<std::uint32_t> Rang[2] = {std::vector<std::uint32_t>(FNombreValeurs, 0),
                                          std::vector<std::uint32_t>(FNombreValeurs, 0)};
    for (std::size_t i = 0; i < FNombreGestes; ++i) {
        const TGeste& g = Geste(i);
        const TSorte s = Sorte(i);
        const std::size_t Valeur = FIndiceValeur[g.Valeur];
        if (i < FNombreEntrees)
            ++FResultat.Bilan[Valeur].Echantillons;
        const std::string& Propre = FPropres.emplace_back(CoderPoints(g.Points));
        if (Propre.empty()) {
            if (i < FNombreEntrees)
                FResultat.Vides.push_back(i);
            continue;
        }
        Compter(Propre, s, Valeur, true);
        ++FRedessins[s][Valeur];
        TAlea Alea(FOptions.Graine ^ Empreinte(g.Valeur) ^
                   (0x9E3779B97F4A7C15ull * ++Rang[s][Valeur]) ^
                   (s == Personnel ? FluxPersonnel : 0));
        const std::uint32_t n = Echantillons[s][Valeur];
        const std::uint32_t Part = std::max<std::uint32_t>(1, (FOptions.Variantes + n - 1) / n);
        const TPlageVariation& Plage = s == Personnel ? FOptions.PlagePersonnelle : FOptions.Plage;
        for (std::uint32_t v = 0; v < Part; ++v) {
            Compter(CoderPoints(Redessiner(g.Points, Plage, Alea)), s, Valeur, false);
            ++FRedessins[s][Valeur];
        }
    }
}

double TEntrainement::Frequence(const TComptes& c, TSorte s, std::size_t v) const {
    return c.ParValeur[s][v] == 0 ? 0.0 : static_cast<double>(c.ParValeur[s][v]) / FRedessins[s][v];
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
void TEntrainement::AttribuerChaines() {
    for (auto& [Chaine, Comptes] : FChaines)
        Attribuer(Chaine, Comptes);
    for (std::size_t v = 0; v < FNombreValeurs; ++v) {
        const std::uint64_t Total = FRedessins[Modele][v] + FRedessins[Personnel][v];
        if (Total > 0)
            FResultat.Bilan[v].Conflits = static_cast<double>(FPerdus[v]) / Total;
    }
}

TChoix TEntrainement::Choisir(const TComptes& Comptes) {
    bool PropreAUnPersonnel = false, PropreAUnModele = false;
    for (std::size_t v = 0; v < FNombreValeurs; ++v) {
        PropreAUnPersonnel = PropreAUnPersonnel || Comptes.ProprePour[Personnel][v];
        PropreAUnModele = PropreAUnModele || Comptes.ProprePour[Modele][v];
    }
    // How many times value v's share from the user's samples counts here:
    // off the samples' own chains, as it is on a template's own chain or
    // where the share is too small to be the user's shape.
    auto Priorite = [&](std::size_t v) {
        const bool TelleQuelle =
            !PropreAUnPersonnel &&
            (PropreAUnModele || Frequence(Comptes, Personnel, v) < FOptions.PartPrioritaire);
        return TelleQuelle ? 1.0 : FOptions.PrioritePersonnelle;
    };
    const bool PersonnelSeul = PropreAUnPersonnel && !PropreAUnModele;
    TChoix Choix;
    double MeilleurScore = -1.0, MeilleurSansPersonnels = -1.0;
    for (std::size_t v = 0; v < FNombreValeurs; ++v) {
        if (Comptes.ParValeur[Modele][v] == 0 && Comptes.ParValeur[Personnel][v] == 0)
            continue;
        ++FResultat.Bilan[v].Chaines;
        const double fm = Frequence(Comptes, Modele, v);
        if (Comptes.ParValeur[Modele][v] > 0 && fm > MeilleurSansPersonnels) {
            MeilleurSansPersonnels = fm;
            Choix.SansPersonnels = v;
        }
        if (PersonnelSeul && !Comptes.ProprePour[Personnel][v])
            continue;
        const double Score = std::max(fm, Priorite(v) * Frequence(Comptes, Personnel, v));
        if (Score > MeilleurScore) {
            MeilleurScore = Score;
            Choix.Meilleure = v;
        }
    }
    Choix.AvecModele = MeilleurSansPersonnels >= 0.0;
    Choix.Priorite = Priorite(Choix.Meilleure);
    return Choix;
}

void TEntrainement::Attribuer(const std::string& Chaine, TComptes& Comptes) {
    const TChoix Choix = Choisir(Comptes);
    const std::size_t Meilleure = Choix.Meilleure, SansPersonnels = Choix.SansPersonnels;
    Comptes.Gagnante = Meilleure;
    const double fm = Frequence(Comptes, Modele, Meilleure);
    const double fp = Frequence(Comptes, Personnel, Meilleure);
    Comptes.ParPersonnel = Choix.Priorite * fp > fm || fm == 0.0;
    for (std::size_t v = 0; v < FNombreValeurs; ++v)
        if (v != Meilleure)
            FPerdus[v] += Comptes.ParValeur[Modele][v] + Comptes.ParValeur[Personnel][v];
    // Only a value the user taught takes a template's strokes in their
    // name: a twin is the user's hand, not a choice they made.
    if (Choix.AvecModele && SansPersonnels != Meilleure && FEnseignee[Meilleure]) {
        FCedes[{SansPersonnels, Meilleure}] += Comptes.ParValeur[Modele][SansPersonnels];
        if (Comptes.ProprePour[Modele][SansPersonnels])
            FFormesPerdues[{SansPersonnels, Meilleure}] = true;
    }
    const std::uint32_t n =
        Comptes.ParValeur[Modele][Meilleure] + Comptes.ParValeur[Personnel][Meilleure];
    const bool Propre =
        Comptes.ProprePour[Modele][Meilleure] || Comptes.ProprePour[Personnel][Meilleure];
    if (n >= FOptions.ApparitionsMin || Propre)
        FCandidats.push_back({&Chaine, Meilleure, n, std::max(fm, fp),
                              std::max(fm, FOptions.PrioritePersonnelle * fp), Propre});
}

// The strokes whose own chain another value won.
void TEntrainement::NommerCedes() {
    for (std::size_t i = 0; i < FNombreEntrees; ++i) {
        if (FPropres[i].empty())
            continue;
        const TComptes& Comptes = FChaines.at(FPropres[i]);
        if (Comptes.Gagnante != FIndiceValeur[Geste(i).Valeur])
            FResultat.Cedes.push_back(
                {i, FPropres[i], FResultat.Bilan[Comptes.Gagnante].Valeur, Comptes.ParPersonnel});
    }
}

// The template values that give way to one the user taught: lost shapes
// first, then by share.
void TEntrainement::NommerCessions() {
    for (const auto& [Paire, n] : FCedes) {
        const double Part = static_cast<double>(n) / FRedessins[Modele][Paire.first];
        const bool Perdue = FFormesPerdues.count(Paire) > 0;
        if (Perdue || Part >= FOptions.SeuilCession)
            FResultat.Cessions.push_back({FResultat.Bilan[Paire.first].Valeur,
                                          FResultat.Bilan[Paire.second].Valeur, Part, Perdue});
    }
    std::stable_sort(FResultat.Cessions.begin(), FResultat.Cessions.end(),
                     [](const TCession& a, const TCession& b) {
                         if (a.FormePerdue != b.FormePerdue)
                             return a.FormePerdue;
                         return a.Part > b.Part;
                     });
}

// The entries, the weightiest first.
void TEntrainement::Ranger() {
    std::sort(FCandidats.begin(), FCandidats.end(), [](const TCandidat& a, const TCandidat& b) {
        if (a.Poids != b.Poids)
            return a.Poids > b.Poids;
        if (a.Valeur != b.Valeur)
            return a.Valeur < b.Valeur;
        return *a.Chaine < *b.Chaine;
    });
    for (const TCandidat& c : FCandidats) {
        FResultat.Entrees.push_back(
            {FResultat.Bilan[c.Valeur].Valeur, *c.Chaine, c.Apparitions, c.Frequence});
        ++FResultat.Bilan[c.Valeur].Entrees;
    }
}

} // namespace

TDicoAppris Apprendre(std::span<const TGeste> Gestes, const TOptionsApprentissage& Options) {
    return Apprendre(Gestes, {}, Options);
}

TDicoAppris Apprendre(std::span<const TGeste> Modeles, std::span<const TGeste> Personnels,
                      const TOptionsApprentissage& Options) {
    return TEntrainement(Modeles, Personnels, Options).Apprendre();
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
