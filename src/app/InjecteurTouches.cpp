/*
 * Types a virtual key into a widget of this program by sending it a Qt key press. InjecterTouche
 * translates the code through TraduireToucheVirtuelle, then queues the press on the target's event
 * loop, so the widget receives it only after the caller has returned. When the queued call runs,
 * CurseurDe finds the target's text cursor, and an undo-step object built on it stays alive while
 * the press is delivered.
 */
#include "InjecteurTouches.h"

#include "Annulation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quilby {

namespace {

TToucheQt Touche(int Cle, QString Texte = {}, Qt::KeyboardModifiers Mod = Qt::NoModifier) {
    return TToucheQt{Cle, std::move(Texte), Mod};
}

// Where a key typed into `Cible` acts; null when it is no text editor.
QTextCursor CurseurDe(QWidget* Cible) {
    // The two editor classes do not derive from one another, so each needs its own cast.
    if (auto* Texte = qobject_cast<QPlainTextEdit*>(Cible)) {
        return Texte->textCursor();
    }
    if (auto* Texte = qobject_cast<QTextEdit*>(Cible)) {
        return Texte->textCursor();
    }
    return {};
}

// The keypad modifier is what sets these apart from the main keys: code 101 and code '5' both give
// Qt::Key_5 with the text "5".
TToucheQt ToucheClavierNumerique(int Cle, char Caractere) {
    return Touche(Cle, QString(QChar::fromLatin1(Caractere)), Qt::KeypadModifier);
}

} // namespace

std::optional<TToucheQt> TraduireToucheVirtuelle(std::uint8_t Code) {
    const int C = Code;
    if (C >= '0' && C <= '9') {
        return Touche(Qt::Key_0 + (C - '0'), QString(QChar::fromLatin1(static_cast<char>(C))));
    }
    // The key is named by its capital but the text is lower case, as without Shift: 65 gives
    // Qt::Key_A with "a".
    if (C >= 'A' && C <= 'Z') {
        return Touche(Qt::Key_A + (C - 'A'),
                      QString(QChar::fromLatin1(static_cast<char>(C - 'A' + 'a'))));
    }
    if (C >= 96 && C <= 105) {
        return ToucheClavierNumerique(Qt::Key_0 + (C - 96), static_cast<char>('0' + (C - 96)));
    }
    // Function and navigation keys carry no text, so an editor has nothing to insert for them. 135
    // gives Qt::Key_F1 + 23, which is F24.
    if (C >= 112 && C <= 135) {
        return Touche(Qt::Key_F1 + (C - 112));
    }
    switch (C) {
    case 8:
        return Touche(Qt::Key_Backspace, QStringLiteral("\b"));
    case 9:
        return Touche(Qt::Key_Tab, QStringLiteral("\t"));
    case 13:
        return Touche(Qt::Key_Return, QStringLiteral("\r"));
    case 27:
        return Touche(Qt::Key_Escape, QStringLiteral("\x1b"));
    case 32:
        return Touche(Qt::Key_Space, QStringLiteral(" "));
    case 33:
        return Touche(Qt::Key_PageUp);
    case 34:
        return Touche(Qt::Key_PageDown);
    case 35:
        return Touche(Qt::Key_End);
    case 36:
        return Touche(Qt::Key_Home);
    case 37:
        return Touche(Qt::Key_Left);
    case 38:
        return Touche(Qt::Key_Up);
    case 39:
        return Touche(Qt::Key_Right);
    case 40:
        return Touche(Qt::Key_Down);
    case 45:
        return Touche(Qt::Key_Insert);
    case 46:
        return Touche(Qt::Key_Delete);
    case 106:
        return ToucheClavierNumerique(Qt::Key_Asterisk, '*');
    case 107:
        return ToucheClavierNumerique(Qt::Key_Plus, '+');
    case 108: // the separator key of keypads that have one
        return ToucheClavierNumerique(Qt::Key_Comma, ',');
    case 109:
        return ToucheClavierNumerique(Qt::Key_Minus, '-');
    case 110:
        return ToucheClavierNumerique(Qt::Key_Period, '.');
    case 111:
        return ToucheClavierNumerique(Qt::Key_Slash, '/');
    case 186:
        return Touche(Qt::Key_Semicolon, QStringLiteral(";"));
    case 187:
        return Touche(Qt::Key_Equal, QStringLiteral("="));
    case 188:
        return Touche(Qt::Key_Comma, QStringLiteral(","));
    case 189:
        return Touche(Qt::Key_Minus, QStringLiteral("-"));
    case 190:
        return Touche(Qt::Key_Period, QStringLiteral("."));
    case 191:
        return Touche(Qt::Key_Slash, QStringLiteral("/"));
    case 192:
        return Touche(Qt::Key_QuoteLeft, QStringLiteral("`"));
    case 219:
        return Touche(Qt::Key_BracketLeft, QStringLiteral("["));
    case 220:
        return Touche(Qt::Key_Backslash, QStringLiteral("\\"));
    case 221:
        return Touche(Qt::Key_BracketRight, QStringLiteral("]"));
    case 222:
        return Touche(Qt::Key_Apostrophe, QStringLiteral("'"));
    // An unknown code makes InjecterTouche return false with nothing queued.
    default:
        return std::nullopt;
    }
}

// True means the press was queued, not that the widget received or accepted it. The queued call
// outlives this function, so it holds its own copies of the code and the translated key.
bool InjecterTouche(QWidget* Cible, std::uint8_t Code) {
    const auto Touche = TraduireToucheVirtuelle(Code);
    if (!Touche || Cible == nullptr) {
        return false;
    }
    // Queued behind the current event; dropped if the target is gone by then.
    QMetaObject::invokeMethod(
        Cible,
        [Cible, Code, Touche = *Touche] {
            // Scan code 0 and the virtual-key code as the native key, like a
            // key-down sent through the system's input stream.
            QKeyEvent Appui(QEvent::KeyPress, Touche.Touche, Touche.Modificateurs, 0, Code, 0,
                            Touche.Texte);
            // Must be built before the press is sent, while the cursor is still where the key will
            // act, and lasts until the queued call ends. For a target that is no text editor it
            // gets a null cursor.
            const TEtapeAnnulation Etape(CurseurDe(Cible));
            // Delivered at once, so the widget has handled the press before the undo step is
            // destroyed; a posted event would arrive after it.
            QCoreApplication::sendEvent(Cible, &Appui);
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace quilby
