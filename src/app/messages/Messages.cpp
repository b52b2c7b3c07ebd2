// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Messages.h"

#include "Apprentissage.h"
#include "Gestes.h"

#include <cstdio>
#include <system_error>

namespace quilby {

namespace {

// The quoted text goes in as a value, so a "%1" inside it is kept as typed, even when the result
// is itself handed to Remplir as a value.
std::string Citer(std::string_view Texte) {
    return Remplir(Guillemets, {Texte});
}

// The system's words for an error number.
std::string Raison(int Erreur) {
    return std::generic_category().message(Erreur);
}

// Why, for a sentence: the system's reason first, as the user can act on it.
std::string Pourquoi(const TEchec& e) {
    // The opposite preference to CauseEchec, which turns to the error number when there is no
    // Cause.
    return e.Erreur != 0 ? Raison(e.Erreur) : CauseEchec(e);
}

// One set of templates serves both kinds of save: Quoi and Reste supply the words that differ. An
// operation other than AjoutEchantillon is worded as a save of the dictionary.
std::string MessageEnregistrement(const TEchec& e) {
    using enum TGenreEchec;
    const bool Trait = e.Operation == TOperation::AjoutEchantillon;
    const std::string_view Quoi = Trait ? ObjetTrait : ObjetDico;
    const std::string_view Reste = Trait ? ResteTraits : ResteDico;
    switch (e.Genre) {
    case LectureSeule:
        return Remplir(MessageEnregistrementLectureSeule, {Quoi, e.Chemin, Reste});
    case DisquePlein:
        // This template names no folder, so Reste is its "%2"; in the unreadable case it is "%4".
        // The order of each list must follow its own template.
        return Remplir(MessageEnregistrementDisquePlein, {Quoi, Reste});
    case Illisible:
        return Remplir(MessageEnregistrementIllisible, {Quoi, e.Chemin, Pourquoi(e), Reste});
    default:
        return Remplir(MessageEnregistrementImpossible, {Quoi, e.Chemin, Pourquoi(e), Reste});
    }
}

// A failure with the user's folder or the shipped templates: what failed, and
// what Quilby does instead.
std::string MessagePersonnel(const TEchec& e) {
    // A damaged file is explained by what is wrong in its content (CauseEchec), other failures by
    // the system's reason first (Pourquoi).
    const bool Abime = e.Genre == TGenreEchec::Abime;
    switch (e.Operation) {
    case TOperation::LectureEchantillons:
        if (Abime)
            return Remplir(MessageEchantillonsAbimes,
                           {e.Chemin, std::to_string(e.Ligne), CauseEchec(e)});
        return Remplir(MessageEchantillonsIllisibles, {e.Chemin, Pourquoi(e)});
    case TOperation::LectureDicoPersonnel:
        if (Abime)
            return Remplir(MessageDicoPersonnelAbime, {e.Chemin, CauseEchec(e)});
        return Remplir(MessageDicoPersonnelIllisible, {e.Chemin, Pourquoi(e)});
    case TOperation::LectureModeles:
        if (Abime) {
            const std::string Ligne =
                e.Ligne != 0 ? Remplir(MessageALaLigne, {std::to_string(e.Ligne)}) : std::string();
            return Remplir(MessageModelesAbimes, {e.Chemin, Ligne, CauseEchec(e)});
        }
        return Remplir(MessageModelesIllisibles, {e.Chemin, Pourquoi(e)});
    // Operations without a case above are worded as failed saves, so a new reading operation needs
    // its own case.
    default:
        return MessageEnregistrement(e);
    }
}

} // namespace

std::string Remplir(std::string_view Gabarit, std::initializer_list<std::string_view> Valeurs) {
    std::string Resultat;
    Resultat.reserve(Gabarit.size());
    for (std::size_t i = 0; i < Gabarit.size(); ++i) {
        // Valeurs.size() doubles as "no placeholder here". The bound on i + 1 keeps a final '%'
        // from reading past the end. In "(%3 %)" with three values, "%3" gives rank 2, while "%)"
        // is copied as it stands. A single digit is read, so "%10" is "%1" followed by "0".
        const std::size_t Rang = i + 1 < Gabarit.size() && Gabarit[i] == '%' &&
                                         Gabarit[i + 1] >= '1' && Gabarit[i + 1] <= '9'
                                     ? static_cast<std::size_t>(Gabarit[i + 1] - '1')
                                     : Valeurs.size();
        if (Rang < Valeurs.size()) {
            Resultat += Valeurs.begin()[Rang];
            // Steps onto the digit; the loop's own increment then passes it.
            ++i;
        } else {
            Resultat += Gabarit[i];
        }
    }
    return Resultat;
}

std::string CauseEchec(const TEchec& e) {
    switch (e.Cause) {
    case TCause::Aucune:
        return e.Erreur != 0 ? Raison(e.Erreur) : std::string();
    case TCause::SansTabulation:
        return CauseSansTabulation;
    case TCause::ValeurIllisible:
        if (e.Operation == TOperation::LectureListeValeurs)
            return Remplir(CauseListeValeurIllisible, {e.Detail});
        return CauseValeurIllisible;
    case TCause::PointIllisible:
        return Remplir(CausePointIllisible, {e.Detail});
    case TCause::AucunPoint:
        // The stroke wording completes the sentence of MessageTraitInvalide, which already has the
        // stroke as its subject.
        return e.Genre == TGenreEchec::TraitInvalide ? CauseTraitSansPoint : CauseAucunPoint;
    case TCause::ValeurAvecEgal:
        return CauseValeurAvecEgal;
    case TCause::ValeurAvecControle:
        return CauseValeurAvecControle;
    case TCause::ValeurNonEntiere:
        return CauseValeurNonEntiere;
    case TCause::ListeVide:
        return CauseListeVide;
    case TCause::DicoVide:
        return CauseDicoVide;
    case TCause::EntreeInutilisable:
        // Ligne carries the number of the entry here.
        return Remplir(CauseEntreeInutilisable, {std::to_string(e.Ligne)});
    case TCause::DerniereLigneCoupee:
        return CauseDerniereLigneCoupee;
    case TCause::AucunGeste:
        return CauseAucunGeste;
    }
    // Reached for a value outside the enumeration; with no default above, compilers can warn about
    // a TCause left without a case.
    return {};
}

std::string MessageEchec(const TEchec& e) {
    using enum TGenreEchec;
    // Must come before the switch, where a Conversion would get its error text even on success.
    if (e.Genre == Aucun)
        return {};
    switch (e.Operation) {
    case TOperation::ChargementDico:
        return e.Genre == Absent ? MessageDicoAbsent : std::string();
    case TOperation::Conversion:
        return MessageConversionAvant + e.Detail + MessageConversionApres;
    case TOperation::LectureGestes:
    case TOperation::LectureListeValeurs:
        return CauseEchec(e);
    default:
        break;
    }
    // Missing templates point to a broken installation; another missing file is passed over in
    // silence. MessagePersonnel therefore gets no Absent failure.
    if (e.Genre == Absent)
        return e.Operation == TOperation::LectureModeles
                   ? Remplir(MessageModelesIntrouvables, {e.Chemin})
                   : std::string();
    if (e.Genre == TraitInvalide)
        return Remplir(MessageTraitInvalide, {CauseEchec(e)});
    return MessagePersonnel(e);
}

std::string MessageCession(const apprentissage::TCession& Cession) {
    const std::string Cedante = Citer(apprentissage::NomValeurLisible(Cession.Cedante));
    const std::string Gagnante = Citer(apprentissage::NomValeurLisible(Cession.Gagnante));
    // Gagnante is "%1" and Cedante "%2" in both templates; swapping them would reverse the
    // meaning.
    if (Cession.FormePerdue)
        return Remplir(MessageFormePerdue, {Gagnante, Cedante});
    char Pourcentage[16];
    // Part is a fraction: 0.123 becomes "12", rounded to a whole number. The percent sign is in
    // the template.
    std::snprintf(Pourcentage, sizeof Pourcentage, "%.0f", 100.0 * Cession.Part);
    return Remplir(MessageCessionPartielle, {Gagnante, Cedante, Pourcentage});
}

} // namespace quilby
