// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// quilby --apprendre: the teaching window reads each sample at once, proposes
// the misread symbols, lets a sample be redone, trains and saves in the
// background (telling which shipped symbol gives way), and a running pad
// reads with the new dictionary; a read-only folder or a full disk loses
// nothing.
#include "Application.h"
#include "Disposition.h"
#include "FenetreApprentissage.h"
#include "FenetreEssai.h"
#include "ModePersonnel.h"
#include "OutilsPersonnel.h"
#include "PadDessin.h"
#include "Planche.h"
#include "UMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace quilby;
using namespace quilby::essais;
namespace ap = quilby::apprentissage;

namespace {

bool MontagesPossibles = false;

std::vector<ap::TGeste> ModelesEssai() {
    std::vector<TEchec> Erreurs;
    return ap::LireGestes(TexteModelesEssai.toStdString(), Erreurs);
}

bool Proche(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           60;
}

QString Lu(const char* Valeur, bool Juste) {
    return QStringLiteral("lu « %1 » — %2")
        .arg(QString::fromUtf8(Valeur), Juste ? QStringLiteral("juste") : QStringLiteral("mal lu"));
}

} // namespace

class TestApprentissage : public QObject {
    Q_OBJECT

    std::unique_ptr<TDossierEssai> FDossier;
    std::unique_ptr<TBoitesFactices> FBoites;
    std::unique_ptr<TFenetreApprentissage> FFenetre;

    void Ouvrir(const std::vector<std::string>& Marques = {}) {
        FBoites = std::make_unique<TBoitesFactices>();
        FFenetre = std::make_unique<TFenetreApprentissage>(
            ModelesEssai(), ap::TDicoPersonnel(FDossier->Personnel()), FDossier->Livre(),
            FDossier->Modeles(), Marques, *FBoites);
        FFenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(FFenetre.get()));
        QTRY_VERIFY(FFenetre->Reconnaisseur().Dico() != nullptr); // read in its thread
    }

    void Dessiner(const std::vector<QPoint>& Trait, int Fois = 1) {
        for (int I = 0; I < Fois; ++I) {
            Tracer(FFenetre->Pad(), Trait);
        }
    }

    QString Bilan() { return FFenetre->findChild<QLabel*>(QStringLiteral("Bilan"))->text(); }
    QString Element(int Ligne) {
        return FFenetre->findChild<QListWidget*>(QStringLiteral("Symboles"))->item(Ligne)->text();
    }

    /// Trains what is marked and waits for the outcome.
    TBilanApprentissage Apprendre() {
        QSignalSpy Termine(FFenetre.get(), &TFenetreApprentissage::apprentissageTermine);
        if (!FFenetre->Apprendre()) {
            qFatal("apprentissage refusé : %s", qPrintable(Bilan()));
        }
        // The window stays usable while it trains, but takes no stroke.
        if (!FFenetre->Pad()->isEnabled() && Termine.wait(60000)) {
            return Termine.takeFirst().at(0).value<TBilanApprentissage>();
        }
        qFatal("pas de fin d'apprentissage");
    }

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    void init() { FDossier = std::make_unique<TDossierEssai>(); }

    void cleanup() {
        FFenetre.reset();
        FBoites.reset();
        FDossier.reset();
    }

    // Each sample is read at once; a misread one marks its symbol for
    // teaching; the third moves on to the next symbol.
    void chaqueTraceEstLuAussitot() {
        Ouvrir();
        QCOMPARE(FFenetre->SymboleCourant(), std::string("e"));
        QVERIFY(!FFenetre->Marque("e"));
        QCOMPARE(FFenetre->Lecture(0), QStringLiteral("Tracé 1 : à dessiner"));
        Dessiner(TraitDroite);
        QCOMPARE(FFenetre->Lecture(0), QStringLiteral("Tracé 1 : ") + Lu("e", true));
        QVERIFY(!FFenetre->Marque("e"));
        Dessiner(TraitGauche);
        QCOMPARE(FFenetre->Lecture(1), QStringLiteral("Tracé 2 : ") + Lu("effacer", false));
        QVERIFY(FFenetre->Marque("e"));
        QCOMPARE(Element(0), QStringLiteral("e  (2/3) — mal lu"));
        Dessiner(TraitDroite);
        QCOMPARE(FFenetre->SymboleCourant(), std::string("s"));
        QCOMPARE(Element(0), QStringLiteral("e  (3/3) — mal lu"));
        // Back on it: three samples, a further stroke is only tried.
        QVERIFY(FFenetre->ChoisirSymbole("e"));
        QCOMPARE(FFenetre->Lecture(2), QStringLiteral("Tracé 3 : ") + Lu("e", true));
        Dessiner(TraitGauche);
        QVERIFY(Bilan().startsWith(QStringLiteral("Ce tracé serait lu autrement.")));
        QCOMPARE(FFenetre->Lecture(2), QStringLiteral("Tracé 3 : ") + Lu("e", true));
    }

    // Redoing a sample replaces that one only, and stays on the symbol.
    void refaireUnTrace() {
        Ouvrir();
        Dessiner(TraitDroite);
        Dessiner(TraitGauche);
        Dessiner(TraitDroite);
        QVERIFY(FFenetre->ChoisirSymbole("e"));
        FFenetre->Refaire(1);
        QCOMPARE(FFenetre->Lecture(1), QStringLiteral("Tracé 2 : à redessiner"));
        Dessiner(TraitDroite);
        QCOMPARE(FFenetre->SymboleCourant(), std::string("e"));
        for (int I = 0; I < EchantillonsParSymbole; ++I) {
            QCOMPARE(FFenetre->Lecture(I),
                     QStringLiteral("Tracé %1 : ").arg(I + 1) + Lu("e", true));
        }
    }

    // The symbols given on the command line are marked, the first is shown,
    // and after three samples the next marked one lacking samples comes.
    void symbolesMarquesDAvance() {
        Ouvrir({"s", "13"});
        QVERIFY(FFenetre->Marque("s"));
        QVERIFY(FFenetre->Marque("13"));
        QVERIFY(!FFenetre->Marque("o"));
        QCOMPARE(FFenetre->SymboleCourant(), std::string("s"));
        Dessiner(TraitBas, 3);
        QCOMPARE(FFenetre->SymboleCourant(), std::string("13"));
        Dessiner(TraitHaut, 3);
        QCOMPARE(FFenetre->SymboleCourant(), std::string("e")); // none marked lacks any: in order
    }

    void leModeleSuitLeSymbole_data() {
        QTest::addColumn<QString>("Avant");
        QTest::addColumn<QString>("Valeur");
        QTest::addColumn<bool>("ApresTroisTraces");
        QTest::newRow("e, de gauche à droite, choisi après s") << "s"
                                                               << "e" << false;
        QTest::newRow("effacer, le trait de e à l'envers, choisi après e") << "e"
                                                                           << "08" << false;
        QTest::newRow("o, venu seul après trois tracés de s") << "s"
                                                              << "o" << true;
    }

    // The model shows the current symbol as the chart draws it, the press dot
    // on its first point, and follows the symbol as it changes.
    void leModeleSuitLeSymbole() {
        QFETCH(QString, Avant);
        QFETCH(QString, Valeur);
        QFETCH(bool, ApresTroisTraces);
        Ouvrir();
        QVERIFY(FFenetre->ChoisirSymbole(Avant.toStdString()));
        TModeleGeste* Modele = FFenetre->Modele();
        QVERIFY(Modele->isVisible());
        const QImage ImageAvant = Modele->grab().toImage();
        if (ApresTroisTraces) {
            Dessiner(TraitBas, 3);
        } else {
            QVERIFY(FFenetre->ChoisirSymbole(Valeur.toStdString()));
        }
        QCOMPARE(FFenetre->SymboleCourant(), Valeur.toStdString());

        const std::vector<ap::TGeste> Modeles = ModelesEssai();
        const auto Geste = std::find_if(Modeles.begin(), Modeles.end(), [&](const auto& G) {
            return G.Valeur == Valeur.toStdString();
        });
        QVERIFY(Geste != Modeles.end());
        const QImage Image = Modele->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(Image != ImageAvant.convertToFormat(QImage::Format_RGB32));
        const QRect Pave = Modele->Pave();
        QVERIFY(Image.rect().contains(Pave));
        const QPoint Depart =
            Pave.topLeft() + QPoint(Geste->Points.front().X, Geste->Points.front().Y);
        const QPoint Fin = Pave.topLeft() + QPoint(Geste->Points.back().X, Geste->Points.back().Y);
        QVERIFY(Proche(Image.pixelColor(Depart), QColor(0xd9, 0x48, 0x0f)));
        QVERIFY(Proche(Image.pixelColor(Fin), QColor::fromRgb(CouleurFenetre)));

        // Pixel for pixel the chart's pad for that stroke.
        TPlanche Planche({*Geste});
        Planche.resize(Planche.sizeHint());
        const QImage ImagePlanche = Planche.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(Image.copy(Pave), ImagePlanche.copy(Planche.PaveDe(0)));
    }

    void apprendreDemandeTroisTraces() {
        Ouvrir({"o"});
        Dessiner(TraitOALEnvers, 2);
        QVERIFY(!FFenetre->Apprendre());
        QCOMPARE(Bilan(), QStringLiteral("Dessinez encore 3 pour : « o »."));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(FDossier->Personnel())));
    }

    // The o drawn backwards, misread by the shipped dictionary, taught: its
    // samples are saved, the dictionary trained and saved, and the same
    // stroke now reads as o.
    void apprendreUnSymboleALEnvers() {
        Ouvrir({"o"});
        Dessiner(TraitOALEnvers, 3);
        QVERIFY(FFenetre->ChoisirSymbole("o"));
        QVERIFY(FFenetre->Lecture(0).endsWith(QStringLiteral("mal lu")));
        QSignalSpy Remplace(&FFenetre->Veille(), &TVeilleDico::remplace);
        const TBilanApprentissage Resultat = Apprendre();
        QVERIFY(Resultat.Resultat);
        QVERIFY(Bilan().startsWith(
            QStringLiteral("Votre dictionnaire personnel est enregistré ; appris : « o ».")));
        QVERIFY(FBoites->Vues.empty());
        const auto Lus = FDossier->Echantillons();
        QCOMPARE(Lus.size(), std::size_t{3});
        for (const auto& Geste : Lus) {
            QCOMPARE(Geste.Valeur, std::string("o"));
            QVERIFY(Geste.Points == PointsPixels(TraitOALEnvers));
        }
        QVERIFY(!FFenetre->Marque("o"));
        QVERIFY(Element(2).endsWith(QStringLiteral("— appris")));
        QVERIFY(Remplace.count() > 0 || Remplace.wait(10000));
        QCOMPARE(Remplace.last().at(0).toBool(), true);
        QVERIFY(FFenetre->ChoisirSymbole("o"));
        Dessiner(TraitOALEnvers);
        QCOMPARE(FFenetre->Lecture(0), QStringLiteral("Tracé 1 : ") + Lu("o", true));
    }

    // Taught on the shape of a shipped symbol, the user's o wins it, and the
    // window says which symbol gives way.
    void leSymboleQuiCedeEstDit() {
        Ouvrir({"o"});
        Dessiner(TraitDroite, 3);
        const TBilanApprentissage Resultat = Apprendre();
        QVERIFY(Resultat.Resultat);
        QVERIFY(!Resultat.Cessions.empty());
        QVERIFY2(
            QString::fromStdString(Resultat.Cessions.front()).contains(QStringLiteral("« e »")),
            Resultat.Cessions.front().c_str());
        for (const std::string& Cession : Resultat.Cessions) {
            QVERIFY(Bilan().contains(QString::fromStdString(Cession)));
        }
    }

    // A pad running with --personnel reads with what the window saved.
    void lePadEnCoursLitLeNouveauDictionnaire() {
        TOptionsSession Options;
        Options.Personnel.emplace(FDossier->Personnel());
        Options.DossierLivre = FDossier->Racine();
        TFenetreEssai Essai(std::move(Options));
        TBoitesFactices& BoitesPad = Essai.Boites;
        TFrmMain& Pad = Essai.Fenetre();
        QVERIFY(Essai.Demarrer());
        TModePersonnel& Mode = *Essai.Session().ModePersonnel();
        auto* Minuscules = Pad.findChild<TPadDessin*>(QStringLiteral("PbDessinMin"));
        Tracer(Minuscules, TraitOALEnvers);
        QVERIFY(Pad.ZoneTexte()->toPlainText() != QStringLiteral("o"));
        Pad.ZoneTexte()->clear();

        QSignalSpy Remplace(&Mode.Veille(), &TVeilleDico::remplace);
        Ouvrir({"o"});
        Dessiner(TraitOALEnvers, 3);
        QVERIFY(Apprendre().Resultat);
        QVERIFY(Remplace.count() > 0 || Remplace.wait(10000));
        Tracer(Minuscules, TraitOALEnvers);
        QCOMPARE(Pad.ZoneTexte()->toPlainText(), QStringLiteral("o"));
        QVERIFY(BoitesPad.Vues.empty());
        FFenetre.reset();
    }

    // A damaged dictionary of the user's: one box, and the samples are read
    // with the shipped one.
    void dictionnaireAbime() {
        const ap::TDicoPersonnel Personnel(FDossier->Personnel());
        QVERIFY(QDir().mkpath(QString::fromStdString(Personnel.Dossier())));
        EcrireFichier(QString::fromStdString(Personnel.CheminDico()), "o=3\ns=5");
        Ouvrir();
        QTRY_COMPARE(FBoites->Vues.size(), std::size_t{1});
        QVERIFY(FBoites->Vues[0].Texte.contains(QStringLiteral("dictionnaire livré")));
        Dessiner(TraitDroite);
        QCOMPARE(FFenetre->Lecture(0), QStringLiteral("Tracé 1 : ") + Lu("e", true));
    }

    // A read-only folder or a full disk: one box, the samples stay in the
    // window, the folder is as it was; once it can be written, teaching
    // again saves each sample once.
    void rienNEstPerdu_data() {
        QTest::addColumn<bool>("Plein");
        QTest::newRow("dossier en lecture seule") << false;
        QTest::newRow("disque plein") << true;
    }

    void rienNEstPerdu() {
        QFETCH(bool, Plein);
        if (!MontagesPossibles) {
            QSKIP("pas d'espace de montage à soi sur cette machine");
        }
        TMontage Montage(FDossier->Personnel());
        QVERIFY(Montage.Monte());
        QVERIFY(Plein ? Montage.Remplir() : Montage.LectureSeule());
        Ouvrir({"o"});
        Dessiner(TraitOALEnvers, 3);
        const TBilanApprentissage Echec = Apprendre();
        QVERIFY(!Echec.Resultat);
        QCOMPARE(FBoites->Vues.size(), std::size_t{1});
        QVERIFY2(FBoites->Vues[0].Texte.contains(Plein ? QStringLiteral("disque est plein")
                                                       : QStringLiteral("lecture seule")),
                 qPrintable(FBoites->Vues[0].Texte));
        QCOMPARE(Bilan(), FBoites->Vues[0].Texte);
        QVERIFY(FFenetre->Marque("o"));
        QVERIFY(FFenetre->ChoisirSymbole("o"));
        QVERIFY(FFenetre->Lecture(2).endsWith(QStringLiteral("mal lu")));
        const QStringList Fichiers =
            QDir(QString::fromStdString(FDossier->Personnel())).entryList(QDir::Files);
        QVERIFY2(Fichiers.isEmpty() || Fichiers == QStringList{QStringLiteral("remplissage")},
                 qPrintable(Fichiers.join(u' ')));

        if (Plein) {
            Montage.Vider();
        } else {
            QVERIFY(Montage.Ecriture());
        }
        QVERIFY(Apprendre().Resultat);
        QCOMPARE(FDossier->Echantillons().size(), std::size_t{3});
    }
};

int main(int argc, char** argv) {
    MontagesPossibles = EspaceDeMontagePropre(); // before any thread
    TApplicationQuilby Application(argc, argv);
    TestApprentissage Essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Essai, argc, argv);
}

#include "tst_apprendre.moc"
