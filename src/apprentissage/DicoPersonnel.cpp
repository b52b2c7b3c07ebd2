// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DicoPersonnel.h"

#include "FichiersSurs.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quilby::apprentissage {

namespace {

// Keeps the user's samples and the dictionary trained on them in one folder. AjouterEchantillon
// rewrites the sample file with one more stroke. Reapprendre trains on that file and the
// templates, then passes the text to EnregistrerDico, which keeps the former dictionary as a
// backup; ChargerDico reads the result back and refuses one that cannot serve. Both writers create
// the folder first, because their lock files live in it; the two locks differ, so adding a sample
// need not wait for a training to end.
constexpr const char* NomEchantillons = "echantillons.txt";
constexpr const char* NomDico = "Quilby.dico";
constexpr const char* NomPrecedent = "Quilby.dico.precedent";

// A failed write, by what the user can do about it.
TGenreEchec EchecEcriture(int Erreur) {
    switch (Erreur) {
    case EACCES:
    case EPERM:
    case EROFS:
        return TGenreEchec::LectureSeule;
    case ENOSPC:
    // A used-up quota counts as a full disk: either way the user has to make room.
    case EDQUOT:
        return TGenreEchec::DisquePlein;
    default:
        return TGenreEchec::EcritureImpossible;
    }
}

// A failed write of `Chemin`, in `Dossier`: a folder that cannot be written
// is named rather than the file.
TEchec EchecEcriture(TOperation Operation, int Erreur, const std::string& Dossier,
                     const std::string& Chemin) {
    const TGenreEchec Genre = EchecEcriture(Erreur);
    return Echec(Genre, Operation, Erreur, Genre == TGenreEchec::LectureSeule ? Dossier : Chemin);
}

// A gesture file whose lines do not all read: Abime, with the first faulty
// line and why.
TEchec LignesAbimees(TOperation Operation, const std::string& Chemin,
                     const std::vector<TEchec>& Erreurs) {
    TEchec Resultat = Echec(TGenreEchec::Abime, Operation, 0, Chemin);
    // Erreurs must hold at least one entry, as front() is not checked; both callers return earlier
    // when it is empty.
    Resultat.Ligne = Erreurs.front().Ligne;
    Resultat.Cause = Erreurs.front().Cause;
    Resultat.Detail = Erreurs.front().Detail;
    return Resultat;
}

// Why a dictionary that loaded cannot serve as the user's: empty, an entry
// recognition cannot use, or cut short. TCause::Aucune when it serves.
TCause DefautDico(const TListeDico& Liste, const std::string& Chemin, std::size_t& Rang) {
    if (Liste.EstVide())
        return TCause::DicoVide;
    for (std::size_t i = 0; i < Liste.Nombre(); ++i) {
        const std::string_view Directions = Liste.Directions(i);
        // An empty string has no wrong character either, hence the separate test. "1357" passes,
        // "1309" does not.
        const bool QueDesCodes = !Directions.empty() &&
                                 Directions.find_first_not_of("12345678") == std::string_view::npos;
        if (!QueDesCodes || ProblemeValeur(Liste.Valeur(i)) != TCause::Aucune) {
            // Counted from 1. The faults that concern no single entry leave Rang untouched, at the
            // 0 ChargerDico gives it.
            Rang = i + 1;
            return TCause::EntreeInutilisable;
        }
    }
    // A file cut short ends in the middle of a line.
    const int Fd = ::open(Chemin.c_str(), O_RDONLY | O_CLOEXEC);
    // A newline stands for "not cut": if the file cannot be opened or its last byte read here, no
    // fault is reported on that account.
    char Dernier = '\n';
    if (Fd >= 0) {
        if (::lseek(Fd, -1, SEEK_END) < 0 || ::read(Fd, &Dernier, 1) != 1)
            Dernier = '\n';
        ::close(Fd);
    }
    return Dernier != '\n' ? TCause::DerniereLigneCoupee : TCause::Aucune;
}

} // namespace

std::string DossierPersonnel() {
    // Only an absolute path counts; a relative one is passed over and the home folder decides.
    if (const char* Donnees = std::getenv("XDG_DATA_HOME"); Donnees && Donnees[0] == '/')
        return std::string(Donnees) + "/quilby";
    std::string Maison;
    if (const char* Home = std::getenv("HOME"); Home && Home[0] != '\0') {
        Maison = Home;
    } else {
        // Without a usable HOME, the account database is asked. The strings of Entree lie in
        // Tampon, so pw_dir is copied into Maison before Tampon goes out of scope.
        struct passwd Entree {};
        struct passwd* Trouve = nullptr;
        char Tampon[4096];
        if (::getpwuid_r(::getuid(), &Entree, Tampon, sizeof Tampon, &Trouve) == 0 && Trouve)
            Maison = Trouve->pw_dir;
    }
    return Maison + "/.local/share/quilby";
}

TEchec LireModeles(const std::string& Chemin, std::vector<TGeste>& Modeles) {
    Modeles.clear();
    std::string Texte;
    if (const int Erreur = LireFichier(Chemin, Texte); Erreur != 0)
        return Echec(Erreur == ENOENT ? TGenreEchec::Absent : TGenreEchec::Illisible,
                     TOperation::LectureModeles, Erreur, Chemin);
    std::vector<TEchec> Erreurs;
    // What LireGestes returns stays in Modeles even when faulty lines make this call report a
    // failure.
    Modeles = LireGestes(Texte, Erreurs);
    if (Erreurs.empty())
        return {};
    return LignesAbimees(TOperation::LectureModeles, Chemin, Erreurs);
}

TEchec LireModelesNonVides(const std::string& Chemin, std::vector<TGeste>& Modeles) {
    TEchec Lecture = LireModeles(Chemin, Modeles);
    // A TEchec tests true on success, so this concerns only a file that read without fault yet
    // holds no stroke; another failure keeps its own report.
    if (Lecture && Modeles.empty()) {
        Lecture = Echec(TGenreEchec::Abime, TOperation::LectureModeles, 0, Chemin);
        Lecture.Cause = TCause::AucunGeste;
    }
    return Lecture;
}

TDicoPersonnel::TDicoPersonnel(std::string Dossier) : FDossier(std::move(Dossier)) {}

std::string TDicoPersonnel::CheminEchantillons() const {
    return FDossier + "/" + NomEchantillons;
}

std::string TDicoPersonnel::CheminDico() const {
    return FDossier + "/" + NomDico;
}

std::string TDicoPersonnel::CheminPrecedent() const {
    return FDossier + "/" + NomPrecedent;
}

TEchec TDicoPersonnel::ChargerEchantillons(std::vector<TGeste>& Echantillons) const {
    using enum TOperation;
    Echantillons.clear();
    std::string Texte;
    if (const int Erreur = LireFichier(CheminEchantillons(), Texte); Erreur != 0) {
        // No file means no sample yet: a success with an empty list, where LireModeles reports
        // Absent.
        if (Erreur == ENOENT)
            return {};
        return Echec(TGenreEchec::Illisible, LectureEchantillons, Erreur, CheminEchantillons());
    }
    std::vector<TEchec> Erreurs;
    Echantillons = LireGestes(Texte, Erreurs);
    if (Erreurs.empty())
        return {};
    return LignesAbimees(LectureEchantillons, CheminEchantillons(), Erreurs);
}

TEchec TDicoPersonnel::AjouterEchantillon(const TGeste& Echantillon) const {
    using enum TOperation;
    // Checked before the folder is created or the file read, so a refused stroke changes nothing
    // on disk.
    TCause Probleme = ProblemeValeur(Echantillon.Valeur);
    if (Probleme == TCause::Aucune && Echantillon.Points.empty())
        Probleme = TCause::AucunPoint;
    if (Probleme != TCause::Aucune) {
        TEchec Resultat = Echec(TGenreEchec::TraitInvalide, AjoutEchantillon, Probleme);
        Resultat.Chemin = CheminEchantillons();
        return Resultat;
    }
    if (const int Erreur = CreerDossier(FDossier); Erreur != 0)
        return Echec(EchecEcriture(Erreur), AjoutEchantillon, Erreur, FDossier);
    // Covers reading, adding and installing as one step: two writers starting from the same text
    // would otherwise each install their own version, and one stroke would be lost.
    const TVerrou Verrou(FDossier + "/.verrou-echantillons");
    if (Verrou.Erreur() != 0)
        return Echec(EchecEcriture(Verrou.Erreur()), AjoutEchantillon, Verrou.Erreur(), FDossier);

    // The file's bytes as they stand, lines that do not read included: they
    // are the user's, and stay.
    std::string Texte;
    // A missing file is the first sample's case. On another error the call must stop: going on
    // with an empty Texte would replace the user's samples with this one stroke.
    if (const int Erreur = LireFichier(CheminEchantillons(), Texte);
        Erreur != 0 && Erreur != ENOENT)
        return Echec(TGenreEchec::Illisible, AjoutEchantillon, Erreur, CheminEchantillons());
    // Without this, the new stroke would run on from an unfinished last line.
    if (!Texte.empty() && Texte.back() != '\n')
        Texte += '\n';
    Texte += EcrireGeste(Echantillon);

    TRemplacement Nouveau(FDossier, NomEchantillons, Texte);
    if (const int Erreur = Nouveau.Installer(); Erreur != 0)
        return EchecEcriture(AjoutEchantillon, Erreur, FDossier, CheminEchantillons());
    return {};
}

TReapprentissage TDicoPersonnel::Reapprendre(std::span<const TGeste> Modeles,
                                             const TOptionsApprentissage& Options) const {
    using enum TOperation;
    TReapprentissage Resultat;
    if (const int Erreur = CreerDossier(FDossier); Erreur != 0) {
        Resultat.Resultat = Echec(EchecEcriture(Erreur), Apprentissage, Erreur, FDossier);
        return Resultat;
    }
    // One training at a time: the later one reads the samples as they are
    // once the earlier one is saved.
    const TVerrou Verrou(FDossier + "/.verrou-dico");
    if (Verrou.Erreur() != 0) {
        Resultat.Resultat =
            Echec(EchecEcriture(Verrou.Erreur()), Apprentissage, Verrou.Erreur(), FDossier);
        return Resultat;
    }

    std::string Texte;
    // Without a sample file the training goes on from the templates alone.
    if (const int Erreur = LireFichier(CheminEchantillons(), Texte);
        Erreur != 0 && Erreur != ENOENT) {
        Resultat.Resultat =
            Echec(TGenreEchec::Illisible, LectureEchantillons, Erreur, CheminEchantillons());
        return Resultat;
    }
    // Lines that do not read are handed to the caller in LignesAbimees and do not stop the
    // training, so they can come with a successful Resultat.
    const std::vector<TGeste> Echantillons = LireGestes(Texte, Resultat.LignesAbimees);
    Resultat.Echantillons = Echantillons.size();
    Resultat.Dico = Apprendre(Modeles, Echantillons, Options);
    // EnregistrerDico takes no lock itself and relies on the one held here.
    Resultat.Resultat = EnregistrerDico(TexteDico(Resultat.Dico.Entrees));
    return Resultat;
}

TEchec TDicoPersonnel::EnregistrerDico(std::string_view Texte) const {
    using enum TOperation;
    // Both new files are written in full before either is renamed: a failure
    // leaves the dictionary and its backup as they were.
    std::string Ancien;
    const int ErreurAncien = LireFichier(CheminDico(), Ancien);
    if (ErreurAncien != 0 && ErreurAncien != ENOENT)
        return Echec(TGenreEchec::Illisible, Apprentissage, ErreurAncien, CheminDico());
    TRemplacement Dico(FDossier, NomDico, Texte);
    std::optional<TRemplacement> Precedent;
    // At the first training there is no dictionary to back up: Precedent stays empty and the loops
    // below skip it.
    if (ErreurAncien == 0)
        Precedent.emplace(FDossier, NomPrecedent, Ancien);
    for (TRemplacement* r : {Precedent ? &*Precedent : nullptr, &Dico}) {
        if (r && r->Erreur() != 0)
            return EchecEcriture(Apprentissage, r->Erreur(), FDossier, r->Final());
    }
    // The backup goes first: if installing the dictionary then fails, the former one is still in
    // place. In the other order, a failure could leave the new dictionary in use without a copy of
    // the one it replaced.
    for (TRemplacement* r : {Precedent ? &*Precedent : nullptr, &Dico}) {
        if (!r)
            continue;
        if (const int Erreur = r->Installer(); Erreur != 0)
            return Echec(EchecEcriture(Erreur), Apprentissage, Erreur, r->Final());
    }
    return {};
}

std::optional<std::string> TDicoPersonnel::DicoAUtiliser() const {
    // stat follows links, so a link to a regular file is accepted and a folder is not. The content
    // is not looked at; ChargerDico does that.
    struct stat Etat {};
    if (::stat(CheminDico().c_str(), &Etat) == 0 && S_ISREG(Etat.st_mode))
        return CheminDico();
    return std::nullopt;
}

TEchec TDicoPersonnel::ChargerDico(TListeDico& Liste) const {
    using enum TOperation;
    Liste.Vider();
    const TEchec Chargement = ChargerFichierDico(CheminDico(), Liste, true);
    if (Chargement.Genre == TGenreEchec::Absent)
        return Echec(TGenreEchec::Absent, LectureDicoPersonnel, Chargement.Erreur, CheminDico());
    if (!Chargement) {
        // On failure the list is left empty, so a caller never sees part of a dictionary.
        Liste.Vider();
        // Failures other than Absent are reported as Illisible, with EIO when the loader gave no
        // system error.
        return Echec(TGenreEchec::Illisible, LectureDicoPersonnel,
                     Chargement.Erreur ? Chargement.Erreur : EIO, CheminDico());
    }
    std::size_t Rang = 0;
    if (const TCause Defaut = DefautDico(Liste, CheminDico(), Rang); Defaut != TCause::Aucune) {
        Liste.Vider();
        TEchec Resultat = Echec(TGenreEchec::Abime, LectureDicoPersonnel, Defaut);
        Resultat.Chemin = CheminDico();
        // A fault in the third entry gives 3; an empty or cut-short dictionary gives 0.
        Resultat.Ligne = Rang;
        return Resultat;
    }
    return {};
}

} // namespace quilby::apprentissage
