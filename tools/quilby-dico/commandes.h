// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The subcommands of quilby-dico. Each takes the arguments that follow its
// name and returns the process exit status.
#pragma once

#include <span>
#include <string_view>

namespace quilby::outils {

using TArguments = std::span<const std::string_view>;

int CommandeChaine(TArguments Arguments);
int CommandeDistance(TArguments Arguments);
int CommandeReconnaitre(TArguments Arguments);
int CommandeLister(TArguments Arguments);
int CommandeApprendre(TArguments Arguments);
int CommandeVerifier(TArguments Arguments);
int CommandeEnregistrer(TArguments Arguments);

} // namespace quilby::outils
