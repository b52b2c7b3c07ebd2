// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FenetreApprentissage.h"

#include "Application.h"
#include "BoitesMessage.h"
#include "ChoixCorrection.h"
#include "Enregistrement.h"
#include "Messages.h"
#include "Planche.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quilby {

namespace ap = apprentissage;

namespace {

QString Cite(const std::string& Valeur) {
    return QString::fromUtf8(Guillemets).arg(NomAffiche(Valeur, false));
}

} // namespace

// Samples fill the first empty slot, are replaced in place and are emptied together, so the filled
// slots come first and this count is also the rank of the next empty one. MettreAJour relies on
// that.
int TFenetreApprentissage::TSymbole::Nombre() const {
    return static_cast<int>(std::count_if(Echantillons.begin(), Echantillons.end(),
                                          [](const auto& E) { return E.has_value(); }));
}

// FReconnaisseur is declared before FVeille in the class, so it is already built when FVeille
// receives it. Changing the order of these members would break that.
TFenetreApprentissage::TFenetreApprentissage(std::vector<ap::TGeste> Modeles,
                                             ap::TDicoPersonnel Personnel,
                                             const std::string& CheminLivre,
                                             const std::string& CheminModeles,
                                             const std::vector<std::string>& Marques,
                                             IBoitesMessage& Boites, QWidget* Parent)
    : QWidget(Parent), FBoites(Boites),
      FVeille(FReconnaisseur, Personnel, CheminLivre, std::nullopt),
      FApprentissage(Personnel, CheminModeles) {
    // The symbols must be there before CreerListe, which makes one row for each of them.
    RemplirSymboles(std::move(Modeles), Marques);
    setObjectName(QStringLiteral("FenetreApprentissage"));
    setWindowTitle(QString::fromUtf8(TitreApprentissage));
    auto* Disposition = new QHBoxLayout(this);
    Disposition->addWidget(CreerListe());
    Disposition->addLayout(CreerColonne(), 1);
    Relier();
    // The row is selected after Relier, but the handler ignores a row equal to FCourant, so the
    // first display needs its own call to MettreAJour.
    FListe->setCurrentRow(FCourant);
    MettreAJour();
    FVeille.Verifier(); // the first read, in its thread
}

// One row a value, in the templates' order; the first marked one is current.
void TFenetreApprentissage::RemplirSymboles(std::vector<ap::TGeste> Modeles,
                                            const std::vector<std::string>& Marques) {
    for (ap::TGeste& Modele : Modeles) {
        // Only the first template of a value is kept: templates for "a", "a" and "b" give two
        // rows, and the second "a" is dropped.
        const bool Vu = std::any_of(FSymboles.begin(), FSymboles.end(), [&](const TSymbole& S) {
            return S.Modele.Valeur == Modele.Valeur;
        });
        if (!Vu) {
            TSymbole Symbole;
            Symbole.Modele = std::move(Modele);
            // The value is read from Symbole because Modele has just been moved from.
            Symbole.Marque =
                std::find(Marques.begin(), Marques.end(), Symbole.Modele.Valeur) != Marques.end();
            FSymboles.push_back(std::move(Symbole));
        }
    }
    const auto Premier = std::find_if(FSymboles.begin(), FSymboles.end(),
                                      [](const TSymbole& S) { return S.Marque; });
    // With nothing marked, the first symbol is current. FCourant is used as an index without a
    // check, by SymboleCourant and MettreAJour among others, so the window needs at least one
    // template.
    FCourant = Premier != FSymboles.end() ? static_cast<int>(Premier - FSymboles.begin()) : 0;
}

QListWidget* TFenetreApprentissage::CreerListe() {
    FListe = new QListWidget(this);
    FListe->setObjectName(QStringLiteral("Symboles"));
    FListe->setToolTip(QString::fromUtf8(BulleSymboles));
    FListe->setMinimumWidth(150);
    for (std::size_t I = 0; I < FSymboles.size(); ++I) {
        auto* Element = new QListWidgetItem(FListe);
        Element->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        MettreAJourElement(static_cast<int>(I));
    }
    return FListe;
}

// The instruction, the template beside the pad, a row a sample, the button
// and the report.
QVBoxLayout* TFenetreApprentissage::CreerColonne() {
    auto* Colonne = new QVBoxLayout;
    FConsigne = new QLabel(this);
    FConsigne->setObjectName(QStringLiteral("Consigne"));
    FConsigne->setWordWrap(true);
    FConsigne->setTextFormat(Qt::PlainText);
    Colonne->addWidget(FConsigne);
    auto* Dessins = new QHBoxLayout;
    FModele = new TModeleGeste(this);
    FModele->setFixedSize(FModele->sizeHint());
    Dessins->addWidget(FModele);
    // CreerPadSurFond sets FPad, which Relier later connects, and returns the field around it; it
    // is the field that goes into the layout.
    QWidget* Fond = CreerPadSurFond(this, FPad);
    FPad->setAccessibleName(QString::fromUtf8(NomZoneDessin));
    Dessins->addWidget(Fond, 0, Qt::AlignTop);
    Dessins->addStretch();
    Colonne->addLayout(Dessins);
    for (int I = 0; I < EchantillonsParSymbole; ++I) {
        Colonne->addLayout(CreerRangee(I));
    }
    FBoutonApprendre = new QPushButton(QString::fromUtf8(BoutonApprendre), this);
    FBoutonApprendre->setObjectName(QStringLiteral("Apprendre"));
    connect(FBoutonApprendre, &QPushButton::clicked, this, &TFenetreApprentissage::Apprendre);
    Colonne->addWidget(FBoutonApprendre, 0, Qt::AlignRight);
    FBilan = new QLabel(this);
    FBilan->setObjectName(QStringLiteral("Bilan"));
    FBilan->setWordWrap(true);
    FBilan->setTextFormat(Qt::PlainText);
    FBilan->setMinimumWidth(320);
    FBilan->setMinimumHeight(5 * fontMetrics().height());
    FBilan->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Colonne->addWidget(FBilan, 1);
    return Colonne;
}

// Sample `I`: how it read, and the button that draws it again.
QHBoxLayout* TFenetreApprentissage::CreerRangee(int I) {
    auto* Rangee = new QHBoxLayout;
    FLectures[I] = new QLabel(this);
    FLectures[I]->setObjectName(QStringLiteral("Lecture%1").arg(I + 1));
    FLectures[I]->setTextFormat(Qt::PlainText);
    FRefaire[I] = new QPushButton(QString::fromUtf8(BoutonRefaire), this);
    FRefaire[I]->setObjectName(QStringLiteral("Refaire%1").arg(I + 1));
    FRefaire[I]->setAccessibleName(QString::fromUtf8(NomRefaire).arg(I + 1));
    connect(FRefaire[I], &QPushButton::clicked, this, [this, I] { Refaire(I); });
    Rangee->addWidget(FLectures[I], 1);
    Rangee->addWidget(FRefaire[I]);
    return Rangee;
}

void TFenetreApprentissage::Relier() {
    // Changing symbol drops a pending redo, since its rank referred to the samples of the symbol
    // being left. A negative row means that the list has no current row and is ignored.
    connect(FListe, &QListWidget::currentRowChanged, this, [this](int Ligne) {
        if (Ligne >= 0 && Ligne != FCourant) {
            FCourant = Ligne;
            FARefaire = -1;
            MettreAJour();
        }
    });
    // itemChanged reports any change to a row, not just its box. Comparing the box with the stored
    // mark lets through real changes of the mark alone. This handler is also how Marquer and
    // Appris get Marque updated.
    connect(FListe, &QListWidget::itemChanged, this, [this](QListWidgetItem* Element) {
        const int Ligne = FListe->row(Element);
        const bool Coche = Element->checkState() == Qt::Checked;
        if (Ligne >= 0 && FSymboles[Ligne].Marque != Coche) {
            FSymboles[Ligne].Marque = Coche;
            MettreAJour();
        }
    });
    connect(FPad, &TPadDessin::termine, this, &TFenetreApprentissage::Tracer);
    connect(&FApprentissage, &TApprentissageFond::termine, this, &TFenetreApprentissage::Appris);
    // The readings are not stored: MettreAJour works them out again from the strokes kept, so
    // samples already drawn show how the new dictionary reads them. The MalLu flags stay as they
    // were set when the strokes were drawn.
    connect(&FVeille, &TVeilleDico::remplace, this, [this] {
        for (std::size_t I = 0; I < FSymboles.size(); ++I) {
            MettreAJourElement(static_cast<int>(I));
        }
        MettreAJour();
    });
    connect(&FVeille, &TVeilleDico::avertissement, this, [this](const QString& Message) {
        FBoites.AfficherMessage(Message, QGuiApplication::applicationDisplayName());
    });
}

TFenetreApprentissage::~TFenetreApprentissage() = default;

const std::string& TFenetreApprentissage::SymboleCourant() const {
    return FSymboles[FCourant].Modele.Valeur;
}

// The choice goes through the list, whose handler updates FCourant and the display. Choosing the
// symbol that is already current returns true and leaves a pending redo in place.
bool TFenetreApprentissage::ChoisirSymbole(const std::string& Valeur) {
    for (std::size_t I = 0; I < FSymboles.size(); ++I) {
        if (FSymboles[I].Modele.Valeur == Valeur) {
            FListe->setCurrentRow(static_cast<int>(I));
            return true;
        }
    }
    return false;
}

void TFenetreApprentissage::Refaire(int Rang) {
    // Only a sample already drawn can be redone. An empty slot or a rank out of range changes
    // nothing.
    if (Rang >= 0 && Rang < EchantillonsParSymbole && FSymboles[FCourant].Echantillons[Rang]) {
        FARefaire = Rang;
        MettreAJour();
    }
}

bool TFenetreApprentissage::Marque(const std::string& Valeur) const {
    return std::any_of(FSymboles.begin(), FSymboles.end(),
                       [&](const TSymbole& S) { return S.Modele.Valeur == Valeur && S.Marque; });
}

void TFenetreApprentissage::Marquer(const std::string& Valeur, bool Oui) {
    for (std::size_t I = 0; I < FSymboles.size(); ++I) {
        if (FSymboles[I].Modele.Valeur == Valeur) {
            // The mark is changed through the check box, and the itemChanged handler then stores
            // it and refreshes the window. Setting Marque directly would leave the box out of
            // step.
            FListe->item(static_cast<int>(I))->setCheckState(Oui ? Qt::Checked : Qt::Unchecked);
        }
    }
}

std::optional<TActionReconnue> TFenetreApprentissage::Lire(const std::string& Chaine) const {
    if (FReconnaisseur.Dico() == nullptr) {
        return std::nullopt;
    }
    try {
        return FReconnaisseur.Reconnaitre(Chaine, false);
    } catch (const EConvertError&) {
        return std::nullopt; // a faulty shipped dictionary reads nothing here
    }
}

// Actions are compared rather than strings, so the stroke is right when it does what the symbol's
// value stands for. The result is also false when nothing could be read, so a caller that wants to
// tell a misreading from a missing dictionary must test Lire as well.
bool TFenetreApprentissage::LuJuste(const TSymbole& Symbole, const TTraitFini& Trait) const {
    const auto Action = Lire(Trait.Chaine);
    return Action && *Action == ActionDepuisValeur(Symbole.Modele.Valeur, false);
}

QString TFenetreApprentissage::Lecture(int Rang) const {
    const TSymbole& Symbole = FSymboles[FCourant];
    const auto& Echantillon = Symbole.Echantillons[Rang];
    const QString Tete = QString::fromUtf8(LectureTete).arg(Rang + 1);
    // A pending redo is tested first: the slot still holds its old sample until the new stroke
    // arrives, and that reading would otherwise go on showing.
    if (FARefaire == Rang) {
        return Tete + QString::fromUtf8(LectureARedessiner);
    }
    if (!Echantillon) {
        return Tete + QString::fromUtf8(LectureADessiner);
    }
    const auto Action = Lire(Echantillon->Trait.Chaine);
    // Without a usable dictionary the sample is only reported as drawn, which differs from a
    // stroke that was read and matches nothing (arAucune below).
    if (!Action) {
        return Tete + QString::fromUtf8(LectureDessine);
    }
    QString Lu;
    switch (Action->Genre) {
    case arAucune:
        return Tete + QString::fromUtf8(LectureRien);
    case arQuitter:
        Lu = QString::fromUtf8(LuQuitter);
        break;
    case arTouche:
        // Keys are written with two digits at least: "08" is the backspace.
        Lu = QString::fromUtf8(Guillemets)
                 .arg(QString::fromStdString(
                     ap::NomValeurLisible(QStringLiteral("%1")
                                              .arg(Action->Touche, 2, 10, QLatin1Char('0'))
                                              .toStdString())));
        break;
    case arTexte:
        // A space between quotation marks would be hard to see, so it is named in words.
        Lu = Action->Texte == " "
                 ? QString::fromUtf8(LuEspace)
                 : QString::fromUtf8(Guillemets)
                       .arg(QString::fromLatin1(Action->Texte.data(),
                                                static_cast<qsizetype>(Action->Texte.size())));
        break;
    }
    // Both texts are given to one arg call, which replaces the two markers in a single pass. With
    // chained calls, a "%2" inside the text read would be taken for a marker.
    return Tete + QString::fromUtf8(LectureLu).arg(Lu, LuJuste(Symbole, Echantillon->Trait)
                                                           ? QString::fromUtf8(MotJuste)
                                                           : QString::fromUtf8(MotMalLu));
}

void TFenetreApprentissage::Tracer(TPadDessin*, const TTraitFini& Trait) {
    // Strokes are refused during a training because FEnvoyes refers to slots by rank: a sample
    // replaced meanwhile would be flagged as saved by Appris although it was never sent.
    if (Trait.Bouton != Qt::LeftButton || FOccupe) {
        return;
    }
    TSymbole& Symbole = FSymboles[FCourant];
    int Rang = FARefaire;
    // Without a pending redo the stroke goes to the first empty slot: with one sample drawn, that
    // is rank 1.
    if (Rang < 0) {
        const auto Vide = std::find_if(Symbole.Echantillons.begin(), Symbole.Echantillons.end(),
                                       [](const auto& E) { return !E.has_value(); });
        if (Vide == Symbole.Echantillons.end()) {
            // Three already: a try, not kept.
            const auto Action = Lire(Trait.Chaine);
            FBilan->setText(
                QString::fromUtf8(BilanEssai)
                    .arg(!Action || Action->Genre == arAucune
                             ? QString::fromUtf8(MotCommeRien)
                             : (LuJuste(Symbole, Trait) ? QString::fromUtf8(MotJuste)
                                                        : QString::fromUtf8(MotAutrement))));
            return;
        }
        Rang = static_cast<int>(Vide - Symbole.Echantillons.begin());
    }
    // This is noted before FARefaire is reset, because the decision to move on, further down,
    // depends on it.
    const bool Redessin = FARefaire >= 0;
    FARefaire = -1;
    // The new sample starts as not saved even when it replaces a saved one, so the next training
    // sends it.
    Symbole.Echantillons[Rang] = TEchantillon{Trait, false};
    // Lire is tested too because LuJuste is false without a dictionary, and that must not count as
    // a misreading. MalLu then stays set, even if the sample is redrawn well, until the symbol has
    // been taught.
    if (Lire(Trait.Chaine) && !LuJuste(Symbole, Trait)) {
        Symbole.MalLu = true;
        if (!Symbole.Marque) {
            Marquer(Symbole.Modele.Valeur, true); // proposed for teaching
        }
    }
    FBilan->clear();
    // The row is refreshed before Avancer, which may change FCourant to another symbol.
    MettreAJourElement(FCourant);
    // Only the stroke that fills the last slot moves on. After a redo the symbol stays current, so
    // the user can see how the new sample reads.
    if (!Redessin && Symbole.Nombre() == EchantillonsParSymbole) {
        Avancer();
    }
    MettreAJour();
}

// The next symbol lacking samples: a marked one while some marked one lacks
// them, else any, in the list's order after the current one.
void TFenetreApprentissage::Avancer() {
    const int N = static_cast<int>(FSymboles.size());
    const bool MarquesIncomplets =
        std::any_of(FSymboles.begin(), FSymboles.end(),
                    [](const auto& S) { return S.Marque && S.Nombre() < EchantillonsParSymbole; });
    // The search wraps round the list and leaves out the current symbol: with five symbols and
    // FCourant at 3, it tries 4, 0, 1 and 2. If none qualifies, the current symbol stays.
    for (int Pas = 1; Pas < N; ++Pas) {
        const int I = (FCourant + Pas) % N;
        if (FSymboles[I].Nombre() < EchantillonsParSymbole &&
            (FSymboles[I].Marque || !MarquesIncomplets)) {
            FListe->setCurrentRow(I);
            return;
        }
    }
}

bool TFenetreApprentissage::Apprendre() {
    if (FOccupe) {
        return false;
    }
    std::vector<ap::TGeste> Echantillons;
    QStringList Incomplets;
    // FEnvoyes is filled in step with Echantillons, entry for entry, so that Appris can find the
    // slot of each sample sent.
    FEnvoyes.clear();
    for (std::size_t I = 0; I < FSymboles.size(); ++I) {
        const TSymbole& Symbole = FSymboles[I];
        if (!Symbole.Marque) {
            continue;
        }
        // The loop goes on after an incomplete symbol so that the report names them all at once. A
        // single one is enough to prevent the training.
        if (Symbole.Nombre() < EchantillonsParSymbole) {
            Incomplets << Cite(Symbole.Modele.Valeur);
            continue;
        }
        for (int R = 0; R < EchantillonsParSymbole; ++R) {
            // Every slot is filled here, as the count was checked just above. Samples that an
            // earlier, failed training had already saved are left out, so that they are not sent
            // twice.
            if (!Symbole.Echantillons[R]->Enregistre) {
                Echantillons.push_back(
                    {Symbole.Modele.Valeur, Symbole.Echantillons[R]->Trait.Points, 0});
                FEnvoyes.emplace_back(static_cast<int>(I), R);
            }
        }
    }
    if (!Incomplets.isEmpty()) {
        FBilan->setText(QString::fromUtf8(BilanIncomplets)
                            .arg(EchantillonsParSymbole)
                            .arg(Incomplets.join(QStringLiteral(", "))));
        return false;
    }
    // The marks are tested, not Echantillons: that list can be empty while symbols are marked,
    // when a failed training had saved all their samples, and the training must then still run.
    if (std::none_of(FSymboles.begin(), FSymboles.end(), [](const auto& S) { return S.Marque; })) {
        FBilan->setText(QString::fromUtf8(BilanSansSymbole));
        return false;
    }
    // The window is made busy before the training is started, so that no stroke or second request
    // can come between, and Appris ends that state.
    Occuper(true);
    FBilan->setText(QString::fromUtf8(BilanEnCours));
    FApprentissage.Apprendre(std::move(Echantillons));
    return true;
}

void TFenetreApprentissage::Appris(const TBilanApprentissage& Bilan) {
    // The samples saved are taken to be the first ones in the order sent. If six were sent and
    // four saved, entries 0 to 3 are flagged, and the next attempt sends only the other two. This
    // is done before the result is looked at, because a failed training may have saved some.
    for (std::size_t K = 0; K < Bilan.Enregistres && K < FEnvoyes.size(); ++K) {
        FSymboles[FEnvoyes[K].first].Echantillons[FEnvoyes[K].second]->Enregistre = true;
    }
    // The controls come back before the outcome is handled, so they are usable after a failure
    // too.
    Occuper(false);
    if (!Bilan.Resultat) {
        // What was not saved stays in the window, to be taught again.
        const QString Message = QString::fromStdString(MessageEchec(Bilan.Resultat));
        FBilan->setText(Message);
        FBoites.AfficherMessage(Message, QGuiApplication::applicationDisplayName());
        emit apprentissageTermine(Bilan);
        return;
    }
    QStringList Appris;
    for (std::size_t I = 0; I < FSymboles.size(); ++I) {
        TSymbole& Symbole = FSymboles[I];
        if (!Symbole.Marque) {
            continue;
        }
        Appris << Cite(Symbole.Modele.Valeur);
        // The slots are emptied so that the symbol can be taught again later with three new
        // strokes.
        Symbole.Echantillons = {};
        Symbole.Appris = true;
        Symbole.MalLu = false;
        // Unchecking the box fires the itemChanged handler, which clears Marque. The row is
        // written again just after, with its new suffix and without a count.
        FListe->item(static_cast<int>(I))->setCheckState(Qt::Unchecked);
        MettreAJourElement(static_cast<int>(I));
    }
    QString Texte = QString::fromUtf8(BilanAppris).arg(Appris.join(QStringLiteral(", ")));
    for (const std::string& Cession : Bilan.Cessions) {
        Texte += u'\n' + QString::fromStdString(Cession);
    }
    FBilan->setText(Texte);
    MettreAJour();
    FVeille.Verifier(); // the new dictionary, without waiting for the folder's change
    emit apprentissageTermine(Bilan);
}

// The pad and the list are switched here, while the buttons follow FOccupe in MettreAJour, so the
// flag must be set before that call.
void TFenetreApprentissage::Occuper(bool Occupe) {
    FOccupe = Occupe;
    FListe->setEnabled(!Occupe);
    FPad->setEnabled(!Occupe);
    MettreAJour();
}

void TFenetreApprentissage::MettreAJourElement(int Index) {
    const TSymbole& Symbole = FSymboles[Index];
    QString Texte = NomAffiche(Symbole.Modele.Valeur, false);
    // The count appears once a sample is drawn, for example "(2/3)" after two strokes.
    if (const int N = Symbole.Nombre(); N > 0) {
        Texte += QStringLiteral("  (%1/%2)").arg(N).arg(EchantillonsParSymbole);
    }
    // A misreading takes precedence over an earlier teaching, so a symbol already taught shows the
    // misread suffix if a later stroke reads wrongly.
    if (Symbole.MalLu) {
        Texte += QString::fromUtf8(SuffixeMalLu);
    } else if (Symbole.Appris) {
        Texte += QString::fromUtf8(SuffixeAppris);
    }
    QListWidgetItem* Element = FListe->item(Index);
    // Setting the text or the box would fire itemChanged, whose handler may call MettreAJour. The
    // signals are blocked until the end of this method because the row is only being made to match
    // the stored state.
    const QSignalBlocker Bloque(FListe);
    Element->setText(Texte);
    Element->setCheckState(Symbole.Marque ? Qt::Checked : Qt::Unchecked);
}

void TFenetreApprentissage::MettreAJour() {
    const TSymbole& Symbole = FSymboles[FCourant];
    // This method runs after each stroke and change of mark, so the template is set again only
    // when the symbol has changed.
    if (!FModele->Geste() || FModele->Geste()->Valeur != Symbole.Modele.Valeur) {
        FModele->DefinirGeste(Symbole.Modele);
    }
    // The prompt names the slot the next stroke will fill: with one sample drawn it says 2 of 3,
    // and during a redo of rank 0 it says 1 of 3. With three samples and no redo, Rang is 3 and
    // the other text is used.
    const int Rang = FARefaire >= 0 ? FARefaire : Symbole.Nombre();
    FConsigne->setText(Rang < EchantillonsParSymbole
                           ? QString::fromUtf8(ConsigneModele)
                                 .arg(Cite(Symbole.Modele.Valeur))
                                 .arg(Rang + 1)
                                 .arg(EchantillonsParSymbole)
                           : QString::fromUtf8(ConsigneComplet).arg(Cite(Symbole.Modele.Valeur)));
    for (int I = 0; I < EchantillonsParSymbole; ++I) {
        FLectures[I]->setText(Lecture(I));
        FRefaire[I]->setEnabled(!FOccupe && Symbole.Echantillons[I].has_value());
    }
    FBoutonApprendre->setEnabled(!FOccupe && std::any_of(FSymboles.begin(), FSymboles.end(),
                                                         [](const auto& S) { return S.Marque; }));
}

} // namespace quilby
