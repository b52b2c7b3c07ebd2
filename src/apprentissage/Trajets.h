// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stroke's path in the plane, as the habits measure and draw it: points as
// vectors, corners cut, a path resampled evenly along its length, and the
// affine map that lays one path over another.
#pragma once

#include "UGestionOCR.h"

#include <array>
#include <span>
#include <vector>

namespace quilby::apprentissage {

using TVecteur = std::array<double, 2>;

double Norme(TVecteur v);

/// The points as vectors, a point equal to the one before it dropped.
std::vector<TVecteur> VersVecteurs(std::span<const TPointPixel> Points);

/// Every corner of `Chemin` cut: each inner point replaced by two, `Rayon`
/// pixels before and after it (at most a third of either segment), then the
/// same again with half the radius, so that a sharp turn becomes a curve.
std::vector<TVecteur> Arrondir(std::vector<TVecteur> Chemin, double Rayon);

/// Whether a path turns by more than 60 degrees at one of its points between
/// two moves of 6 pixels or more: the corners a rounding shows on.
bool ACoins(const std::vector<TVecteur>& Chemin);

/// A path as `n` points evenly spaced along it.
std::vector<TVecteur> Reechantillonner(std::span<const TVecteur> Chemin, std::size_t n);

/// Where a path's last direction starts: its last point at least 10 pixels
/// from its end, else its first. `Chemin` holds a point at least.
TVecteur AvantLaFin(std::span<const TVecteur> Chemin);

/// The affine map that takes the points of one path nearest to those of
/// another (least squares, point for point), and what is left, as a share of
/// the spread of the other.
struct TAffine {
    double A[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    TVecteur B{0.0, 0.0};
    double Residu = 1e300;
    double Reste = 1e300; ///< mean squared distance left, in square pixels
    TVecteur operator()(TVecteur p) const {
        return {A[0][0] * p[0] + A[0][1] * p[1] + B[0], A[1][0] * p[0] + A[1][1] * p[1] + B[1]};
    }
};

/// The map that lays `De` over `Vers`, point for point (as many in both).
TAffine Ajuster(const std::vector<TVecteur>& De, const std::vector<TVecteur>& Vers);

} // namespace quilby::apprentissage
