// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the built quilby-dico with arguments and standard input, and collects
// its exit status and both outputs; fixture files live in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quilby::tests {

/// What a run of the command gave.
struct TResultat {
    int Code = -1;      ///< exit status; 128 + the signal number when killed by one
    std::string Sortie; ///< standard output, raw bytes
    std::string Erreur; ///< standard error, raw bytes
};

/// Runs the command under test with `Arguments` (after the program name),
/// feeding `Entree` on its standard input, from the working folder `Dossier`
/// (unchanged when empty). Fails the test on a system error.
TResultat Executer(const std::vector<std::string>& Arguments, const std::string& Entree = {},
                   const std::string& Dossier = {});

/// A test with its own empty folder, removed afterwards.
class TestAvecDossier : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes `Octets` to `Nom` in the folder; returns the file's full path.
    std::string Ecrire(const std::string& Nom, const std::string& Octets);
    /// The full path of `Nom` in the folder, which need not exist.
    std::string Chemin(const std::string& Nom) const { return FDossier + "/" + Nom; }

    std::string FDossier;
};

} // namespace quilby::tests
