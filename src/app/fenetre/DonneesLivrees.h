// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The files shipped with the program, for the windows that read them apart
// from the pad's start-up: the chart, the teaching window.
#pragma once

#include <QString>

namespace quilby {

/// The shipped templates the default dictionary is trained from, installed
/// beside it: what a personal dictionary trains with and what the chart draws.
inline constexpr char FichierGestes[] = "gestes.txt";

/// The folder of the shipped files for the windows that need them (the
/// teaching window, the chart): the current directory when it holds
/// `NomFichier`, as with the pad, else the program's installed data folder
/// (<prefix>/share/quilby beside <prefix>/bin), where the menu's entries
/// start them. Ends with '/'.
QString DossierDonnees(const QString& NomFichier);

} // namespace quilby
