// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window in the sending mode (quilby --envoyer), with a sender that
// records what it is handed: every action goes to it and the text area still
// shows it; where nothing can send, one box and the default mode.
#include "Application.h"
#include "Envoi.h"
#include "FenetreEssai.h"
#include "ModeEnvoi.h"
#include "Outils.h"
#include "PadDessin.h"
#include "Sortie.h"
#include "UMain.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quilby;
using namespace quilby::essais;

namespace {

const QByteArray DicoEssai = "e=3\ns=5\n08=7\n13=1\n99=35\n";

class TEnvoiFactice final : public TEnvoi {
public:
    std::vector<TActionReconnue> Actions;
    int Retenus = 0;
    int Rendus = 0;
    void Envoyer(const TActionReconnue& Action) override { Actions.push_back(Action); }
    void RetenirFocus() override { ++Retenus; }
    void RendreFocus() override { ++Rendus; }
    void Interrompre(const QString& Raison) { emit interrompu(Raison); }
    void Absent(const QString& Caractere) { emit absentDuClavier(Caractere); }
};

bool FenetreEnvoi(const QWidget& Fenetre) {
    return Fenetre.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           Fenetre.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
           Fenetre.testAttribute(Qt::WA_ShowWithoutActivating);
}

bool FenetreOrdinaire(const QWidget& Fenetre) {
    return !Fenetre.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !Fenetre.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
           !Fenetre.testAttribute(Qt::WA_ShowWithoutActivating);
}

} // namespace

class TestEnvoi : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDossier;
    std::unique_ptr<TFenetreEssai> FEssai;
    QPointer<TEnvoiFactice> FEnvoi;

    TPadDessin* Pad(const char* Nom) { return FEssai->Pad(Nom); }
    QPlainTextEdit* Texte() { return FEssai->Texte(); }

    /// A started window, its sending mode given `Choix`, then shown.
    void Demarrer(TChoixEnvoi Choix) {
        FDossier = std::make_unique<QTemporaryDir>();
        QVERIFY(FDossier->isValid());
        QVERIFY(QDir::setCurrent(FDossier->path()));
        EcrireFichier(FDossier->filePath("Quilby.dico"), DicoEssai);
        QVERIFY(ImageFondEssai().save(FDossier->filePath("Fond.bmp"), "BMP"));
        FEssai = std::make_unique<TFenetreEssai>(
            TOptionsSession{{}, [&Choix] { return std::move(Choix); }, {}});
        QVERIFY(FEssai->Demarrer());
    }

    void DemarrerAvecEnvoi() {
        auto Envoi = std::make_unique<TEnvoiFactice>();
        FEnvoi = Envoi.get();
        Demarrer({std::move(Envoi), {}});
        QVERIFY(FEssai->Boites.Vues.empty());
    }

    /// "Se" then a backspace and a return, from both pads.
    void Ecrire() {
        Tracer(Pad("PbDessinMaj"), TraitBas);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        Tracer(Pad("PbDessinMaj"), TraitGauche);
        Tracer(Pad("PbDessinMin"), TraitHaut);
        QCoreApplication::processEvents();
    }

    void VerifierUneBoite(const QString& Raison) {
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
        QCOMPARE(FEssai->Boites.Vues[0].Genre, TGenreBoite::Message);
        QCOMPARE(FEssai->Boites.Vues[0].Titre, QStringLiteral("Quilby"));
        QCOMPARE(FEssai->Boites.Vues[0].Texte, TexteEnvoiImpossible(Raison));
        QVERIFY(FEssai->Boites.Vues[0].Texte.startsWith(
            QStringLiteral("Quilby ne peut pas écrire dans les autres applications.\n\n")));
    }

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    void cleanup() {
        FEssai.reset();
        QDir::setCurrent(QDir::tempPath());
        FDossier.reset();
    }

    void chaqueActionEnvoyeeEtMontree() {
        DemarrerAvecEnvoi();
        QVERIFY(FenetreEnvoi(FEssai->Fenetre()));
        QCOMPARE(Texte()->focusPolicy(), Qt::NoFocus);
        QVERIFY(!Texte()->hasFocus());
        Ecrire();
        const std::vector<TActionReconnue> Attendues{
            {arTexte, "S", 0}, {arTexte, "e", 0}, {arTouche, "", 8}, {arTouche, "", 13}};
        QVERIFY(FEnvoi->Actions == Attendues);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("S\n"));
    }

    // F1, when the desktop hands the window a key anyway, opens the chart as
    // a window that takes no focus from the application the user types into
    // (the test platform activates every window shown: the flags tell).
    void laPlancheNePrendPasLeFocus() {
        DemarrerAvecEnvoi();
        EcrireFichier(FDossier->filePath("gestes.txt"), "e\t10,50 50,50 90,50\n");
        QTest::keyClick(&FEssai->Fenetre(), Qt::Key_F1);
        auto* Planche = FEssai->Fenetre().findChild<QWidget*>(QStringLiteral("Planche"));
        QVERIFY(Planche);
        QVERIFY(QTest::qWaitForWindowExposed(Planche));
        QVERIFY(Planche->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(Planche->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(FEssai->Boites.Vues.empty());
        QVERIFY(FEnvoi->Actions.empty());
        QCOMPARE(FEnvoi->Retenus, 0); // no box took the focus either

        // Where nothing can send, the window and its chart are ordinary ones.
        delete Planche;
        FEnvoi->Interrompre(QStringLiteral("raison"));
        QTRY_VERIFY(FEnvoi.isNull());
        QVERIFY(FenetreOrdinaire(FEssai->Fenetre()));
        QTest::keyClick(&FEssai->Fenetre(), Qt::Key_F1);
        Planche = FEssai->Fenetre().findChild<QWidget*>(QStringLiteral("Planche"));
        QVERIFY(Planche);
        QVERIFY(!Planche->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!Planche->testAttribute(Qt::WA_ShowWithoutActivating));
    }

    // The quit gesture asks as in the default mode; the box gives the focus back.
    void boiteDeConfirmation() {
        DemarrerAvecEnvoi();
        FEssai->Boites.Modales = true;
        Tracer(Pad("PbDessinMin"), TraitDroiteBas);
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t{1});
        QCOMPARE(FEssai->Boites.Vues[0].Genre, TGenreBoite::Confirmation);
        QCOMPARE(FEnvoi->Retenus, 1);
        QTRY_COMPARE(FEnvoi->Rendus, 1);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(FEnvoi->Actions.back(), (TActionReconnue{arTexte, "e", 0}));
    }

    void refusAuDemarrage_data() {
        QTest::addColumn<bool>("Plateforme");
        QTest::newRow("pas d'envoi sur la plateforme de test") << true;
        QTest::newRow("un envoi impossible, avec sa raison") << false;
    }

    void refusAuDemarrage() {
        QFETCH(bool, Plateforme);
        const QString Raison = Plateforme ? QStringLiteral("Quilby ne sait envoyer les touches que "
                                                           "sous X11 et sous Wayland, pas sur la "
                                                           "plateforme « offscreen ».")
                                          : QStringLiteral("Pas de serveur.");
        Demarrer(Plateforme ? ChoisirEnvoi() : TChoixEnvoi{nullptr, Raison});
        VerifierUneBoite(Raison);
        QVERIFY(FEssai->Session().ModeEnvoi()->Envoi() == nullptr);
        QVERIFY(FenetreOrdinaire(FEssai->Fenetre()));
        QVERIFY(Texte()->hasFocus());
        Ecrire();
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("S\n"));
    }

    // A character the layout cannot type: a notice over the pad it was drawn
    // on, the character still in the text area; the next stroke wipes it.
    void avisDuCaractereAbsent_data() {
        QTest::addColumn<QString>("Nom");
        QTest::newRow("pavé des minuscules") << QStringLiteral("PbDessinMin");
        QTest::newRow("pavé des majuscules") << QStringLiteral("PbDessinMaj");
    }

    void avisDuCaractereAbsent() {
        QFETCH(QString, Nom);
        DemarrerAvecEnvoi();
        TPadDessin* Dessine = Pad(Nom.toLatin1().constData());
        Tracer(Dessine, TraitDroite);
        FEnvoi->Absent(QStringLiteral("é"));
        const auto* Avis = FEssai->Fenetre().findChild<QLabel*>("AvisAbsent");
        QVERIFY(Avis != nullptr);
        QCOMPARE(Avis->parentWidget(), Dessine);
        QVERIFY(Avis->isVisible());
        QCOMPARE(Avis->text(), MessageAbsentDuClavier(QStringLiteral("é")));
        QVERIFY(Avis->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(Texte()->toPlainText(),
                 Nom.endsWith(u"Min") ? QStringLiteral("e") : QStringLiteral("E"));
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QVERIFY(!Avis->isVisible());
        QCOMPARE(FEnvoi->Actions.size(), std::size_t{2});
    }

    // The sender stops for good: one box, the default mode, the text kept.
    void interruption() {
        DemarrerAvecEnvoi();
        Tracer(Pad("PbDessinMaj"), TraitBas);
        FEnvoi->Interrompre(QStringLiteral("Le bureau a mis fin à la session."));
        QTRY_VERIFY(FEnvoi.isNull());
        VerifierUneBoite(QStringLiteral("Le bureau a mis fin à la session."));
        QVERIFY(FEssai->Session().ModeEnvoi()->Envoi() == nullptr);
        QVERIFY(FenetreOrdinaire(FEssai->Fenetre()));
        QVERIFY(FEssai->Fenetre().isVisible());
        QCOMPARE(Texte()->focusPolicy(), Qt::StrongFocus);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Se"));
    }

    // The output remembers the stroke behind each action and takes the last
    // text back: in the text area by undoing it, elsewhere by backspaces too.
    void reprendreLaDerniereAction_data() {
        QTest::addColumn<bool>("Envoi");
        QTest::newRow("zone de texte") << false;
        QTest::newRow("envoi, la zone en écho") << true;
    }

    void reprendreLaDerniereAction() {
        QFETCH(bool, Envoi);
        if (Envoi) {
            DemarrerAvecEnvoi();
        } else {
            Demarrer({nullptr, QStringLiteral("Pas de serveur.")});
        }
        Tracer(Pad("PbDessinMaj"), TraitBas);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        TSortie& Sortie = FEssai->Fenetre().Sortie();
        QCOMPARE(Sortie.Historique().size(), std::size_t{2});
        const TActionFaite& Derniere = Sortie.Historique().back();
        QCOMPARE(Derniere.Action, (TActionReconnue{arTexte, "e", 0}));
        QCOMPARE(Derniere.Trait.Role, TRolePad::Minuscules);
        QCOMPARE(Derniere.Trait.Chaine, std::string("3"));
        QCOMPARE(Derniere.Trait.Points.size(), TraitDroite.size());

        QVERIFY(Sortie.Reprendre());
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("S"));
        QCOMPARE(Texte()->textCursor().position(), 1);
        QCOMPARE(Sortie.Historique().size(), std::size_t{1});
        if (Envoi) {
            QCOMPARE(FEnvoi->Actions.back(), (TActionReconnue{arTouche, "", 8}));
        }
        // A key cannot be taken back: what it erased is not known.
        Tracer(Pad("PbDessinMin"), TraitHaut);
        QCoreApplication::processEvents();
        QVERIFY(!Sortie.Reprendre());
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("S\n"));
    }

    // A text the user changed since is not ours to take back.
    void pasDeRepriseApresUneSaisie() {
        Demarrer({nullptr, QStringLiteral("Pas de serveur.")});
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QTest::keyClicks(Texte(), QStringLiteral("x"));
        QVERIFY(!FEssai->Fenetre().Sortie().Reprendre());
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("ex"));
    }
};

QTEST_MAIN(TestEnvoi)
#include "tst_envoi.moc"
