// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby --apprendre: the window that teaches Quilby its user's hand. Each
// symbol is shown as the chart draws it; the user draws three samples of the
// symbols they choose, sees at once how each would be read, redoes any, and
// trains their own dictionary in the background.
#pragma once

#include "ApprentissageFond.h"
#include "DicoPersonnel.h"
#include "Gestes.h"
#include "PadDessin.h"
#include "Reconnaisseur.h"
#include "VeilleDico.h"

#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quilby {

class IBoitesMessage;
class ILecteurPointeur;
class TModeleGeste;

/// Samples asked of each symbol taught.
inline constexpr int EchantillonsParSymbole = 3;

/// The teaching window. The symbols are the values of the shipped templates,
/// in their order, each shown by its first template. Samples are read with
/// the dictionary Quilby reads with from the menu (ChoisirDico: the user's, or
/// the shipped one), kept up to date by a TVeilleDico. A symbol one of whose
/// samples is misread is marked for teaching; the user marks or unmarks any.
/// "Apprendre" saves the marked symbols' samples and trains the user's
/// dictionary in the background; the window stays usable meanwhile, and the
/// pad reads with the new dictionary once it is saved.
class TFenetreApprentissage final : public QWidget {
    Q_OBJECT
public:
    /// `Modeles`: the shipped templates (CheminModeles's strokes), which
    /// training reads again; `CheminLivre`: the shipped dictionary;
    /// `Marques`: values marked for teaching at first. `Boites` must outlive
    /// the window.
    TFenetreApprentissage(std::vector<apprentissage::TGeste> Modeles,
                          apprentissage::TDicoPersonnel Personnel, const std::string& CheminLivre,
                          const std::string& CheminModeles, const std::vector<std::string>& Marques,
                          IBoitesMessage& Boites, QWidget* Parent = nullptr);
    ~TFenetreApprentissage() override;

    /// The symbol the pad records for (its value).
    const std::string& SymboleCourant() const;
    /// Makes the symbol of value `Valeur` the current one; false when there is none.
    bool ChoisirSymbole(const std::string& Valeur);
    /// The next stroke replaces sample `Rang` (0 to 2) of the current symbol.
    void Refaire(int Rang);
    /// Whether `Valeur` is marked for teaching.
    bool Marque(const std::string& Valeur) const;
    void Marquer(const std::string& Valeur, bool Oui);
    /// How sample `Rang` of the current symbol reads, as shown.
    QString Lecture(int Rang) const;
    /// Starts training the marked symbols (the "Apprendre" button); false,
    /// with the reason shown, when one of them lacks samples.
    bool Apprendre();

    TPadDessin* Pad() const noexcept { return FPad; }
    /// Where the current symbol is drawn.
    TModeleGeste* Modele() const noexcept { return FModele; }
    const TReconnaisseur& Reconnaisseur() const noexcept { return FReconnaisseur; }
    TVeilleDico& Veille() noexcept { return FVeille; }
    TApprentissageFond& ApprentissageFond() noexcept { return FApprentissage; }

signals:
    /// A training is over and shown (saved or not).
    void apprentissageTermine(const quilby::TBilanApprentissage& Bilan);

private:
    struct TEchantillon {
        TTraitFini Trait;
        bool Enregistre = false; // already in the user's file
    };
    struct TSymbole {
        apprentissage::TGeste Modele;
        std::array<std::optional<TEchantillon>, EchantillonsParSymbole> Echantillons;
        bool Marque = false;
        bool MalLu = false;
        bool Appris = false;
        int Nombre() const;
    };

    void Tracer(TPadDessin* Pad, const TTraitFini& Trait);
    void Avancer();
    void Appris(const TBilanApprentissage& Bilan);
    /// The action `Chaine` reads as, or none without a dictionary (or on a faulty one).
    std::optional<TActionReconnue> Lire(const std::string& Chaine) const;
    bool LuJuste(const TSymbole& Symbole, const TTraitFini& Trait) const;
    void Occuper(bool Occupe);
    void MettreAJour();
    void MettreAJourElement(int Index);

    IBoitesMessage& FBoites;
    std::vector<TSymbole> FSymboles;
    int FCourant = 0;
    int FARefaire = -1;
    std::vector<std::pair<int, int>> FEnvoyes; // symbol and sample of each sample sent
    bool FOccupe = false;

    TReconnaisseur FReconnaisseur;
    TVeilleDico FVeille;
    TApprentissageFond FApprentissage;

    QListWidget* FListe = nullptr;
    QLabel* FConsigne = nullptr;
    TModeleGeste* FModele = nullptr; // the current symbol as the chart draws it
    TPadDessin* FPad = nullptr;
    std::array<QLabel*, EchantillonsParSymbole> FLectures{};
    std::array<QPushButton*, EchantillonsParSymbole> FRefaire{};
    QPushButton* FBoutonApprendre = nullptr;
    QLabel* FBilan = nullptr;
};

/// quilby --apprendre: reads the shipped templates beside the shipped
/// dictionary (DossierDonnees), opens the teaching window with `Marques`
/// marked and runs the event loop until it is closed; its pad reads the
/// pointer's record through `Lecteur` (may be null). Returns 0, or 1 after a
/// box when the templates cannot be read.
int ExecuterApprentissage(const std::vector<std::string>& Marques, const ILecteurPointeur* Lecteur);

} // namespace quilby
