// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's small parts on their own: key translation and injection, the
// outline region and painted picture, the picture buttons, the error report's full stop, the
// pad mending a late stroke from the pointer's record.
#include "Application.h"
#include "BoitesMessage.h"
#include "Elements.h"
#include "InjecteurTouches.h"
#include "LecteurPointeur.h"
#include "PadDessin.h"
#include "Skin.h"
#include "Touches.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "Outils.h"

using namespace quilby;

// Checks the helper functions and small widgets one at a time, without the main window. The
// table-driven tests pair a _data slot, which lists inputs with expected results, and a slot of
// the same name that Qt Test runs once per row. Inputs are built in memory, apart from the shipped
// background picture, and results are read back as regions, pixels, texts or recorded signals. The
// message box tests block inside a modal loop, so a timer set beforehand has to answer the box.
// The slots share no members, but they rely on the application object built in main, whose
// exception handling and event settings two of them check.
class TestComposants : public QObject {
    Q_OBJECT

private slots:
    // Texte is what the key would type, so navigation and function keys carry an empty string. A
    // row with Touche at 0 sends the test down its refusal branch.
    void traductionDesTouches_data() {
        QTest::addColumn<int>("Code");
        QTest::addColumn<int>("Touche"); // 0: the code presses nothing
        QTest::addColumn<QString>("Texte");
        QTest::addColumn<bool>("PaveNumerique");
        QTest::newRow("8 effacement arrière") << 8 << int(Qt::Key_Backspace) << "\b" << false;
        QTest::newRow("9 tabulation") << 9 << int(Qt::Key_Tab) << "\t" << false;
        QTest::newRow("13 entrée") << 13 << int(Qt::Key_Return) << "\r" << false;
        QTest::newRow("27 échappement") << 27 << int(Qt::Key_Escape) << "\x1b" << false;
        QTest::newRow("32 espace") << 32 << int(Qt::Key_Space) << " " << false;
        QTest::newRow("33 page précédente") << 33 << int(Qt::Key_PageUp) << "" << false;
        QTest::newRow("36 début") << 36 << int(Qt::Key_Home) << "" << false;
        QTest::newRow("37 flèche gauche") << 37 << int(Qt::Key_Left) << "" << false;
        QTest::newRow("40 flèche bas") << 40 << int(Qt::Key_Down) << "" << false;
        QTest::newRow("45 insertion") << 45 << int(Qt::Key_Insert) << "" << false;
        QTest::newRow("46 suppression") << 46 << int(Qt::Key_Delete) << "" << false;
        QTest::newRow("48 chiffre 0") << 48 << int(Qt::Key_0) << "0" << false;
        QTest::newRow("57 chiffre 9") << 57 << int(Qt::Key_9) << "9" << false;
        QTest::newRow("65 lettre a en minuscule") << 65 << int(Qt::Key_A) << "a" << false;
        QTest::newRow("90 lettre z en minuscule") << 90 << int(Qt::Key_Z) << "z" << false;
        QTest::newRow("96 pavé 0") << 96 << int(Qt::Key_0) << "0" << true;
        QTest::newRow("105 pavé 9") << 105 << int(Qt::Key_9) << "9" << true;
        QTest::newRow("106 pavé multiplier") << 106 << int(Qt::Key_Asterisk) << "*" << true;
        QTest::newRow("111 pavé diviser") << 111 << int(Qt::Key_Slash) << "/" << true;
        QTest::newRow("112 F1") << 112 << int(Qt::Key_F1) << "" << false;
        QTest::newRow("135 F24") << 135 << int(Qt::Key_F24) << "" << false;
        QTest::newRow("186 point-virgule") << 186 << int(Qt::Key_Semicolon) << ";" << false;
        QTest::newRow("192 accent grave") << 192 << int(Qt::Key_QuoteLeft) << "`" << false;
        QTest::newRow("219 crochet ouvrant") << 219 << int(Qt::Key_BracketLeft) << "[" << false;
        QTest::newRow("222 apostrophe") << 222 << int(Qt::Key_Apostrophe) << "'" << false;
        // These codes sit in the gaps of the table above, mostly right beside an accepted range:
        // 47 and 58 frame the digits, 64 and 91 the letters, 185 and 193 the first punctuation
        // run. A range bound off by one in the translation fails here.
        for (int Rien : {0, 7, 10, 41, 47, 58, 64, 91, 95, 136, 185, 193, 218, 223, 255}) {
            QTest::addRow("%d ne presse rien", Rien) << Rien << 0 << "" << false;
        }
    }

    void traductionDesTouches() {
        QFETCH(int, Code);
        QFETCH(int, Touche);
        QFETCH(QString, Texte);
        QFETCH(bool, PaveNumerique);
        // The table keeps codes as int. Its rows stay within 0 to 255, so the cast loses nothing.
        const auto T = ToucheVirtuelle(static_cast<std::uint8_t>(Code));
        // A code without a key must be refused twice, by the translation and by the injection,
        // even with a valid target. The return keeps the empty result from being dereferenced
        // further down.
        if (Touche == 0) {
            QVERIFY(!T);
            QPlainTextEdit Cible;
            QVERIFY(!InjecterTouche(&Cible, static_cast<std::uint8_t>(Code)));
            return;
        }
        QVERIFY(T);
        QCOMPARE(T->ToucheQt, Touche);
        QCOMPARE(T->Texte, Texte);
        // The modifier is all that tells the two digit rows apart: codes 48 and 96 both give Key_0
        // and "0", and only 96 carries the keypad flag.
        QCOMPARE(T->Modificateurs, PaveNumerique ? Qt::KeypadModifier : Qt::NoModifier);
    }

    // The injection has to queue the key press instead of delivering it during the call: the text
    // is unchanged when InjecterTouche returns true and changes once the event loop has run.
    void injectionSeulementUnAppuiDifere() {
        QPlainTextEdit Cible;
        Cible.setPlainText(QStringLiteral("ab"));
        // setPlainText leaves the cursor at the start. Without this move the digit would give
        // "1ab", and the backspace would not bring the text back to "ab".
        Cible.moveCursor(QTextCursor::End);
        QVERIFY(InjecterTouche(&Cible, 97)); // keypad 1
        QCOMPARE(Cible.toPlainText(), QStringLiteral("ab"));
        QCoreApplication::processEvents();
        QCOMPARE(Cible.toPlainText(), QStringLiteral("ab1"));
        QVERIFY(InjecterTouche(&Cible, 8));
        QCOMPARE(Cible.toPlainText(), QStringLiteral("ab1"));
        QCoreApplication::processEvents();
        QCOMPARE(Cible.toPlainText(), QStringLiteral("ab"));
        // A missing target is reported by false, like a code that presses nothing.
        QVERIFY(!InjecterTouche(nullptr, 8));
    }

    // The key colour is whatever the top-left pixel holds, and the region is every pixel of
    // another colour. In ".ab.a", columns 1 and 2 form one run although their colours differ,
    // column 3 splits it, and column 4 stands alone.
    void regionDuFond_data() {
        QTest::addColumn<QStringList>("Lignes"); // '.' key colour, 'a' and 'b' other colours
        QTest::addColumn<QRegion>("Attendue");
        QTest::newRow("pixel isolé") << QStringList{"...", ".a.", "..."} << QRegion(1, 1, 1, 1);
        QTest::newRow("deux runs séparés d'un pixel")
            << QStringList{".ab.a", "....."} << (QRegion(1, 0, 2, 1) + QRegion(4, 0, 1, 1));
        QTest::newRow("tout en couleur clé : aucune forme") << QStringList{"..", ".."} << QRegion();
        // Here the origin is 'a', so 'a' becomes the key colour: (0, 0) drops out, while (1, 0)
        // and the whole second row remain.
        QTest::newRow("l'origine est dehors quelle que soit sa couleur")
            << QStringList{"ab", "bb"} << (QRegion(1, 0, 1, 1) + QRegion(0, 1, 2, 1));
    }

    void regionDuFond() {
        QFETCH(QStringList, Lignes);
        QFETCH(QRegion, Attendue);
        // The width comes from the first string, so the strings of a row must all have the same
        // length, or at(X) would read past the end of a shorter one.
        QImage Image(int(Lignes[0].size()), int(Lignes.size()), QImage::Format_ARGB32);
        for (int Y = 0; Y < Image.height(); ++Y) {
            for (int X = 0; X < Image.width(); ++X) {
                const char C = Lignes[Y].at(X).toLatin1();
                // Alpha differs on purpose: only red, green and blue count.
                Image.setPixel(X, Y,
                               C == '.'   ? qRgba(255, 0, 255, 255)
                               : C == 'a' ? qRgba(0, 110, 110, 128)
                                          : qRgba(10, 20, 30, 255));
            }
        }
        // The origin gets alpha 0 while the other '.' pixels keep 255. They must still count as
        // the key colour, which fails if whole ARGB values are compared.
        if (Lignes[0].at(0) == u'.') {
            Image.setPixel(0, 0, qRgba(255, 0, 255, 0));
        }
        QCOMPARE(RegionSkin(Image), Attendue);
    }

    // The same window is shaped twice. The first picture differs from its key colour everywhere
    // but at the origin, so the mask lacks that one pixel. The second is uniform, its region is
    // empty, and the earlier mask must be gone rather than left on the resized window.
    void appliquerSkin() {
        QWidget Fenetre;
        QImage Image(5, 3, QImage::Format_RGB32);
        Image.fill(qRgb(1, 2, 3));
        Image.setPixel(0, 0, qRgb(9, 9, 9));
        AppliquerSkin(Fenetre, Image.size(), RegionSkin(Image));
        QCOMPARE(Fenetre.size(), QSize(5, 3));
        QCOMPARE(Fenetre.mask(), QRegion(0, 0, 5, 3) - QRegion(0, 0, 1, 1));
        QImage Uni(7, 4, QImage::Format_RGB32);
        Uni.fill(qRgb(9, 9, 9));
        AppliquerSkin(Fenetre, Uni.size(), RegionSkin(Uni));
        QCOMPARE(Fenetre.size(), QSize(7, 4));
        QVERIFY(Fenetre.mask().isEmpty()); // unshaped
    }

    // The painted picture is copied rectangle by rectangle: it must be exactly
    // the picture laid on the window colour and clipped to the mask's region.
    void peintureDuFond_data() {
        QTest::addColumn<QImage>("Image");
        QImage Reel;
        // If the picture cannot be loaded, QVERIFY leaves this function at once, so the rows below
        // are not added either.
        QVERIFY(Reel.load(QStringLiteral(QUILBY_DONNEES "/Fond.bmp"), "BMP"));
        QTest::newRow("le fond livré") << Reel;
        QImage Alpha(6, 4, QImage::Format_ARGB32);
        Alpha.fill(qRgba(255, 0, 255, 255));
        // Row 1 gets columns 1 to 5 with alpha rising from 50 to 250, and row 3 gets opaque
        // columns 0 to 4. One run therefore ends at the right edge and the other starts at the
        // left edge, where a copy by rectangles could miss a pixel.
        for (int X = 1; X < 6; ++X) {
            Alpha.setPixel(X, 1, qRgba(200, 100, 50, X * 50)); // see-through, to the right edge
            Alpha.setPixel(X - 1, 3, qRgba(10, 20, 30, 255));  // from the left edge
        }
        QTest::newRow("corps transparent, runs aux bords") << Alpha;
        QImage Uni(3, 2, QImage::Format_RGB32);
        Uni.fill(qRgb(9, 9, 9));
        QTest::newRow("aucune forme : peinte entière") << Uni;
    }

    void peintureDuFond() {
        QFETCH(QImage, Image);
        const QColor Fond(0, 110, 110);
        // Image equality also takes in the pixel format, so the expected picture must use the one
        // the skin is painted in.
        QImage Attendue(Image.size(), QImage::Format_ARGB32_Premultiplied);
        Attendue.fill(Qt::transparent);
        {
            // The inner block ends the painting before Attendue is compared.
            QPainter Peintre(&Attendue);
            // An empty clip region would let nothing through. A picture of one colour has no shape
            // and must be painted whole, so the clip is left unset for it.
            if (!RegionSkin(Image).isEmpty()) {
                Peintre.setClipRegion(RegionSkin(Image));
            }
            // The window colour goes down first so that see-through pixels blend with it. At alpha
            // 50, a red of 200 over 0 comes out near 39.
            Peintre.fillRect(Attendue.rect(), Fond);
            Peintre.drawImage(0, 0, Image);
        }
        const TSkin Skin = CalculerSkin(Image, Fond);
        QCOMPARE(Skin.Peinte, Attendue);
        QCOMPARE(Skin.Region, RegionSkin(Image));
        QCOMPARE(Skin.Taille, Image.size());
    }

    void boutonImageTransparent() {
        // The lower-left pixel sets the transparent colour, wherever else that colour appears: (3,
        // 0) is cleared as well because it has the same value.
        QImage Image(4, 3, QImage::Format_RGB32);
        Image.fill(qRgb(200, 200, 200));
        Image.setPixel(0, 2, qRgb(255, 0, 255)); // lower-left: the transparent colour
        Image.setPixel(3, 0, qRgb(255, 0, 255));
        TImageBouton Bouton;
        Bouton.DefinirImage(Image);
        QCOMPARE(Bouton.size(), QSize(4, 3));
        QCOMPARE(Bouton.cursor().shape(), Qt::PointingHandCursor);
        QImage Rendu(4, 3, QImage::Format_RGB32);
        Rendu.fill(qRgb(0, 255, 0));
        // DrawChildren alone leaves out the window background. With the default flags it would be
        // painted over the green, and the transparent pixels could not be told from it.
        Bouton.render(&Rendu, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(Rendu.pixel(3, 0), qRgb(0, 255, 0));
        QCOMPARE(Rendu.pixel(0, 2), qRgb(0, 255, 0));
        QCOMPARE(Rendu.pixel(1, 1), qRgb(200, 200, 200));
    }

    void boutonImageClic() {
        TImageBouton Bouton;
        Bouton.DefinirImage(QImage(10, 10, QImage::Format_RGB32));
        QSignalSpy Clics(&Bouton, &TImageBouton::clique);
        QTest::mouseClick(&Bouton, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(Clics.count(), 1);
        // The right button must leave the count at 1, which the last check of this test covers
        // together with the drag below.
        QTest::mouseClick(&Bouton, Qt::RightButton, {}, QPoint(5, 5));
        // The press lands on the 10-pixel picture and the release at x = 50, outside it. The
        // events are sent straight to the button, which has to compare the release position with
        // its own bounds.
        essais::EnvoyerSouris(&Bouton, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton,
                              Qt::LeftButton);
        essais::EnvoyerSouris(&Bouton, QEvent::MouseButtonRelease, {50, 5}, Qt::LeftButton,
                              Qt::NoButton);
        QCOMPARE(Clics.count(), 1); // released off the picture: no click
    }

    // The real confirmation box, answered from the event loop it runs.
    void confirmationReelle_data() {
        QTest::addColumn<int>("Reponse"); // a key, or 0 to close the box
        QTest::addColumn<bool>("Oui");
        QTest::newRow("Entrée : le bouton par défaut, Oui") << int(Qt::Key_Return) << true;
        QTest::newRow("Échap : Non") << int(Qt::Key_Escape) << false;
        QTest::newRow("fermer la boîte : Non") << 0 << false;
    }

    void confirmationReelle() {
        QFETCH(int, Reponse);
        QFETCH(bool, Oui);
        QString Titre;
        QString Defaut;
        bool Question = false;
        // The timer is set before Confirmer because that call does not return until the box is
        // answered. The lambda fills the locals by reference, which holds since they outlive the
        // call.
        QTimer::singleShot(0, [&] {
            auto* Boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (Boite == nullptr) {
                return; // cannot be: the timer fires in the box's own event loop
            }
            Titre = Boite->windowTitle();
            Question = Boite->icon() == QMessageBox::Question;
            // The button's text is copied while the box is still open, as the box may no longer
            // exist once Confirmer has returned.
            Defaut = Boite->defaultButton() != nullptr ? Boite->defaultButton()->text() : QString();
            if (Reponse == 0) {
                Boite->close();
            } else {
                QTest::keyClick(Boite, Qt::Key(Reponse));
            }
        });
        TBoitesMessageQt Boites;
        QCOMPARE(Boites.Confirmer(QStringLiteral("Voulez vous quitter l'application ?"),
                                  QStringLiteral("Confirmation")),
                 Oui);
        QCOMPARE(Titre, QStringLiteral("Confirmation"));
        QVERIFY(Question);
        // The ampersand is part of the button's text: it marks the keyboard shortcut letter.
        QCOMPARE(Defaut, QStringLiteral("&Oui"));
    }

    // An exception leaving an event handler stops in the application object:
    // the error report shows it and the event counts as not handled.
    void exceptionArreteeParLApplication() {
        // Only QEvent::User throws. Other events go on to QObject, so the object behaves normally
        // apart from the event sent by the test.
        struct TLanceur : QObject {
            bool event(QEvent* Evenement) override {
                if (Evenement->type() == QEvent::User) {
                    throw std::runtime_error("boum");
                }
                return QObject::event(Evenement);
            }
        } Lanceur;
        QString Texte;
        QString Titre;
        bool IconeErreur = false;
        QTimer::singleShot(0, [&] {
            auto* Boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (Boite == nullptr) {
                return; // cannot be: the timer fires in the box's own event loop
            }
            Texte = Boite->text();
            Titre = Boite->windowTitle();
            IconeErreur = Boite->icon() == QMessageBox::Critical;
            // Without this click the report's modal loop would keep sendEvent from returning, and
            // the test would hang.
            Boite->button(QMessageBox::Ok)->click();
        });
        QEvent Evenement(QEvent::User);
        // sendEvent is synchronous and passes through the application object's notify, where the
        // exception is caught. Its false result is the "not handled" answer, and the texts below
        // are already filled when it returns.
        QVERIFY(!QCoreApplication::sendEvent(&Lanceur, &Evenement));
        // The exception says "boum" without a full stop. The report adds one, following the rule
        // that pointFinal checks.
        QCOMPARE(Texte, QStringLiteral("boum."));
        QCOMPARE(Titre, QStringLiteral("Quilby"));
        QVERIFY(IconeErreur);
    }

    void pointFinal_data() {
        QTest::addColumn<QByteArray>("Message");
        QTest::addColumn<bool>("Point");
        QTest::newRow("finit par une lettre") << QByteArray("correcte") << true;
        QTest::newRow("finit par un point") << QByteArray("fin.") << false;
        // '!' has byte value 33, below the 46 of '.', and asks for no full stop. '/' in the next
        // row is 47, just above, and asks for one.
        QTest::newRow("finit par un point d'exclamation (avant '.')") << QByteArray("!") << false;
        QTest::newRow("finit par '/' (après '.')") << QByteArray("a/") << true;
        // This byte is 233 unsigned but -23 where char is signed. Compared as a signed char it
        // would fall below '.' and wrongly ask for no full stop.
        QTest::newRow("finit par un octet au-delà de 127") << QByteArray("\xe9") << true;
        QTest::newRow("message vide") << QByteArray() << false;
    }

    void pointFinal() {
        QFETCH(QByteArray, Message);
        QFETCH(bool, Point);
        // The view gets an explicit length, so the empty row is passed as zero characters.
        QCOMPARE(FautPointFinal(std::string_view(Message.constData(), Message.size())), Point);
    }

    // A stroke down then right, from (10, 20) by (10, 70) to (60, 70), whose
    // moves the window manager held until the release: they all came at the
    // end point. The record, handed in by a reader, tells the path; with a
    // move that did not count (Shift held) the pad reads the stroke as
    // received all the same.
    void padRetablitLeTraitParLeLecteur_data() {
        QTest::addColumn<bool>("AvecLecteur");
        QTest::addColumn<bool>("MajEnRoute"); // Shift held on the third move
        QTest::addColumn<bool>("Retabli");    // coded again along the recorded path
        QTest::addColumn<QString>("Chaine");
        // As received, one move down-right; along the record, down, the corner cut at
        // (30, 70), then right.
        QTest::newRow("sans lecteur : tel que reçu") << false << false << false << "4";
        QTest::newRow("avec lecteur : le chemin enregistré") << true << false << true << "543";
        QTest::newRow("avec lecteur, un déplacement écarté : tel que reçu")
            << true << true << false << "4";
    }

    void padRetablitLeTraitParLeLecteur() {
        QFETCH(bool, AvecLecteur);
        QFETCH(bool, MajEnRoute);
        QFETCH(bool, Retabli);
        QFETCH(QString, Chaine);
        // Gives the eleven points of the true path: Trace(0) is (10, 20), Trace(5) the corner (10,
        // 70), Trace(7) is (30, 70) and Trace(10) the end (60, 70).
        const auto Trace = [](int k) {
            return k <= 5 ? QPoint(10, 20 + 10 * k) : QPoint(10 + 10 * (k - 5), 70);
        };
        // Times in steps of 8: the press is at T(0) = 100 and the tenth move at T(10) = 180, ahead
        // of the release at 188.
        const auto T = [](int j) { return quint64(100 + 8 * j); };
        // The reader answers in pad coordinates and notes what it was asked.
        struct TLecteurEssai final : ILecteurPointeur {
            std::vector<TPositionDatee> Enregistrees;
            // These two logs are mutable because Positions is const and still has to note each
            // request.
            mutable std::vector<std::uint64_t> Depuis;
            mutable std::vector<QPointF> Decalages;
            // Returns the whole record whatever Instant is, so dropping entries older than the
            // press is left to the pad.
            std::vector<TPositionDatee> Positions(std::uint64_t Instant, const QWidget&,
                                                  QPointF Decalage) const override {
                Depuis.push_back(Instant);
                Decalages.push_back(Decalage);
                return Enregistrees;
            }
        } Lecteur;
        // Dated 60, before the press at 100, and far off the path. It must not show up in the
        // finished stroke.
        Lecteur.Enregistrees.push_back({60, {300, 300}});
        // The record runs one step behind: time T(k) holds Trace(k - 1). Its first entry repeats
        // the press point, which the restored stroke must hold once, and its last is Trace(9) =
        // (50, 70), so the end point has to come from the received events.
        for (int k = 1; k <= 10; ++k) {
            const QPoint P = Trace(k - 1);
            Lecteur.Enregistrees.push_back({T(k), {P.x(), P.y()}});
        }
        // Declared before the pad so that it is destroyed after it. In the other order the parent
        // would try to delete a child that lives on the stack.
        QWidget Parent;
        TPadDessin Pad(TRolePad::Minuscules, &Parent);
        Pad.resize(200, 200);
        if (AvecLecteur) {
            Pad.DefinirLecteurPointeur(&Lecteur);
        }
        std::vector<TTraitFini> Termines;
        QObject::connect(&Pad, &TPadDessin::termine, &Pad,
                         [&](TPadDessin*, const TTraitFini& Trait) { Termines.push_back(Trait); });
        // The widgets are not shown, so this made-up gap between local and global positions is the
        // pad's only source for the offset it passes to the reader.
        const QPointF Decalage(1000, 500);
        const auto Envoyer = [&](QEvent::Type Type, QPoint Point, quint64 Instant,
                                 Qt::MouseButtons Boutons, Qt::KeyboardModifiers Touches) {
            // Qt names no single button for a move and gives the held ones in the buttons
            // argument, so the events built here follow the same convention.
            QMouseEvent Evenement(Type, Point, Point + Decalage,
                                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                  Boutons, Touches);
            // A hand-built event has no time of its own, and the pad needs the press time to
            // question the reader.
            Evenement.setTimestamp(Instant);
            QCoreApplication::sendEvent(&Pad, &Evenement);
        };
        Envoyer(QEvent::MouseButtonPress, Trace(0), T(0), Qt::LeftButton, Qt::NoModifier);
        // All ten moves carry the end point, with distinct times from 108 to 180. Only the
        // reader's record still knows the path between.
        for (int j = 1; j <= 10; ++j) {
            Envoyer(QEvent::MouseMove, Trace(10), T(j), Qt::LeftButton,
                    MajEnRoute && j == 3 ? Qt::ShiftModifier : Qt::NoModifier);
        }
        Envoyer(QEvent::MouseButtonRelease, Trace(10), 188, Qt::NoButton, Qt::NoModifier);

        QCOMPARE(Termines.size(), std::size_t(1));
        const TTraitFini& Trait = Termines.front();
        QCOMPARE(QString::fromStdString(Trait.Chaine), Chaine);
        QCOMPARE(Trait.Bouton, Qt::LeftButton);
        std::vector<TPointPixel> Points;
        if (Retabli) {
            for (int k = 0; k <= 10; ++k) {
                Points.push_back({Trace(k).x(), Trace(k).y()});
            }
        } else {
            Points.push_back({Trace(0).x(), Trace(0).y()});
            // As received, the stroke is the press point followed by one copy of the end point per
            // counted move: ten, or nine when Shift sets the third aside. Repeats are kept, and
            // the release adds no point.
            Points.insert(Points.end(), MajEnRoute ? 9 : 10, {Trace(10).x(), Trace(10).y()});
        }
        QVERIFY(Trait.Points == Points);
        // Asked at the press, and at the release unless a move did not count,
        // each time from the press's time and where the pad lies on the screen.
        std::vector<std::uint64_t> Demandes;
        if (AvecLecteur) {
            // Two requests, both dated 100, or a single one when a move was set aside. Without a
            // reader the list stays empty, like the log.
            Demandes.assign(MajEnRoute ? 1 : 2, T(0));
        }
        QVERIFY(Lecteur.Depuis == Demandes);
        for (const QPointF& D : Lecteur.Decalages) {
            QCOMPARE(D, Decalage);
        }
        // Once the stroke has been handed over, the pad keeps none of its points for the next one.
        QVERIFY(Pad.Trace().empty());
    }

    // This check has weight because main turns the attribute on first: it passes only if building
    // the application object turned it off again.
    void deplacementsJamaisFusionnes() {
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    }

    void padTraceDecoupeEtEfface() {
        QWidget Parent;
        QPalette Palette = Parent.palette();
        // The colour is set on the parent only. The pad has to pick it up through palette
        // inheritance, and Effacer then fills with it.
        Palette.setColor(QPalette::Window, QColor(0, 110, 110));
        Parent.setPalette(Palette);
        TPadDessin Pad(TRolePad::Minuscules, &Parent);
        Pad.resize(20, 10);
        Pad.DefinirLargeurPlume(2);
        QCOMPARE(Pad.PositionPlume(), QPoint(0, 0));
        Pad.DeplacerPlume({5, 5});
        Pad.TracerLigne({50, 5}); // runs off the right edge
        // The ink is cut at the pad's 20-pixel width, but the pen position is not: it stays at x =
        // 50, where the next line would start.
        QCOMPARE(Pad.PositionPlume(), QPoint(50, 5));
        QCOMPARE(Pad.Encre().size(), QSize(20, 10));
        QCOMPARE(Pad.Encre().pixel(19, 5), qRgb(0, 0, 0));
        // Ink that has not been drawn on is transparent, to the left of the line's start here.
        // After Effacer, the pixel read below is the opaque window colour instead.
        QCOMPARE(qAlpha(Pad.Encre().pixel(2, 5)), 0);
        Pad.Effacer();
        QCOMPARE(Pad.Encre().pixel(19, 5), qRgb(0, 110, 110));
        QCOMPARE(Pad.PositionPlume(), QPoint(50, 5)); // the pen survives a wipe
    }
};

// The program's own application object, which stops exceptions and merges no
// pointer moves.
int main(int argc, char** argv) {
    // What the X11 platform does while the application object starts.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
    // Built after the attribute is set, so that its constructor has something to undo, and before
    // any widget, since Qt widgets need an application object.
    TApplicationQuilby Application(argc, argv);
    // The error report test expects a box titled with this same text.
    Application.setApplicationDisplayName(QStringLiteral("Quilby"));
    TestComposants Essai;
    // QTEST_MAIN would normally do this. With a hand-written main it must be called here for Qt
    // Test to find data files relative to the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&Essai, argc, argv);
}
#include "tst_composants.moc"
