// The gesture chart at hand, on the real gesture file: every stroke is
// painted in its own pad, its path in the window's colour and the press dot
// where its first point is; the one-call opener gives one tool window over
// its parent, and a French message for a file it cannot read.
#include "DessinPlanche.h"
#include "Disposition.h"
#include "Planche.h"

#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <set>

using namespace quilby;
using namespace quilby::apprentissage;

namespace {

const QString FichierGestes = QStringLiteral(QUILBY_DONNEES "/gestes.txt");
const QColor CouleurTrait = QColor::fromRgb(CouleurFenetre);
const QColor CouleurDepart(0xd9, 0x48, 0x0f);

bool Proche(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <
           60;
}

std::vector<TGeste> Alphabet() {
    QFile Fichier(FichierGestes);
    if (!Fichier.open(QIODevice::ReadOnly))
        return {};
    std::vector<TErreurGestes> Erreurs;
    return LireGestes(Fichier.readAll().toStdString(), Erreurs);
}

} // namespace

class TestPlanche : public QObject {
    Q_OBJECT

private slots:
    void ChaqueGesteEstPeintDansSonPaveDepartCompris();
    void OuvrirDonneUneFenetreOutilUnique();
    void FichierIlisibleDonneUnMessage();
};

void TestPlanche::ChaqueGesteEstPeintDansSonPaveDepartCompris() {
    const std::vector<TGeste> Gestes = Alphabet();
    QVERIFY(Gestes.size() >= 56);
    TPlanche Planche(Gestes);
    Planche.resize(Planche.sizeHint());
    const QImage Image = Planche.grab().toImage();
    QCOMPARE(Image.size(), Planche.sizeHint());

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
        for (std::size_t k = 1; k < Dessin.Trace.size(); ++k)
            if (std::hypot(Dessin.Trace[k].X - Dessin.Trace[k - 1].X,
                           Dessin.Trace[k].Y - Dessin.Trace[k - 1].Y) >
                std::hypot(Dessin.Trace[Long].X - Dessin.Trace[Long - 1].X,
                           Dessin.Trace[Long].Y - Dessin.Trace[Long - 1].Y))
                Long = k;
        const QPoint Milieu(
            static_cast<int>(std::floor((Dessin.Trace[Long].X + Dessin.Trace[Long - 1].X) / 2)),
            static_cast<int>(std::floor((Dessin.Trace[Long].Y + Dessin.Trace[Long - 1].Y) / 2)));
        QVERIFY(Pave.adjusted(-8, -8, 8, 8).contains(Milieu));
        QVERIFY2(Proche(Image.pixelColor(Milieu), CouleurTrait),
                 qPrintable(QString::fromStdString("trait de « " + g.Valeur + " »")));
    }
    QVERIFY(Planche.PaveDe(Gestes.size()).isNull());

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
    QPointer<QWidget> Fenetre = OuvrirPlanche(&Parent, FichierGestes, &Erreur);
    QVERIFY2(Fenetre, qPrintable(Erreur));
    QCOMPARE(Fenetre->parentWidget(), &Parent);
    QVERIFY(Fenetre->windowFlags().testFlag(Qt::Tool));
    QVERIFY(Fenetre->isVisible());
    const auto* Planche = Fenetre->findChild<TPlanche*>();
    QVERIFY(Planche);
    QCOMPARE(Planche->Gestes().size(), Alphabet().size());
    QCOMPARE(Fenetre->findChild<QScrollArea*>()->widget(), Planche);

    QCOMPARE(OuvrirPlanche(&Parent, FichierGestes), Fenetre.data());
    Fenetre->close();
    QTRY_VERIFY(Fenetre.isNull()); // it deletes itself
    QVERIFY(OuvrirPlanche(&Parent, FichierGestes));
}

void TestPlanche::FichierIlisibleDonneUnMessage() {
    QWidget Parent;
    QString Erreur;
    QVERIFY(!OuvrirPlanche(&Parent, QStringLiteral("/nulle/part/gestes.txt"), &Erreur));
    QVERIFY2(Erreur.contains(QStringLiteral("« /nulle/part/gestes.txt »")), qPrintable(Erreur));
    QVERIFY(Parent.findChildren<QWidget*>().isEmpty());
}

QTEST_MAIN(TestPlanche)
#include "tst_planche.moc"
