// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardsticks of the start-up benchmark: a bare Qt widget of the given size,
// what any Qt Widgets program pays from exec to its window on screen, and with
// `texte` the same widget holding an empty text area where Quilby has its own.
//
//   fenetre_nue LARGEUR HAUTEUR [texte]
#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "texte") == 0)) {
        std::fprintf(stderr, "usage : fenetre_nue LARGEUR HAUTEUR [texte]\n");
        return 2;
    }
    const int Largeur = std::atoi(argv[1]);
    const int Hauteur = std::atoi(argv[2]);
    const bool Texte = argc == 4;
    QApplication Application(argc, argv);
    QWidget Fenetre;
    Fenetre.resize(Largeur, Hauteur);
    if (Texte) {
        (new QPlainTextEdit(&Fenetre))->setGeometry(53, 64, 212, 201);
    }
    Fenetre.show();
    return Application.exec();
}
