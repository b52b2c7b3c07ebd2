/*
 * Reads a picture in the format its suffix names, and hands it over only when its size and its
 * decoding both pass; any failure leaves the caller's image null.
 */
#include "ImageFond.h"

#include <QFileInfo>
#include <QImageReader>

namespace quilby {

bool ChargerImageFond(const QString& Chemin, QImage& Image) {
    Image = QImage();
    const QFileInfo Fichier(Chemin);
    if (!Fichier.isFile()) {
        return false;
    }
    QImageReader Lecteur(Chemin, Fichier.suffix().toLower().toLatin1());
    Lecteur.setAutoDetectImageFormat(false);
    Lecteur.setAllocationLimit(MemoireMaxImageFondMio);
    // Asked for before decoding, so that an oversized picture is refused without its pixels being
    // read.
    const QSize Taille = Lecteur.size();
    if (!Taille.isValid() || Taille.isEmpty() || Taille.width() > CoteMaxImageFond ||
        Taille.height() > CoteMaxImageFond) {
        return false;
    }
    QImage Lue;
    if (!Lecteur.read(&Lue) || Lue.isNull()) {
        return false;
    }
    Image = std::move(Lue);
    return true;
}

} // namespace quilby
