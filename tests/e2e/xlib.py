# SPDX-FileCopyrightText: 2026 The Quilby developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Our own connection to an X server, through Xlib: what no command-line tool tells exactly
(a window's shape rectangles, where the server has the pointer, the keyboard's map and state)."""

import ctypes
import ctypes.util
from functools import lru_cache

from commun import verifier


class XRectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class EtatXkb(ctypes.Structure):
    _fields_ = [("group", ctypes.c_ubyte), ("locked_group", ctypes.c_ubyte),
                ("base_group", ctypes.c_ushort), ("latched_group", ctypes.c_ushort),
                ("mods", ctypes.c_ubyte), ("base_mods", ctypes.c_ubyte),
                ("latched_mods", ctypes.c_ubyte), ("locked_mods", ctypes.c_ubyte),
                ("compat_state", ctypes.c_ubyte), ("grab_mods", ctypes.c_ubyte),
                ("compat_grab_mods", ctypes.c_ubyte), ("lookup_mods", ctypes.c_ubyte),
                ("compat_lookup_mods", ctypes.c_ubyte), ("ptr_buttons", ctypes.c_ushort)]


@lru_cache(maxsize=None)
def bibliotheques():
    """(libX11, libXext), their functions' types declared."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xext = ctypes.CDLL(ctypes.util.find_library("Xext") or "libXext.so.6")
    p, entier, pointeur_entier = ctypes.c_void_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)
    x11.XOpenDisplay.restype = p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [p]
    x11.XFree.argtypes = [p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [p]
    x11.XQueryPointer.argtypes = [
        p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
        *[pointeur_entier] * 4, ctypes.POINTER(ctypes.c_uint)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [p, ctypes.c_ubyte, entier, pointeur_entier]
    x11.XDisplayKeycodes.argtypes = [p, pointeur_entier, pointeur_entier]
    x11.XQueryKeymap.argtypes = [p, ctypes.c_char * 32]
    x11.XkbGetState.argtypes = [p, ctypes.c_uint, ctypes.POINTER(EtatXkb)]
    xext.XShapeGetRectangles.restype = ctypes.POINTER(XRectangle)
    xext.XShapeGetRectangles.argtypes = [p, ctypes.c_ulong, entier, pointeur_entier,
                                         pointeur_entier]
    return x11, xext


class ConnexionX:
    """One connection to the X server of `display`, opened at once. Close it before the server
    goes: Xlib ends the process when its server disappears."""

    def __init__(self, display):
        self.x11, self.xext = bibliotheques()
        self.affichage = self.x11.XOpenDisplay(display.encode())
        verifier(self.affichage, f"XOpenDisplay({display}) a échoué")

    def fermer(self):
        if self.affichage:
            self.x11.XCloseDisplay(self.affichage)
            self.affichage = None

    def rectangles_forme(self, fenetre, genre=0):
        """The rectangles of a window's shape (0 bounding, 2 input), straight from the server."""
        nombre, ordre = ctypes.c_int(0), ctypes.c_int(0)
        p = self.xext.XShapeGetRectangles(self.affichage, fenetre, genre, ctypes.byref(nombre),
                                          ctypes.byref(ordre))
        rectangles = [(p[i].x, p[i].y, p[i].width, p[i].height) for i in range(nombre.value)]
        if p:
            self.x11.XFree(p)
        return rectangles

    def pointeur(self):
        """Where the server has put the pointer, as the clients see it: (x, y) on the screen."""
        racine, enfant = ctypes.c_ulong(0), ctypes.c_ulong(0)
        x, y, fx, fy = (ctypes.c_int(0) for _ in range(4))
        etat = ctypes.c_uint(0)
        self.x11.XQueryPointer(self.affichage, self.x11.XDefaultRootWindow(self.affichage),
                               *(ctypes.byref(v) for v in (racine, enfant, x, y, fx, fy, etat)))
        return x.value, y.value

    def carte_touches(self):
        """The core keyboard map: {keycode: (keysym, ...)}, trailing NoSymbol left out."""
        premier, dernier = ctypes.c_int(0), ctypes.c_int(0)
        self.x11.XDisplayKeycodes(self.affichage, ctypes.byref(premier), ctypes.byref(dernier))
        largeur = ctypes.c_int(0)
        nombre = dernier.value - premier.value + 1
        p = self.x11.XGetKeyboardMapping(self.affichage, premier.value, nombre,
                                         ctypes.byref(largeur))
        carte = {}
        for i in range(nombre):
            symboles = [p[i * largeur.value + j] for j in range(largeur.value)]
            while symboles and symboles[-1] == 0:
                symboles.pop()
            carte[premier.value + i] = tuple(symboles)
        self.x11.XFree(p)
        return carte

    def modificateurs(self):
        """(effective modifiers, locked modifiers) of the core keyboard."""
        etat = EtatXkb()
        verifier(self.x11.XkbGetState(self.affichage, 0x100, ctypes.byref(etat)) == 0,
                 "XkbGetState a échoué")
        return etat.mods, etat.locked_mods

    def touches_enfoncees(self):
        """The keycodes held down."""
        etat = (ctypes.c_char * 32)()
        self.x11.XQueryKeymap(self.affichage, etat)
        octets = bytes(etat)
        return [8 * i + b for i in range(32) for b in range(8) if octets[i] >> b & 1]
