// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DicoPersonnel.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quilby::apprentissage {

namespace {

constexpr const char* NomEchantillons = "echantillons.txt";
constexpr const char* NomDico = "Quilby.dico";
constexpr const char* NomPrecedent = "Quilby.dico.precedent";

std::string Raison(int Erreur) {
    return std::generic_category().message(Erreur);
}

// A failed write, by what the user can do about it.
TEchecPersonnel EchecEcriture(int Erreur) {
    switch (Erreur) {
    case EACCES:
    case EPERM:
    case EROFS:
        return TEchecPersonnel::LectureSeule;
    case ENOSPC:
    case EDQUOT:
        return TEchecPersonnel::DisquePlein;
    default:
        return TEchecPersonnel::EcritureImpossible;
    }
}

TResultatPersonnel Echec(TEchecPersonnel Genre, TOperationPersonnelle Operation, int Erreur,
                         std::string Chemin) {
    TResultatPersonnel Resultat;
    Resultat.Echec = Genre;
    Resultat.Operation = Operation;
    Resultat.Erreur = Erreur;
    Resultat.Chemin = std::move(Chemin);
    return Resultat;
}

// The whole file. Returns 0, or the error number (ENOENT: no such file;
// EISDIR: a folder).
int LireFichier(const std::string& Chemin, std::string& Texte) {
    Texte.clear();
    // Without waiting on a FIFO that has no writer.
    const int Fd = ::open(Chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Fd < 0)
        return errno;
    struct stat Etat {};
    if (::fstat(Fd, &Etat) != 0 || !S_ISREG(Etat.st_mode)) {
        const int Erreur = S_ISDIR(Etat.st_mode) ? EISDIR : EINVAL;
        ::close(Fd);
        return Erreur;
    }
    char Tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::read(Fd, Tampon, sizeof Tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int Erreur = errno;
            ::close(Fd);
            return Erreur;
        }
        if (n == 0)
            break;
        Texte.append(Tampon, static_cast<std::size_t>(n));
    }
    ::close(Fd);
    return 0;
}

// Makes the folder and its missing parents, private to the user as the
// data folders are meant to be. Returns 0 or the error number.
int CreerDossier(const std::string& Dossier) {
    std::string Partiel;
    std::size_t Debut = 0;
    while (Debut <= Dossier.size()) {
        std::size_t Fin = Dossier.find('/', Debut);
        if (Fin == std::string::npos)
            Fin = Dossier.size();
        Partiel = Dossier.substr(0, Fin);
        Debut = Fin + 1;
        if (Partiel.empty())
            continue;
        if (::mkdir(Partiel.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat Etat {};
    if (::stat(Dossier.c_str(), &Etat) != 0)
        return errno;
    return S_ISDIR(Etat.st_mode) ? 0 : ENOTDIR;
}

// An exclusive lock on a lock file of the folder, held while the object lives.
class TVerrou {
public:
    TVerrou(const std::string& Chemin) {
        FFd = ::open(Chemin.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd < 0) {
            FErreur = errno;
            return;
        }
        while (::flock(FFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                FErreur = errno;
                return;
            }
        }
    }
    ~TVerrou() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TVerrou(const TVerrou&) = delete;
    TVerrou& operator=(const TVerrou&) = delete;
    int Erreur() const noexcept { return FErreur; }

private:
    int FFd = -1;
    int FErreur = 0;
};

// New contents for a file of the folder, written in full to a temporary file
// beside it and flushed to the disk; Installer then renames it over the file.
// The temporary file goes away with the object unless installed.
class TRemplacement {
public:
    TRemplacement(const std::string& Dossier, const std::string& Nom, std::string_view Texte)
        : FFinal(Dossier + "/" + Nom), FDossier(Dossier) {
        std::string Modele = Dossier + "/." + Nom + ".XXXXXX";
        const int Fd = ::mkostemp(Modele.data(), O_CLOEXEC);
        if (Fd < 0) {
            FErreur = errno;
            return;
        }
        FTemporaire = std::move(Modele);
        while (!Texte.empty()) {
            const ssize_t n = ::write(Fd, Texte.data(), Texte.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                FErreur = errno;
                ::close(Fd);
                return;
            }
            Texte.remove_prefix(static_cast<std::size_t>(n));
        }
        if (::fsync(Fd) != 0)
            FErreur = errno;
        if (::close(Fd) != 0 && FErreur == 0)
            FErreur = errno;
    }
    ~TRemplacement() {
        if (!FTemporaire.empty())
            ::unlink(FTemporaire.c_str());
    }
    TRemplacement(const TRemplacement&) = delete;
    TRemplacement& operator=(const TRemplacement&) = delete;

    /// 0 when the temporary file is written, else the error number.
    int Erreur() const noexcept { return FErreur; }
    const std::string& Final() const noexcept { return FFinal; }

    /// Renames the temporary file over the final one, then makes the rename
    /// itself durable. Returns 0 or the error number.
    int Installer() {
        if (FErreur != 0)
            return FErreur;
        if (::rename(FTemporaire.c_str(), FFinal.c_str()) != 0)
            return FErreur = errno;
        FTemporaire.clear();
        const int Fd = ::open(FDossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0) {
            ::fsync(Fd); // some file systems refuse it on a folder; the rename stands
            ::close(Fd);
        }
        return 0;
    }

private:
    std::string FFinal;
    std::string FDossier;
    std::string FTemporaire;
    int FErreur = 0;
};

std::string Citer(const std::string& Chemin) {
    return "« " + Chemin + " »";
}

} // namespace

std::string MessagePersonnel(const TResultatPersonnel& r) {
    using enum TEchecPersonnel;
    using enum TOperationPersonnelle;
    if (r.Echec == Absent && r.Operation == LectureModeles)
        return "Les gestes livrés " + Citer(r.Chemin) +
               " sont introuvables : vérifiez votre installation. Vos tracés sont gardés.";
    if (r.Echec == Aucun || r.Echec == Absent)
        return {};
    if (r.Echec == TraitInvalide)
        return "Ce tracé ne peut pas être appris : " + r.Detail + ".";

    const std::string Pourquoi = r.Erreur != 0 ? Raison(r.Erreur) : r.Detail;
    switch (r.Operation) {
    case LectureEchantillons:
        if (r.Echec == Abime)
            return "Le fichier de vos tracés " + Citer(r.Chemin) + " est abîmé à la ligne " +
                   std::to_string(r.Ligne) + " (" + r.Detail +
                   ") : Quilby apprend des autres lignes et garde celle-ci telle quelle.";
        return "Impossible de lire vos tracés dans " + Citer(r.Chemin) + " (" + Pourquoi +
               ") : Quilby n'y touche pas et garde votre dictionnaire tel qu'il est.";
    case LectureDico:
        if (r.Echec == Abime)
            return "Votre dictionnaire personnel " + Citer(r.Chemin) + " est abîmé (" + r.Detail +
                   ") : Quilby lit avec le dictionnaire livré. Vos tracés sont gardés ; le "
                   "prochain apprentissage le refera.";
        return "Impossible de lire votre dictionnaire personnel " + Citer(r.Chemin) + " (" +
               Pourquoi + ") : Quilby lit avec le dictionnaire livré. Vos tracés sont gardés.";
    case LectureModeles:
        if (r.Echec == Abime)
            return "Le fichier des gestes livrés " + Citer(r.Chemin) + " est abîmé" +
                   (r.Ligne != 0 ? " à la ligne " + std::to_string(r.Ligne) : std::string()) +
                   " (" + r.Detail + ") : vérifiez votre installation. Vos tracés sont gardés.";
        return "Impossible de lire les gestes livrés dans " + Citer(r.Chemin) + " (" + Pourquoi +
               ") : vérifiez votre installation. Vos tracés sont gardés.";
    case AjoutEchantillon:
    case Apprentissage: {
        const std::string Quoi =
            r.Operation == AjoutEchantillon ? "votre tracé" : "votre dictionnaire";
        const std::string Reste = r.Operation == AjoutEchantillon
                                      ? "Vos tracés précédents sont intacts."
                                      : "Quilby garde votre dictionnaire précédent ; vos tracés "
                                        "sont intacts.";
        if (r.Echec == LectureSeule)
            return "Impossible d'enregistrer " + Quoi + " : le dossier " + Citer(r.Chemin) +
                   " est en lecture seule. " + Reste;
        if (r.Echec == DisquePlein)
            return "Impossible d'enregistrer " + Quoi + " : le disque est plein. " + Reste;
        if (r.Echec == Illisible)
            return "Impossible d'enregistrer " + Quoi + " : " + Citer(r.Chemin) +
                   " ne peut pas être lu (" + Pourquoi + "). " + Reste;
        return "Impossible d'enregistrer " + Quoi + " dans " + Citer(r.Chemin) + " (" + Pourquoi +
               "). " + Reste;
    }
    }
    return {};
}

std::string DossierPersonnel() {
    if (const char* Donnees = std::getenv("XDG_DATA_HOME"); Donnees && Donnees[0] == '/')
        return std::string(Donnees) + "/quilby";
    std::string Maison;
    if (const char* Home = std::getenv("HOME"); Home && Home[0] != '\0') {
        Maison = Home;
    } else {
        struct passwd Entree {};
        struct passwd* Trouve = nullptr;
        char Tampon[4096];
        if (::getpwuid_r(::getuid(), &Entree, Tampon, sizeof Tampon, &Trouve) == 0 && Trouve)
            Maison = Trouve->pw_dir;
    }
    return Maison + "/.local/share/quilby";
}

TResultatPersonnel LireModeles(const std::string& Chemin, std::vector<TGeste>& Modeles) {
    using enum TOperationPersonnelle;
    Modeles.clear();
    std::string Texte;
    if (const int Erreur = LireFichier(Chemin, Texte); Erreur != 0)
        return Echec(Erreur == ENOENT ? TEchecPersonnel::Absent : TEchecPersonnel::Illisible,
                     LectureModeles, Erreur, Chemin);
    std::vector<TErreurGestes> Erreurs;
    Modeles = LireGestes(Texte, Erreurs);
    if (Erreurs.empty())
        return {};
    TResultatPersonnel Resultat = Echec(TEchecPersonnel::Abime, LectureModeles, 0, Chemin);
    Resultat.Ligne = Erreurs.front().Ligne;
    Resultat.Detail = Erreurs.front().Message;
    return Resultat;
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

TResultatPersonnel TDicoPersonnel::ChargerEchantillons(std::vector<TGeste>& Echantillons) const {
    using enum TOperationPersonnelle;
    Echantillons.clear();
    std::string Texte;
    if (const int Erreur = LireFichier(CheminEchantillons(), Texte); Erreur != 0) {
        if (Erreur == ENOENT)
            return {};
        return Echec(TEchecPersonnel::Illisible, LectureEchantillons, Erreur, CheminEchantillons());
    }
    std::vector<TErreurGestes> Erreurs;
    Echantillons = LireGestes(Texte, Erreurs);
    if (Erreurs.empty())
        return {};
    TResultatPersonnel Resultat =
        Echec(TEchecPersonnel::Abime, LectureEchantillons, 0, CheminEchantillons());
    Resultat.Ligne = Erreurs.front().Ligne;
    Resultat.Detail = Erreurs.front().Message;
    return Resultat;
}

TResultatPersonnel TDicoPersonnel::AjouterEchantillon(const TGeste& Echantillon) const {
    using enum TOperationPersonnelle;
    std::string Probleme = ProblemeValeur(Echantillon.Valeur);
    if (Probleme.empty() && Echantillon.Points.empty())
        Probleme = "il n'a aucun point";
    if (!Probleme.empty()) {
        TResultatPersonnel Resultat =
            Echec(TEchecPersonnel::TraitInvalide, AjoutEchantillon, 0, CheminEchantillons());
        Resultat.Detail = std::move(Probleme);
        return Resultat;
    }
    if (const int Erreur = CreerDossier(FDossier); Erreur != 0)
        return Echec(EchecEcriture(Erreur), AjoutEchantillon, Erreur, FDossier);
    const TVerrou Verrou(FDossier + "/.verrou-echantillons");
    if (Verrou.Erreur() != 0)
        return Echec(EchecEcriture(Verrou.Erreur()), AjoutEchantillon, Verrou.Erreur(), FDossier);

    // The file's bytes as they stand, lines that do not read included: they
    // are the user's, and stay.
    std::string Texte;
    if (const int Erreur = LireFichier(CheminEchantillons(), Texte);
        Erreur != 0 && Erreur != ENOENT)
        return Echec(TEchecPersonnel::Illisible, AjoutEchantillon, Erreur, CheminEchantillons());
    if (!Texte.empty() && Texte.back() != '\n')
        Texte += '\n';
    Texte += EcrireGeste(Echantillon);

    TRemplacement Nouveau(FDossier, NomEchantillons, Texte);
    if (const int Erreur = Nouveau.Installer(); Erreur != 0)
        return Echec(EchecEcriture(Erreur), AjoutEchantillon, Erreur,
                     EchecEcriture(Erreur) == TEchecPersonnel::LectureSeule ? FDossier
                                                                            : CheminEchantillons());
    return {};
}

TReapprentissage TDicoPersonnel::Reapprendre(std::span<const TGeste> Modeles,
                                             const TOptionsApprentissage& Options) const {
    using enum TOperationPersonnelle;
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
    if (const int Erreur = LireFichier(CheminEchantillons(), Texte);
        Erreur != 0 && Erreur != ENOENT) {
        Resultat.Resultat =
            Echec(TEchecPersonnel::Illisible, LectureEchantillons, Erreur, CheminEchantillons());
        return Resultat;
    }
    const std::vector<TGeste> Echantillons = LireGestes(Texte, Resultat.LignesAbimees);
    Resultat.Echantillons = Echantillons.size();
    Resultat.Dico = Apprendre(Modeles, Echantillons, Options);

    // Both new files are written in full before either is renamed: a failure
    // leaves the dictionary and its backup as they were.
    std::string Ancien;
    const int ErreurAncien = LireFichier(CheminDico(), Ancien);
    if (ErreurAncien != 0 && ErreurAncien != ENOENT) {
        Resultat.Resultat =
            Echec(TEchecPersonnel::Illisible, Apprentissage, ErreurAncien, CheminDico());
        return Resultat;
    }
    TRemplacement Dico(FDossier, NomDico, TexteDico(Resultat.Dico.Entrees));
    std::optional<TRemplacement> Precedent;
    if (ErreurAncien == 0)
        Precedent.emplace(FDossier, NomPrecedent, Ancien);
    for (TRemplacement* r : {Precedent ? &*Precedent : nullptr, &Dico}) {
        if (!r)
            continue;
        if (const int Erreur = r->Erreur(); Erreur != 0) {
            const TEchecPersonnel Genre = EchecEcriture(Erreur);
            Resultat.Resultat =
                Echec(Genre, Apprentissage, Erreur,
                      Genre == TEchecPersonnel::LectureSeule ? FDossier : r->Final());
            return Resultat;
        }
    }
    for (TRemplacement* r : {Precedent ? &*Precedent : nullptr, &Dico}) {
        if (!r)
            continue;
        if (const int Erreur = r->Installer(); Erreur != 0) {
            Resultat.Resultat = Echec(EchecEcriture(Erreur), Apprentissage, Erreur, r->Final());
            return Resultat;
        }
    }
    return Resultat;
}

std::optional<std::string> TDicoPersonnel::DicoAUtiliser() const {
    struct stat Etat {};
    if (::stat(CheminDico().c_str(), &Etat) == 0 && S_ISREG(Etat.st_mode))
        return CheminDico();
    return std::nullopt;
}

TResultatPersonnel TDicoPersonnel::ChargerDico(TListeDico& Liste) const {
    using enum TOperationPersonnelle;
    Liste.Vider();
    const TChargementDico Chargement = ChargerFichierDico(CheminDico(), Liste, true);
    if (Chargement.Echec == TEchecDico::Absent)
        return Echec(TEchecPersonnel::Absent, LectureDico, Chargement.Erreur, CheminDico());
    if (!Chargement) {
        Liste.Vider();
        return Echec(TEchecPersonnel::Illisible, LectureDico,
                     Chargement.Erreur ? Chargement.Erreur : EIO, CheminDico());
    }

    auto Abime = [&](std::string Detail) {
        Liste.Vider();
        TResultatPersonnel Resultat = Echec(TEchecPersonnel::Abime, LectureDico, 0, CheminDico());
        Resultat.Detail = std::move(Detail);
        return Resultat;
    };
    if (Liste.EstVide())
        return Abime("il ne contient aucune entrée");
    for (std::size_t i = 0; i < Liste.Nombre(); ++i) {
        const std::string_view Chaine = Liste.Directions(i);
        const bool Directions =
            !Chaine.empty() && Chaine.find_first_not_of("12345678") == std::string_view::npos;
        if (!Directions || !ProblemeValeur(Liste.Valeur(i)).empty())
            return Abime("l'entrée " + std::to_string(i + 1) + " ne peut pas servir");
    }
    // A file cut short ends in the middle of a line.
    const int Fd = ::open(CheminDico().c_str(), O_RDONLY | O_CLOEXEC);
    char Dernier = '\n';
    if (Fd >= 0) {
        if (::lseek(Fd, -1, SEEK_END) < 0 || ::read(Fd, &Dernier, 1) != 1)
            Dernier = '\n';
        ::close(Fd);
    }
    if (Dernier != '\n')
        return Abime("sa dernière ligne est coupée");
    return {};
}

} // namespace quilby::apprentissage
