// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby --personnel: which dictionary the window starts with, what it says
// when the user's cannot serve (damaged, unreadable, not a file), and the
// running window taking a newly saved dictionary for its next stroke.
#include "Application.h"
#include "FenetreEssai.h"
#include "ModePersonnel.h"
#include "OutilsPersonnel.h"
#include "PadDessin.h"
#include "UMain.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace quilby;
using namespace quilby::essais;
namespace ap = quilby::apprentissage;

namespace {

// The user's dictionary of the tests: a right stroke writes x.
const QByteArray DicoPersonnelEssai = "x=3\ns=5\n";

enum class TEtatPersonnel {
    Aucun,      // no file
    Sain,       // reads whole
    Coupe,      // its last line cut short
    NonChiffre, // a chain holding a letter
    Vide,       // no entry
    Verrouille, // held for writing by another program: cannot be read
    Tube,       // a FIFO, not a regular file
};

// Returns the descriptor that holds the lock, or -1.
int PreparerPersonnel(const std::string& Dossier, TEtatPersonnel Etat) {
    const QString Fichier = QString::fromStdString(Dossier + "/Quilby.dico");
    if (Etat != TEtatPersonnel::Aucun) {
        QDir().mkpath(QString::fromStdString(Dossier));
    }
    switch (Etat) {
    case TEtatPersonnel::Aucun:
        break;
    case TEtatPersonnel::Sain:
        EcrireFichier(Fichier, DicoPersonnelEssai);
        break;
    case TEtatPersonnel::Coupe:
        EcrireFichier(Fichier, "x=3\ns=5");
        break;
    case TEtatPersonnel::NonChiffre:
        EcrireFichier(Fichier, "x=3\ns=5a\n");
        break;
    case TEtatPersonnel::Vide:
        EcrireFichier(Fichier, "");
        break;
    case TEtatPersonnel::Verrouille: {
        EcrireFichier(Fichier, DicoPersonnelEssai);
        const int Fd = ::open(Fichier.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
        ::flock(Fd, LOCK_EX);
        return Fd;
    }
    case TEtatPersonnel::Tube:
        ::mkfifo(Fichier.toLocal8Bit().constData(), 0600);
        break;
    }
    return -1;
}

} // namespace

class TestPersonnel : public QObject {
    Q_OBJECT

    std::unique_ptr<TDossierEssai> FDossier;
    std::unique_ptr<TFenetreEssai> FEssai;
    int FVerrou = -1;

    TPadDessin* Pad(const char* Nom) { return FEssai->Pad(Nom); }
    QString Texte() { return FEssai->Texte()->toPlainText(); }
    TModePersonnel* Mode() { return FEssai->Session().ModePersonnel(); }

    /// The window started as `quilby --personnel` starts it (or without
    /// the option); returns DemarrerFenetre's answer.
    bool Demarrer(bool Personnel) {
        TOptionsSession Options;
        if (Personnel) {
            Options.Personnel.emplace(FDossier->Personnel());
            Options.DossierLivre = FDossier->Racine();
        }
        FEssai = std::make_unique<TFenetreEssai>(std::move(Options));
        return FEssai->Demarrer(false);
    }

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    void init() { FDossier = std::make_unique<TDossierEssai>(); }

    void cleanup() {
        if (FVerrou >= 0) {
            ::close(FVerrou);
            FVerrou = -1;
        }
        FEssai.reset();
        FDossier.reset();
    }

    void demarrage_data() {
        QTest::addColumn<bool>("Option");
        QTest::addColumn<TEtatPersonnel>("Etat");
        QTest::addColumn<bool>("LivreAbsent");
        QTest::addColumn<QString>("Attendu"); // what a right stroke writes; empty: no start
        QTest::addColumn<QString>("Message"); // part of the one box about the user's file
        QTest::newRow("sans dictionnaire personnel : le livré, rien à dire")
            << true << TEtatPersonnel::Aucun << false << "e"
            << "";
        QTest::newRow("dictionnaire personnel sain : le sien")
            << true << TEtatPersonnel::Sain << false << "x"
            << "";
        QTest::newRow("le sien suffit sans dictionnaire livré")
            << true << TEtatPersonnel::Sain << true << "x"
            << "";
        QTest::newRow("sans --personnel : le livré malgré le sien")
            << false << TEtatPersonnel::Sain << false << "e"
            << "";
        QTest::newRow("dernière ligne coupée : message et livré")
            << true << TEtatPersonnel::Coupe << false << "e"
            << "ligne est coupée";
        QTest::newRow("chaîne qui n'est pas une suite de directions : message et livré")
            << true << TEtatPersonnel::NonChiffre << false << "e"
            << "est abîmé";
        QTest::newRow("fichier vide : message et livré")
            << true << TEtatPersonnel::Vide << false << "e"
            << "aucune entrée";
        QTest::newRow("illisible, tenu en écriture par un autre programme : message et livré")
            << true << TEtatPersonnel::Verrouille << false << "e"
            << "Impossible de lire";
        QTest::newRow("pas un fichier ordinaire, un tube : message et livré")
            << true << TEtatPersonnel::Tube << false << "e"
            << "Impossible de lire";
        QTest::newRow("abîmé et pas de livré : les deux messages, pas de démarrage")
            << true << TEtatPersonnel::Coupe << true << ""
            << "ligne est coupée";
    }

    void demarrage() {
        QFETCH(bool, Option);
        QFETCH(TEtatPersonnel, Etat);
        QFETCH(bool, LivreAbsent);
        QFETCH(QString, Attendu);
        QFETCH(QString, Message);
        FVerrou = PreparerPersonnel(FDossier->Personnel(), Etat);
        if (LivreAbsent) {
            QVERIFY(QFile::remove(FDossier->Chemin(QStringLiteral("Quilby.dico"))));
        }
        const QString Fichier = QString::fromStdString(FDossier->Personnel() + "/Quilby.dico");
        const QByteArray Avant = Etat == TEtatPersonnel::Tube ? QByteArray() : LireOctets(Fichier);

        QCOMPARE(Demarrer(Option), !Attendu.isEmpty());
        std::size_t Boite = 0;
        if (!Message.isEmpty()) {
            QVERIFY(FEssai->Boites.Vues.size() >= 1);
            QCOMPARE(FEssai->Boites.Vues[0].Genre, TGenreBoite::Message);
            QCOMPARE(FEssai->Boites.Vues[0].Titre, QStringLiteral("Quilby"));
            QVERIFY2(FEssai->Boites.Vues[0].Texte.contains(Message),
                     qPrintable(FEssai->Boites.Vues[0].Texte));
            QVERIFY(FEssai->Boites.Vues[0].Texte.contains(QStringLiteral("dictionnaire livré")));
            Boite = 1;
        }
        if (Attendu.isEmpty()) {
            QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{2});
            QCOMPARE(FEssai->Boites.Vues[1].Texte, QString::fromUtf8(MessageDicoAbsent));
            return;
        }
        QCOMPARE(FEssai->Boites.Vues.size(), Boite);
        FEssai->Fenetre().show();
        QVERIFY(QTest::qWaitForWindowExposed(&FEssai->Fenetre()));
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte(), Attendu);
        // Reading never touches the user's file.
        if (Etat != TEtatPersonnel::Tube) {
            QCOMPARE(LireOctets(Fichier), Avant);
        }
    }

    // A dictionary saved while the window runs reads the next stroke; the
    // folder is made after start-up, as the first training makes it.
    void leDictionnaireEnregistreSertAuTraitSuivant() {
        QVERIFY(Demarrer(true));
        FEssai->Fenetre().show();
        QVERIFY(QTest::qWaitForWindowExposed(&FEssai->Fenetre()));
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte(), QStringLiteral("e"));

        QSignalSpy Remplace(&Mode()->Veille(), &TVeilleDico::remplace);
        const ap::TDicoPersonnel Personnel(FDossier->Personnel());
        QVERIFY(QDir().mkpath(QString::fromStdString(Personnel.Dossier())));
        // Written beside, then renamed over, as the user's folder is written.
        const QString Temporaire = QString::fromStdString(Personnel.Dossier() + "/.nouveau");
        EcrireFichier(Temporaire, DicoPersonnelEssai);
        QCOMPARE(std::rename(qPrintable(Temporaire), Personnel.CheminDico().c_str()), 0);
        QVERIFY(Remplace.wait(10000));
        QCOMPARE(Remplace.takeFirst().at(0).toBool(), true);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte(), QStringLiteral("ex"));

        // Copied over in place (cp), in two writes: read once written.
        {
            QFile EnPlace(QString::fromStdString(Personnel.CheminDico()));
            QVERIFY(EnPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(EnPlace.write("y=3\n") == 4 && EnPlace.flush());
            QVERIFY(EnPlace.write("s=5\n") == 4);
        }
        QVERIFY(Remplace.wait(10000));
        Remplace.clear();
        QVERIFY(FEssai->Boites.Vues.empty());
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte(), QStringLiteral("exy"));
        EcrireFichier(Temporaire, DicoPersonnelEssai);
        QCOMPARE(std::rename(qPrintable(Temporaire), Personnel.CheminDico().c_str()), 0);
        QVERIFY(Remplace.wait(10000));
        Remplace.clear();
        FEssai->Fenetre().ZoneTexte()->setPlainText(QStringLiteral("ex"));

        // A damaged one is told once, and the dictionary in use stays.
        QSignalSpy Averti(&Mode()->Veille(), &TVeilleDico::avertissement);
        EcrireFichier(Temporaire, "x=3\ns=5");
        QCOMPARE(std::rename(qPrintable(Temporaire), Personnel.CheminDico().c_str()), 0);
        QVERIFY(Averti.wait(10000));
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
        QVERIFY(FEssai->Boites.Vues[0].Texte.contains(QStringLiteral("ligne est coupée")));
        EcrireFichier(QString::fromStdString(Personnel.Dossier() + "/autre"), "rien");
        Mode()->Veille().Verifier();
        QTRY_VERIFY(!Mode()->Veille().LectureEnCours());
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte(), QStringLiteral("exx"));

        // Gone: the shipped one again.
        QVERIFY(QFile::remove(QString::fromStdString(Personnel.CheminDico())));
        QVERIFY(Remplace.wait(10000));
        QCOMPARE(Remplace.takeFirst().at(0).toBool(), false);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte(), QStringLiteral("exxe"));
    }
};

QTEST_MAIN(TestPersonnel)
#include "tst_personnel.moc"
