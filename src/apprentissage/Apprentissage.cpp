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

struct TComptes {
    std::vector<std::uint32_t> ParValeur;
    std::vector<bool> ProprePour; // some sample of that value has it as its own chain
    std::size_t Gagnante = 0;
};

} // namespace

TDicoAppris Apprendre(std::span<const TGeste> Gestes, const TOptionsApprentissage& Options) {
    TDicoAppris Resultat;
    std::map<std::string, std::size_t> IndiceValeur;
    std::vector<std::uint64_t> Redessins; // per value
    for (const TGeste& Geste : Gestes) {
        if (IndiceValeur.emplace(Geste.Valeur, Resultat.Bilan.size()).second) {
            Resultat.Bilan.push_back({Geste.Valeur});
            Redessins.push_back(0);
        }
    }
    const std::size_t NombreValeurs = Resultat.Bilan.size();

    std::unordered_map<std::string, TComptes> Chaines;
    auto Compter = [&](std::string Chaine, std::size_t Valeur, bool Propre) {
        if (Chaine.empty())
            return;
        TComptes& Comptes = Chaines[std::move(Chaine)];
        if (Comptes.ParValeur.empty()) {
            Comptes.ParValeur.assign(NombreValeurs, 0);
            Comptes.ProprePour.assign(NombreValeurs, false);
        }
        ++Comptes.ParValeur[Valeur];
        if (Propre)
            Comptes.ProprePour[Valeur] = true;
    };

    std::vector<std::uint32_t> Echantillons(NombreValeurs, 0);
    for (const TGeste& Geste : Gestes)
        ++Echantillons[IndiceValeur[Geste.Valeur]];
    std::vector<std::uint32_t> Rang(NombreValeurs, 0);
    std::vector<std::string> Propres;
    for (const TGeste& Geste : Gestes) {
        const std::size_t Valeur = IndiceValeur[Geste.Valeur];
        TBilanValeur& Bilan = Resultat.Bilan[Valeur];
        ++Bilan.Echantillons;
        const std::string& Propre = Propres.emplace_back(CoderPoints(Geste.Points));
        if (Propre.empty()) {
            Resultat.Vides.push_back(Propres.size() - 1);
            continue;
        }
        Compter(Propre, Valeur, true);
        ++Redessins[Valeur];
        TAlea Alea(Options.Graine ^ Empreinte(Geste.Valeur) ^
                   (0x9E3779B97F4A7C15ull * ++Rang[Valeur]));
        const std::uint32_t Part = std::max<std::uint32_t>(
            1, (Options.Variantes + Echantillons[Valeur] - 1) / Echantillons[Valeur]);
        for (std::uint32_t v = 0; v < Part; ++v) {
            Compter(CoderPoints(Redessiner(Geste.Points, Options.Plage, Alea)), Valeur, false);
            ++Redessins[Valeur];
        }
    }

    // Each chain goes to the value that produces it with the largest share of
    // its redrawings: with every value equally likely, the likeliest author.
    struct TCandidat {
        const std::string* Chaine;
        std::size_t Valeur;
        std::uint32_t Apparitions;
        double Frequence;
        bool Propre;
    };
    std::vector<TCandidat> Candidats;
    std::vector<std::uint64_t> Perdus(NombreValeurs, 0);
    for (auto& [Chaine, Comptes] : Chaines) {
        std::size_t Meilleure = 0;
        double MeilleureFrequence = -1.0;
        for (std::size_t v = 0; v < NombreValeurs; ++v) {
            if (Comptes.ParValeur[v] == 0)
                continue;
            ++Resultat.Bilan[v].Chaines;
            const double f = static_cast<double>(Comptes.ParValeur[v]) / Redessins[v];
            if (f > MeilleureFrequence) {
                MeilleureFrequence = f;
                Meilleure = v;
            }
        }
        Comptes.Gagnante = Meilleure;
        for (std::size_t v = 0; v < NombreValeurs; ++v)
            if (v != Meilleure)
                Perdus[v] += Comptes.ParValeur[v];
        const std::uint32_t n = Comptes.ParValeur[Meilleure];
        const bool Propre = Comptes.ProprePour[Meilleure];
        if (n >= Options.ApparitionsMin || Propre)
            Candidats.push_back({&Chaine, Meilleure, n, MeilleureFrequence, Propre});
    }
    for (std::size_t v = 0; v < NombreValeurs; ++v)
        if (Redessins[v] > 0)
            Resultat.Bilan[v].Conflits = static_cast<double>(Perdus[v]) / Redessins[v];

    for (std::size_t i = 0; i < Gestes.size(); ++i) {
        if (Propres[i].empty())
            continue;
        const std::size_t Gagnante = Chaines.at(Propres[i]).Gagnante;
        if (Gagnante != IndiceValeur[Gestes[i].Valeur])
            Resultat.Cedes.push_back({i, Propres[i], Resultat.Bilan[Gagnante].Valeur});
    }

    std::sort(Candidats.begin(), Candidats.end(), [](const TCandidat& a, const TCandidat& b) {
        if (a.Frequence != b.Frequence)
            return a.Frequence > b.Frequence;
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
