// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a pad asks of the window system to mend a stroke whose events came
// late: its record of where the pointer went.
#pragma once

#include "CheminEnregistre.h"

#include <QPointF>

#include <cstdint>
#include <vector>

class QWidget;

namespace quilby {

/// The window system's record of the pointer, read by the pads at a stroke's
/// press and at its release (TPadDessin::DefinirLecteurPointeur). Whoever
/// hands one to a pad keeps it alive as long as the pad.
class ILecteurPointeur {
public:
    virtual ~ILecteurPointeur() = default;
    /// The record from a while before `Depuis` (the window system's time of
    /// pointer events, in milliseconds) to now, oldest first, in `Pad`'s
    /// coordinates; `Decalage` is where the pad's origin lies on the screen by
    /// an event of now (its global position less its local one: Qt's idea of
    /// where the window is may lag behind). Returns a new vector, empty when
    /// the window system keeps no record, or none the pads can trust.
    virtual std::vector<TPositionDatee> Positions(std::uint64_t Depuis, const QWidget& Pad,
                                                  QPointF Decalage) const = 0;
};

} // namespace quilby
