// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ChoixCorrection.h"

#include "Gestes.h"
#include "Messages.h"
#include "UGestionOCR.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quilby {

namespace {

// Lays out a window of value buttons and reports the one clicked. The constructor stacks the
// question, a row of enlarged near values, a grid of one-byte values, a row for the space and
// longer values, and a cancel button. Bouton makes the value buttons of both lists, labels them
// through NomAffiche and records them in FBoutons. Closing deletes the window, so it must be
// created with new, and its button pointers die with it.
constexpr int Colonnes = 13;

} // namespace

QString NomAffiche(std::string_view Valeur, bool Majuscules) {
    // A space would give a blank label, so it takes the readable name below, as do values that are
    // not one byte long.
    if (Valeur.size() == 1 && Valeur != " ") {
        const std::string Texte = ActionDepuisValeur(Valeur, Majuscules).Texte;
        // Decoded as Latin-1, one character per byte: 0xE9 alone gives é, but is not valid UTF-8.
        return QString::fromLatin1(Texte.data(), static_cast<qsizetype>(Texte.size()));
    }
    return QString::fromStdString(apprentissage::NomValeurLisible(Valeur));
}

TChoixCorrection::TChoixCorrection(const std::string& Lu, const std::vector<std::string>& Proches,
                                   const std::vector<std::string>& Tous, bool Majuscules,
                                   bool SansFocus, QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ChoixCorrection"));
    setWindowTitle(QString::fromUtf8(TitreCorrection));
    setAttribute(Qt::WA_DeleteOnClose);
    // The flag keeps clicks from giving the window the focus; the attribute keeps showing it from
    // activating it.
    if (SansFocus) {
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    auto* Disposition = new QVBoxLayout(this);
    auto* Question =
        new QLabel(QString::fromUtf8(QuestionCorrection).arg(NomAffiche(Lu, Majuscules)), this);
    Question->setObjectName(QStringLiteral("Question"));
    // Without this, QLabel guesses the format and could take a sign such as "<" for markup.
    Question->setTextFormat(Qt::PlainText);
    Disposition->addWidget(Question);

    auto* Rangee = new QHBoxLayout;
    for (const std::string& Valeur : Proches) {
        QPushButton* B = Bouton(Valeur, Majuscules, this);
        QFont Police = B->font();
        Police.setPointSizeF(Police.pointSizeF() * 1.6);
        B->setFont(Police);
        B->setMinimumSize(48, 40);
        Rangee->addWidget(B);
    }
    Rangee->addStretch();
    Disposition->addLayout(Rangee);

    // Small: beside the pad window on a small screen, or over its text area,
    // never over the pads.
    Disposition->addWidget(new QLabel(QString::fromUtf8(TexteAutreSymbole), this));
    auto* Grille = new QGridLayout;
    Grille->setSpacing(1);
    auto* Touches = new QHBoxLayout;
    Touches->setSpacing(1);
    int Rang = 0;
    for (const std::string& Valeur : Tous) {
        QPushButton* B = Bouton(Valeur, Majuscules, this);
        if (Valeur.size() == 1 && Valeur != " ") {
            // One width for the whole grid, whatever the label, keeps the columns even.
            B->setFixedWidth(B->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 10);
            // Rang counts grid buttons only, so keys met on the way leave no hole: Rang 27 lands
            // in row 2, column 1.
            Grille->addWidget(B, Rang / Colonnes, Rang % Colonnes);
            ++Rang;
        } else {
            Touches->addWidget(B); // space and keys, by their names
        }
    }
    Touches->addStretch();
    Disposition->addLayout(Grille);
    Disposition->addLayout(Touches);

    auto* Annuler = new QPushButton(QString::fromUtf8(BoutonAnnuler), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    Annuler->setFocusPolicy(Qt::NoFocus);
    connect(Annuler, &QPushButton::clicked, this, &QWidget::close);
    Disposition->addWidget(Annuler, 0, Qt::AlignRight);
}

QPushButton* TChoixCorrection::Bouton(const std::string& Valeur, bool Majuscules, QWidget* Parent) {
    // "&" would mark a shortcut letter.
    auto* B =
        new QPushButton(NomAffiche(Valeur, Majuscules).replace(u'&', QStringLiteral("&&")), Parent);
    B->setFocusPolicy(Qt::NoFocus); // a click must not take the focus from the text
    B->setAutoDefault(false);
    // Valeur is captured by copy, because the lists given to the constructor may be gone by the
    // time of the click.
    connect(B, &QPushButton::clicked, this, [this, Valeur] {
        emit choisi(Valeur);
        close();
    });
    // A value present in both lists has two entries here, the near one first.
    FBoutons.emplace_back(Valeur, B);
    return B;
}

} // namespace quilby
