// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's own texts in French: the text area's right-click menu once Qt's French
// translation is installed, still English without it, and the boxes' buttons
// unchanged by it.
#include "Application.h"
#include "BoitesMessage.h"
#include "UMain.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <map>

#include "Outils.h"

using namespace quilby;
using namespace quilby::essais;

namespace {

/// The menu a right click on the window's text area opens, by action name,
/// each text without its shortcut.
std::map<QString, QString> MenuDuTexte() {
    TBoitesFactices Boites;
    TFrmMain Fenetre(Boites);
    auto* Texte = Fenetre.findChild<QPlainTextEdit*>(QStringLiteral("MmText"));
    Texte->setPlainText(QStringLiteral("abc")); // so that every action is there
    QContextMenuEvent Clic(QContextMenuEvent::Mouse, QPoint(5, 5),
                           Texte->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(Texte->viewport(), &Clic);
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    std::map<QString, QString> Textes;
    if (Menu == nullptr) {
        return Textes;
    }
    for (const QAction* Action : Menu->actions()) {
        if (!Action->isSeparator()) {
            Textes[Action->objectName()] = Action->text().section(u'\t', 0, 0);
        }
    }
    Menu->close();
    return Textes;
}

void RetirerTraductions() {
    qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
}

} // namespace

class TestFrancais : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { RetirerTraductions(); }

    void menuDuTexte_data() {
        QTest::addColumn<QString>("Action");
        QTest::addColumn<QString>("Francais");
        QTest::addColumn<QString>("Anglais");
        QTest::newRow("annuler") << "edit-undo"
                                 << "&Annuler"
                                 << "&Undo";
        QTest::newRow("rétablir") << "edit-redo"
                                  << "&Rétablir"
                                  << "&Redo";
        QTest::newRow("couper") << "edit-cut"
                                << "Co&uper"
                                << "Cu&t";
        QTest::newRow("copier") << "edit-copy"
                                << "Cop&ier"
                                << "&Copy";
        QTest::newRow("coller") << "edit-paste"
                                << "Co&ller"
                                << "&Paste";
        QTest::newRow("supprimer") << "edit-delete"
                                   << "Supprimer"
                                   << "Delete";
        QTest::newRow("tout sélectionner") << "select-all"
                                           << "Tout sélectionner"
                                           << "Select All";
    }

    void menuDuTexte() {
        QFETCH(QString, Action);
        QFETCH(QString, Francais);
        QFETCH(QString, Anglais);

        // Without the file: nothing installed, the program goes on in English.
        QTemporaryDir Vide;
        QVERIFY(Vide.isValid());
        QVERIFY(!TraduireQtEnFrancais(Vide.path()));
        QCOMPARE(MenuDuTexte()[Action], Anglais);

        QVERIFY2(TraduireQtEnFrancais(),
                 qPrintable(QStringLiteral("qtbase_fr.qm absent de %1 (qt6-translations-l10n)")
                                .arg(QLibraryInfo::path(QLibraryInfo::TranslationsPath))));
        QCOMPARE(MenuDuTexte()[Action], Francais);
    }

    // The boxes' own texts are set by the program and stay as they were; the
    // "OK" Qt gives the plain and error boxes stays "OK" in French.
    void boutonsDesBoites_data() {
        QTest::addColumn<int>("Genre");
        QTest::addColumn<QStringList>("Boutons");
        QTest::newRow("message") << int(TGenreBoite::Message) << QStringList{"OK"};
        QTest::newRow("confirmation")
            << int(TGenreBoite::Confirmation) << QStringList{"&Oui", "&Non"};
        QTest::newRow("erreur") << int(TGenreBoite::Erreur) << QStringList{"OK"};
    }

    void boutonsDesBoites() {
        QFETCH(int, Genre);
        QFETCH(QStringList, Boutons);
        QVERIFY(TraduireQtEnFrancais());
        QStringList Vus;
        QTimer::singleShot(0, [&] {
            auto* Boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (Boite == nullptr) {
                return; // cannot be: the timer fires in the box's own event loop
            }
            for (const QAbstractButton* Bouton : Boite->buttons()) {
                Vus << Bouton->text();
            }
            Boite->close();
        });
        TBoitesMessageQt Boites;
        OuvrirBoite(Boites, TGenreBoite(Genre));
        QCOMPARE(Vus, Boutons);
    }
};

QTEST_MAIN(TestFrancais)
#include "tst_francais.moc"
