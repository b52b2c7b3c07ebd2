// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object shared by the program and the recording window.
#pragma once

#include <QApplication>
#include <QImage>
#include <QLibraryInfo>

#include <vector>

namespace quilby {

/// A QApplication that lets no exception cross the event loop: an exception
/// leaving an event handler is shown in the error report and the event counts
/// as not handled. It hands on every pointer move, none merged.
class TApplicationQuilby final : public QApplication {
public:
    TApplicationQuilby(int& argc, char** argv);
    bool notify(QObject* Destinataire, QEvent* Evenement) override;
};

/// Registers the built-in pictures (cursor, buttons, icons) held by this
/// library. Call once after creating the application object.
void InitialiserRessources();

/// Installs Qt's own French translation, read from `Dossier` (Qt's translations
/// folder unless told), so that the texts Qt itself shows, such as the text
/// area's right-click menu, read in French whatever the locale. Returns false,
/// and they stay in English, when the file is missing or unreadable.
bool TraduireQtEnFrancais(
    const QString& Dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

/// The pictures of the window's icon, 16 to 64 pixels. Needs no window: may
/// run in any thread once the application object exists.
std::vector<QImage> ImagesIconeQuilby();
/// The window's icon made of `Images`.
QIcon IconeQuilby(const std::vector<QImage>& Images);
/// The window's icon, 16 to 64 pixels: IconeQuilby(ImagesIconeQuilby()).
QIcon IconeQuilby();

/// Reads a picture of the program's resources in the format its name ends
/// with. Qt left to recognise a file, even one it reads itself, first loads
/// every image plugin installed, a library each, to ask whether it does.
QImage LireImageInterne(const QString& Chemin);

} // namespace quilby
