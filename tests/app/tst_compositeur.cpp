// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a compositor is given. The window as it is painted, alpha included:
// transparent exactly on the background picture's key-colour pixels,
// components included, and opaque with the picture's colours elsewhere; a
// Wayland compositor shows exactly this, as it takes the mask for the pointer
// only, and where the mask does cut (an X server) what is left must be the
// same picture. And the boxes, tied to the window that shows them.
#include "Application.h"
#include "FenetreEssai.h"
#include "Outils.h"
#include "Skin.h"
#include "UMain.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace quilby;
using namespace quilby::essais;

namespace {

constexpr QRgb Magenta = qRgb(255, 0, 255);

/// A body of many colours, none of them magenta or black, with the corners
/// cut round in `Cle`, as the real picture has.
QImage CorpsArrondi(QRgb Cle) {
    QImage Image(321, 497, QImage::Format_RGB32);
    for (int Y = 0; Y < Image.height(); ++Y) {
        for (int X = 0; X < Image.width(); ++X) {
            Image.setPixel(X, Y, qRgb(1 + X % 200, 1 + Y % 200, 90));
        }
    }
    for (int Y = 0; Y < 12; ++Y) {
        for (int X = 0; X < 12 - Y; ++X) {
            Image.setPixel(X, Y, Cle);
            Image.setPixel(Image.width() - 1 - X, Y, Cle);
            Image.setPixel(X, Image.height() - 1 - Y, Cle);
            Image.setPixel(Image.width() - 1 - X, Image.height() - 1 - Y, Cle);
        }
    }
    return Image;
}

void Trou(QImage& Image, QRect Zone, QRgb Couleur) {
    for (int Y = Zone.top(); Y <= Zone.bottom(); ++Y) {
        for (int X = Zone.left(); X <= Zone.right(); ++X) {
            Image.setPixel(X, Y, Couleur);
        }
    }
}

} // namespace

class TestCompositeur : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    void fenetrePeinte_data() {
        QTest::addColumn<QImage>("Fond");
        QTest::addColumn<bool>("Decoupee"); // false: no run, the whole window shows

        QTest::newRow("clé magenta en colonne gauche, corps de la couleur de la fenêtre")
            << ImageFondEssai() << true;
        QImage Trous = CorpsArrondi(Magenta);
        Trou(Trous, QRect(120, 150, 9, 5), Magenta);   // under MmText
        Trou(Trous, QRect(70, 300, 4, 4), Magenta);    // under PbDessinMaj
        Trou(Trous, QRect(200, 320, 3, 2), Magenta);   // under PbDessinMin
        Trou(Trous, QRect(80, 410, 6, 3), Magenta);    // under ImgFermer's oval
        Trou(Trous, QRect(160, 274, 1, 100), Magenta); // all of ShSeparation
        Trou(Trous, QRect(300, 200, 21, 1), Magenta);  // a row open to the right edge
        QTest::newRow("coins arrondis, trous sous chaque composant") << Trous << true;
        QImage Noire = CorpsArrondi(qRgb(0, 0, 0));
        Trou(Noire, QRect(20, 20, 30, 30), Magenta);
        QTest::newRow("clé noire : le magenta du corps reste peint") << Noire << true;
        QImage Uni(321, 497, QImage::Format_RGB32);
        Uni.fill(Magenta);
        QTest::newRow("tout en couleur clé : la fenêtre entière, opaque") << Uni << false;
    }

    void fenetrePeinte() {
        QFETCH(QImage, Fond);
        QFETCH(bool, Decoupee);
        QTemporaryDir Dossier;
        QVERIFY(Dossier.isValid());
        QVERIFY(QDir::setCurrent(Dossier.path()));
        EcrireFichier(Dossier.filePath("Quilby.dico"), "e=3\n");
        QVERIFY(Fond.save(Dossier.filePath("Fond.bmp"), "BMP"));
        TFenetreEssai Essai;
        TFrmMain& Fenetre = Essai.Fenetre();
        QVERIFY(Essai.Demarrer());
        // A stroke leaves its pad wiped opaque in the window colour: the holes
        // under it must stay cut.
        Tracer(Fenetre.findChild<QWidget*>("PbDessinMaj"), TraitDroite);
        QCOMPARE(Fenetre.size(), Fond.size());

        // What is painted, mask or not: a compositor that ignores the mask
        // shows exactly this.
        QImage Peinte(Fenetre.size(), QImage::Format_ARGB32);
        Peinte.fill(Qt::transparent);
        Fenetre.render(&Peinte, {}, {},
                       QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);

        QList<QRect> Composants; // what paints over the picture
        for (QWidget* Enfant : Fenetre.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (Enfant->objectName() != QLatin1String("ImgFond")) {
                Composants << Enfant->geometry();
            }
        }
        const QRgb Cle = Fond.pixel(0, 0) & RGB_MASK;
        int Transparents = 0;
        for (int Y = 0; Y < Fond.height(); ++Y) {
            for (int X = 0; X < Fond.width(); ++X) {
                const QRgb Vu = Peinte.pixel(X, Y);
                const QRgb Attendu = Fond.pixel(X, Y) & RGB_MASK;
                const QByteArray Ou = QByteArray::number(X) + ", " + QByteArray::number(Y);
                if (Decoupee && Attendu == Cle) {
                    QVERIFY2(qAlpha(Vu) == 0, "couleur clé peinte en " + Ou);
                    ++Transparents;
                    continue;
                }
                QVERIFY2(qAlpha(Vu) == 255, "pixel du corps non opaque en " + Ou);
                const bool SousComposant =
                    std::any_of(Composants.cbegin(), Composants.cend(),
                                [&](const QRect& R) { return R.contains(X, Y); });
                if (!SousComposant) {
                    QVERIFY2((Vu & RGB_MASK) == Attendu, "couleur changée en " + Ou);
                }
            }
        }
        QVERIFY(!Decoupee || Transparents > 0);

        // Where the mask does cut, what is left is the same picture.
        QCOMPARE(Fenetre.grab().toImage().convertToFormat(QImage::Format_ARGB32), Peinte);
        QDir::setCurrent(QDir::tempPath());
    }

    // A picture with an alpha channel keeps its look: its body lies on the
    // window colour, opaque, as when the window filled its background.
    void corpsTransparentSurLaCouleurDeLaFenetre() {
        QImage Image(3, 1, QImage::Format_ARGB32);
        Image.setPixel(0, 0, qRgba(255, 0, 255, 255)); // the key
        Image.setPixel(1, 0, qRgba(200, 100, 50, 0));  // body, fully transparent
        Image.setPixel(2, 0, qRgba(10, 20, 30, 255));  // body, opaque
        const QImage Peinte =
            CalculerSkin(Image, QColor(0, 110, 110)).Peinte.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(Peinte.pixel(0, 0), qRgba(0, 0, 0, 0));
        QCOMPARE(Peinte.pixel(1, 0), qRgb(0, 110, 110));
        QCOMPARE(Peinte.pixel(2, 0), qRgb(10, 20, 30));
    }

    // Each box is transient for the window: the compositor keeps it above the
    // window, and those that place dialogs place it over the window.
    void boitesLieesALaFenetre_data() {
        QTest::addColumn<int>("Genre");
        QTest::newRow("message") << int(TGenreBoite::Message);
        QTest::newRow("confirmation") << int(TGenreBoite::Confirmation);
        QTest::newRow("erreur") << int(TGenreBoite::Erreur);
    }

    void boitesLieesALaFenetre() {
        QFETCH(int, Genre);
        QWidget Fenetre;
        Fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Fenetre));
        TBoitesMessageQt Boites;
        Boites.DefinirParent(&Fenetre);
        bool Ouverte = false;
        QWindow* Parent = nullptr;
        QTimer::singleShot(0, [&] {
            QWidget* Boite = QApplication::activeModalWidget();
            if (Boite == nullptr) {
                return; // cannot be: the timer fires in the box's own event loop
            }
            Ouverte = true;
            Parent = Boite->windowHandle()->transientParent();
            Boite->close();
        });
        OuvrirBoite(Boites, TGenreBoite(Genre));
        QVERIFY(Ouverte);
        QCOMPARE(Parent, Fenetre.windowHandle());
    }
};

QTEST_MAIN(TestCompositeur)
#include "tst_compositeur.moc"
