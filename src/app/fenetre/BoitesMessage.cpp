// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BoitesMessage.h"

#include "Messages.h"
#include "UGestionOCR.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quilby {

namespace {

// Shows the boxes with QMessageBox and composes the texts of error reports. Each box lives on the
// stack and runs its own event loop until it is closed. Report texts pass through AvecPoint, which
// judges the ending on bytes rather than on the decoded text.
QString DepuisUtf8(std::string_view Texte) {
    return QString::fromUtf8(Texte.data(), static_cast<qsizetype>(Texte.size()));
}

// `Octets` need not be the bytes of `Texte`: a conversion report is judged by its failure message
// alone.
QString AvecPoint(QString Texte, std::string_view Octets) {
    if (FautPointFinal(Octets)) {
        Texte += u'.';
    }
    return Texte;
}

} // namespace

QWidget* TBoitesMessageQt::Parent() const {
    if (FParent != nullptr && FParent->isVisible()) {
        return FParent;
    }
    // May be null, and the box then has no parent.
    return QApplication::activeWindow();
}

void TBoitesMessageQt::AfficherMessage(const QString& Texte, const QString& Titre) {
    QMessageBox Boite(QMessageBox::NoIcon, Titre, Texte, QMessageBox::Ok, Parent());
    Boite.exec();
}

bool TBoitesMessageQt::Confirmer(const QString& Texte, const QString& Titre) {
    QMessageBox Boite(QMessageBox::Question, Titre, Texte, QMessageBox::NoButton, Parent());
    QPushButton* Oui = Boite.addButton(QString::fromUtf8(BoutonOui), QMessageBox::YesRole);
    QPushButton* Non = Boite.addButton(QString::fromUtf8(BoutonNon), QMessageBox::NoRole);
    Boite.setDefaultButton(Oui);
    Boite.setEscapeButton(Non); // also what closing the box answers
    Boite.exec();
    return Boite.clickedButton() == Oui;
}

void TBoitesMessageQt::AfficherErreur(const QString& Texte, const QString& Titre) {
    QMessageBox Boite(QMessageBox::Critical, Titre, Texte, QMessageBox::Ok, Parent());
    Boite.exec();
}

// "Erreur" ends with 114, above the 46 of '.', so it gets a stop; a final '.' or ')' (41) does
// not. The cast matters for UTF-8: "é" ends with byte 169, negative where char is signed.
bool FautPointFinal(std::string_view Message) noexcept {
    return !Message.empty() && static_cast<unsigned char>(Message.back()) > '.';
}

QString TexteRapportErreur(const EConvertError& Erreur) {
    const std::string& Octets = Erreur.Texte();
    QString Texte = QString::fromUtf8(MessageConversionAvant);
    Texte += QString::fromLatin1(Octets.data(), static_cast<qsizetype>(Octets.size()));
    Texte += QString::fromUtf8(MessageConversionApres);
    return AvecPoint(Texte, MessageEchec(Erreur.Echec()));
}

// Overloads are chosen by static type, so a conversion error caught as std::exception arrives here
// and needs the cast to get its own text.
QString TexteRapportErreur(const std::exception& Erreur) {
    if (const auto* Conversion = dynamic_cast<const EConvertError*>(&Erreur)) {
        return TexteRapportErreur(*Conversion);
    }
    const std::string_view Message = Erreur.what();
    return AvecPoint(DepuisUtf8(Message), Message);
}

} // namespace quilby
