// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Personnel.h"

namespace quilby {

QString TexteMessagePersonnel(const apprentissage::TResultatPersonnel& Resultat) {
    return QString::fromStdString(apprentissage::MessagePersonnel(Resultat));
}

} // namespace quilby
