// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DonneesLivrees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef QUILBY_DONNEES_INSTALLEES
#define QUILBY_DONNEES_INSTALLEES "../share/quilby"
#endif

namespace quilby {

QString DossierDonnees(const QString& NomFichier) {
    if (QFileInfo::exists(NomFichier)) {
        return QDir::currentPath() + u'/';
    }
    // With the default value, a program in /usr/bin gets /usr/bin/../share/quilby, folded to
    // /usr/share/quilby. cleanPath drops a trailing slash, so one is added back. Nothing checks
    // that this folder exists.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" QUILBY_DONNEES_INSTALLEES)) +
           u'/';
}

} // namespace quilby
