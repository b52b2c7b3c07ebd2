// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Personnel.h"

#include "Messages.h"

namespace quilby {

QString TexteMessagePersonnel(const TEchec& Resultat) {
    return QString::fromStdString(MessageEchec(Resultat));
}

} // namespace quilby
