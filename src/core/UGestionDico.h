// The gesture dictionary: its entries, the ordered list and the file loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quilby {

class TIndexRecherche;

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

    std::size_t Nombre() const noexcept { return FDebuts.size() - 1; }
    bool EstVide() const noexcept { return FDebuts.size() == 1; }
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
    std::vector<char> FOctets;
    std::vector<std::uint64_t> FDebuts{0}; // start of each entry in FOctets, plus the end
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

/// Where ChargerDico shows its missing-file message: a message box in the
/// window, standard error in the command.
class IRapportDico {
public:
    virtual ~IRapportDico() = default;
    /// Shows `Texte` with caption `Titre` and one OK button; returns once closed.
    virtual void AfficherMessage(std::string_view Texte, std::string_view Titre) = 0;
};

inline constexpr std::string_view MessageDicoAbsent =
    "Problème lors du chargement du dictionnaire, vérifez votre installation !!!";

/// Loads "<TitreApplication>.dico" from the current directory into `ListeDico`.
/// Same as ChargerFichierDico with that file name.
bool ChargerDico(TListeDico* ListeDico, std::string_view TitreApplication, IRapportDico& Rapport);

/// Loads the dictionary file `Chemin` into `ListeDico`.
/// Returns true when the file was found, opened and read to its end (also when
/// it gave no entry). Returns false:
///  - when no such file exists (a folder does not count) or `ListeDico` is
///    null: after showing MessageDicoAbsent through `Rapport` with caption
///    `TitreApplication`; the list is not touched;
///  - when the file cannot be opened (no right, or another program holds a
///    write lock on it): no message; the list is left empty;
///  - when a read fails or memory runs out: no message; the entries read so
///    far stay in the list.
/// The file is opened read-only with a shared lock, so writers that lock it
/// are kept out while it is read.
bool ChargerFichierDico(const std::string& Chemin, TListeDico* ListeDico,
                        std::string_view TitreApplication, IRapportDico& Rapport);

} // namespace quilby
