// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recording window of `quilby-dico enregistrer`: what a stroke writes.
#include "Application.h"
#include "Enregistrement.h"
#include "Outils.h"
#include "PadDessin.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace quilby;
using namespace quilby::essais;

// Each stroke drawn on the window's pad becomes one line handed to the callback: the value, a tab,
// the points as x,y pairs parted by spaces, and a line feed, in Latin-1. The value comes from the
// "Valeur" field when the window is built with an empty list, otherwise from that list, one entry
// per stroke. The tests gather the lines in a string declared before the window, because the
// callback keeps a reference to it.
class TestEnregistrement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitialiserRessources(); }

    void ligne_data() {
        QTest::addColumn<QString>("Valeur");
        QTest::addColumn<QByteArray>("Attendue"); // empty: the stroke is not written
        QTest::newRow("lettre") << "a" << QByteArray("a\t10,50 30,50 60,50\n");
        QTest::newRow("code de touche") << "13" << QByteArray("13\t10,50 30,50 60,50\n");
        QTest::newRow("lettre accentuée en Latin-1")
            << QString::fromUtf8("é") << QByteArray("\xe9\t10,50 30,50 60,50\n");
        QTest::newRow("valeur vide : rien") << "" << QByteArray();
        // The equals sign parts value from digits in the dictionary, and the tab parts value from
        // points in the line written.
        QTest::newRow("signe égal : rien") << "=" << QByteArray();
        QTest::newRow("tabulation : rien") << "\t" << QByteArray();
        QTest::newRow("deux lettres, pas un nombre : rien") << "ab" << QByteArray();
        QTest::newRow("hors Latin-1 : rien") << QString::fromUtf8("€") << QByteArray();
    }

    void ligne() {
        QFETCH(QString, Valeur);
        QFETCH(QByteArray, Attendue);
        std::string Ecrit;
        TFenetreEnregistrement Fenetre({}, [&](const std::string& L) { Ecrit += L; });
        Fenetre.findChild<QLineEdit*>("Valeur")->setText(Valeur);
        Tracer(Fenetre.Pad(), TraitDroite);
        QCOMPARE(QByteArray::fromStdString(Ecrit), Attendue);
    }

    void seulsLesDeplacementsDuBoutonGaucheSeul() {
        std::string Ecrit;
        TFenetreEnregistrement Fenetre({QStringLiteral("b")},
                                       [&](const std::string& L) { Ecrit += L; });
        TPadDessin* Pad = Fenetre.Pad();
        EnvoyerSouris(Pad, QEvent::MouseButtonPress, {5, 6}, Qt::LeftButton, Qt::LeftButton);
        EnvoyerSouris(Pad, QEvent::MouseMove, {7, 8}, Qt::NoButton, Qt::LeftButton);
        // Shift here, then the right button below, void the move: neither 9,9 nor 9,10 reaches the
        // line.
        EnvoyerSouris(Pad, QEvent::MouseMove, {9, 9}, Qt::NoButton, Qt::LeftButton,
                      Qt::ShiftModifier);
        EnvoyerSouris(Pad, QEvent::MouseMove, {9, 10}, Qt::NoButton,
                      Qt::LeftButton | Qt::RightButton);
        // A point outside the pad is kept with its sign, and the release at the same spot adds no
        // second -4,120.
        EnvoyerSouris(Pad, QEvent::MouseMove, {-4, 120}, Qt::NoButton, Qt::LeftButton);
        EnvoyerSouris(Pad, QEvent::MouseButtonRelease, {-4, 120}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(Ecrit, std::string("b\t5,6 7,8 -4,120\n"));
    }

    void listeParcourue() {
        std::string Ecrit;
        TFenetreEnregistrement Fenetre({QStringLiteral("a"), QStringLiteral("8")},
                                       [&](const std::string& L) { Ecrit += L; });
        QSignalSpy Fin(&Fenetre, &TFenetreEnregistrement::termine);
        QCOMPARE(Fenetre.ValeurCourante(), QStringLiteral("a"));
        Tracer(Fenetre.Pad(), {{1, 2}});
        // The first stroke only moves on from "a" to "8"; the second uses up the list and emits
        // the signal once. A press without movement counts as a stroke here, hence "1,2" alone.
        QCOMPARE(Fin.count(), 0);
        QCOMPARE(Fenetre.ValeurCourante(), QStringLiteral("8"));
        Tracer(Fenetre.Pad(), {{3, 4}, {30, 4}});
        QCOMPARE(Fin.count(), 1);
        QCOMPARE(Ecrit, std::string("a\t1,2\n8\t3,4 30,4\n"));
    }
};

QTEST_MAIN(TestEnregistrement)
#include "tst_enregistrement.moc"
