// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Enregistrement.h"

#include "Application.h"
#include "Disposition.h"
#include "Gestes.h"
#include "Messages.h"
#include "PadDessin.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>

namespace quilby {

// The pad on a field of the window colour, exactly as large as the capitals
// pad of the main window.
QWidget* CreerPadSurFond(QWidget* Parent, TPadDessin*& Pad) {
    auto* Fond = new QWidget(Parent);
    Fond->setFixedSize(PlacePbDessinMaj.Largeur, PlacePbDessinMaj.Hauteur);
    QPalette Palette = Fond->palette();
    Palette.setColor(QPalette::Window, QColor::fromRgb(CouleurFenetre));
    Fond->setPalette(Palette);
    // A plain child widget leaves its background to its parent, so without this the window colour
    // set in the palette would not be painted.
    Fond->setAutoFillBackground(true);
    // The pad is handed back through the reference, but it belongs to the field and is deleted
    // with it.
    Pad = new TPadDessin(TRolePad::Majuscules, Fond);
    Pad->setObjectName(QStringLiteral("PbDessin"));
    Pad->setGeometry(0, 0, PlacePbDessinMaj.Largeur, PlacePbDessinMaj.Hauteur);
    Pad->DefinirLargeurPlume(2);
    const QPixmap Stylo(QStringLiteral(":/stylo.png"));
    if (!Stylo.isNull()) {
        Pad->setCursor(QCursor(Stylo, 2, 2));
    }
    return Fond;
}

std::optional<std::string> ValeurEchantillon(const QString& Valeur) {
    if (Valeur.isEmpty()) {
        return std::nullopt;
    }
    std::string Octets;
    // Each Latin-1 character becomes one byte: "é" (U+00E9) gives the single byte 0xE9, while "€"
    // (U+20AC) is above 0xFF and refuses the whole value.
    for (const QChar C : Valeur) {
        const char16_t U = C.unicode();
        if (U > 0xFF || U == u'\t') { // the tab ends the value in a gesture file
            return std::nullopt;
        }
        Octets += static_cast<char>(U);
    }
    if (apprentissage::ProblemeValeur(Octets) != TCause::Aucune) {
        return std::nullopt;
    }
    return Octets;
}

TFenetreEnregistrement::TFenetreEnregistrement(QStringList Valeurs,
                                               std::function<void(const std::string&)> Ecrire,
                                               QWidget* Parent)
    : QWidget(Parent), FValeurs(std::move(Valeurs)), FEcrire(std::move(Ecrire)) {
    setWindowTitle(QString::fromUtf8(TitreEnregistrement));
    // A fixed width and wrapped texts keep the pad in place from one stroke to the next.
    setFixedWidth(320);
    auto* Disposition = new QVBoxLayout(this);
    FConsigne = new QLabel(this);
    FConsigne->setWordWrap(true);
    FConsigne->setObjectName(QStringLiteral("Consigne"));
    Disposition->addWidget(FConsigne);
    // The typing field exists only when no list was given. From here on, a null FValeur means that
    // the values come from the list, and the other methods choose their behaviour by it.
    if (FValeurs.isEmpty()) {
        FValeur = new QLineEdit(this);
        FValeur->setObjectName(QStringLiteral("Valeur"));
        FValeur->setPlaceholderText(QString::fromUtf8(IndicationValeur));
        connect(FValeur, &QLineEdit::textChanged, this,
                &TFenetreEnregistrement::MettreAJourConsigne);
        Disposition->addWidget(FValeur);
    }
    Disposition->addWidget(CreerPadSurFond(this, FPad), 0, Qt::AlignHCenter);
    FBilan = new QLabel(this);
    FBilan->setObjectName(QStringLiteral("Bilan"));
    FBilan->setWordWrap(true);
    // Room for three lines is kept from the start, so that a report of up to three lines does not
    // make the window grow.
    FBilan->setMinimumHeight(3 * fontMetrics().height());
    FBilan->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Disposition->addWidget(FBilan);
    connect(FPad, &TPadDessin::termine, this, &TFenetreEnregistrement::Enregistrer);
    MettreAJourConsigne();
}

QString TFenetreEnregistrement::ValeurCourante() const {
    if (FValeur != nullptr) {
        return FValeur->text();
    }
    // Past the last value this gives an empty string, which ValeurEchantillon turns into no value,
    // so strokes drawn after the end of the list are not recorded.
    return FIndex < FValeurs.size() ? FValeurs[FIndex] : QString();
}

void TFenetreEnregistrement::MettreAJourConsigne() {
    const QString Valeur = ValeurCourante();
    if (FValeur != nullptr && Valeur.isEmpty()) {
        FConsigne->setText(QString::fromUtf8(ConsigneValeur));
    } else if (FValeur != nullptr) {
        FConsigne->setText(QString::fromUtf8(ConsigneDessiner).arg(Valeur));
    } else if (FIndex < FValeurs.size()) {
        // FIndex counts from 0 and the prompt from 1: with three values and FIndex at 1, it shows
        // 2 and 3 beside the value.
        FConsigne->setText(QString::fromUtf8(ConsigneDessinerSerie)
                               .arg(Valeur)
                               .arg(FIndex + 1)
                               .arg(FValeurs.size()));
    } else {
        FConsigne->setText(QString::fromUtf8(ConsigneTerminee));
    }
}

void TFenetreEnregistrement::Enregistrer(TPadDessin*, const TTraitFini& Trait) {
    if (Trait.Bouton != Qt::LeftButton) {
        return;
    }
    // The value is checked at each stroke because the field can hold anything at that moment. A
    // refused value leaves FNombre and FIndex as they are, so in a list the same value stays
    // current.
    const auto Valeur = ValeurEchantillon(ValeurCourante());
    if (!Valeur) {
        FBilan->setText(QString::fromUtf8(BilanTraitIgnore));
        return;
    }
    FEcrire(apprentissage::EcrireGeste({*Valeur, Trait.Points, 0}));
    ++FNombre;
    FBilan->setText(QString::fromUtf8(BilanEnregistres)
                        .arg(FNombre)
                        .arg(Trait.Chaine.empty() ? QString::fromUtf8(ChaineVide)
                                                  : QString::fromLatin1(Trait.Chaine.c_str())));
    // With a list, one recorded stroke moves on to the next value, and the prompt is brought up to
    // date before termine() goes out. With two values, the second stroke takes FIndex from 1 to 2
    // and emits the signal. Later strokes stop at the value check above, so it is emitted once.
    if (FValeur == nullptr) {
        ++FIndex;
        MettreAJourConsigne();
        if (FIndex >= FValeurs.size()) {
            emit termine();
        }
    }
}

} // namespace quilby
