// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EnvoiX11.h"

#include "Messages.h"

#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>

// Xlib's macros (None, Bool, KeyPress...) would clash with Qt's names: it
// comes after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace quilby {

namespace {

/// The keyboard map as clients read it: key types, symbols, modifier map.
struct TClavier {
    XkbDescPtr Xkb = nullptr;
    explicit TClavier(Display* Affichage)
        : Xkb(XkbGetMap(Affichage, XkbAllClientInfoMask, XkbUseCoreKbd)) {}
    ~TClavier() {
        if (Xkb != nullptr) {
            XkbFreeKeyboard(Xkb, 0, True);
        }
    }
    TClavier(const TClavier&) = delete;
    TClavier& operator=(const TClavier&) = delete;
};

struct TFrappe {
    KeyCode Code = 0;
    bool AvecMajuscule = false; // Shift pressed around the key
};

// What a receiver reads for key `Code` with the modifiers `Mods` in group
// `Groupe`: the level its key type gives, then upper case when Caps Lock is
// on and the type leaves Lock unused, as Xlib and xkbcommon both do.
KeySym SymboleLu(XkbDescPtr Xkb, KeyCode Code, unsigned Mods, int Groupe) {
    unsigned Consommes = 0;
    KeySym Symbole = NoSymbol;
    if (!XkbTranslateKeyCode(Xkb, Code, XkbBuildCoreState(Mods, Groupe), &Consommes, &Symbole)) {
        return NoSymbol;
    }
    if ((Mods & LockMask) != 0 && (Consommes & LockMask) == 0) {
        KeySym Minuscule = NoSymbol;
        KeySym Majuscule = NoSymbol;
        XConvertCase(Symbole, &Minuscule, &Majuscule);
        Symbole = Majuscule;
    }
    return Symbole;
}

// The key that types `Symbole` in the current state, without then with
// Shift; only `Seul` when given. Modifier keys are never used.
std::optional<TFrappe> Chercher(XkbDescPtr Xkb, KeySym Symbole, unsigned Mods, int Groupe,
                                bool ShiftDisponible, std::optional<KeyCode> Seul = {}) {
    for (const bool Shift : {false, true}) {
        if (Shift && (!ShiftDisponible || (Mods & ShiftMask) != 0)) {
            continue;
        }
        const unsigned Avec = Shift ? (Mods | ShiftMask) : Mods;
        const int Premier = Seul ? *Seul : Xkb->min_key_code;
        const int Dernier = Seul ? *Seul : Xkb->max_key_code;
        for (int Code = Premier; Code <= Dernier; ++Code) {
            if (Xkb->map->modmap[Code] != 0) {
                continue;
            }
            if (SymboleLu(Xkb, static_cast<KeyCode>(Code), Avec, Groupe) == Symbole) {
                return TFrappe{static_cast<KeyCode>(Code), Shift};
            }
        }
    }
    return std::nullopt;
}

// A key that the modifier map gives Shift and that holds a Shift symbol.
KeyCode ToucheShift(XkbDescPtr Xkb) {
    for (int Code = Xkb->min_key_code; Code <= Xkb->max_key_code; ++Code) {
        if ((Xkb->map->modmap[Code] & ShiftMask) == 0 || XkbKeyNumGroups(Xkb, Code) == 0) {
            continue;
        }
        const KeySym Symbole = XkbKeySymEntry(Xkb, Code, 0, 0);
        if (Symbole == XK_Shift_L || Symbole == XK_Shift_R) {
            return static_cast<KeyCode>(Code);
        }
    }
    return 0;
}

// The symbols a keycode holds in the core map, trailing NoSymbol left out.
std::vector<KeySym> SymbolesDe(Display* Affichage, unsigned Code) {
    int Largeur = 0;
    KeySym* Liste = XGetKeyboardMapping(Affichage, static_cast<KeyCode>(Code), 1, &Largeur);
    std::vector<KeySym> Symboles;
    if (Liste != nullptr) {
        Symboles.assign(Liste, Liste + Largeur);
        XFree(Liste);
    }
    while (!Symboles.empty() && Symboles.back() == NoSymbol) {
        Symboles.pop_back();
    }
    return Symboles;
}

// A letter is bound with both cases, as a layout has it, so that the server
// gives the key the alphabetic type and Shift and Caps Lock act as usual.
std::vector<KeySym> SymbolesALier(KeySym Symbole) {
    KeySym Minuscule = NoSymbol;
    KeySym Majuscule = NoSymbol;
    XConvertCase(Symbole, &Minuscule, &Majuscule);
    if (Minuscule != Majuscule) {
        return {Minuscule, Majuscule};
    }
    return {Symbole};
}

// True when a keycode still holds what was bound to it: the server repeats
// the symbols for the second group in the core map (eacute Eacute eacute
// Eacute), so only which symbols appear counts.
bool TientEncore(const std::vector<KeySym>& Tenus, const std::vector<KeySym>& Lies) {
    return !Tenus.empty() && Tenus.front() == Lies.front() &&
           std::all_of(Tenus.begin(), Tenus.end(), [&](KeySym S) {
               return S == NoSymbol || std::find(Lies.begin(), Lies.end(), S) != Lies.end();
           });
}

constexpr std::size_t LiaisonsMax = 8;

} // namespace

std::function<bool(std::uint32_t)> DispositionX11() {
    auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* Affichage = X11 != nullptr ? X11->display() : nullptr;
    if (Affichage == nullptr) {
        return {};
    }
    return [Affichage](std::uint32_t Symbole) {
        XkbStateRec Etat{};
        TClavier Clavier(Affichage);
        if (XkbGetState(Affichage, XkbUseCoreKbd, &Etat) != Success || Clavier.Xkb == nullptr ||
            Clavier.Xkb->map == nullptr) {
            return true; // nothing known: the compositor decides
        }
        XkbDescPtr Xkb = Clavier.Xkb;
        for (int Code = Xkb->min_key_code; Code <= Xkb->max_key_code; ++Code) {
            if (Etat.group >= XkbKeyNumGroups(Xkb, Code)) {
                continue;
            }
            const int Niveaux = std::min<int>(XkbKeyGroupWidth(Xkb, Code, Etat.group), 3);
            for (int Niveau = 0; Niveau < Niveaux; ++Niveau) {
                if (XkbKeySymEntry(Xkb, Code, Niveau, Etat.group) == Symbole) {
                    return true;
                }
            }
        }
        return false;
    };
}

std::unique_ptr<TEnvoiX11> TEnvoiX11::Ouvrir(QString& Raison) {
    auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    Display* Affichage = X11 != nullptr ? X11->display() : nullptr;
    if (Affichage == nullptr) {
        Raison = QString::fromUtf8(RaisonHorsX11);
        return nullptr;
    }
    int Evenement = 0, Erreur = 0, Majeure = 0, Mineure = 0;
    if (!XTestQueryExtension(Affichage, &Evenement, &Erreur, &Majeure, &Mineure)) {
        Raison = QString::fromUtf8(RaisonXtestAbsente);
        return nullptr;
    }
    int Operation = 0;
    Majeure = XkbMajorVersion;
    Mineure = XkbMinorVersion;
    if (!XkbQueryExtension(Affichage, &Operation, &Evenement, &Erreur, &Majeure, &Mineure)) {
        Raison = QString::fromUtf8(RaisonXkbAbsente);
        return nullptr;
    }
    return std::unique_ptr<TEnvoiX11>(new TEnvoiX11(Affichage, X11->connection()));
}

TEnvoiX11::TEnvoiX11(_XDisplay* Affichage, xcb_connection_t* Connexion)
    : FAffichage(Affichage), FConnexion(Connexion) {
    FHorloge.start();
    FRestauration.setSingleShot(true);
    connect(&FRestauration, &QTimer::timeout, this, &TEnvoiX11::RestaurerLiaisons);
}

TEnvoiX11::~TEnvoiX11() {
    if (!FLiaisons.empty()) {
        // Even at the end, the last receiver must have had its time to read the binding.
        qint64 Dernier = 0;
        for (const TLiaison& Liaison : FLiaisons) {
            Dernier = std::max(Dernier, Liaison.DernierUsage);
        }
        const qint64 Reste = DelaiRestaurationClavier.count() - (FHorloge.elapsed() - Dernier);
        if (Reste > 0) {
            QThread::msleep(static_cast<unsigned long>(Reste));
        }
    }
    RestaurerLiaisons();
}

void TEnvoiX11::Envoyer(const TActionReconnue& Action) {
    for (const std::uint32_t Symbole : SymbolesAction(Action)) {
        Taper(Symbole);
    }
    XFlush(FAffichage);
}

bool TEnvoiX11::Taper(std::uint32_t Symbole) {
    XkbStateRec Etat{};
    if (XkbGetState(FAffichage, XkbUseCoreKbd, &Etat) != Success) {
        return false;
    }
    const unsigned Mods = Etat.mods;
    const int Groupe = Etat.group;
    TClavier Clavier(FAffichage);
    if (Clavier.Xkb == nullptr || Clavier.Xkb->map == nullptr) {
        return false;
    }
    KeyCode Shift = ToucheShift(Clavier.Xkb);
    std::optional<TFrappe> Frappe = Chercher(Clavier.Xkb, Symbole, Mods, Groupe, Shift != 0);
    TLiaison* Liaison = nullptr;
    if (Frappe) {
        const auto Trouvee =
            std::find_if(FLiaisons.begin(), FLiaisons.end(),
                         [&](const TLiaison& L) { return L.Code == Frappe->Code; });
        if (Trouvee != FLiaisons.end()) {
            Liaison = &*Trouvee; // already bound by an earlier key: nothing changes
        }
    } else {
        Liaison = Lier(Clavier.Xkb, Symbole);
        if (Liaison == nullptr) {
            return false;
        }
        // The server chose the key's type from the symbols: read back how to reach ours.
        TClavier Lie(FAffichage);
        if (Lie.Xkb == nullptr || Lie.Xkb->map == nullptr) {
            return false;
        }
        Shift = ToucheShift(Lie.Xkb);
        Frappe = Chercher(Lie.Xkb, Symbole, Mods, Groupe, Shift != 0,
                          static_cast<KeyCode>(Liaison->Code));
        if (!Frappe) {
            return false;
        }
    }
    if (Frappe->AvecMajuscule) {
        XTestFakeKeyEvent(FAffichage, Shift, True, CurrentTime);
    }
    XTestFakeKeyEvent(FAffichage, Frappe->Code, True, CurrentTime);
    XTestFakeKeyEvent(FAffichage, Frappe->Code, False, CurrentTime);
    if (Frappe->AvecMajuscule) {
        XTestFakeKeyEvent(FAffichage, Shift, False, CurrentTime);
    }
    if (Liaison != nullptr) {
        Liaison->DernierUsage = FHorloge.elapsed();
        FRestauration.start(DelaiRestaurationClavier);
    }
    return true;
}

TEnvoiX11::TLiaison* TEnvoiX11::Lier(_XkbDesc* Clavier, unsigned long Symbole) {
    const auto Libre = [&](int Code) {
        return XkbKeyNumGroups(Clavier, Code) == 0 && Clavier->map->modmap[Code] == 0 &&
               std::none_of(FLiaisons.begin(), FLiaisons.end(),
                            [&](const TLiaison& L) { return L.Code == unsigned(Code); });
    };
    TLiaison* Liaison = nullptr;
    if (FLiaisons.size() < LiaisonsMax) {
        // From the top: the highest keycodes are the least likely to be a real key.
        for (int Code = Clavier->max_key_code; Code >= Clavier->min_key_code; --Code) {
            if (Libre(Code)) {
                FLiaisons.push_back(TLiaison{unsigned(Code), 0, 0});
                Liaison = &FLiaisons.back();
                break;
            }
        }
    }
    if (Liaison == nullptr && !FLiaisons.empty()) {
        // None left: the binding used longest ago takes the new symbol.
        Liaison = &*std::min_element(
            FLiaisons.begin(), FLiaisons.end(),
            [](const TLiaison& A, const TLiaison& B) { return A.DernierUsage < B.DernierUsage; });
    }
    if (Liaison == nullptr) {
        return nullptr;
    }
    std::vector<KeySym> Symboles = SymbolesALier(Symbole);
    XChangeKeyboardMapping(FAffichage, static_cast<int>(Liaison->Code),
                           static_cast<int>(Symboles.size()), Symboles.data(), 1);
    Liaison->Symbole = Symbole;
    Liaison->DernierUsage = FHorloge.elapsed();
    FRestauration.start(DelaiRestaurationClavier); // undone in time even if no key follows
    return Liaison;
}

void TEnvoiX11::RetenirFocus() {
    xcb_connection_t* Connexion = FConnexion;
    xcb_get_input_focus_reply_t* Focus =
        xcb_get_input_focus_reply(Connexion, xcb_get_input_focus(Connexion), nullptr);
    if (Focus == nullptr) {
        return;
    }
    const xcb_window_t Fenetre = Focus->focus;
    free(Focus);
    if (Fenetre == XCB_NONE || Fenetre == XCB_INPUT_FOCUS_POINTER_ROOT) {
        return;
    }
    for (const QWindow* Notre : QGuiApplication::allWindows()) {
        if (Notre->handle() != nullptr && Notre->winId() == Fenetre) {
            return; // a box over a box: the first one knows
        }
    }
    FFocusRetenu = Fenetre;
}

// Through the window manager when there is one, asked as a pager would (it
// acts after its own choice of a window to focus when the box went away), and
// directly for when there is none.
void TEnvoiX11::RendreFocus() {
    const xcb_window_t Fenetre = static_cast<xcb_window_t>(std::exchange(FFocusRetenu, 0));
    if (Fenetre == 0) {
        return;
    }
    xcb_connection_t* Connexion = FConnexion;
    xcb_get_window_attributes_reply_t* Attributs = xcb_get_window_attributes_reply(
        Connexion, xcb_get_window_attributes(Connexion, Fenetre), nullptr);
    const bool Visible = Attributs != nullptr && Attributs->map_state == XCB_MAP_STATE_VIEWABLE;
    free(Attributs);
    if (!Visible) {
        return; // gone meanwhile
    }
    static constexpr char Nom[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* Atome = xcb_intern_atom_reply(
        Connexion, xcb_intern_atom(Connexion, 0, sizeof Nom - 1, Nom), nullptr);
    if (Atome != nullptr) {
        xcb_client_message_event_t Message{};
        Message.response_type = XCB_CLIENT_MESSAGE;
        Message.format = 32;
        Message.window = Fenetre;
        Message.type = Atome->atom;
        Message.data.data32[0] = 2; // from a pager: the user asked for it
        Message.data.data32[1] = XCB_CURRENT_TIME;
        free(Atome);
        const xcb_window_t Racine = xcb_setup_roots_iterator(xcb_get_setup(Connexion)).data->root;
        xcb_send_event(Connexion, 0, Racine,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&Message));
    }
    xcb_set_input_focus(Connexion, XCB_INPUT_FOCUS_PARENT, Fenetre, XCB_CURRENT_TIME);
    xcb_flush(Connexion);
}

void TEnvoiX11::RestaurerLiaisons() {
    FRestauration.stop();
    for (const TLiaison& Liaison : FLiaisons) {
        // A layout loaded meanwhile (setxkbmap) has replaced the binding and
        // may use the keycode: only what is still ours is undone.
        if (!TientEncore(SymbolesDe(FAffichage, Liaison.Code), SymbolesALier(Liaison.Symbole))) {
            continue;
        }
        KeySym Rien = NoSymbol;
        XChangeKeyboardMapping(FAffichage, static_cast<int>(Liaison.Code), 1, &Rien, 1);
    }
    FLiaisons.clear();
    XFlush(FAffichage);
}

} // namespace quilby
