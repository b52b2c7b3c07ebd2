// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared by the window tests of the user's own dictionary: a small alphabet
// with its shipped dictionary, a working folder holding them, and file
// systems of one's own to make the user's folder read-only or full.
#pragma once

#include "Apprentissage.h"
#include "DicoPersonnel.h"
#include "Gestes.h"
#include "Outils.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quilby::essais {

/// A small alphabet, one template a value: e right, s down, o down then
/// right, the backspace left, quit a square, the return up.
inline const QByteArray TexteModelesEssai = "e\t10,50 50,50 90,50\n"
                                            "s\t50,10 50,50 50,90\n"
                                            "o\t20,10 20,50 20,80 50,80 90,80\n"
                                            "08\t90,50 50,50 10,50\n"
                                            "99\t20,20 80,20 80,80 20,80 20,20\n"
                                            "13\t50,90 50,50 50,10\n";

/// Strokes in pad pixels, as the tests draw them.
inline const std::vector<QPoint> TraitODessine{{20, 10}, {20, 45}, {20, 80}, {55, 80}, {90, 80}};
/// The o drawn backwards: right to left along the bottom, then up.
inline const std::vector<QPoint> TraitOALEnvers{{90, 80}, {55, 80}, {20, 80}, {20, 45}, {20, 10}};

/// The points of a stroke as a pad reports them (all the moves count).
inline std::vector<TPointPixel> PointsPixels(const std::vector<QPoint>& Points) {
    std::vector<TPointPixel> Pixels;
    for (const QPoint& P : Points) {
        Pixels.push_back({P.x(), P.y()});
    }
    return Pixels;
}

/// The dictionary shipped with the small alphabet: trained from it as
/// `quilby-dico apprendre` does.
inline QByteArray DicoLivreEssai() {
    std::vector<TEchec> Erreurs;
    const std::vector<apprentissage::TGeste> Modeles =
        apprentissage::LireGestes(TexteModelesEssai.toStdString(), Erreurs);
    const auto Appris = apprentissage::Apprendre(Modeles, apprentissage::TOptionsApprentissage{});
    return QByteArray::fromStdString(apprentissage::TexteDico(Appris.Entrees));
}

inline QByteArray LireOctets(const QString& Chemin) {
    QFile Fichier(Chemin);
    return Fichier.open(QIODevice::ReadOnly) ? Fichier.readAll() : QByteArray();
}

/// A working folder as the menu's entries give: the shipped dictionary, its
/// templates and the background picture; the user's folder inside it, under
/// "donnees/quilby" (not made).
class TDossierEssai {
public:
    TDossierEssai() {
        if (!FDossier.isValid() || !QDir::setCurrent(FDossier.path())) {
            qFatal("dossier de travail impossible");
        }
        EcrireFichier(FDossier.filePath("Quilby.dico"), DicoLivreEssai());
        EcrireFichier(FDossier.filePath("gestes.txt"), TexteModelesEssai);
        if (!ImageFondEssai().save(FDossier.filePath("Fond.bmp"), "BMP")) {
            qFatal("image de fond impossible");
        }
    }
    ~TDossierEssai() { QDir::setCurrent(QDir::tempPath()); }

    QString Chemin(const QString& Nom) const { return FDossier.filePath(Nom); }
    std::string Livre() const { return Chemin(QStringLiteral("Quilby.dico")).toStdString(); }
    std::string Modeles() const { return Chemin(QStringLiteral("gestes.txt")).toStdString(); }
    /// The folder, ending with '/'.
    std::string Racine() const { return FDossier.path().toStdString() + "/"; }
    std::string Personnel() const { return Racine() + "donnees/quilby"; }
    /// The user's samples file as it stands.
    std::vector<apprentissage::TGeste> Echantillons() const {
        std::vector<apprentissage::TGeste> Lus;
        apprentissage::TDicoPersonnel(Personnel()).ChargerEchantillons(Lus);
        return Lus;
    }

private:
    QTemporaryDir FDossier;
};

/// Gives this process a mount namespace of its own (and a user namespace when
/// not root), so that tests may mount small file systems. Call first in main,
/// before any thread starts. False where the machine allows none.
inline bool EspaceDeMontagePropre() {
    const uid_t Uid = ::getuid();
    const gid_t Gid = ::getgid();
    const bool Root = ::geteuid() == 0;
    if (::unshare(Root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        return false;
    }
    if (!Root) {
        const auto Ecrire = [](const char* Chemin, const std::string& Texte) {
            std::ofstream(Chemin) << Texte;
        };
        Ecrire("/proc/self/setgroups", "deny");
        Ecrire("/proc/self/uid_map", "0 " + std::to_string(Uid) + " 1\n");
        Ecrire("/proc/self/gid_map", "0 " + std::to_string(Gid) + " 1\n");
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

/// A small file system over `Dossier` (made when missing) while it lives.
class TMontage {
public:
    explicit TMontage(const std::string& Dossier, const char* Taille = "size=256k")
        : FDossier(Dossier) {
        QDir().mkpath(QString::fromStdString(Dossier));
        FMonte = ::mount("tmpfs", Dossier.c_str(), "tmpfs", 0, Taille) == 0;
    }
    ~TMontage() {
        if (FMonte) {
            ::umount2(FDossier.c_str(), MNT_DETACH);
        }
    }
    TMontage(const TMontage&) = delete;
    TMontage& operator=(const TMontage&) = delete;

    bool Monte() const noexcept { return FMonte; }
    /// Nothing more can be written there.
    bool LectureSeule() {
        return ::mount(nullptr, FDossier.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    bool Ecriture() {
        return ::mount(nullptr, FDossier.c_str(), nullptr, MS_REMOUNT, nullptr) == 0;
    }
    /// Fills what is left with a file, until the disk refuses with ENOSPC.
    bool Remplir() {
        std::FILE* F = std::fopen((FDossier + "/remplissage").c_str(), "wb");
        if (F == nullptr) {
            return false;
        }
        std::setvbuf(F, nullptr, _IONBF, 0);
        const std::string Bloc(4096, 'x');
        while (std::fwrite(Bloc.data(), 1, Bloc.size(), F) == Bloc.size()) {
        }
        while (std::fwrite(Bloc.data(), 1, 1, F) == 1) {
        }
        const bool Plein = errno == ENOSPC;
        std::fclose(F);
        return Plein;
    }
    /// Makes room again.
    void Vider() { std::remove((FDossier + "/remplissage").c_str()); }

private:
    std::string FDossier;
    bool FMonte = false;
};

} // namespace quilby::essais
