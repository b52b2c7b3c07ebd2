// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What start-up costs: the window started as the program starts it, icon
// and files read in threads of their own, reads its pictures without loading
// any of Qt's image plugins (a library each, more on a desktop with many
// installed), and what the threads read is what the window would read itself.
#include "Application.h"
#include "FenetreEssai.h"
#include "ImageFond.h"
#include "UMain.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "Outils.h"

using namespace quilby;
using namespace quilby::essais;

namespace {

/// The image plugins mapped into this process.
QStringList ModulesImagesCharges() {
    QFile Carte(QStringLiteral("/proc/self/maps"));
    if (!Carte.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qFatal("lecture de /proc/self/maps impossible");
    }
    QStringList Modules;
    for (const QByteArray& Ligne : Carte.readAll().split('\n')) {
        const QString Chemin = QString::fromLocal8Bit(Ligne).section(u' ', -1);
        if (Chemin.contains(QLatin1String("/imageformats/")) && !Modules.contains(Chemin)) {
            Modules << Chemin;
        }
    }
    return Modules;
}

} // namespace

class TestDemarrage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    void aucunModuleDImages() {
        QVERIFY2(ModulesImagesCharges().isEmpty(), "chargés avant l'essai");
        QTemporaryDir Dossier;
        QVERIFY(Dossier.isValid());
        QVERIFY(QDir::setCurrent(Dossier.path()));
        // The real files, copied: writing a picture with Qt would load the plugins itself.
        for (const char* Nom : {"Quilby.dico", "Fond.bmp"}) {
            QVERIFY(QFile::copy(QLatin1String(QUILBY_DONNEES "/") + QLatin1String(Nom),
                                Dossier.filePath(QLatin1String(Nom))));
        }

        TFenetreEssai Essai;
        TBoitesFactices& Boites = Essai.Boites;
        TFrmMain& Fenetre = Essai.Fenetre();
        QVERIFY(Essai.Demarrer());
        QVERIFY(Boites.Vues.empty());
        // What the threads read is what a direct read gives.
        TListeDico Direct;
        QVERIFY(ChargerDico(Direct, "Quilby"));
        QVERIFY(Direct.Nombre() > 0);
        const TListeDico* Lu = Fenetre.ListeDico();
        QVERIFY(Lu != nullptr);
        QCOMPARE(Lu->Nombre(), Direct.Nombre());
        for (std::size_t I = 0; I < Direct.Nombre(); ++I) {
            QCOMPARE(Lu->Valeur(I), Direct.Valeur(I));
            QCOMPARE(Lu->Directions(I), Direct.Directions(I));
        }
        QImage ImageFond;
        QVERIFY(ChargerImageFond(QStringLiteral("Fond.bmp"), ImageFond));
        const QRegion Region = RegionSkin(ImageFond);
        QVERIFY(!Region.isEmpty());
        QCOMPARE(Fenetre.mask(), Region);
        QCOMPARE(Fenetre.windowTitle(), QStringLiteral("Quilby"));
        QVERIFY(!QGuiApplication::windowIcon().isNull());
        QDir::setCurrent(QDir::tempPath());
        QVERIFY2(ModulesImagesCharges().isEmpty(),
                 qPrintable(ModulesImagesCharges().join(QLatin1String(", "))));

        // The check can fail: a picture Qt must recognise by itself loads them.
        const QDir Modules(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/imageformats"));
        if (Modules.entryList(QDir::Files).isEmpty()) {
            QSKIP("aucun module d'images installé : le témoin ne peut rien montrer");
        }
        QVERIFY(!QImage(QStringLiteral(":/fermer.bmp")).isNull());
        QVERIFY(!ModulesImagesCharges().isEmpty());
    }
};

QTEST_MAIN(TestDemarrage)
#include "tst_demarrage.moc"
