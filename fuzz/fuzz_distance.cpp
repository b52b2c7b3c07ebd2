// DistanceTrace against the two-matrix model: same distance or the same error,
// symmetric in its arguments apart from the character an error names.
#include "Chaines.h"
#include "Modeles.h"
#include "Verifier.h"

#include <cstdint>

using namespace quilby;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Donnees, std::size_t Taille) {
    FuzzedDataProvider Source(Donnees, Taille);
    const std::string S1 = fuzz::Chaine(Source, 160);
    const std::string S2 = fuzz::Chaine(Source, 160);
    const std::string Detail = S1 + " | " + S2;

    const auto Obtenu = fuzz::Capturer([&] { return DistanceTrace(S1, S2); });
    const auto Attendu = modele::Distance(S1, S2);
    if (Attendu.Valeur) {
        fuzz::Exiger(Obtenu.Valeur.has_value(), "unexpected failure", Obtenu.Erreur);
        fuzz::Exiger(*Obtenu.Valeur == *Attendu.Valeur, "wrong distance", Detail);
    } else {
        fuzz::Exiger(!Obtenu.Valeur.has_value(), "missing failure", Detail);
        fuzz::Exiger(Obtenu.Erreur == Attendu.Erreur, "wrong message", Obtenu.Erreur);
    }

    const auto Inverse = fuzz::Capturer([&] { return DistanceTrace(S2, S1); });
    fuzz::Exiger(Inverse.Valeur == Obtenu.Valeur, "not symmetric", Detail);

    // Every cell's cost through the per-position operation, in range.
    if (!S1.empty() && !S2.empty() && Attendu.Valeur) {
        const std::size_t I = 1 + Source.ConsumeIntegralInRange<std::size_t>(0, S1.size() - 1);
        const std::size_t J = 1 + Source.ConsumeIntegralInRange<std::size_t>(0, S2.size() - 1);
        const int d = DistanceDirection(S1, S2, I, J);
        fuzz::Exiger(d >= -1 && d <= 4, "cost out of range", Detail);
        fuzz::Exiger(modele::Distance(S1.substr(I - 1, 1), S2.substr(J - 1, 1)).Valeur == d,
                     "wrong cost", Detail);
    }
    return 0;
}
