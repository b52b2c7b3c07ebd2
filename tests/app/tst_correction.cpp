// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Correcting a misread (quilby --personnel): the text area's menu entry, the
// chooser's candidates, the replacement in the text area and in the sending
// mode (a sender that records what it is handed), the stroke saved as a
// sample and trained, and nothing lost when the user's folder is read-only or
// the disk full.
#include "Application.h"
#include "Envoi.h"
#include "FenetreEssai.h"
#include "ModeEnvoi.h"
#include "ModePersonnel.h"
#include "OutilsPersonnel.h"
#include "PadDessin.h"
#include "UMain.h"
#include "ValeursProches.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quilby;
using namespace quilby::essais;
namespace ap = quilby::apprentissage;

namespace {

bool MontagesPossibles = false;

class TEnvoiFactice final : public TEnvoi {
public:
    std::vector<TActionReconnue> Actions;
    void Envoyer(const TActionReconnue& Action) override { Actions.push_back(Action); }
};

struct TEntreeMenu {
    QString Texte;
    bool Active = false;
};

/// The text area's context menu as a right click opens it: its entries, read
/// while it is open, then closed.
std::vector<TEntreeMenu> MenuOuvert(QPlainTextEdit* Texte) {
    const QPoint Point(10, 10);
    QContextMenuEvent Evenement(QContextMenuEvent::Mouse, Point,
                                Texte->viewport()->mapToGlobal(Point));
    QCoreApplication::sendEvent(Texte->viewport(), &Evenement);
    QMenu* Menu = nullptr;
    if (!QTest::qWaitFor([&] {
            Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return Menu != nullptr;
        })) {
        qFatal("aucun menu ouvert");
    }
    std::vector<TEntreeMenu> Entrees;
    for (QAction* Action : Menu->actions()) {
        if (!Action->isSeparator()) {
            Entrees.push_back({Action->text(), Action->isEnabled()});
        }
    }
    Menu->close();
    return Entrees;
}

std::vector<std::string> Valeurs(const std::vector<std::pair<std::string, QPushButton*>>& Boutons,
                                 std::size_t Debut, std::size_t Fin) {
    std::vector<std::string> v;
    for (std::size_t I = Debut; I < Fin && I < Boutons.size(); ++I) {
        v.push_back(Boutons[I].first);
    }
    return v;
}

QPushButton* BoutonDe(TChoixCorrection* Choix, const std::string& Valeur) {
    for (const auto& [V, Bouton] : Choix->Boutons()) {
        if (V == Valeur) {
            return Bouton; // the nearest ones come first
        }
    }
    return nullptr;
}

} // namespace

class TestCorrection : public QObject {
    Q_OBJECT

    std::unique_ptr<TDossierEssai> FDossier;
    std::unique_ptr<TFenetreEssai> FEssai;
    TEnvoiFactice* FEnvoiFactice = nullptr;

    TPadDessin* Pad(const char* Nom) { return FEssai->Pad(Nom); }
    QPlainTextEdit* Texte() { return FEssai->Texte(); }
    TModePersonnel* Mode() { return FEssai->Session().ModePersonnel(); }

    void Demarrer(bool Personnel, bool Envoi = false) {
        TOptionsSession Options;
        if (Personnel) {
            Options.Personnel.emplace(FDossier->Personnel());
            Options.DossierLivre = FDossier->Racine();
        }
        if (Envoi) {
            Options.Envoi = [this] {
                auto Factice = std::make_unique<TEnvoiFactice>();
                FEnvoiFactice = Factice.get();
                return TChoixEnvoi{std::move(Factice), {}};
            };
        }
        FEssai = std::make_unique<TFenetreEssai>(std::move(Options));
        QVERIFY(FEssai->Demarrer());
    }

    /// Opens the chooser through the menu's entry, as a user does.
    TChoixCorrection* OuvrirChoix() {
        const std::unique_ptr<QMenu> Menu(Mode()->Correction().MenuContextuel(QPoint(5, 5)));
        auto* Corriger = Menu->findChild<QAction*>(QStringLiteral("Corriger"));
        if (Corriger == nullptr || !Corriger->isEnabled()) {
            return nullptr;
        }
        Corriger->trigger();
        QCoreApplication::processEvents();
        return Mode()->Correction().Choix();
    }

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    void init() { FDossier = std::make_unique<TDossierEssai>(); }

    void cleanup() {
        FEssai.reset();
        FDossier.reset();
    }

    // The entry is there only with --personnel, and active only while the
    // last stroke wrote text.
    void entreeDuMenu_data() {
        QTest::addColumn<bool>("Personnel");
        QTest::addColumn<QList<bool>>("Traits"); // true: a letter, false: a backspace
        QTest::addColumn<int>("Entree");         // -1: none, 0: inactive, 1: active
        QTest::newRow("sans --personnel : le menu de Qt, sans l'entrée")
            << false << QList<bool>{true} << -1;
        QTest::newRow("avant tout trait : grisée") << true << QList<bool>{} << 0;
        QTest::newRow("après une lettre : active") << true << QList<bool>{true} << 1;
        QTest::newRow("après une touche : grisée") << true << QList<bool>{true, false} << 0;
    }

    void entreeDuMenu() {
        QFETCH(bool, Personnel);
        QFETCH(QList<bool>, Traits);
        QFETCH(int, Entree);
        Demarrer(Personnel);
        for (const bool Lettre : Traits) {
            Tracer(Pad("PbDessinMin"), Lettre ? TraitDroite : TraitGauche);
        }
        const auto Entrees = MenuOuvert(Texte());
        QVERIFY(!Entrees.empty()); // Qt's own: undo, copy, select all...
        const auto Corriger =
            std::find_if(Entrees.begin(), Entrees.end(), [](const TEntreeMenu& E) {
                return E.Texte == QString::fromUtf8(TexteCorriger);
            });
        QCOMPARE(Corriger != Entrees.end(), Entree >= 0);
        if (Entree >= 0) {
            QCOMPARE(Corriger->Active, Entree == 1);
            QCOMPARE(&*Corriger, &Entrees.back());
        }
    }

    // The nearest other readings first, nearest first, without what was
    // read; then every value, letters first and keys last, cased as the pad
    // writes; never the quit gesture, which writes nothing in its place.
    void candidats_data() {
        QTest::addColumn<bool>("Majuscules");
        QTest::newRow("pavé des minuscules") << false;
        QTest::newRow("pavé des majuscules") << true;
    }

    void candidats() {
        QFETCH(bool, Majuscules);
        Demarrer(true);
        Tracer(Pad(Majuscules ? "PbDessinMaj" : "PbDessinMin"), TraitDroite);
        QCOMPARE(Texte()->toPlainText(), Majuscules ? QStringLiteral("E") : QStringLiteral("e"));
        TChoixCorrection* Choix = OuvrirChoix();
        QVERIFY(Choix != nullptr);
        QVERIFY(Choix->isVisible());
        const auto& Boutons = Choix->Boutons();
        QCOMPARE(Boutons.size(), std::size_t{4 + 5});
        const std::vector<std::string> Proches = Valeurs(Boutons, 0, 4);
        QVERIFY(std::find(Proches.begin(), Proches.end(), "e") == Proches.end());
        const auto Classement = ValeursProches("3", *FEssai->Fenetre().ListeDico(), 10);
        std::vector<std::string> Attendus;
        for (const auto& P : Classement) {
            if (P.Valeur != "e" && P.Valeur != "99") {
                Attendus.push_back(P.Valeur);
            }
        }
        QVERIFY(Proches == Attendus);
        QVERIFY((Valeurs(Boutons, 4, 9) == std::vector<std::string>{"e", "o", "s", "08", "13"}));
        QCOMPARE(BoutonDe(Choix, "o")->text(),
                 Majuscules ? QStringLiteral("O") : QStringLiteral("o"));
        QCOMPARE(Boutons[7].second->text(), QStringLiteral("effacer"));
        QCOMPARE(Choix->findChild<QLabel*>(QStringLiteral("Question"))->text(),
                 QStringLiteral("Quilby a lu « %1 ». Vous vouliez écrire :")
                     .arg(Majuscules ? QStringLiteral("E") : QStringLiteral("e")));
        // Used with the mouse alone: no button takes the focus.
        for (const auto& [Valeur, Bouton] : Boutons) {
            QCOMPARE(Bouton->focusPolicy(), Qt::NoFocus);
        }
    }

    // The choice replaces what the stroke wrote, the stroke is saved as a
    // sample of the choice, and once trained the same stroke reads as it.
    void remplacement_data() {
        QTest::addColumn<bool>("Envoi");
        QTest::newRow("zone de texte : le e défait, le o écrit") << false;
        QTest::newRow("envoi : un retour arrière puis le o, la zone en écho") << true;
    }

    void remplacement() {
        QFETCH(bool, Envoi);
        Demarrer(true, Envoi);
        Tracer(Pad("PbDessinMaj"), TraitBas);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Se"));
        TChoixCorrection* Choix = OuvrirChoix();
        QVERIFY(Choix != nullptr);
        QCOMPARE(Choix->testAttribute(Qt::WA_ShowWithoutActivating), Envoi);
        QCOMPARE(Choix->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus), Envoi);
        QSignalSpy Appris(&Mode()->Apprentissage(), &TApprentissageFond::termine);
        QSignalSpy Remplace(&Mode()->Veille(), &TVeilleDico::remplace);
        QTest::mouseClick(BoutonDe(Choix, "o"), Qt::LeftButton);
        QTRY_VERIFY(Mode()->Correction().Choix() == nullptr); // closed

        QCOMPARE(Texte()->toPlainText(), QStringLiteral("So"));
        if (Envoi) {
            const std::vector<TActionReconnue> Attendues{
                {arTexte, "S", 0}, {arTexte, "e", 0}, {arTouche, "", 8}, {arTexte, "o", 0}};
            QVERIFY(FEnvoiFactice->Actions == Attendues);
        }
        QVERIFY(FEssai->Boites.Vues.empty());
        // The last action is the correction: the same stroke can be corrected again.
        QCOMPARE(FEssai->Fenetre().Sortie().Historique().back().Action,
                 (TActionReconnue{arTexte, "o", 0}));

        QVERIFY(Appris.wait(30000));
        const auto Bilan = Appris.takeFirst().at(0).value<TBilanApprentissage>();
        QVERIFY(Bilan.Resultat);
        const auto Lus = FDossier->Echantillons();
        QCOMPARE(Lus.size(), std::size_t{1});
        QCOMPARE(Lus[0].Valeur, std::string("o"));
        QVERIFY(Lus[0].Points == PointsPixels(TraitDroite));
        QVERIFY(Remplace.count() > 0 || Remplace.wait(10000));
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Soo"));
    }

    // Text typed after the stroke: nothing is replaced, the user is told,
    // and the stroke is still learnt.
    void texteChangeDepuis() {
        Demarrer(true);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        TChoixCorrection* Choix = OuvrirChoix();
        QVERIFY(Choix != nullptr);
        QTest::keyClicks(Texte(), QStringLiteral("z"));
        QSignalSpy Appris(&Mode()->Apprentissage(), &TApprentissageFond::termine);
        QTest::mouseClick(BoutonDe(Choix, "o"), Qt::LeftButton);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("ez"));
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
        QCOMPARE(FEssai->Boites.Vues[0].Texte,
                 QString::fromUtf8(MessageTexteChange).arg(QStringLiteral("o")));
        QVERIFY(Appris.wait(30000));
        QCOMPARE(FDossier->Echantillons().size(), std::size_t{1});
    }

    // A read-only folder or a full disk: the text is corrected, one box says
    // why the sample could not be saved, and the sample is kept and saved
    // with the next correction once the folder can be written again.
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
        Demarrer(true);
        QVERIFY(Plein ? Montage.Remplir() : Montage.LectureSeule());
        QSignalSpy Appris(&Mode()->Apprentissage(), &TApprentissageFond::termine);

        Tracer(Pad("PbDessinMin"), TraitDroite);
        QTest::mouseClick(BoutonDe(OuvrirChoix(), "o"), Qt::LeftButton);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("o"));
        QVERIFY(Appris.wait(30000));
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
        QVERIFY2(FEssai->Boites.Vues[0].Texte.contains(Plein ? QStringLiteral("disque est plein")
                                                             : QStringLiteral("lecture seule")),
                 qPrintable(FEssai->Boites.Vues[0].Texte));
        QVERIFY(FDossier->Echantillons().empty());

        if (Plein) {
            Montage.Vider();
        } else {
            QVERIFY(Montage.Ecriture());
        }
        Tracer(Pad("PbDessinMin"), TraitBas);
        QTest::mouseClick(BoutonDe(OuvrirChoix(), "e"), Qt::LeftButton);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("oe"));
        QVERIFY(Appris.wait(30000));
        QVERIFY(Appris.last().at(0).value<TBilanApprentissage>().Resultat);
        const auto Lus = FDossier->Echantillons();
        QCOMPARE(Lus.size(), std::size_t{2});
        QCOMPARE(Lus[0].Valeur, std::string("o"));
        QVERIFY(Lus[0].Points == PointsPixels(TraitDroite));
        QCOMPARE(Lus[1].Valeur, std::string("e"));
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
    }
};

int main(int argc, char** argv) {
    MontagesPossibles = EspaceDeMontagePropre(); // before any thread
    TApplicationQuilby Application(argc, argv);
    TestCorrection Essai;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Essai, argc, argv);
}

#include "tst_correction.moc"
