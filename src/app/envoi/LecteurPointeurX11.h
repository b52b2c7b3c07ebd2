// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The X server's record of the pointer, which the pads read to mend a stroke
// whose events came late.
#pragma once

#include "LecteurPointeur.h"

#include <optional>

namespace quilby {

/// The X server's motion history on the root window, read on the connection
/// Qt already has. Reads nothing when Qt does not run on X11, nor on Xwayland,
/// whose record cannot be trusted; whether the server is Xwayland is asked
/// once, at the first read. Holds no X resource: it may be made before Qt
/// picks its platform, and outlive the connection.
class TLecteurPointeurX11 final : public ILecteurPointeur {
public:
    /// The positions the server filed from a minute before `Depuis` (time 0
    /// would read as "now"; the record reaches back a few seconds at most) to
    /// now, less those it files for a button at (0, 0), turned from the
    /// screen's device pixels into `Pad`'s coordinates.
    std::vector<TPositionDatee> Positions(std::uint64_t Depuis, const QWidget& Pad,
                                          QPointF Decalage) const override;

private:
    mutable std::optional<bool> FXwayland; // once asked
};

} // namespace quilby
