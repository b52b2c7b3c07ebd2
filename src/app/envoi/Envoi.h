// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sending the recognised actions to the application that has the keyboard
// focus (quilby --envoyer), behind one interface: XTEST on X11, the desktop
// portal on Wayland. Each action is typed as key symbols (X keysyms, which
// Wayland shares), every key pressed then released.
#pragma once

#include "UGestionOCR.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace quilby {

/// Sends actions to the focused window of the desktop.
class TEnvoi : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// Types `Action` into the focused window: an arTexte's character, an
    /// arTouche's key. Other kinds, and what has no key symbol, send nothing.
    virtual void Envoyer(const TActionReconnue& Action) = 0;

    /// The window the desktop's questions about sending belong to (not owned).
    virtual void DefinirFenetre(QWidget* /*Fenetre*/) {}

    /// A box of the program is about to take the keyboard focus: remembers
    /// which application had it. Nothing where the desktop alone decides.
    virtual void RetenirFocus() {}
    /// The box has closed: gives the focus back to that application, if it
    /// still has a window on the screen.
    virtual void RendreFocus() {}

signals:
    /// Sending has stopped for good; `Raison` tells the user why, in French.
    void interrompu(const QString& Raison);
    /// The desktop asks the user whether Quilby may type (true), or has had
    /// the answer (false).
    void autorisationDemandee(bool EnCours);
    /// `Caractere` was not sent: the keyboard layout cannot type it.
    void absentDuClavier(const QString& Caractere);
};

/// The key symbol of one byte of an arTexte, read as Latin-1 like the text
/// area does: printable bytes are their own symbol; backspace, tab, line feed
/// or carriage return (Return), escape and delete their key's. None for the
/// other control bytes.
std::optional<std::uint32_t> SymboleOctet(unsigned char Octet);

/// The key symbol of a Windows virtual-key code, for the keys the text area
/// knows (InjecterTouche): letters give their lowercase symbol, keypad keys
/// their keypad symbol. None for any other code.
std::optional<std::uint32_t> SymboleToucheVirtuelle(std::uint8_t Code);

/// What a key symbol writes, for the user: the character of a Latin-1 or
/// Unicode symbol, the symbol's name otherwise.
QString TexteSymbole(std::uint32_t Symbole);

/// The symbols `Action` types, in order; empty for arAucune and arQuitter.
std::vector<std::uint32_t> SymbolesAction(const TActionReconnue& Action);

} // namespace quilby
