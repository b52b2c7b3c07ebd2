// The yardstick of the start-up benchmark: a bare Qt widget of the given size,
// what any Qt Widgets program pays from exec to its window on screen.
//
//   fenetre_nue LARGEUR HAUTEUR
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage : fenetre_nue LARGEUR HAUTEUR\n");
        return 2;
    }
    const int Largeur = std::atoi(argv[1]);
    const int Hauteur = std::atoi(argv[2]);
    QApplication Application(argc, argv);
    QWidget Fenetre;
    Fenetre.resize(Largeur, Hauteur);
    Fenetre.show();
    return Application.exec();
}
