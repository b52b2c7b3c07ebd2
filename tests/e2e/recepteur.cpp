// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The receiver of the sending tests: an ordinary Qt window with a text field,
// standing for the user's application. Each change of its text is reported on
// standard output as one JSON line {"t": steady clock in nanoseconds,
// "texte": the whole text}, flushed at once; the first line, with the empty
// text, says the window is shown. With --actif each line also says whether the
// window is the active one ("actif"), how many keys are held down
// ("enfoncees") and how many repeats of a key left down came ("repetes"), and
// a change of any is reported too: under Wayland nothing outside the
// compositor can ask which window has the keyboard focus.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

class TRecepteur final : public QObject {
public:
    TRecepteur(QPlainTextEdit& Champ, bool AvecEtat) : FChamp(Champ), FAvecEtat(AvecEtat) {
        QObject::connect(&Champ, &QPlainTextEdit::textChanged, this, [this] { Signaler(); });
        if (AvecEtat) {
            Champ.installEventFilter(this);
            QObject::connect(qApp, &QGuiApplication::focusWindowChanged, this,
                             [this] { Signaler(); });
        }
    }

    void Signaler() {
        const auto Maintenant = std::chrono::steady_clock::now().time_since_epoch();
        QJsonObject Ligne{
            {QStringLiteral("t"),
             static_cast<double>(
                 std::chrono::duration_cast<std::chrono::nanoseconds>(Maintenant).count())},
            {QStringLiteral("texte"), FChamp.toPlainText()}};
        if (FAvecEtat) {
            Ligne.insert(QStringLiteral("actif"),
                         FChamp.windowHandle() != nullptr &&
                             QGuiApplication::focusWindow() == FChamp.windowHandle());
            Ligne.insert(QStringLiteral("enfoncees"), static_cast<int>(FEnfoncees.size()));
            Ligne.insert(QStringLiteral("repetes"), FRepetes);
        }
        const QByteArray Octets = QJsonDocument(Ligne).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(Octets.data(), 1, static_cast<std::size_t>(Octets.size()), stdout);
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override {
        const auto Type = Evenement->type();
        if (Type == QEvent::KeyPress || Type == QEvent::KeyRelease) {
            const auto* Touche = static_cast<QKeyEvent*>(Evenement);
            if (Touche->isAutoRepeat()) {
                FRepetes += Type == QEvent::KeyPress ? 1 : 0;
            } else if (Type == QEvent::KeyPress) {
                FEnfoncees.insert(Touche->nativeScanCode());
            } else {
                FEnfoncees.erase(Touche->nativeScanCode());
            }
            Signaler();
        }
        return QObject::eventFilter(Objet, Evenement);
    }

private:
    QPlainTextEdit& FChamp;
    bool FAvecEtat;
    std::set<quint32> FEnfoncees;
    int FRepetes = 0;
};

} // namespace

int main(int argc, char** argv) {
    const bool AvecEtat = argc > 1 && std::strcmp(argv[1], "--actif") == 0;
    QApplication Application(argc, argv);
    QPlainTextEdit Champ;
    Champ.setWindowTitle(QStringLiteral("Récepteur"));
    Champ.setGeometry(20, 20, 300, 100);
    TRecepteur Recepteur(Champ, AvecEtat);
    Champ.show();
    Recepteur.Signaler();
    return Application.exec();
}
