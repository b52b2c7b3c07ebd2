// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The path of a stroke whose pointer events the window system let go late or
// merged, mended from its record of the pointer: plain geometry on timed
// points, in the pads' pixels.
#pragma once

#include "UGestionOCR.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quilby {

/// A pointer position, in pad coordinates, with its time in the window
/// system's milliseconds (that of pointer events).
struct TPositionDatee {
    std::uint64_t Instant = 0;
    TPointPixel Point;
    friend bool operator==(const TPositionDatee&, const TPositionDatee&) = default;
};

/// The path a stroke took, when the window system let some of its events go
/// late or left some out; nothing when the events received tell it. Returns a
/// new vector, the press point first, no point twice in a row; the arguments
/// are only read.
///
/// `Recus` are the press and the moves of the stroke as the pad received
/// them, `Relachement` the release, and `Enregistrees` the window system's
/// record of the pointer, oldest first, each position filed under the time of
/// the move that left it (as the X server files them). A window manager that
/// focuses the window clicked (openbox) holds the pointer from a press until
/// it has handled it; the X server queues the events meanwhile, then lets them
/// go together, each at the pointer's position of that moment, or merged into
/// one. The events received do not tell the path when the record places one
/// of them elsewhere at its time, or has the pointer go farther than the
/// coding's 10 pixels from the straight line between two of them (farther than
/// 2 pixels when moves were merged between them: the record filed more than
/// one position there, and a shallow bend turns the coding's directions):
/// then the path is the record's, from the press (where the record has it,
/// when it came late) to where the record has the pointer at the release.
/// A busy server handles the release and the moves after it in one go, under
/// one time: of the positions filed at the release's time, the one at the
/// release's point (the pointer leaving it) and those after it followed the
/// stroke.
/// Nothing either when the record does not reach back to the press: it keeps
/// a bounded number of positions; nor when it holds fewer positions over the
/// stroke than the moves received: it missed some (Xwayland files only part
/// of them). Events that came late to a program that was stopped carry their
/// own positions and tell the path.
std::optional<std::vector<TPointPixel>>
CheminEnregistre(const std::vector<TPositionDatee>& Recus, TPositionDatee Relachement,
                 const std::vector<TPositionDatee>& Enregistrees);

/// The record read at a stroke's press and the one read at its release, as
/// one, oldest first: the release's in full, after what the press's held from
/// before the release's first position (the server keeps a bounded number of
/// positions, so by the release the first ones may be gone). Positions filed
/// under one time are not told apart by their time: both reads have them.
/// Returns a new vector; the arguments are only read.
std::vector<TPositionDatee>
JoindreEnregistrements(const std::vector<TPositionDatee>& AuAppui,
                       const std::vector<TPositionDatee>& AuRelachement);

} // namespace quilby
