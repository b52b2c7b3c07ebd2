// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gesture dictionary: its entries, the ordered list and the file loader.
#pragma once

#include "Echec.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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
/// held compactly, one after the other in one string; the search index used
/// by the recogniser is built on first use and dropped whenever the entries
/// change. Not safe for concurrent use while entries are added, nor for the
/// first search (which builds the index).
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
    /// Makes room, where the memory allows, for entries of about `Octets`
    /// bytes in all, as a file of that size gives, so that loading it copies
    /// nothing.
    void Prevoir(std::size_t Octets);
    /// Releases spare capacity once loading is over.
    void Compacter();

    std::size_t Nombre() const noexcept { return FDebuts.empty() ? 0 : FDebuts.size() - 1; }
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
    std::string FOctets;
    // Start of each entry in FOctets, then the end; nothing at all while empty.
    // A deque grows without moving what it holds.
    std::deque<std::uint64_t> FDebuts;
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
/// Fails as ErreurLecture with the system's error number when a read fails
/// (the lines before it were handed over).
TEchec LireLignesDico(int Fd, const std::function<void(const TLigneDico&)>& Recevoir);

/// A dictionary file opened as the loader reads it: read-only, under a shared
/// lock that keeps out writers who lock it, without waiting on a FIFO that has
/// no writer. The lock goes with the descriptor, closed at destruction.
class TFichierDico {
public:
    /// Opens `Chemin`. With `OrdinaireSeul`, anything but a regular file (a
    /// FIFO or a device, which might never end) fails as NonOrdinaire. A
    /// failure names `Chemin`.
    TFichierDico(const std::string& Chemin, bool OrdinaireSeul);
    ~TFichierDico();
    TFichierDico(const TFichierDico&) = delete;
    TFichierDico& operator=(const TFichierDico&) = delete;

    /// Success when open; else why not (then Fd() is -1).
    const TEchec& Ouverture() const noexcept { return FOuverture; }
    int Fd() const noexcept { return FFd; }

private:
    TEchec Ouvrir(const std::string& Chemin, bool OrdinaireSeul);

    int FFd = -1;
    TEchec FOuverture;
};

/// Loads the dictionary file `Chemin` into `Liste` by the reading rules,
/// opened through TFichierDico. Every failure is of the operation
/// ChargementDico and names `Chemin`: Absent leaves the list untouched;
/// NonOrdinaire, Illisible and Verrouille leave it empty; ErreurLecture and
/// TropGrand keep the entries read so far.
TEchec ChargerFichierDico(const std::string& Chemin, TListeDico& Liste, bool OrdinaireSeul = false);

/// The start-up's loader: "<TitreApplication>.dico" from the current
/// directory, a regular file only. The caller tells the user when the file is
/// Absent (the window's message box), and only then.
TEchec ChargerDico(TListeDico& ListeDico, std::string_view TitreApplication);

} // namespace quilby
