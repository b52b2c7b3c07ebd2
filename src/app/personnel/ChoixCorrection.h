// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The small chooser that asks what a misread stroke meant: the nearest other
// readings first, then every symbol of the dictionary.
#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class QPushButton;

namespace quilby {

/// How a value is shown to the user: a one-byte value as the pad writes it
/// (`Majuscules` for the capitals pad), a key by its name ("effacer"), the
/// space as "espace".
QString NomAffiche(std::string_view Valeur, bool Majuscules);

/// A window of buttons, one per value, used with the mouse alone: with
/// `SansFocus` (the sending mode) it never takes the keyboard focus, so the
/// application the user types into keeps it. A click on a value emits
/// choisi() and closes the window; "Annuler", or closing it, only closes it.
/// Deletes itself once closed.
class TChoixCorrection final : public QWidget {
    Q_OBJECT
public:
    /// `Lu`: what was read; `Proches`: the nearest other values, nearest
    /// first; `Tous`: every value that can be chosen, in the order shown.
    TChoixCorrection(const std::string& Lu, const std::vector<std::string>& Proches,
                     const std::vector<std::string>& Tous, bool Majuscules, bool SansFocus,
                     QWidget* Parent = nullptr);

    /// The button of each value, nearest ones first, then all (for tests).
    const std::vector<std::pair<std::string, QPushButton*>>& Boutons() const noexcept {
        return FBoutons;
    }

signals:
    void choisi(const std::string& Valeur);

private:
    QPushButton* Bouton(const std::string& Valeur, bool Majuscules, QWidget* Parent);

    std::vector<std::pair<std::string, QPushButton*>> FBoutons;
};

} // namespace quilby
