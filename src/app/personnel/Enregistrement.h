// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recording window of `quilby-dico enregistrer`: one pad of the main
// window's size and behaviour; each stroke becomes one sample line.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace quilby {

class ILecteurPointeur;
class TPadDessin;
struct TTraitFini;

/// A pad of the capitals pad's size and behaviour (pen of 2 pixels, the pen
/// cursor) on a field of the window colour, for the windows that record
/// strokes apart from the main window. Returns the field; `Pad` is its child.
QWidget* CreerPadSurFond(QWidget* Parent, TPadDessin*& Pad);

/// The value as dictionary bytes (Latin-1), or no value when it is empty,
/// holds a character beyond Latin-1 or a tab, or is one the gesture files'
/// reader refuses (apprentissage::ProblemeValeur).
std::optional<std::string> ValeurEchantillon(const QString& Valeur);

/// A small window with a prompt and one pad. With a list of values it asks
/// for each in turn and emits termine() after the last; without, the value is
/// typed in a field and kept from stroke to stroke. Each stroke its pad
/// finishes with a left release is handed to `Ecrire` as one gesture-file
/// line (apprentissage::EcrireGeste) of the stroke's points.
class TFenetreEnregistrement final : public QWidget {
    Q_OBJECT
public:
    TFenetreEnregistrement(QStringList Valeurs, std::function<void(const std::string&)> Ecrire,
                           QWidget* Parent = nullptr);

    TPadDessin* Pad() const noexcept { return FPad; }
    /// The value the next stroke is recorded for (empty when none is set).
    QString ValeurCourante() const;

signals:
    /// Every value of the list has been recorded.
    void termine();

private:
    void Enregistrer(TPadDessin* Pad, const TTraitFini& Trait);
    void MettreAJourConsigne();

    QStringList FValeurs;
    qsizetype FIndex = 0;
    std::function<void(const std::string&)> FEcrire;
    QLabel* FConsigne = nullptr;
    QLineEdit* FValeur = nullptr;
    TPadDessin* FPad = nullptr;
    QLabel* FBilan = nullptr;
    int FNombre = 0;
};

/// quilby --enregistrer: the recording window for `Valeurs` (dictionary
/// bytes; none: the value is typed), each sample line written and flushed on
/// standard output as it is drawn, so that nothing is lost if the window is
/// killed; its pad reads the pointer's record through `Lecteur` (may be
/// null). Runs the application's event loop until the window closes or the
/// list is done. Returns 0, or 2 after "erreur d'écriture des tracés" on
/// standard error when a write failed.
int ExecuterEnregistrement(const std::vector<std::string>& Valeurs,
                           const ILecteurPointeur* Lecteur);

} // namespace quilby
