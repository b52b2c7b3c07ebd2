// ReconnaitreTrace against the plain search over every entry: same action or
// the same error, on dictionaries of odd entries.
#include "Chaines.h"
#include "Modeles.h"
#include "UGestionDico.h"
#include "Verifier.h"

#include <cstdint>
#include <vector>

using namespace quilby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    FuzzedDataProvider Source(Donnees, Taille);
    const bool Majuscules = Source.ConsumeBool();
    const std::string Trace = fuzz::Chaine(Source, 24);
    const std::size_t Nombre = Source.ConsumeIntegralInRange<std::size_t>(0, 40);

    std::vector<modele::Entree> Modele;
    TListeDico Liste;
    for (std::size_t i = 0; i < Nombre && Source.remaining_bytes() > 0; ++i) {
        modele::Entree E;
        E.Valeur = Source.ConsumeRandomLengthString(12);
        E.Directions = fuzz::Chaine(Source, 32);
        Liste.Ajouter(E.Valeur, E.Directions);
        Modele.push_back(std::move(E));
    }

    const std::string Detail = "trace " + Trace;
    const auto Obtenu = fuzz::Capturer([&] { return ReconnaitreTrace(Trace, Liste, Majuscules); });
    const auto Attendu = modele::Reconnaitre(Trace, Modele, Majuscules);
    if (Attendu.Valeur) {
        fuzz::Exiger(Obtenu.Valeur.has_value(), "unexpected failure", Obtenu.Erreur);
        fuzz::Exiger(*Obtenu.Valeur == *Attendu.Valeur, "wrong action", Detail);
    } else {
        fuzz::Exiger(!Obtenu.Valeur.has_value(), "missing failure", Detail);
        fuzz::Exiger(Obtenu.Erreur == Attendu.Erreur, "wrong message", Obtenu.Erreur);
    }

    // Same arguments, same outcome: the search index built by the first call
    // must not change the second.
    const auto Encore = fuzz::Capturer([&] { return ReconnaitreTrace(Trace, Liste, Majuscules); });
    fuzz::Exiger(Encore.Valeur == Obtenu.Valeur && Encore.Erreur == Obtenu.Erreur,
                 "second call differs", Detail);
    return 0;
}
