// The gesture dictionary: its entries, the ordered list and the file loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quilby {

class TIndexRecherche;

namespace interne {

/// A growable array of trivially copyable elements on malloc and realloc:
/// growing or shrinking a large block lets the allocator remap its pages
/// instead of copying them, so a big dictionary never needs twice its size.
template <class T> class TTableauBrut {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    TTableauBrut() = default;
    ~TTableauBrut() { std::free(FDonnees); }
    TTableauBrut(TTableauBrut&& Autre) noexcept
        : FDonnees(std::exchange(Autre.FDonnees, nullptr)),
          FTaille(std::exchange(Autre.FTaille, 0)), FCapacite(std::exchange(Autre.FCapacite, 0)) {}
    TTableauBrut& operator=(TTableauBrut&& Autre) noexcept {
        std::swap(FDonnees, Autre.FDonnees);
        std::swap(FTaille, Autre.FTaille);
        std::swap(FCapacite, Autre.FCapacite);
        return *this;
    }
    TTableauBrut(const TTableauBrut&) = delete;
    TTableauBrut& operator=(const TTableauBrut&) = delete;

    std::size_t Taille() const noexcept { return FTaille; }
    const T* Donnees() const noexcept { return FDonnees; }
    const T& operator[](std::size_t i) const noexcept { return FDonnees[i]; }

    /// Makes room for `Supplement` more elements, doubling the capacity as
    /// needed. Throws std::bad_alloc or std::length_error; then unchanged.
    void Prevoir(std::size_t Supplement) {
        constexpr std::size_t Maximum = std::numeric_limits<std::size_t>::max() / sizeof(T);
        if (Supplement > Maximum - FTaille)
            throw std::length_error("tableau trop grand");
        if (FTaille + Supplement <= FCapacite)
            return;
        std::size_t Capacite = FCapacite < 64 ? 64 : FCapacite;
        while (Capacite < FTaille + Supplement)
            Capacite = Capacite > Maximum / 2 ? Maximum : 2 * Capacite;
        Reallouer(Capacite);
    }
    /// Appends within the room made by Prevoir.
    void Ajouter(const T* Elements, std::size_t Nombre) noexcept {
        if (Nombre != 0)
            std::memcpy(FDonnees + FTaille, Elements, Nombre * sizeof(T));
        FTaille += Nombre;
    }
    void Ajouter(const T& Element) noexcept { FDonnees[FTaille++] = Element; }
    void Vider() noexcept { FTaille = 0; }
    /// Gives the spare capacity back; keeps it if the allocator cannot.
    void Ajuster() noexcept {
        if (FCapacite == FTaille)
            return;
        if (FTaille == 0) {
            std::free(FDonnees);
            FDonnees = nullptr;
            FCapacite = 0;
            return;
        }
        if (void* p = std::realloc(FDonnees, FTaille * sizeof(T))) {
            FDonnees = static_cast<T*>(p);
            FCapacite = FTaille;
        }
    }
    std::size_t OctetsReserves() const noexcept { return FCapacite * sizeof(T); }

private:
    void Reallouer(std::size_t Capacite) {
        void* p = std::realloc(FDonnees, Capacite * sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        FDonnees = static_cast<T*>(p);
        FCapacite = Capacite;
    }

    T* FDonnees = nullptr;
    std::size_t FTaille = 0;
    std::size_t FCapacite = 0;
};

} // namespace interne

/// One dictionary entry: what the gesture produces and its direction chain.
/// Neither field is validated; either may be empty.
struct TDico {
    std::string Valeur;
    std::string Directions;
    friend bool operator==(const TDico&, const TDico&) = default;
};

/// The ordered gesture dictionary, indexed from 0 in file order. Entries are
/// held compactly (one byte arena); the search index used by the recogniser is
/// built on first use and dropped whenever the entries change. Not safe for
/// concurrent use while entries are added, nor for the first search (which
/// builds the index).
class TListeDico {
public:
    TListeDico();
    ~TListeDico();
    /// A moved-from list is empty and usable.
    TListeDico(TListeDico&&) noexcept;
    TListeDico& operator=(TListeDico&&) noexcept;
    TListeDico(const TListeDico&) = delete;
    TListeDico& operator=(const TListeDico&) = delete;

    /// Discards every entry; the list itself stays usable.
    void Vider();
    /// Appends one entry at the end. May throw std::bad_alloc, or
    /// std::length_error past 2^32 - 1 entries; the list is then unchanged.
    void Ajouter(std::string_view Valeur, std::string_view Directions);
    /// Releases spare capacity once loading is over.
    void Compacter();

    std::size_t Nombre() const noexcept { return FDebuts.Taille() == 0 ? 0 : FDebuts.Taille() - 1; }
    bool EstVide() const noexcept { return Nombre() == 0; }
    /// Views into the list's storage, valid until the list changes.
    std::string_view Valeur(std::size_t Index) const;
    std::string_view Directions(std::size_t Index) const;
    /// A copy of entry `Index`.
    TDico Entree(std::size_t Index) const;

    /// The recogniser's search index over all entries, built on first call.
    /// Owned by the list; valid until the list changes or is moved.
    const TIndexRecherche& Index() const;

private:
    // Each entry: the length of Valeur (7 bits a byte, low bits first, high bit
    // set on all but the last byte), Valeur, then Directions.
    interne::TTableauBrut<char> FOctets;
    // Start of each entry in FOctets, then the end; nothing at all while empty.
    interne::TTableauBrut<std::uint64_t> FDebuts;
    mutable std::unique_ptr<TIndexRecherche> FIndex;
};

/// One line of a dictionary file, as the reading rules give it.
struct TLigneDico {
    std::string_view Texte;      ///< the line without its end; lone CRs dropped; cut at byte 26
    std::uint64_t Numero = 0;    ///< the file's line number, from 1 (lines end at LF)
    bool CrIsole = false;        ///< a CR not followed by LF was dropped from this line
    bool CoupeeParCtrlZ = false; ///< a byte 26 inside the line ended the text
};

/// Reads a dictionary file's bytes from the open descriptor `Fd` by the
/// reading rules (LF or CR LF ends a line, a lone CR is dropped, byte 26 ends
/// the text, no length limit) and hands each line to `Recevoir`, in order.
/// Returns false when a read fails (the lines before it were handed over).
bool LireLignesDico(int Fd, const std::function<void(const TLigneDico&)>& Recevoir);

inline constexpr std::string_view MessageDicoAbsent =
    "Problème lors du chargement du dictionnaire, vérifez votre installation !!!";

/// Why a dictionary file was not loaded.
enum class TEchecDico {
    Aucun,         ///< it was loaded
    Absent,        ///< no file of that name (a folder, or a link leading nowhere, is none)
    NonOrdinaire,  ///< not a regular file, where only one is read
    Illisible,     ///< it cannot be opened (no right to read it)
    Verrouille,    ///< another program holds it open for writing
    ErreurLecture, ///< a read failed
    TropGrand,     ///< it holds more than the memory or the list can take
};

/// The outcome of opening or loading a dictionary file: nothing wrong, or why,
/// with the system's error number when there is one (else 0).
struct TChargementDico {
    TEchecDico Echec = TEchecDico::Aucun;
    int Erreur = 0;
    explicit operator bool() const noexcept { return Echec == TEchecDico::Aucun; }
};

/// A dictionary file opened as the loader reads it: read-only, under a shared
/// lock that keeps out writers who lock it, without waiting on a FIFO that has
/// no writer. The lock goes with the descriptor, closed at destruction.
class TFichierDico {
public:
    /// Opens `Chemin`. With `OrdinaireSeul`, anything but a regular file (a
    /// FIFO or a device, which might never end) fails as NonOrdinaire.
    TFichierDico(const std::string& Chemin, bool OrdinaireSeul);
    ~TFichierDico();
    TFichierDico(const TFichierDico&) = delete;
    TFichierDico& operator=(const TFichierDico&) = delete;

    /// Aucun when open; else why not (then Fd() is -1).
    const TChargementDico& Ouverture() const noexcept { return FOuverture; }
    int Fd() const noexcept { return FFd; }

private:
    TChargementDico Ouvrir(const std::string& Chemin, bool OrdinaireSeul);

    int FFd = -1;
    TChargementDico FOuverture;
};

/// Loads the dictionary file `Chemin` into `Liste` by the reading rules,
/// opened through TFichierDico. On failure: Absent leaves the list untouched;
/// NonOrdinaire, Illisible and Verrouille leave it empty; ErreurLecture and
/// TropGrand keep the entries read so far.
TChargementDico ChargerFichierDico(const std::string& Chemin, TListeDico& Liste,
                                   bool OrdinaireSeul = false);

/// The start-up's loader: "<TitreApplication>.dico" from the current
/// directory, a regular file only. The caller shows MessageDicoAbsent when
/// the outcome is Absent.
TChargementDico ChargerDico(TListeDico& ListeDico, std::string_view TitreApplication);

/// Where a yes-or-no load shows its missing-file message.
class IRapportDico {
public:
    virtual ~IRapportDico() = default;
    /// Shows `Texte` with caption `Titre` and one OK button; returns once closed.
    virtual void AfficherMessage(std::string_view Texte, std::string_view Titre) = 0;
};

/// ChargerFichierDico answering yes or no, as the accuracy measurement uses
/// it: when the file is absent or `ListeDico` is null, shows MessageDicoAbsent
/// through `Rapport` with caption `TitreApplication` first.
bool ChargerFichierDico(const std::string& Chemin, TListeDico* ListeDico,
                        std::string_view TitreApplication, IRapportDico& Rapport);

} // namespace quilby
