// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window driven as a user would: start-up with its failure messages,
// strokes on both pads, key gestures, quitting, conversion errors, a lost
// pointer hold, dragging by the top band, minimising, and the layout.
#include "Application.h"
#include "Elements.h"
#include "FenetreEssai.h"
#include "Outils.h"
#include "PadDessin.h"
#include "UMain.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quilby;
using namespace quilby::essais;

namespace {

// Builds a real window in a temporary folder for each test, sends mouse events to its pads and
// checks the text, the trace, the ink and the boxes recorded instead of shown. A stroke becomes a
// string of direction digits, which is looked up in the dictionary; the value found is a letter
// added at the end of the text, a key code queued for the text area, or the request to quit.
// Demarrer() or Dossier() must come first in a test, since the other helpers read the window they
// lead to, and cleanup() takes it all down again.
const QByteArray DicoEssai = "e=3\ns=5\n08=7\n13=1\n99=35\n";

// True when each pixel is the opaque colour that a release leaves on the pad. This is not the
// state of a new pad, whose ink is transparent: EncreVierge() tests that one.
bool EncreEffacee(const TPadDessin* Pad) {
    const QImage& Encre = Pad->Encre();
    for (int Y = 0; Y < Encre.height(); ++Y) {
        for (int X = 0; X < Encre.width(); ++X) {
            if (Encre.pixel(X, Y) != qRgb(0, 110, 110)) {
                return false;
            }
        }
    }
    return true;
}

// Looks at alpha alone, so it holds for a pad that has had no ink since the window was made. After
// a release the ink is opaque and this returns false, which is why the tests call it during a
// first stroke.
bool EncreVierge(const TPadDessin* Pad) {
    const QImage& Encre = Pad->Encre();
    for (int Y = 0; Y < Encre.height(); ++Y) {
        for (int X = 0; X < Encre.width(); ++X) {
            if (qAlpha(Encre.pixel(X, Y)) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as tests, and feeds a slot from the rows of the slot with the
// same name plus _data. The helpers stay above "private slots" so that they are not run as tests
// themselves.
class TestFenetre : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FDossier;
    // Declared after the folder, so that the window is destroyed before the folder its files came
    // from.
    std::unique_ptr<TFenetreEssai> FEssai;

    TPadDessin* Pad(const char* Nom) { return FEssai->Pad(Nom); }
    QPlainTextEdit* Texte() { return FEssai->Texte(); }

    /// A fresh folder holding the given files, made the current directory.
    void Dossier(const QByteArray* Dico, bool AvecFond = true) {
        FDossier = std::make_unique<QTemporaryDir>();
        QVERIFY(FDossier->isValid());
        // The window is given no path: the current directory is what leads its start-up to the two
        // files written below.
        QVERIFY(QDir::setCurrent(FDossier->path()));
        // Null means no dictionary file at all, which is a different case from a file with nothing
        // in it.
        if (Dico != nullptr) {
            EcrireFichier(FDossier->filePath("Quilby.dico"), *Dico);
        }
        if (AvecFond) {
            QVERIFY(ImageFondEssai().save(FDossier->filePath("Fond.bmp"), "BMP"));
        }
    }

    /// A started and shown window on `Dico`.
    void Demarrer(const QByteArray& Dico = DicoEssai) {
        Dossier(&Dico);
        FEssai = std::make_unique<TFenetreEssai>();
        QVERIFY(FEssai->Demarrer());
        // A bad value such as "1x" also gets past this check: start-up reports nothing, and the
        // error box comes only with a stroke that needs the conversion.
        QVERIFY(FEssai->Boites.Vues.empty());
    }

    // The state that follows the end of any stroke, whether it wrote, failed or was ignored: no
    // digits left in the trace, both pads shown again, and the ink of the pad drawn on wiped.
    void VerifierRepos(TPadDessin* Pad) {
        QVERIFY(FEssai->Fenetre().Trace().empty());
        // The parameter hides the method of the same name, hence "this->".
        QVERIFY(this->Pad("PbDessinMaj")->isVisible());
        QVERIFY(this->Pad("PbDessinMin")->isVisible());
        QVERIFY(EncreEffacee(Pad));
    }

    void VerifierCaretALaFin() {
        const QTextCursor Curseur = Texte()->textCursor();
        // characterCount() includes the closing paragraph mark, so an empty text counts 1 and its
        // end is position 0; with "E" it counts 2 and the end is 1.
        QCOMPARE(Curseur.position(), Texte()->document()->characterCount() - 1);
        QVERIFY(!Curseur.hasSelection());
    }

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
    }

    // Runs after each test and each data row, so no row sees the files or the text of another. The
    // order matters: the window goes first, then the process leaves the folder, and only then is
    // the folder deleted.
    void cleanup() {
        FEssai.reset();
        QDir::setCurrent(QDir::tempPath());
        FDossier.reset();
    }

    void demarrage_data() {
        QTest::addColumn<QByteArray>("Fond"); // empty: no file; "ok": a valid picture
        QTest::addColumn<bool>("AvecDico");
        QTest::addColumn<QString>("Message"); // empty: start-up succeeds

        const QString Image = QString::fromUtf8(MessageImageFond);
        const QString Dico = QString::fromUtf8(MessageDicoAbsent);
        // A BMP header claiming 100000 by 100000 pixels of 24 bits, and no pixel.
        QByteArray Geant("BM", 2);
        // Appends the lowest byte first, as BMP fields are stored: 54 gives 36 00 00 00, and
        // 100000, which is 0x186A0, gives A0 86 01 00.
        auto Ajouter32 = [&](quint32 V) {
            for (int I = 0; I < 4; ++I) {
                Geant.append(char((V >> (8 * I)) & 0xFF));
            }
        };
        // File size, reserved field and offset of the pixels: with the "BM" mark they make the 14
        // bytes of the file header, and the 40 that follow bring the total to 54. The size and the
        // offset are therefore equal, as there is no pixel data.
        Ajouter32(54);
        Ajouter32(0);
        Ajouter32(54);
        Ajouter32(40);
        Ajouter32(100000);
        Ajouter32(100000);
        // Two 16-bit fields, low byte first: 1 plane and 24 bits per pixel. At 3 bytes a pixel the
        // claimed picture would need 30,000,000,000 bytes.
        Geant.append(char(1)).append(char(0)).append(char(24)).append(char(0));
        // The last six 32-bit fields of the 40-byte header, from compression to colour counts,
        // where zero is an accepted value.
        for (int I = 0; I < 6; ++I) {
            Ajouter32(0);
        }
        // A sound picture in another format, to be stored under the name Fond.bmp: being readable
        // by Qt must not be enough for it to be accepted.
        QByteArray Png;
        {
            QBuffer Tampon(&Png);
            Tampon.open(QIODevice::WriteOnly);
            ImageFondEssai().save(&Tampon, "PNG");
        }

        QTest::newRow("tout est là : pas de message") << QByteArray("ok") << true << QString();
        QTest::newRow("sans Fond.bmp : message de l'image seul") << QByteArray() << true << Image;
        // With both files missing, one message is expected and it is the picture's, which fixes
        // the order: the picture is checked before the dictionary.
        QTest::newRow("sans Fond.bmp ni dictionnaire : message de l'image seul")
            << QByteArray() << false << Image;
        QTest::newRow("Fond.bmp illisible : message de l'image")
            << QByteArray("pas une image") << true << Image;
        QTest::newRow("Fond.bmp annonçant 100000 sur 100000 : message de l'image")
            << Geant << true << Image;
        QTest::newRow("Fond.bmp qui est un PNG : message de l'image") << Png << true << Image;
        QTest::newRow("sans dictionnaire : message du dictionnaire seul")
            << QByteArray("ok") << false << Dico;
    }

    // Fond picks one of three set-ups: "ok" lets Dossier() save a valid picture, empty leaves the
    // file out, and other bytes are written as they are. An empty Message means that start-up must
    // succeed.
    void demarrage() {
        QFETCH(QByteArray, Fond);
        QFETCH(bool, AvecDico);
        QFETCH(QString, Message);
        Dossier(AvecDico ? &DicoEssai : nullptr, Fond == "ok");
        if (!Fond.isEmpty() && Fond != "ok") {
            EcrireFichier(FDossier->filePath("Fond.bmp"), Fond);
        }
        FEssai = std::make_unique<TFenetreEssai>();
        const bool Reussi = FEssai->Demarrer(false);
        QCOMPARE(Reussi, Message.isEmpty());
        if (Message.isEmpty()) {
            QVERIFY(FEssai->Boites.Vues.empty());
            QVERIFY(FEssai->Fenetre().ListeDico() != nullptr);
            // One entry for each of the five lines of DicoEssai.
            QCOMPARE(FEssai->Fenetre().ListeDico()->Nombre(), std::size_t(5));
            return;
        }
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t(1));
        QCOMPARE(int(FEssai->Boites.Vues[0].Genre), int(TGenreBoite::Message));
        QCOMPARE(FEssai->Boites.Vues[0].Texte, Message);
        QCOMPARE(FEssai->Boites.Vues[0].Titre, QStringLiteral("Quilby"));
        if (Message == QString::fromUtf8(MessageImageFond)) {
            QVERIFY(FEssai->Fenetre().ListeDico() == nullptr); // the sequence stopped at once
        }
    }

    void fenetreTailleFormeEtPlace() {
        Demarrer();
        QCOMPARE(FEssai->Fenetre().size(), QSize(321, 497));
        // The mask starts at x = 1 and is 320 wide, so it covers columns 1 to 320 and leaves
        // column 0 of the 321 out of the window's shape.
        QRegion Attendue(1, 0, 320, 497);
        QCOMPARE(FEssai->Fenetre().mask(), Attendue);
        const QRect Ecran = FEssai->Fenetre().screen()->geometry();
        // Centred with whole-number division: on a screen 800 wide, (800 - 321) / 2 is 239, to
        // which the screen's own origin is added.
        QCOMPARE(FEssai->Fenetre().pos(), QPoint(Ecran.x() + (Ecran.width() - 321) / 2,
                                                 Ecran.y() + (Ecran.height() - 497) / 2));
        QVERIFY(Texte()->hasFocus());
    }

    void disposition_data() {
        QTest::addColumn<QString>("Nom");
        QTest::addColumn<QRect>("Rectangle");
        QTest::addColumn<int>("Curseur");
        QTest::newRow("ImgFond") << "ImgFond" << QRect(0, 0, 321, 497) << int(Qt::ArrowCursor);
        QTest::newRow("ImgFermer")
            << "ImgFermer" << QRect(56, 392, 52, 44) << int(Qt::PointingHandCursor);
        QTest::newRow("ImgReduire")
            << "ImgReduire" << QRect(216, 392, 52, 44) << int(Qt::PointingHandCursor);
        // BitmapCursor is the shape Qt reports for a cursor made from a picture, so the row tells
        // that the pads have such a cursor, not which picture it shows.
        QTest::newRow("PbDessinMaj")
            << "PbDessinMaj" << QRect(52, 274, 108, 100) << int(Qt::BitmapCursor);
        QTest::newRow("PbDessinMin")
            << "PbDessinMin" << QRect(161, 274, 107, 99) << int(Qt::BitmapCursor);
        // The separator fills the one column between the pads: the left one covers x = 52 to 159,
        // the line is at 160, and the right one starts at 161.
        QTest::newRow("ShSeparation")
            << "ShSeparation" << QRect(160, 274, 1, 100) << int(Qt::ArrowCursor);
        QTest::newRow("MmText") << "MmText" << QRect(53, 64, 212, 201) << int(Qt::IBeamCursor);
    }

    void disposition() {
        QFETCH(QString, Nom);
        QFETCH(QRect, Rectangle);
        QFETCH(int, Curseur);
        Demarrer();
        auto* Composant = FEssai->Fenetre().findChild<QWidget*>(Nom);
        QVERIFY(Composant != nullptr);
        QCOMPARE(Composant->geometry(), Rectangle);
        // A text area is a scroll area: the mouse is over its viewport, so that child carries the
        // cursor while the geometry belongs to the outer widget.
        const QWidget* Porteur = Nom == "MmText" ? Texte()->viewport() : Composant;
        QCOMPARE(int(Porteur->cursor().shape()), Curseur);
        // Stacking: the layout's order, each above the ones before it.
        const QStringList Ordre{"ImgFond",     "ImgFermer",    "ImgReduire", "PbDessinMaj",
                                "PbDessinMin", "ShSeparation", "MmText"};
        QStringList Vu;
        // Qt keeps child widgets in stacking order in children(), the topmost last. Names outside
        // the list are skipped, so a further child does not upset the comparison.
        for (QObject* Enfant : FEssai->Fenetre().children()) {
            if (Ordre.contains(Enfant->objectName())) {
                Vu << Enfant->objectName();
            }
        }
        QCOMPARE(Vu, Ordre);
    }

    void couleurs() {
        Demarrer();
        // The same colour that EncreEffacee() looks for in a wiped pad.
        QCOMPARE(FEssai->Fenetre().palette().color(QPalette::Window), QColor(0, 110, 110));
        QCOMPARE(Texte()->palette().color(QPalette::Base), QColor(0, 255, 255));
        QCOMPARE(Texte()->frameShape(), QFrame::NoFrame);
        QCOMPARE(Texte()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(Texte()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(Texte()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // pixelSize() is -1 for a font sized in points, so this also checks that the size is set
        // in pixels and does not follow the screen's resolution.
        QCOMPARE(Texte()->font().pixelSize(), 11);
        for (const char* Nom : {"PbDessinMaj", "PbDessinMin"}) {
            QCOMPARE(Pad(Nom)->LargeurPlume(), 2);
            // Without this a press on a pad could take the keyboard focus away from the text area.
            QCOMPARE(Pad(Nom)->focusPolicy(), Qt::NoFocus);
        }
    }

    void traits_data() {
        QTest::addColumn<QString>("NomPad");
        QTest::addColumn<QList<QPoint>>("Points");
        QTest::addColumn<QString>("Attendu");
        // The shared strokes are std::vector while the data column is a QList; traits() converts
        // them back before drawing.
        const auto L = [](const std::vector<QPoint>& P) {
            return QList<QPoint>(P.begin(), P.end());
        };
        // The dictionary holds only the lowercase "e": the capital comes from the pad the stroke
        // is drawn on.
        QTest::newRow("vers la droite sur les majuscules : E")
            << "PbDessinMaj" << L(TraitDroite) << "E";
        QTest::newRow("vers la droite sur les minuscules : e")
            << "PbDessinMin" << L(TraitDroite) << "e";
        QTest::newRow("vers le bas sur les majuscules : S") << "PbDessinMaj" << L(TraitBas) << "S";
        QTest::newRow("vers le bas sur les minuscules : s") << "PbDessinMin" << L(TraitBas) << "s";
        QTest::newRow("un clic sans mouvement : rien")
            << "PbDessinMin" << QList<QPoint>{{50, 50}} << "";
        // Distances are taken from the last accepted point, not from the last event. Both moves
        // stay 10 pixels from 50,50 on each axis; measured from 60,40 the second would be 20 and
        // would count.
        QTest::newRow("mouvements de 10 pixels au plus : rien")
            << "PbDessinMaj" << QList<QPoint>{{50, 50}, {60, 40}, {40, 60}} << "";
    }

    void traits() {
        QFETCH(QString, NomPad);
        QFETCH(QList<QPoint>, Points);
        QFETCH(QString, Attendu);
        Demarrer();
        Texte()->setPlainText(QStringLiteral("Déjà"));
        // Puts the caret away from the end, to show that a letter is appended after "Déjà" and not
        // inserted where the caret stands.
        Texte()->moveCursor(QTextCursor::Start);
        TPadDessin* P = Pad(NomPad.toLatin1().constData());
        Tracer(P, std::vector<QPoint>(Points.begin(), Points.end()));
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Déjà") + Attendu);
        if (!Attendu.isEmpty()) {
            VerifierCaretALaFin();
        } else {
            QCOMPARE(Texte()->textCursor().position(), 0); // arAucune leaves the caret
        }
        VerifierRepos(P);
    }

    // Follows one stroke event by event. The pen position is the last accepted point: 10 to 20 is
    // 10 pixels and changes nothing, 10 to 21 is 11 pixels and adds the digit 3, and the 100
    // pixels down that follow add the 5.
    void traitPendantLeDessin() {
        Demarrer();
        TPadDessin* Min = Pad("PbDessinMin");
        EnvoyerSouris(Min, QEvent::MouseButtonPress, {10, 50}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!Pad("PbDessinMaj")->isVisible());
        QVERIFY(Min->isVisible());
        QCOMPARE(Min->PositionPlume(), QPoint(10, 50));
        EnvoyerSouris(Min, QEvent::MouseMove, {20, 50}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(Min->PositionPlume(), QPoint(10, 50)); // 10 pixels: not accepted
        QVERIFY(EncreVierge(Min));
        EnvoyerSouris(Min, QEvent::MouseMove, {21, 50}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(Min->PositionPlume(), QPoint(21, 50));
        QCOMPARE(FEssai->Fenetre().Trace(), std::string("3"));
        // Halfway along the first accepted segment, which runs from x = 10 to x = 21 at y = 50.
        QCOMPARE(Min->Encre().pixel(15, 50), qRgb(0, 0, 0));
        // Outside the pad the stroke keeps being coded; the ink stays clipped.
        EnvoyerSouris(Min, QEvent::MouseMove, {21, 150}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(FEssai->Fenetre().Trace(), std::string("35"));
        EnvoyerSouris(Min, QEvent::MouseButtonRelease, {21, 150}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(Texte()->toPlainText(), QString()); // "35" asks to quit, declined
        VerifierRepos(Min);
    }

    // The same kind of strokes through Qt Test's own mouse functions. mouseMove() takes no button,
    // so the left button it reports is the one held since mousePress(). Two moves down in a row
    // still give the single digit 5, which finds "s".
    void traitAvecQTest() {
        Demarrer();
        TPadDessin* Maj = Pad("PbDessinMaj");
        QTest::mousePress(Maj, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseMove(Maj, QPoint(50, 30));
        QTest::mouseMove(Maj, QPoint(50, 60));
        QTest::mouseRelease(Maj, Qt::LeftButton, {}, QPoint(50, 60));
        QTest::mousePress(Pad("PbDessinMin"), Qt::LeftButton, {}, QPoint(10, 50));
        QTest::mouseMove(Pad("PbDessinMin"), QPoint(30, 50));
        QTest::mouseRelease(Pad("PbDessinMin"), Qt::LeftButton, {}, QPoint(30, 50));
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Se"));
    }

    void deplacementsIgnores_data() {
        QTest::addColumn<int>("Boutons");
        QTest::addColumn<int>("Modificateurs");
        QTest::newRow("gauche avec Maj") << int(Qt::LeftButton) << int(Qt::ShiftModifier);
        QTest::newRow("gauche avec Ctrl") << int(Qt::LeftButton) << int(Qt::ControlModifier);
        QTest::newRow("gauche avec Alt") << int(Qt::LeftButton) << int(Qt::AltModifier);
        QTest::newRow("gauche et droit") << int(Qt::LeftButton | Qt::RightButton) << 0;
        QTest::newRow("gauche et milieu") << int(Qt::LeftButton | Qt::MiddleButton) << 0;
        QTest::newRow("droit seul") << int(Qt::RightButton) << 0;
        QTest::newRow("aucun bouton") << int(Qt::NoButton) << 0;
    }

    // The press is an ordinary left one and only the moves differ, along points that would
    // otherwise write "E". A move counts only with the left button alone and no modifier, so the
    // trace, the pen and the ink stay as the press left them.
    void deplacementsIgnores() {
        QFETCH(int, Boutons);
        QFETCH(int, Modificateurs);
        Demarrer();
        TPadDessin* Maj = Pad("PbDessinMaj");
        const auto B = Qt::MouseButtons(Boutons);
        const auto M = Qt::KeyboardModifiers(Modificateurs);
        EnvoyerSouris(Maj, QEvent::MouseButtonPress, {10, 50}, Qt::LeftButton, Qt::LeftButton);
        for (const QPoint& P : TraitDroite) {
            EnvoyerSouris(Maj, QEvent::MouseMove, P, Qt::NoButton, B, M);
        }
        QVERIFY(FEssai->Fenetre().Trace().empty());
        QCOMPARE(Maj->PositionPlume(), QPoint(10, 50));
        QVERIFY(EncreVierge(Maj));
        EnvoyerSouris(Maj, QEvent::MouseButtonRelease, {60, 50}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(Texte()->toPlainText(), QString());
        VerifierRepos(Maj);
    }

    // The right button runs the press and release steps too, hiding the other pad and then showing
    // it again; its moves are what is ignored, so nothing is written.
    void appuiDroitPuisRelachement() {
        Demarrer();
        TPadDessin* Min = Pad("PbDessinMin");
        EnvoyerSouris(Min, QEvent::MouseButtonPress, {10, 50}, Qt::RightButton, Qt::RightButton);
        QVERIFY(!Pad("PbDessinMaj")->isVisible());
        EnvoyerSouris(Min, QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::RightButton);
        EnvoyerSouris(Min, QEvent::MouseButtonRelease, {60, 50}, Qt::RightButton, Qt::NoButton);
        QCOMPARE(Texte()->toPlainText(), QString());
        VerifierRepos(Min);
    }

    void gestesDeTouches_data() {
        QTest::addColumn<QList<QPoint>>("Geste");
        QTest::addColumn<QString>("Attendu");
        const auto L = [](const std::vector<QPoint>& P) {
            return QList<QPoint>(P.begin(), P.end());
        };
        QTest::newRow("effacement : la dernière lettre s'en va") << L(TraitGauche) << "Se";
        QTest::newRow("retour : une nouvelle ligne à la fin") << L(TraitHaut) << "Ses\n";
    }

    void gestesDeTouches() {
        QFETCH(QList<QPoint>, Geste);
        QFETCH(QString, Attendu);
        Demarrer();
        Tracer(Pad("PbDessinMaj"), TraitBas);
        Tracer(Pad("PbDessinMin"), TraitDroite);
        Tracer(Pad("PbDessinMin"), TraitBas);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Ses"));
        Texte()->moveCursor(QTextCursor::Start); // the key must act at the end all the same

        int Appuis = 0;
        int Relachements = 0;
        // Counts the key events that reach the text area. Each comparison adds 0 or 1, and
        // returning false lets the event go on, so the key still acts.
        struct TCompteur : QObject {
            int& A;
            int& R;
            TCompteur(int& A, int& R) : A(A), R(R) {}
            bool eventFilter(QObject*, QEvent* E) override {
                A += E->type() == QEvent::KeyPress;
                R += E->type() == QEvent::KeyRelease;
                return false;
            }
        } Compteur(Appuis, Relachements);
        Texte()->installEventFilter(&Compteur);

        Tracer(Pad("PbDessinMaj"), std::vector<QPoint>(Geste.begin(), Geste.end()));
        // The key is queued: nothing has happened yet when the release returns.
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Ses"));
        QCOMPARE(Appuis, 0);
        // The release steps do not wait for the queued key: the pad is at rest before the text
        // changes.
        VerifierRepos(Pad("PbDessinMaj"));
        QCoreApplication::processEvents();
        QCOMPARE(Texte()->toPlainText(), Attendu);
        QCOMPARE(Appuis, 1);
        // The gesture sends a key press with no matching release.
        QCOMPARE(Relachements, 0);
        // The next stroke still writes at the end.
        Tracer(Pad("PbDessinMaj"), TraitDroite);
        QCOMPARE(Texte()->toPlainText(), Attendu + "E");
        Texte()->removeEventFilter(&Compteur);
    }

    void annulationParGeste_data() {
        // Saisie: E drawn on the capitals pad, s and e on the lowercase pad, <
        // the backspace gesture, ^ the return gesture; [text] typed on the keyboard.
        QTest::addColumn<QString>("Saisie");
        QTest::addColumn<QStringList>("Annulations"); // the text after each Ctrl+Z, to empty
        QTest::addColumn<QKeyCombination>("Retablir");
        const QKeyCombination CtrlY(Qt::ControlModifier, Qt::Key_Y);
        const QKeyCombination CtrlMajZ(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
        QTest::newRow("lettres : une étape par lettre, rétablies par Ctrl+Maj+Z")
            << "Ese" << QStringList{"Es", "E", ""} << CtrlMajZ;
        QTest::newRow("lettres : une étape par lettre, rétablies par Ctrl+Y")
            << "Ese" << QStringList{"Es", "E", ""} << CtrlY;
        // Six gestures take the text through E, Es, Ess, Es, E and "E" with a new line, and six
        // undos walk the same way back. Undoing a backspace therefore brings the erased letter
        // back as a step of its own.
        QTest::newRow("effacements et retour : une étape par geste")
            << "Ess<<^" << QStringList{"E", "Es", "Ess", "Es", "E", ""} << CtrlY;
        // Qt merges characters typed in a row, so "abc" goes in one undo, but it must not merge
        // them with the letter drawn before or after.
        QTest::newRow("frappe au clavier : le groupement de Qt, entre deux gestes")
            << "E[abc]s" << QStringList{"Eabc", "E", ""} << CtrlMajZ;
    }

    void annulationParGeste() {
        QFETCH(QString, Saisie);
        QFETCH(QStringList, Annulations);
        QFETCH(QKeyCombination, Retablir);
        Demarrer();
        QPlainTextEdit* Zone = Texte();
        Zone->setFocus();
        QStringList Etats; // the text after each gesture or typed run
        for (qsizetype I = 0; I < Saisie.size(); ++I) {
            const QChar C = Saisie.at(I);
            if (C == u'[') {
                // Types what lies between the brackets, then jumps to the closing one, which the
                // loop steps over. In "E[abc]s" the bracket is at 1 and Fin is 5, so mid(2, 3)
                // gives "abc".
                const qsizetype Fin = Saisie.indexOf(u']', I);
                QTest::keyClicks(Zone, Saisie.mid(I + 1, Fin - I - 1));
                I = Fin;
            } else {
                const std::vector<QPoint>& Geste = C == u'E' || C == u'e' ? TraitDroite
                                                   : C == u's'            ? TraitBas
                                                   : C == u'<'            ? TraitGauche
                                                                          : TraitHaut;
                // Only "E" is drawn on the capitals pad; the key gestures use the lowercase one.
                Tracer(Pad(C == u'E' ? "PbDessinMaj" : "PbDessinMin"), Geste);
                QCoreApplication::processEvents(); // the key gestures act now
            }
            // Newest first, so that front() is the finished text, which Annulations does not
            // contain.
            Etats.prepend(Zone->toPlainText());
        }
        Etats.append(QString());
        for (const QString& Attendu : Annulations) {
            QTest::keyClick(Zone, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(Zone->toPlainText(), Attendu);
        }
        QTest::keyClick(Zone, Qt::Key_Z, Qt::ControlModifier); // nothing left to undo
        QCOMPARE(Zone->toPlainText(), QString());
        // Walks the expected texts backwards. The last of them, the empty one, is what is on
        // screen now, so the walk starts one further: for "Ese" the redos give "E", then "Es", and
        // the redo after the loop gives the full "Ese".
        for (auto It = Annulations.rbegin() + 1; It != Annulations.rend(); ++It) {
            QTest::keyClick(Zone, Retablir.key(), Retablir.keyboardModifiers());
            QCOMPARE(Zone->toPlainText(), *It);
        }
        QTest::keyClick(Zone, Retablir.key(), Retablir.keyboardModifiers());
        QCOMPARE(Zone->toPlainText(), Etats.front());
        QVERIFY(!Zone->document()->isRedoAvailable());
    }

    void quitter_data() {
        QTest::addColumn<QString>("Declencheur");
        QTest::addColumn<bool>("Reponse");
        QTest::newRow("image de fermeture, Non : rien ne change") << "ImgFermer" << false;
        QTest::newRow("image de fermeture, Oui : fin demandée") << "ImgFermer" << true;
        QTest::newRow("geste sur les minuscules, Non") << "PbDessinMin" << false;
        QTest::newRow("geste sur les majuscules, Oui") << "PbDessinMaj" << true;
    }

    // Asks to quit from the closing picture or by the gesture coded 35, with the answer to the box
    // queued beforehand. The "E" drawn first must survive in each case.
    void quitter() {
        QFETCH(QString, Declencheur);
        QFETCH(bool, Reponse);
        Demarrer();
        Tracer(Pad("PbDessinMaj"), TraitDroite);
        QSignalSpy Fin(&FEssai->Fenetre(), &TFrmMain::terminaisonDemandee);
        FEssai->Boites.Reponses.push_back(Reponse);
        if (Declencheur == "ImgFermer") {
            QTest::mouseClick(FEssai->Fenetre().findChild<QWidget*>("ImgFermer"), Qt::LeftButton);
        } else {
            // The gesture writes nothing, yet it moves the caret to the end before asking; moving
            // it to the start first makes that visible.
            Texte()->moveCursor(QTextCursor::Start);
            Tracer(Pad(Declencheur.toLatin1().constData()), TraitDroiteBas);
            VerifierCaretALaFin();
            VerifierRepos(Pad(Declencheur.toLatin1().constData()));
        }
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t(1));
        const TBoiteVue& Boite = FEssai->Boites.Vues[0];
        QCOMPARE(int(Boite.Genre), int(TGenreBoite::Confirmation));
        QCOMPARE(Boite.Texte, QStringLiteral("Voulez vous quitter l'application ?"));
        QCOMPARE(Boite.Titre, QStringLiteral("Confirmation"));
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("E"));
        // After a refusal the dictionary is still loaded and the next stroke writes as usual.
        if (!Reponse) {
            QCOMPARE(Fin.count(), 0);
            QVERIFY(FEssai->Fenetre().ListeDico() != nullptr);
            Tracer(Pad("PbDessinMin"), TraitDroite);
            QCOMPARE(Texte()->toPlainText(), QStringLiteral("Ee"));
            return;
        }
        // After a yes the window emits the signal once, with exit code 0, and releases its
        // dictionary.
        QCOMPARE(Fin.count(), 1);
        QCOMPARE(Fin.at(0).at(0).toInt(), 0);
        QVERIFY(FEssai->Fenetre().ListeDico() == nullptr);
        // A stroke released before the loop ends reads no released list.
        Tracer(Pad("PbDessinMin"), TraitDroite);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("E"));
        VerifierRepos(Pad("PbDessinMin"));
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t(1));
    }

    void erreurDeConversion_data() {
        QTest::addColumn<QByteArray>("Dico");
        QTest::addColumn<QString>("Message");
        QTest::addColumn<QString>("Ensuite"); // what a stroke down writes afterwards
        // "1x" is neither a single letter nor a number. It is taken for a key code because it has
        // two characters, and the conversion to an integer fails.
        QTest::newRow("valeur de deux caractères non numérique")
            << QByteArray("1x=3\ns=5\n") << "'1x' n'est pas une valeur entière correcte."
            << "s";
        QTest::newRow("valeur en Latin-1 montrée telle quelle")
            << QByteArray("\xe9\xe8=3\ns=5\n")
            << QString::fromUtf8("'éè' n'est pas une valeur entière correcte.") << "s";
        // The digits of the entries are converted one character at a time, so the message names
        // "a" and not "3a". The broken entry stops strokes that match another line exactly:
        // neither "e" nor "s" can be written.
        QTest::newRow("chaîne du dictionnaire avec une lettre : chaque trait échoue")
            << QByteArray("e=3\ns=5\nz=3a\n") << "'a' n'est pas une valeur entière correcte."
            << "";
    }

    void erreurDeConversion() {
        QFETCH(QByteArray, Dico);
        QFETCH(QString, Message);
        QFETCH(QString, Ensuite);
        Demarrer(Dico);
        TPadDessin* Min = Pad("PbDessinMin");
        Tracer(Min, TraitDroite);
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t(1));
        QCOMPARE(int(FEssai->Boites.Vues[0].Genre), int(TGenreBoite::Erreur));
        QCOMPARE(FEssai->Boites.Vues[0].Texte, Message);
        QCOMPARE(FEssai->Boites.Vues[0].Titre, QStringLiteral("Quilby"));
        QCOMPARE(Texte()->toPlainText(), QString());
        // Once the report is closed the pads are ready for a fresh stroke.
        VerifierRepos(Min);
        Tracer(Min, TraitBas);
        QCOMPARE(Texte()->toPlainText(), Ensuite);
        // With the broken digit string the second stroke fails as well and adds its own box; in
        // the other rows it writes "s" without one.
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t(Ensuite.isEmpty() ? 2 : 1));
    }

    // The text already there, with the user's selection, survives the strokes
    // that fail; the next letter still goes at the end.
    void texteConserveSurEchec_data() {
        QTest::addColumn<QByteArray>("Dico");
        QTest::addColumn<bool>("Modales");
        QTest::addColumn<int>("Boites");
        QTest::newRow("boîte d'erreur de conversion") << QByteArray("1x=3\ns=5\n") << false << 1;
        QTest::newRow("boîte d'erreur modale qui bloque la fenêtre")
            << QByteArray("1x=3\ns=5\n") << true << 1;
        // "200" converts without error, so no box appears; no key has that code, and the text is
        // left alone.
        QTest::newRow("code de touche qu'aucune touche ne porte")
            << QByteArray("200=3\ns=5\n") << false << 0;
    }

    void texteConserveSurEchec() {
        QFETCH(QByteArray, Dico);
        QFETCH(bool, Modales);
        QFETCH(int, Boites);
        Demarrer(Dico);
        // Makes the recorded box block the window as a real one does, so the stroke's end is also
        // tested while the window is cut off from the mouse.
        FEssai->Boites.Modales = Modales;
        const QString Avant = QString::fromUtf8("Première ligne\nDeuxième, é à ç\n\tfin");
        Texte()->setPlainText(Avant);
        QTextCursor Selection = Texte()->textCursor();
        // Selects characters 3 to 9. If a later letter were typed at the cursor it would replace
        // them; the last check finds the old text whole, with "s" after it.
        Selection.setPosition(3);
        Selection.setPosition(9, QTextCursor::KeepAnchor);
        Texte()->setTextCursor(Selection);
        Tracer(Pad("PbDessinMaj"), TraitDroite);
        QCoreApplication::processEvents();
        QCOMPARE(Texte()->toPlainText(), Avant);
        QCOMPARE(int(FEssai->Boites.Vues.size()), Boites);
        VerifierRepos(Pad("PbDessinMaj"));
        Tracer(Pad("PbDessinMin"), TraitBas);
        QCOMPARE(Texte()->toPlainText(), Avant + "s");
    }

    // No release event is ever sent. Losing the pointer must end the stroke just as a release
    // would: the letter is written, both pads come back, and the hold is over.
    void maintienPerdu() {
        Demarrer();
        TPadDessin* Maj = Pad("PbDessinMaj");
        EnvoyerSouris(Maj, QEvent::MouseButtonPress, {10, 50}, Qt::LeftButton, Qt::LeftButton);
        EnvoyerSouris(Maj, QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(FEssai->Fenetre().Trace(), std::string("3"));
        QVERIFY(!Pad("PbDessinMin")->isVisible());
        QDialog Modale;
        Modale.setModal(true);
        Modale.show(); // blocks the main window, which loses the pointer
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("E"));
        VerifierRepos(Maj);
        QVERIFY(!Maj->MaintienEnCours());
    }

    // The right button released while the left one still holds the pad: the
    // box the release opens takes the hold away, and the release that this
    // reports must not run the release steps a second time inside the first.
    void relachementDroitPendantLeTraitGauche_data() {
        QTest::addColumn<QByteArray>("Dico");
        QTest::addColumn<int>("Genre");
        // Here "99", the request to quit, is bound to the single digit 3, so one move to the right
        // is enough to open the box. The row below does the same for a conversion error.
        QTest::newRow("demande de quitter")
            << QByteArray("99=3\n") << int(TGenreBoite::Confirmation);
        QTest::newRow("erreur de conversion") << QByteArray("1x=3\n") << int(TGenreBoite::Erreur);
    }

    void relachementDroitPendantLeTraitGauche() {
        QFETCH(QByteArray, Dico);
        QFETCH(int, Genre);
        Demarrer(Dico);
        FEssai->Boites.Modales = true;
        TPadDessin* Maj = Pad("PbDessinMaj");
        EnvoyerSouris(Maj, QEvent::MouseButtonPress, {10, 50}, Qt::LeftButton, Qt::LeftButton);
        EnvoyerSouris(Maj, QEvent::MouseMove, {60, 50}, Qt::NoButton, Qt::LeftButton);
        const auto Deux = Qt::LeftButton | Qt::RightButton;
        // Mouse events carry the buttons still down after the change: both at this press, and the
        // left one alone at the release that follows.
        EnvoyerSouris(Maj, QEvent::MouseButtonPress, {60, 50}, Qt::RightButton, Deux);
        EnvoyerSouris(Maj, QEvent::MouseButtonRelease, {60, 50}, Qt::RightButton, Qt::LeftButton);
        // A second run of the release steps would look the stroke up again and record a second
        // box.
        QCOMPARE(FEssai->Boites.Vues.size(), std::size_t(1));
        QCOMPARE(int(FEssai->Boites.Vues[0].Genre), Genre);
        QVERIFY(!Maj->MaintienEnCours());
        VerifierRepos(Maj);
    }

    void bandeDeTitre_data() {
        QTest::addColumn<QPoint>("Appui");
        QTest::addColumn<bool>("Glisse");
        QTest::newRow("y = 59 à gauche : glisse") << QPoint(0, 59) << true;
        QTest::newRow("y = 59 au dernier pixel : glisse") << QPoint(320, 59) << true;
        QTest::newRow("y = 0 au milieu : glisse") << QPoint(160, 0) << true;
        // Row 59 is the last that drags and row 60 the first that does not, so the band is 60
        // pixels high across the whole width, x = 0 to 320.
        QTest::newRow("y = 60 : ne glisse pas") << QPoint(160, 60) << false;
    }

    void bandeDeTitre() {
        QFETCH(QPoint, Appui);
        QFETCH(bool, Glisse);
        Demarrer();
        const QPoint Avant = FEssai->Fenetre().pos();
        // The offscreen platform has no window manager: the window follows by hand.
        EnvoyerSouris(&FEssai->Fenetre(), QEvent::MouseButtonPress, Appui, Qt::LeftButton,
                      Qt::LeftButton);
        EnvoyerSouris(&FEssai->Fenetre(), QEvent::MouseMove, Appui + QPoint(30, 20), Qt::NoButton,
                      Qt::LeftButton);
        EnvoyerSouris(&FEssai->Fenetre(), QEvent::MouseButtonRelease, Appui + QPoint(30, 20),
                      Qt::LeftButton, Qt::NoButton);
        // The window moves by exactly as much as the pointer, 30 and 20 pixels, or stays where it
        // was.
        QCOMPARE(FEssai->Fenetre().pos(), Glisse ? Avant + QPoint(30, 20) : Avant);
    }

    // Minimising hides the window without ending the session: text, mask, position and dictionary
    // must all be there afterwards, and a stroke must still append its letter.
    void reduirePuisRetablir() {
        Demarrer();
        Tracer(Pad("PbDessinMaj"), TraitDroite);
        const QRegion Forme = FEssai->Fenetre().mask();
        const QPoint Place = FEssai->Fenetre().pos();
        QTest::mouseClick(FEssai->Fenetre().findChild<QWidget*>("ImgReduire"), Qt::LeftButton);
        QVERIFY(FEssai->Fenetre().isMinimized());
        FEssai->Fenetre().showNormal();
        QVERIFY(!FEssai->Fenetre().isMinimized());
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("E"));
        QCOMPARE(FEssai->Fenetre().mask(), Forme);
        QCOMPARE(FEssai->Fenetre().pos(), Place);
        QVERIFY(FEssai->Fenetre().ListeDico() != nullptr);
        Tracer(Pad("PbDessinMin"), TraitBas);
        QCOMPARE(Texte()->toPlainText(), QStringLiteral("Es"));
    }
};

// Supplies main() with the QApplication that widgets need. The .moc include after it is required
// because a class with Q_OBJECT is defined in this .cpp; without it the link would fail.
QTEST_MAIN(TestFenetre)
#include "tst_fenetre.moc"
