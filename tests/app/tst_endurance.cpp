// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Endurance: random strokes through the real window and its pads, with the
// real dictionary. Every button and modifier combination, double clicks,
// strokes that leave the pad, presses never released and releases elsewhere.
// A model of the pads, built on the core's coding step and recogniser, says
// what each stroke must do; the text is checked after every stroke, once the
// injected keys have been handled.
//
// QUILBY_TRAITS sets the number of strokes (5000 by default), QUILBY_GRAINE
// the random seed. Memory use is printed at the start and the end.
#include "Application.h"
#include "FenetreEssai.h"
#include "Outils.h"
#include "PadDessin.h"
#include "Touches.h"
#include "UMain.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <random>

using namespace quilby;
using namespace quilby::essais;

namespace {

/// VmRSS and VmHWM of this process, in KiB (0 when unreadable).
struct TMemoire {
    long Rss = 0;
    long Pic = 0;
};

TMemoire MemoireProcessus() {
    TMemoire Memoire;
    QFile Statut(QStringLiteral("/proc/self/status"));
    if (!Statut.open(QIODevice::ReadOnly)) {
        return Memoire;
    }
    for (const QByteArray& Ligne : Statut.readAll().split('\n')) {
        const auto Valeur = [&] { return Ligne.mid(6).trimmed().split(' ').front().toLong(); };
        if (Ligne.startsWith("VmRSS:")) {
            Memoire.Rss = Valeur();
        } else if (Ligne.startsWith("VmHWM:")) {
            Memoire.Pic = Valeur();
        }
    }
    return Memoire;
}

int EntierEnv(const char* Nom, int Defaut) {
    bool Ok = false;
    const int Valeur = qEnvironmentVariableIntValue(Nom, &Ok);
    return Ok ? Valeur : Defaut;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SousSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SousSanitizer = true;
#else
constexpr bool SousSanitizer = false;
#endif
#else
constexpr bool SousSanitizer = false;
#endif

} // namespace

class TestEndurance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    void traitsAuHasard() {
        const int Traits = EntierEnv("QUILBY_TRAITS", 5000);
        const int Graine = EntierEnv("QUILBY_GRAINE", 20261215);
        QTemporaryDir Dossier;
        QVERIFY(Dossier.isValid());
        QVERIFY(QFile::copy(QStringLiteral(QUILBY_DICO_REEL), Dossier.filePath("Quilby.dico")));
        QVERIFY(ImageFondEssai().save(Dossier.filePath("Fond.bmp"), "BMP"));
        QVERIFY(QDir::setCurrent(Dossier.path()));

        TFenetreEssai Essai;
        TBoitesFactices& Boites = Essai.Boites;
        TFrmMain& Fenetre = Essai.Fenetre();
        QVERIFY(Essai.Demarrer());
        const TListeDico* Dico = Fenetre.ListeDico();
        QVERIFY(Dico != nullptr && !Dico->EstVide());
        auto* Texte = Fenetre.findChild<QPlainTextEdit*>("MmText");
        TPadDessin* Pads[2] = {Fenetre.findChild<TPadDessin*>("PbDessinMaj"),
                               Fenetre.findChild<TPadDessin*>("PbDessinMin")};
        QVERIFY(Texte != nullptr && Pads[0] != nullptr && Pads[1] != nullptr);

        // The model: what the window must hold after each event.
        TAngles Angles{};
        RemplirAngles(Angles);
        std::string Trace;
        QPoint Plume[2] = {{0, 0}, {0, 0}};
        int Cache = -1; // the pad hidden by a press not yet released, or -1
        QString Attendu;
        std::size_t Boites0 = 0;
        int Lettres = 0, Touches = 0, Quitter = 0, Aucune = 0, SansRelachement = 0;

        std::mt19937 Hasard(static_cast<std::uint32_t>(Graine));
        const auto Tirage = [&](int Min, int Max) {
            return std::uniform_int_distribution<int>(Min, Max)(Hasard);
        };
        const Qt::MouseButton BoutonsPossibles[] = {Qt::LeftButton, Qt::RightButton,
                                                    Qt::MiddleButton};
        const TMemoire Debut = MemoireProcessus();
        TMemoire ApresChauffe = Debut;
        std::printf("graine %d, %d traits ; au début VmRSS %ld Kio, VmHWM %ld Kio\n", Graine,
                    Traits, Debut.Rss, Debut.Pic);

        for (int N = 0; N < Traits; ++N) {
            if (N == std::min(1000, Traits / 5)) {
                ApresChauffe = MemoireProcessus();
            }
            // A press on a visible pad: the one of an unfinished stroke, or either.
            const int I = Cache >= 0 ? 1 - Cache : Tirage(0, 1);
            TPadDessin* Pad = Pads[I];
            const Qt::MouseButton Bouton = BoutonsPossibles[Tirage(0, 2)];
            const auto Modificateurs =
                Qt::KeyboardModifiers(Tirage(0, 7) << 25); // Shift, Ctrl, Alt
            const QPoint Appui(Tirage(0, Pad->width() - 1), Tirage(0, Pad->height() - 1));
            const bool Double = Tirage(0, 9) == 0;
            EnvoyerSouris(Pad, Double ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress,
                          Appui, Bouton, Bouton, Modificateurs);
            Plume[I] = Appui;
            Cache = 1 - I;
            QVERIFY(!Pads[Cache]->isVisible());

            // A random walk; half the time with the left button alone held.
            QPoint Point = Appui;
            const int Pas = Tirage(0, 30);
            const int Ecart = Tirage(2, 30);
            for (int K = 0; K < Pas; ++K) {
                Point += QPoint(Tirage(-Ecart, Ecart), Tirage(-Ecart, Ecart));
                Point.setX(std::clamp(Point.x(), -200, 300));
                Point.setY(std::clamp(Point.y(), -300, 200));
                const Qt::MouseButtons Tenus = Tirage(0, 1) == 0 ? Qt::MouseButtons(Qt::LeftButton)
                                                                 : Qt::MouseButtons(Tirage(0, 7));
                const auto Touches = Tirage(0, 3) == 0 ? Qt::KeyboardModifiers(Tirage(0, 7) << 25)
                                                       : Qt::KeyboardModifiers();
                EnvoyerSouris(Pad, QEvent::MouseMove, Point, Qt::NoButton, Tenus, Touches);
                if (Tenus == Qt::LeftButton && Touches == Qt::NoModifier &&
                    AjouterSegment({Plume[I].x(), Plume[I].y()}, {Point.x(), Point.y()}, Trace,
                                   Angles)) {
                    Plume[I] = Point;
                }
            }
            QCOMPARE(Fenetre.Trace(), Trace);
            QCOMPARE(Pad->PositionPlume(), Plume[I]);

            // The end: released on the pad, released elsewhere (a left release
            // still reaches the pad, with its coordinates), or never.
            const int Fin = Tirage(0, 9);
            const bool Relache = Bouton == Qt::LeftButton ? Fin != 0 : Fin >= 4;
            if (!Relache) {
                ++SansRelachement;
                continue;
            }
            TActionReconnue Action;
            bool Erreur = false;
            try {
                Action = ReconnaitreTrace(Trace, *Dico, I == 0);
            } catch (const EConvertError&) {
                Erreur = true;
            }
            EnvoyerSouris(Pad, QEvent::MouseButtonRelease, Point, Bouton, Qt::NoButton,
                          Modificateurs);
            QCoreApplication::processEvents(); // the injected key, the repaints
            Trace.clear();
            Cache = -1;
            if (Erreur) {
                ++Boites0;
            } else {
                switch (Action.Genre) {
                case arTexte:
                    Attendu +=
                        QString::fromLatin1(Action.Texte.data(), qsizetype(Action.Texte.size()));
                    ++Lettres;
                    break;
                case arQuitter:
                    ++Boites0; // declined: the fake boxes answer Non
                    ++Quitter;
                    break;
                case arTouche: {
                    ++Touches;
                    const auto Touche = ToucheVirtuelle(Action.Touche);
                    QVERIFY(Touche.has_value());
                    if (Touche->ToucheQt == Qt::Key_Backspace) {
                        Attendu.chop(1);
                    } else if (Touche->ToucheQt == Qt::Key_Return) {
                        Attendu += QLatin1Char('\n');
                    } else {
                        QFAIL("touche que ce modèle ne sait pas jouer");
                    }
                    break;
                }
                case arAucune:
                    ++Aucune;
                    break;
                }
            }
            QCOMPARE(Texte->toPlainText(), Attendu);
            QCOMPARE(Boites.Vues.size(), Boites0);
            QCOMPARE(Fenetre.Trace(), std::string());
            QVERIFY(Pads[0]->isVisible() && Pads[1]->isVisible());
            // Keeps each comparison short; the text area starts afresh.
            if (Attendu.size() > 200) {
                Texte->setPlainText(QString());
                Attendu.clear();
            }
        }
        QVERIFY(Fenetre.ListeDico() == Dico); // never released: every quit was declined

        const TMemoire Fin = MemoireProcessus();
        std::printf("lettres %d, touches %d, demandes de quitter %d, sans action %d, "
                    "sans relâchement %d\n",
                    Lettres, Touches, Quitter, Aucune, SansRelachement);
        std::printf("après la mise en route VmRSS %ld Kio ; à la fin VmRSS %ld Kio, VmHWM %ld "
                    "Kio\n",
                    ApresChauffe.Rss, Fin.Rss, Fin.Pic);
        QVERIFY(Lettres > 0 && Touches > 0 && Quitter > 0 && Aucune > 0 && SansRelachement > 0);
        if (!SousSanitizer && ApresChauffe.Rss > 0) {
            // Flat memory: a generous bound, far below what a leak per stroke gives.
            QVERIFY2(
                Fin.Rss - ApresChauffe.Rss < 32 * 1024,
                qPrintable(
                    QStringLiteral("VmRSS a grandi de %1 Kio").arg(Fin.Rss - ApresChauffe.Rss)));
        }
    }
};

QTEST_MAIN(TestEndurance)
#include "tst_endurance.moc"
