// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Hostile and foreign "Fond.bmp" files through the real start-up: each one
// either loads and shapes the window exactly as its runs say, or gives the
// picture message and start-up ends. Files are built here, by hand or by
// ImageMagick and netpbm, from tiny pictures whose runs are counted by hand.
#include "Application.h"
#include "FenetreEssai.h"
#include "Outils.h"
#include "UMain.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quilby;
using namespace quilby::essais;

namespace {

// Magenta is the key colour only because it sits at index 0 of the three-colour palette. In the
// two-colour palette white plays that part, so these tests tie the key to the top-left pixel and
// not to one fixed colour.
constexpr QRgb Cle = qRgb(255, 0, 255);
constexpr QRgb Sarcelle = qRgb(0, 110, 110);
constexpr QRgb Noir = qRgb(0, 0, 0);
constexpr QRgb Blanc = qRgb(255, 255, 255);

// 6 by 4 colour indices, key colour at index 0: 2 + 0 + 1 + 2 = 5 runs.
constexpr int LargeurMotif = 6;
constexpr int HauteurMotif = 4;
constexpr int Motif[HauteurMotif][LargeurMotif] = {
    {0, 1, 1, 0, 2, 2}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {0, 2, 0, 1, 0, 0}};
// Written as a literal so that fondBmp can check RegionAttendue against a count made by hand. It
// holds for both palettes: no 1 touches a 2 within a row, so merging the two indices joins no
// runs.
constexpr int RunsMotif = 5;

using TPalette = QList<QRgb>;
// Index 0 must stay the key colour in both palettes, because Motif puts index 0 at its top-left
// pixel. The number of entries matters too, as IndiceMotif folds the indices when it is 2.
const TPalette PaletteCouleurs{Cle, Sarcelle, Noir};
const TPalette PaletteDeuxCouleurs{Blanc, Noir};

// Folds indices 1 and 2 into 1 for a two-colour palette, so that the index never runs past its end
// and fits in one bit. Row 0 then reads 0 1 1 0 1 1 and keeps its two runs.
int IndiceMotif(int X, int Y, int Couleurs) {
    return Couleurs == 2 ? (Motif[Y][X] != 0 ? 1 : 0) : Motif[Y][X];
}

// Reference picture for the rows that must load, and the source of the tools' input files. In
// RGB32 setPixel takes a colour, not an index, so the palette is resolved here.
QImage ImageMotif(const TPalette& Palette) {
    QImage Image(LargeurMotif, HauteurMotif, QImage::Format_RGB32);
    for (int Y = 0; Y < HauteurMotif; ++Y) {
        for (int X = 0; X < LargeurMotif; ++X) {
            Image.setPixel(X, Y, Palette[IndiceMotif(X, Y, int(Palette.size()))]);
        }
    }
    return Image;
}

// BMP numbers go low byte first. Ajouter32 keeps that order by writing the low half before the
// high one: 54 becomes 36 00 00 00, and a height of -4, cast to unsigned, becomes FC FF FF FF.
void Ajouter16(QByteArray& O, quint32 V) {
    O.append(char(V & 0xFF)).append(char((V >> 8) & 0xFF));
}
void Ajouter32(QByteArray& O, quint32 V) {
    Ajouter16(O, V & 0xFFFF);
    Ajouter16(O, V >> 16);
}

/// A BMP with a 40-byte header around `Donnees`; `TailleDeclaree` < 0 declares
/// the data's own size.
QByteArray Bmp(qint32 Largeur, qint32 Hauteur, int Bits, int Compression, const TPalette& Palette,
               const QByteArray& Donnees, qint64 TailleDeclaree = -1) {
    QByteArray Info;
    Ajouter32(Info, 40);
    Ajouter32(Info, quint32(Largeur));
    Ajouter32(Info, quint32(Hauteur));
    Ajouter16(Info, 1);
    Ajouter16(Info, quint32(Bits));
    Ajouter32(Info, quint32(Compression));
    Ajouter32(Info, quint32(TailleDeclaree < 0 ? Donnees.size() : TailleDeclaree));
    Ajouter32(Info, 2835);
    Ajouter32(Info, 2835);
    // The number of colours really written below. It is 0 for the 24 and 32 bit pictures, which
    // carry no palette.
    Ajouter32(Info, quint32(Palette.size()));
    Ajouter32(Info, 0);
    for (QRgb C : Palette) {
        // Palette entries are stored blue, green, red, then a zero byte, the reverse of the order
        // in qRgb.
        Info.append(char(qBlue(C))).append(char(qGreen(C))).append(char(qRed(C))).append(char(0));
    }
    QByteArray Fichier("BM");
    Ajouter32(Fichier, quint32(14 + Info.size() + Donnees.size()));
    Ajouter32(Fichier, 0);
    // Offset of the pixels from the start of the file: 14 + 40 = 54 without a palette, 14 + 40 + 3
    // * 4 = 66 with three colours.
    Ajouter32(Fichier, quint32(14 + Info.size()));
    return Fichier + Info + Donnees;
}

/// The pattern's rows, bottom row first unless `HautEnBas`, each padded to 4 bytes.
QByteArray LignesMotif(int Bits, const TPalette& Palette, bool HautEnBas = false,
                       bool AlphaVariable = false) {
    QByteArray Donnees;
    for (int I = 0; I < HauteurMotif; ++I) {
        // A BMP with a positive height stores its bottom row first, so I = 0 gives Y = 3. The
        // top-down order goes with a negative height passed to Bmp; the two must agree or the
        // picture comes out upside down.
        const int Y = HautEnBas ? I : HauteurMotif - 1 - I;
        QByteArray Ligne;
        quint32 Accumule = 0;
        int Rempli = 0;
        for (int X = 0; X < LargeurMotif; ++X) {
            const int Indice = IndiceMotif(X, Y, int(Palette.size()));
            if (Bits >= 24) {
                const QRgb C = Palette[Indice];
                Ligne.append(char(qBlue(C))).append(char(qGreen(C))).append(char(qRed(C)));
                if (Bits == 32) {
                    // Alpha of every kind, on the key colour too: it must not matter.
                    Ligne.append(char(AlphaVariable ? (X * 51) & 0xFF : 0));
                }
                continue;
            }
            // The leftmost pixel ends up in the highest bits. In 4 bits, row 0 (0 1 1 0 2 2) gives
            // the bytes 01 10 22. The byte is full exactly at 8 because the widths used here, 1, 4
            // and 8, all divide it.
            Accumule = (Accumule << Bits) | quint32(Indice);
            Rempli += Bits;
            if (Rempli == 8) {
                Ligne.append(char(Accumule));
                Accumule = 0;
                Rempli = 0;
            }
        }
        // Only 1 bit per pixel leaves a partial byte, since six pixels fill six bits. They are
        // pushed to the top: row 0 in two colours is 011011, shifted by 2 to 01101100.
        if (Rempli > 0) {
            Ligne.append(char(Accumule << (8 - Rempli)));
        }
        // Six pixels take 18 bytes in 24 bits and are padded to 20; in 8 bits 6 become 8, while
        // the 24 bytes of a 32 bit row need nothing.
        while (Ligne.size() % 4 != 0) {
            Ligne.append('\0');
        }
        Donnees += Ligne;
    }
    return Donnees;
}

/// The pattern run-length coded (RLE8 or RLE4): one run per stretch of one index.
QByteArray RleMotif(int Bits) {
    QByteArray Donnees;
    for (int Y = HauteurMotif - 1; Y >= 0; --Y) {
        int X = 0;
        while (X < LargeurMotif) {
            int Fin = X;
            // The bound is tested first, so the row is never read past its end. Each run is 1 to 6
            // pixels long, which fits the count byte and is never 0, the value that introduces an
            // escape code.
            while (Fin < LargeurMotif && Motif[Y][Fin] == Motif[Y][X]) {
                ++Fin;
            }
            const int Indice = Motif[Y][X];
            // In RLE4 the second byte holds two indices that alternate along the run, so the same
            // one goes in both halves: 2 * 17 = 34, or 0x22. RLE8 takes the index as it is.
            Donnees.append(char(Fin - X)).append(char(Bits == 8 ? Indice : Indice * 17));
            X = Fin;
        }
        Donnees.append('\0').append('\0'); // end of line
    }
    Donnees.append('\0').append('\1'); // end of picture
    return Donnees;
}

// Encodes in memory with Qt's own writer. A failure aborts the whole program, because an empty
// array handed on would look like test data.
QByteArray Enregistree(const QImage& Image, const char* Format) {
    QByteArray Octets;
    QBuffer Tampon(&Octets);
    Tampon.open(QIODevice::WriteOnly);
    if (!Image.save(&Tampon, Format)) {
        qFatal("enregistrement impossible");
    }
    return Octets;
}

/// Runs `Programme` with `Arguments` in `Dossier`, `Entree` on its standard
/// input; returns its standard output, or a null array when it failed.
QByteArray Executer(const QString& Programme, const QStringList& Arguments,
                    const QByteArray& Entree = {}) {
    QProcess Processus;
    Processus.start(Programme, Arguments);
    if (!Processus.waitForStarted(10000)) {
        return {};
    }
    Processus.write(Entree);
    // Tells the program that its input is over. Without it, one that reads standard input to the
    // end, as ppmtobmp does here, would wait until the timeout below.
    Processus.closeWriteChannel();
    // A timeout, a crash and a non-zero exit code all give the null array. fondBmp then fails on
    // its check for empty bytes, so a broken tool is not mistaken for a picture that would not
    // load.
    if (!Processus.waitForFinished(30000) || Processus.exitStatus() != QProcess::NormalExit ||
        Processus.exitCode() != 0) {
        return {};
    }
    return Processus.readAllStandardOutput();
}

/// The window region the runs of `Image` give, built pixel run by pixel run,
/// and the number of runs.
QRegion RegionAttendue(const QImage& Image, int& Runs) {
    QRegion Region;
    Runs = 0;
    // The top-left pixel gives the key colour. Alpha is masked off here and in the comparison
    // below, so only red, green and blue count.
    const QRgb Fond = Image.pixel(0, 0) & 0xFFFFFF;
    for (int Y = 0; Y < Image.height(); ++Y) {
        int Debut = -1;
        // X goes one step past the last column, where Dedans is false, to close a run that touches
        // the right edge. In row 0 the run begun at 4 closes at X = 6 as QRect(4, 0, 2, 1); row 2
        // closes at full width.
        for (int X = 0; X <= Image.width(); ++X) {
            const bool Dedans = X < Image.width() && (Image.pixel(X, Y) & 0xFFFFFF) != Fond;
            if (Dedans && Debut < 0) {
                Debut = X;
            } else if (!Dedans && Debut >= 0) {
                Region += QRect(Debut, Y, X - Debut, 1);
                ++Runs;
                Debut = -1;
            }
        }
    }
    return Region;
}

} // namespace

// Each row of fondBmp_data carries the bytes of a file, the picture it should show and its number
// of runs. fondBmp writes the bytes into a fresh folder, starts the window there, and compares
// size and mask with the region worked out from the picture, or expects the message when the
// picture is null. initTestCase must come first, since the data rows run the tools on the pictures
// it saves.
class TestImageFond : public QObject {
    Q_OBJECT

    QTemporaryDir FOutils; // the tools' input pictures

private slots:
    void initTestCase() {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Quilby"));
        InitialiserRessources();
        QVERIFY(FOutils.isValid());
        QVERIFY(ImageMotif(PaletteCouleurs).save(FOutils.filePath("motif.png")));
        QVERIFY(ImageMotif(PaletteDeuxCouleurs).save(FOutils.filePath("motif2.png")));
        // Checked up front, so that a missing tool is reported by name and not as an empty file in
        // many rows.
        QVERIFY2(!QStandardPaths::findExecutable("convert").isEmpty(),
                 "ImageMagick manque : scripts/deps.sh l'installe");
        QVERIFY2(!QStandardPaths::findExecutable("ppmtobmp").isEmpty(),
                 "netpbm manque : scripts/deps.sh l'installe");
    }

    // fondBmp makes its temporary folder the current one, and that folder is deleted when the
    // function returns. This moves the process back to a directory that exists before the next
    // row.
    void cleanup() { QDir::setCurrent(QDir::tempPath()); }

    void fondBmp_data() {
        QTest::addColumn<QByteArray>("Octets");
        QTest::addColumn<QImage>("Source"); // null: the picture message is expected
        QTest::addColumn<int>("Runs");

        const QImage Couleurs = ImageMotif(PaletteCouleurs);
        const QImage DeuxCouleurs = ImageMotif(PaletteDeuxCouleurs);
        const QImage Aucune;
        const QByteArray Qt24 = Enregistree(Couleurs, "BMP");
        const QByteArray Png = FOutils.filePath("motif.png").toLocal8Bit();
        const QByteArray Png2 = FOutils.filePath("motif2.png").toLocal8Bit();
        const auto Convert = [&](const QByteArray& Source, const QStringList& Options) {
            return Executer("convert", QStringList{QString::fromLocal8Bit(Source)} + Options);
        };
        // Goes through PPM because ppmtobmp reads that format and not PNG: convert writes it to
        // standard output, and Executer feeds it to the second program.
        const auto Ppmtobmp = [&](const QByteArray& Source, const QStringList& Options) {
            const QByteArray Ppm = Executer("convert", {QString::fromLocal8Bit(Source), "ppm:-"});
            return Executer("ppmtobmp", Options, Ppm);
        };

        // Foreign tools.
        QTest::newRow("ImageMagick BMP2 (en-tête de 12 octets) : se charge")
            << Convert(Png, {"BMP2:-"}) << Couleurs << RunsMotif;
        QTest::newRow("ImageMagick BMP3 : se charge")
            << Convert(Png, {"BMP3:-"}) << Couleurs << RunsMotif;
        QTest::newRow("ImageMagick BMP (V4/V5, dit BMP4) : se charge")
            << Convert(Png, {"BMP:-"}) << Couleurs << RunsMotif;
        QTest::newRow("ImageMagick BMP3 compressé RLE8 : se charge")
            << Convert(Png, {"-compress", "RLE", "BMP3:-"}) << Couleurs << RunsMotif;
        QTest::newRow("ImageMagick 32 bits avec alpha : se charge")
            << Convert(Png, {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "BMP:-"})
            << Couleurs << RunsMotif;
        QTest::newRow("netpbm ppmtobmp : se charge") << Ppmtobmp(Png, {}) << Couleurs << RunsMotif;
        QTest::newRow("netpbm ppmtobmp -bpp 8 : se charge")
            << Ppmtobmp(Png, {"-bpp", "8"}) << Couleurs << RunsMotif;
        QTest::newRow("netpbm ppmtobmp -bpp 24 : se charge")
            << Ppmtobmp(Png, {"-bpp", "24"}) << Couleurs << RunsMotif;
        // One bit holds two colours, hence the two-colour picture both as input and as the
        // expected result.
        QTest::newRow("netpbm ppmtobmp -bpp 1 : se charge")
            << Ppmtobmp(Png2, {"-bpp", "1"}) << DeuxCouleurs << RunsMotif;
        QTest::newRow("netpbm ppmtobmp -os2 : se charge")
            << Ppmtobmp(Png, {"-os2"}) << Couleurs << RunsMotif;

        // Built by hand.
        QTest::newRow("24 bits écrit par Qt : se charge") << Qt24 << Couleurs << RunsMotif;
        QTest::newRow("palette 8 bits : se charge")
            << Bmp(6, 4, 8, 0, PaletteCouleurs, LignesMotif(8, PaletteCouleurs)) << Couleurs
            << RunsMotif;
        QTest::newRow("palette 4 bits : se charge")
            << Bmp(6, 4, 4, 0, PaletteCouleurs, LignesMotif(4, PaletteCouleurs)) << Couleurs
            << RunsMotif;
        QTest::newRow("palette 1 bit : se charge")
            << Bmp(6, 4, 1, 0, PaletteDeuxCouleurs, LignesMotif(1, PaletteDeuxCouleurs))
            << DeuxCouleurs << RunsMotif;
        QTest::newRow("RLE8 : se charge")
            << Bmp(6, 4, 8, 1, PaletteCouleurs, RleMotif(8)) << Couleurs << RunsMotif;
        QTest::newRow("RLE4 : se charge")
            << Bmp(6, 4, 4, 2, PaletteCouleurs, RleMotif(4)) << Couleurs << RunsMotif;
        // The palette only serves LignesMotif to look up colours; Bmp gets none. Alpha runs 0, 51,
        // 102 up to 255 across each row, so key pixels of one colour differ in alpha and must
        // still be cut away.
        QTest::newRow("32 bits, alpha quelconque même sur la couleur clé : se charge")
            << Bmp(6, 4, 32, 0, {}, LignesMotif(32, PaletteCouleurs, false, true)) << Couleurs
            << RunsMotif;
        QTest::newRow("lignes de haut en bas (hauteur négative) : se charge")
            << Bmp(6, -4, 24, 0, {}, LignesMotif(24, PaletteCouleurs, true)) << Couleurs
            << RunsMotif;
        // The only pixel is also the top-left one, so its colour is the key and nothing is left to
        // draw a run from. The expected region is empty, which is also what mask() returns for a
        // window without a mask.
        QImage UnPixel(1, 1, QImage::Format_RGB32);
        UnPixel.fill(Sarcelle);
        QTest::newRow("1 sur 1 : se charge, aucun run, fenêtre non découpée")
            << Enregistree(UnPixel, "BMP") << UnPixel << 0;

        // Hostile.
        QTest::newRow("tronqué d'un octet : message") << Qt24.left(Qt24.size() - 1) << Aucune << 0;
        QTest::newRow("tronqué de moitié : message") << Qt24.left(Qt24.size() / 2) << Aucune << 0;
        QTest::newRow("coupé dans l'en-tête : message") << Qt24.left(30) << Aucune << 0;
        // Each row takes 8 bytes, so 24 of the 32 are kept. With the bottom row stored first, the
        // one missing is the top row of the picture.
        QTest::newRow("palette 8 bits sans sa dernière ligne : message")
            << Bmp(6, 4, 8, 0, PaletteCouleurs, LignesMotif(8, PaletteCouleurs).left(24)) << Aucune
            << 0;
        // The whole coding is 32 bytes. Its first half holds exactly the two bottom rows, so the
        // data stops between two lines without an end-of-picture code, while the header still
        // declares 32.
        const QByteArray Rle = RleMotif(8);
        QTest::newRow("RLE8 plus court que sa taille annoncée : message")
            << Bmp(6, 4, 8, 1, PaletteCouleurs, Rle.left(Rle.size() / 2), Rle.size()) << Aucune
            << 0;
        // The pixels would take 100000 * 300000 = 30 000 000 000 bytes, more than 32 bits can
        // count. The 8000 by 8000 case below needs 256 000 000, which does fit, so it is not
        // refused for the same overflow.
        QTest::newRow("annonce 100000 sur 100000 en 24 bits, sans pixels : message")
            << Bmp(100000, 100000, 24, 0, {}, {}, 0) << Aucune << 0;
        QTest::newRow("annonce 100000 sur 100000 en RLE8 : message")
            << Bmp(100000, 100000, 8, 1, PaletteCouleurs, Rle) << Aucune << 0;
        QTest::newRow("annonce 8000 sur 8000 en 32 bits, sans pixels : message")
            << Bmp(8000, 8000, 32, 0, {}, {}, 0) << Aucune << 0;
        // The one negative height whose opposite does not fit in 32 bits, so it cannot simply be
        // negated to get a number of rows.
        QTest::newRow("hauteur la plus négative : message")
            << Bmp(6, qint32(0x80000000u), 24, 0, {}, LignesMotif(24, PaletteCouleurs)) << Aucune
            << 0;
        QTest::newRow("0 sur 0 : message") << Bmp(0, 0, 24, 0, {}, {}) << Aucune << 0;
        QTest::newRow("0 bit par pixel : message")
            << Bmp(6, 4, 0, 0, {}, LignesMotif(24, PaletteCouleurs)) << Aucune << 0;
        QTest::newRow("fichier vide : message") << QByteArray() << Aucune << 0;
        QTest::newRow("texte : message") << QByteArray("ceci n'est pas une image\n") << Aucune << 0;
        QTest::newRow("PNG nommé Fond.bmp : message")
            << Enregistree(Couleurs, "PNG") << Aucune << 0;
        QTest::newRow("octets au hasard après BM : message")
            << QByteArray("BM").append(QByteArray(200, '\xA5')) << Aucune << 0;
    }

    void fondBmp() {
        QFETCH(QByteArray, Octets);
        QFETCH(QImage, Source);
        QFETCH(int, Runs);
        QTemporaryDir Dossier;
        QVERIFY(Dossier.isValid());
        // The folder becomes current and both files are in place before Demarrer runs, so each row
        // starts from its own picture and dictionary alone.
        QVERIFY(QDir::setCurrent(Dossier.path()));
        EcrireFichier(Dossier.filePath("Quilby.dico"), "e=3\n");
        EcrireFichier(Dossier.filePath("Fond.bmp"), Octets);

        TFenetreEssai Essai;
        TBoitesFactices& Boites = Essai.Boites;
        TFrmMain& Fenetre = Essai.Fenetre();
        const bool Demarre = Essai.Demarrer(false);
        if (Source.isNull()) {
            QVERIFY(!Demarre); // start-up ends
            // Exactly one box: the refusal must be told once, with no second message after it.
            QCOMPARE(Boites.Vues.size(), std::size_t(1));
            QCOMPARE(Boites.Vues[0].Texte, QString::fromUtf8(MessageImageFond));
            QVERIFY(Fenetre.ListeDico() == nullptr);
            return;
        }
        // Comes after the null-picture branch on purpose, as the empty file is a valid case there.
        // Here, empty bytes mean that Executer failed.
        QVERIFY(!Octets.isEmpty()); // the tool ran
        QVERIFY(Demarre);
        QVERIFY(Boites.Vues.empty());
        int Comptes = 0;
        const QRegion Attendue = RegionAttendue(Source, Comptes);
        // Checks the helper before its region is trusted: a mistake in RegionAttendue would show
        // as a count other than the one made by hand.
        QCOMPARE(Comptes, Runs);
        Fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Fenetre));
        QCOMPARE(Fenetre.size(), Source.size());
        QCOMPARE(Fenetre.mask(), Attendue);
    }
};

QTEST_MAIN(TestImageFond)
#include "tst_imagefond.moc"
