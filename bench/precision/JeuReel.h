// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The data set of real strokes: one stroke a line, tab-separated fields
// gesture, person, speed, number, then the points as "x,y" words.
#pragma once

#include "UGestionOCR.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quilby::precision {

struct TEchantillonReel {
    std::string Geste;
    int Numero = 0;
    std::vector<TPointPixel> Points;
};

/// Person and speed -> samples, each group sorted by gesture, then number.
using TJeuReel = std::map<std::string, std::vector<TEchantillonReel>>;

/// Reads the data set at `Chemin` into `Jeu`, naming each gesture through
/// `NomGeste` when given (the sort follows the given names). Lines without
/// five fields or without points are skipped. Returns false if the file
/// cannot be opened.
bool LireJeuReel(const std::string& Chemin, TJeuReel& Jeu,
                 const std::function<std::string(const std::string&)>& NomGeste = {});

} // namespace quilby::precision
