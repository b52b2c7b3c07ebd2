// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The gesture chart at hand, on the real gesture file: every stroke is
// painted in its own pad, its path in the window's colour and the press dot
// where its first point is; the one-call opener gives one tool window over
// its parent, and a French message for a file it cannot read. F1 in the real
// window opens it from the folder's gesture file; a file that cannot serve
// gives a box, and the pads go on writing.
#include "Application.h"
#include "DessinPlanche.h"
#include "Disposition.h"
#include "FenetreEssai.h"
#include "OutilsPersonnel.h"
#include "Planche.h"
#include "UMain.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

using namespace quilby;
using namespace quilby::apprentissage;

namespace {

const QString FichierAlphabet = QStringLiteral(QUILBY_DONNEES "/gestes.txt");
const QColor CouleurTrait = QColor::fromRgb(CouleurFenetre);
const QColor CouleurDepart(0xd9, 0x48, 0x0f);

bool Proche(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           60;
}

std::vector<TGeste> Alphabet() {
    QFile Fichier(FichierAlphabet);
    if (!Fichier.open(QIODevice::ReadOnly))
        return {};
    std::vector<TEchec> Erreurs;
    return LireGestes(Fichier.readAll().toStdString(), Erreurs);
}

// Each stroke of `Gestes` painted in its own pad of `Planche`: the press dot
// over its first point, its path along the middle of its longest part.
void VerifierChaqueGestePeint(TPlanche& Planche, const std::vector<TGeste>& Gestes) {
    const QImage Image = Planche.grab().toImage();
    std::set<std::pair<int, int>> Paves;
    for (std::size_t i = 0; i < Gestes.size(); ++i) {
        const TGeste& g = Gestes[i];
        const QRect Pave = Planche.PaveDe(i);
        QVERIFY2(Image.rect().contains(Pave), g.Valeur.c_str());
        QVERIFY2(Paves.insert({Pave.x(), Pave.y()}).second, "deux gestes dans un pavé");

        // The press dot over the first point.
        const QPoint Depart = Pave.topLeft() + QPoint(g.Points[0].X, g.Points[0].Y);
        QVERIFY2(Proche(Image.pixelColor(Depart), CouleurDepart),
                 qPrintable(QString::fromStdString("départ de « " + g.Valeur + " »")));

        // The stroke along the middle of its longest part, inside the pad.
        const TDessinGeste Dessin =
            DessinerGeste(g, {static_cast<double>(Pave.x()), static_cast<double>(Pave.y())});
        std::size_t Long = 1;
        for (std::size_t k = 1; k < Dessin.Chemin.size(); ++k)
            if (std::hypot(Dessin.Chemin[k].X - Dessin.Chemin[k - 1].X,
                           Dessin.Chemin[k].Y - Dessin.Chemin[k - 1].Y) >
                std::hypot(Dessin.Chemin[Long].X - Dessin.Chemin[Long - 1].X,
                           Dessin.Chemin[Long].Y - Dessin.Chemin[Long - 1].Y))
                Long = k;
        const QPoint Milieu(
            static_cast<int>(std::floor((Dessin.Chemin[Long].X + Dessin.Chemin[Long - 1].X) / 2)),
            static_cast<int>(std::floor((Dessin.Chemin[Long].Y + Dessin.Chemin[Long - 1].Y) / 2)));
        QVERIFY(Pave.adjusted(-8, -8, 8, 8).contains(Milieu));
        QVERIFY2(Proche(Image.pixelColor(Milieu), CouleurTrait),
                 qPrintable(QString::fromStdString("trait de « " + g.Valeur + " »")));
    }
    QVERIFY(Planche.PaveDe(Gestes.size()).isNull());
}

// The chart windows open at the moment, over any parent.
QList<QWidget*> Planches() {
    QList<QWidget*> Ouvertes;
    for (QWidget* Fenetre : QApplication::topLevelWidgets())
        if (Fenetre->objectName() == QLatin1String("Planche") && Fenetre->isVisible())
            Ouvertes << Fenetre;
    return Ouvertes;
}

} // namespace

class TestPlanche : public QObject {
    Q_OBJECT

    std::unique_ptr<essais::TDossierEssai> FDossier;
    std::unique_ptr<essais::TFenetreEssai> FEssai;

    /// The real window started in a working folder whose gesture file holds `Gestes`
    /// (none when null), shown.
    void Demarrer(const QByteArray* Gestes);

private slots:
    void initTestCase();
    void cleanup();
    void ChaqueGesteEstPeintDansSonPaveDepartCompris();
    void OuvrirDonneUneFenetreOutilUnique();
    void FichierIlisibleDonneUnMessage();
    void F1OuvreLaPlancheDuFichier_data();
    void F1OuvreLaPlancheDuFichier();
    void F1SansGestesLisiblesDitPourquoi_data();
    void F1SansGestesLisiblesDitPourquoi();
};

void TestPlanche::initTestCase() {
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
    InitialiserRessources();
}

void TestPlanche::cleanup() {
    FEssai.reset();
    FDossier.reset();
}

void TestPlanche::Demarrer(const QByteArray* Gestes) {
    FDossier = std::make_unique<essais::TDossierEssai>();
    const QString Chemin = FDossier->Chemin(QStringLiteral("gestes.txt"));
    QVERIFY(QFile::remove(Chemin));
    if (Gestes)
        essais::EcrireFichier(Chemin, *Gestes);
    FEssai = std::make_unique<essais::TFenetreEssai>();
    QVERIFY(FEssai->Demarrer());
    QVERIFY(FEssai->Boites.Vues.empty());
}

void TestPlanche::ChaqueGesteEstPeintDansSonPaveDepartCompris() {
    const std::vector<TGeste> Gestes = Alphabet();
    QVERIFY(Gestes.size() >= 56);
    TPlanche Planche(Gestes);
    Planche.resize(Planche.sizeHint());
    const QImage Image = Planche.grab().toImage();
    QCOMPARE(Image.size(), Planche.sizeHint());

    VerifierChaqueGestePeint(Planche, Gestes);
    if (QTest::currentTestFailed())
        return;

    // A part drawn back over the one before shows aside: the dot's rub goes
    // right, then back left to a point 6 pixels lower; near its start, the way
    // there and the way back are two lines with the pad between them.
    const auto Point =
        std::find_if(Gestes.begin(), Gestes.end(), [](const TGeste& g) { return g.Valeur == "."; });
    QVERIFY(Point != Gestes.end() && Point->Points.size() == 3);
    QCOMPARE(Point->Points[2].Y, Point->Points[0].Y);
    const QRect Pave = Planche.PaveDe(static_cast<std::size_t>(Point - Gestes.begin()));
    const int x = Pave.x() + Point->Points[0].X + 14;
    const int y = Pave.y() + Point->Points[0].Y;
    QVERIFY(Proche(Image.pixelColor(x, y), CouleurTrait));
    QVERIFY(!Proche(Image.pixelColor(x, y + 2), CouleurTrait));
    QVERIFY(Proche(Image.pixelColor(x, y + 4), CouleurTrait));
}

void TestPlanche::OuvrirDonneUneFenetreOutilUnique() {
    QWidget Parent;
    QString Erreur;
    QPointer<QWidget> Fenetre = OuvrirPlanche(&Parent, FichierAlphabet, &Erreur);
    QVERIFY2(Fenetre, qPrintable(Erreur));
    QCOMPARE(Fenetre->parentWidget(), &Parent);
    QVERIFY(Fenetre->windowFlags().testFlag(Qt::Tool));
    QVERIFY(Fenetre->isVisible());
    const auto* Planche = Fenetre->findChild<TPlanche*>();
    QVERIFY(Planche);
    QCOMPARE(Planche->Gestes().size(), Alphabet().size());
    QCOMPARE(Fenetre->findChild<QScrollArea*>()->widget(), Planche);

    QCOMPARE(OuvrirPlanche(&Parent, FichierAlphabet), Fenetre.data());
    Fenetre->close();
    QTRY_VERIFY(Fenetre.isNull()); // it deletes itself
    QVERIFY(OuvrirPlanche(&Parent, FichierAlphabet));
}

void TestPlanche::FichierIlisibleDonneUnMessage() {
    QWidget Parent;
    QString Erreur;
    QVERIFY(!OuvrirPlanche(&Parent, QStringLiteral("/nulle/part/gestes.txt"), &Erreur));
    QVERIFY2(Erreur.contains(QStringLiteral("« /nulle/part/gestes.txt »")), qPrintable(Erreur));
    QVERIFY(Parent.findChildren<QWidget*>().isEmpty());
}

void TestPlanche::F1OuvreLaPlancheDuFichier_data() {
    QTest::addColumn<QByteArray>("Gestes");
    QTest::newRow("les gestes livrés") << essais::LireOctets(FichierAlphabet);
    QTest::newRow("un autre alphabet, lu du dossier de travail") << essais::TexteModelesEssai;
}

// F1 reaches the window through the text area, which has the focus, and
// opens the chart of the folder's gesture file, all of it; again, the same
// chart; nothing is written.
void TestPlanche::F1OuvreLaPlancheDuFichier() {
    QFETCH(QByteArray, Gestes);
    QVERIFY(!Gestes.isEmpty());
    Demarrer(&Gestes);
    QVERIFY(FEssai->Fenetre().ZoneTexte()->hasFocus());
    QTest::keyClick(FEssai->Fenetre().ZoneTexte(), Qt::Key_F1);
    QCOMPARE(Planches().size(), 1);
    QWidget* Fenetre = Planches().front();
    QCOMPARE(Fenetre->parentWidget(), &FEssai->Fenetre());
    QVERIFY(QTest::qWaitForWindowExposed(Fenetre));
    auto* Planche = Fenetre->findChild<TPlanche*>();
    QVERIFY(Planche);

    std::vector<TEchec> Erreurs;
    const std::vector<TGeste> Attendus = LireGestes(Gestes.toStdString(), Erreurs);
    QVERIFY(Erreurs.empty());
    QCOMPARE(Planche->Gestes().size(), Attendus.size());
    for (std::size_t i = 0; i < Attendus.size(); ++i) {
        QCOMPARE(Planche->Gestes()[i].Valeur, Attendus[i].Valeur);
        QVERIFY(Planche->Gestes()[i].Points == Attendus[i].Points);
    }
    VerifierChaqueGestePeint(*Planche, Attendus);
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(FEssai->Fenetre().ZoneTexte(), Qt::Key_F1);
    QCOMPARE(Planches(), QList<QWidget*>{Fenetre});
    QCOMPARE(FEssai->Fenetre().ZoneTexte()->toPlainText(), QString());
    QVERIFY(FEssai->Boites.Vues.empty());
}

void TestPlanche::F1SansGestesLisiblesDitPourquoi_data() {
    QTest::addColumn<int>("Cas");
    QTest::addColumn<QString>("Attendu");
    QTest::newRow("absent du dossier et de l'installation")
        << 0 << QStringLiteral("sont introuvables : vérifiez votre installation");
    QTest::newRow("une ligne abîmée") << 1 << QStringLiteral("est abîmé à la ligne 2 (");
    QTest::newRow("vide") << 2 << QStringLiteral("est abîmé (il ne contient aucun geste)");
    QTest::newRow("illisible (un dossier)")
        << 3 << QStringLiteral("Impossible de lire les gestes livrés dans « ");
}

// A gesture file that cannot serve: F1 shows one box that says why, no
// chart, and the pads write as before.
void TestPlanche::F1SansGestesLisiblesDitPourquoi() {
    QFETCH(int, Cas);
    QFETCH(QString, Attendu);
    const QByteArray Abime = "e\t10,50 50,50 90,50\ns\t50,10 cinquante\n";
    const QByteArray Vide;
    Demarrer(Cas == 1 ? &Abime : Cas == 2 ? &Vide : nullptr);
    if (Cas == 3)
        QVERIFY(QDir().mkdir(FDossier->Chemin(QStringLiteral("gestes.txt"))));

    QTest::keyClick(FEssai->Fenetre().ZoneTexte(), Qt::Key_F1);
    QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
    QCOMPARE(FEssai->Boites.Vues[0].Genre, essais::TGenreBoite::Message);
    QCOMPARE(FEssai->Boites.Vues[0].Titre, QStringLiteral("Quilby"));
    QVERIFY2(FEssai->Boites.Vues[0].Texte.contains(Attendu),
             qPrintable(FEssai->Boites.Vues[0].Texte));
    QVERIFY2(FEssai->Boites.Vues[0].Texte.contains(QStringLiteral("gestes.txt »")),
             qPrintable(FEssai->Boites.Vues[0].Texte));
    QVERIFY(Planches().isEmpty());
    QVERIFY(FEssai->Fenetre().findChild<TPlanche*>() == nullptr);

    essais::Tracer(FEssai->Fenetre().findChild<QWidget*>(QStringLiteral("PbDessinMaj")),
                   essais::TraitDroite);
    essais::Tracer(FEssai->Fenetre().findChild<QWidget*>(QStringLiteral("PbDessinMin")),
                   essais::TraitBas);
    QCOMPARE(FEssai->Fenetre().ZoneTexte()->toPlainText(), QStringLiteral("Es"));
    QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
}

QTEST_MAIN(TestPlanche)
#include "tst_planche.moc"
