// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows quilby starts instead of the pad: each runs the event loop
// until its window closes and returns the program's exit status. The pad
// itself, with or without sending, starts through TSessionFenetre.
#pragma once

#include <string>
#include <vector>

namespace quilby {

class ILecteurPointeur;

/// quilby --apprendre: reads the shipped templates beside the shipped
/// dictionary (DossierDonnees), opens the teaching window with `Marques`
/// marked and runs the event loop until it is closed; its pad reads the
/// pointer's record through `Lecteur` (may be null). Returns 0, or 1 after a
/// box when the templates cannot be read.
int ExecuterApprentissage(const std::vector<std::string>& Marques, const ILecteurPointeur* Lecteur);

/// quilby --enregistrer: the recording window for `Valeurs` (dictionary
/// bytes; none: the value is typed), each sample line written and flushed on
/// standard output as it is drawn, so that nothing is lost if the window is
/// killed; its pad reads the pointer's record through `Lecteur` (may be
/// null). Runs the application's event loop until the window closes or the
/// list is done. Returns 0, or 2 after "erreur d'écriture des tracés" on
/// standard error when a write failed.
int ExecuterEnregistrement(const std::vector<std::string>& Valeurs,
                           const ILecteurPointeur* Lecteur);

/// quilby --planche: the chart alone, drawn from the shipped gesture file
/// (DossierDonnees), until it is closed. Returns 0, or 1 after a box when the
/// file cannot be read.
int ExecuterPlanche();

} // namespace quilby
