// SPDX-FileCopyrightText: 2026 The Quilby developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's texts in one place: the table of named texts, and the messages
// made from failures, word for word.
#include "Apprentissage.h"
#include "Messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace quilby {
namespace {

using G = TGenreEchec;
using O = TOperation;
using C = TCause;

// A row of a parameterised test prints, and is named, as its Nom.
template <class TCas>
requires requires(const TCas& Cas) {
    // Without this constraint the template could also be picked for a type that has no Nom, and
    // its body would not compile.
    Cas.Nom;
}
// The row types live in this same namespace, which is how GoogleTest finds the function. One
// template serves all the tables of this file whose rows have a Nom.
void PrintTo(const TCas& Cas, std::ostream* Flux) {
    *Flux << Cas.Nom;
}
// GoogleTest accepts only letters, digits and underscores in these names, and no duplicate within
// an instantiation. A new row therefore needs a Nom of its own, without spaces, accents or
// punctuation. The generic parameter lets one lambda serve the different row types.
constexpr auto NomDuCas = [](const auto& Info) { return std::string(Info.param.Nom); };

// Binary mode keeps the bytes as they are on disk. A file that does not open is recorded as a
// failure and read as an empty string, and the calling test goes on.
std::string Lire(const std::string& Chemin) {
    std::ifstream Flux(Chemin, std::ios::binary);
    // ASSERT_TRUE cannot be used here: it returns without a value, which a function returning a
    // string does not allow.
    EXPECT_TRUE(Flux) << Chemin;
    return {std::istreambuf_iterator<char>(Flux), std::istreambuf_iterator<char>()};
}

TEST(MessagesNommes, ChaqueNomUneFoisEtChaqueTexteNonVide) {
    std::set<std::string> Noms;
    for (const TMessageNomme& M : MessagesNommes) {
        // insert gives false in second when the name is already in the set, so a name used twice
        // is reported at its second appearance.
        EXPECT_TRUE(Noms.insert(M.Nom).second) << M.Nom;
        // The conversion to std::string makes this a comparison of characters and not of
        // addresses.
        EXPECT_NE(std::string(M.Texte), "") << M.Nom;
    }
}

// Every text the header names is in the table, under its own name.
TEST(MessagesNommes, LaTableTientToutLEnTete) {
    // The header is read when the test runs, so the source tree must still be where QUILBY_SOURCES
    // says. That macro has to be a string literal, as it is joined to the path.
    const std::string EnTete = Lire(QUILBY_SOURCES "/src/app/messages/Messages.h");
    // The first group captures the name: "inline constexpr char MessageQuitter[] =" yields
    // MessageQuitter. The match ends at the equals sign, so the text itself may start on the next
    // line. A constant declared with other spacing or another type is not seen, and its row in the
    // table would then look like one too many.
    const std::regex Constante(R"(inline constexpr char (\w+)\[\] =)");
    std::set<std::string> Declarees;
    // The iterator refers to EnTete and Constante without copying them, so both must be named
    // variables that outlive the loop. A default-constructed iterator marks the end.
    for (auto It = std::sregex_iterator(EnTete.begin(), EnTete.end(), Constante);
         It != std::sregex_iterator(); ++It)
        Declarees.insert((*It)[1]);
    std::set<std::string> Nommees;
    for (const TMessageNomme& M : MessagesNommes)
        Nommees.insert(M.Nom);
    // Equality works both ways: it fails for a constant without a row and for a row without a
    // constant. Sets hide duplicates, which the test before this one catches.
    EXPECT_EQ(Nommees, Declarees);
}

// Nom is the key searched for in the table and also the name of the test, so a row that fails
// names the text at fault.
struct TCasTexte {
    const char* Nom;
    const char* Texte;
};

class TexteNomme : public ::testing::TestWithParam<TCasTexte> {};

// The texts the end-to-end tests look up by name, as the window shows them.
TEST_P(TexteNomme, EstDansLaTableMotPourMot) {
    // The lambda needs no capture because GetParam is a static member of the fixture. Both names
    // are compared as strings, not as pointers.
    const auto It =
        std::find_if(std::begin(MessagesNommes), std::end(MessagesNommes),
                     [](const TMessageNomme& M) { return std::string(M.Nom) == GetParam().Nom; });
    // This has to be an ASSERT: the next line dereferences It, which is undefined behaviour at the
    // end of the table.
    ASSERT_NE(It, std::end(MessagesNommes)) << GetParam().Nom;
    EXPECT_EQ(std::string(It->Texte), GetParam().Texte);
}

// The wording is written out again here instead of being taken from the constants, so a changed
// text fails until its row is changed too. Marks such as %1 are expected unfilled, since the table
// holds templates. MessageConversionAvant and MessageConversionApres are the two halves around a
// refused value: with x between them they give the text expected by the row ConversionLettre.
INSTANTIATE_TEST_SUITE_P(
    Harnais, TexteNomme,
    ::testing::Values(
        TCasTexte{"MessageImageFond",
                  "Problème lors du chargement de l'image de fond, vérifez votre installation !!!"},
        TCasTexte{"MessageDicoAbsent",
                  "Problème lors du chargement du dictionnaire, vérifez votre installation !!!"},
        TCasTexte{"MessageQuitter", "Voulez vous quitter l'application ?"},
        TCasTexte{"TitreConfirmation", "Confirmation"}, TCasTexte{"MessageConversionAvant", "'"},
        TCasTexte{"MessageConversionApres", "' n'est pas une valeur entière correcte"},
        TCasTexte{"MessageTexteChange",
                  "Le texte a changé depuis ce trait : Quilby ne le remplace pas, mais retient "
                  "que vous vouliez écrire « %1 »."},
        TCasTexte{"MessageEnvoiImpossible",
                  "Quilby ne peut pas écrire dans les autres applications.\n\n%1\n\nQuilby écrit "
                  "dans sa propre zone de texte."},
        TCasTexte{"RaisonXtestAbsente",
                  "Le serveur X n'offre pas l'extension XTEST, par laquelle Quilby tape les "
                  "touches dans les autres applications."},
        TCasTexte{"RaisonPortailAbsent",
                  "Le portail du bureau (xdg-desktop-portal) est absent de la session."},
        TCasTexte{"RaisonAutorisationRefusee",
                  "L'autorisation de contrôler le clavier a été refusée."},
        TCasTexte{"RaisonSessionFermee",
                  "Le bureau a mis fin à la session de contrôle à distance."},
        TCasTexte{"RaisonSansBureauDistant",
                  "Le portail de ce bureau n'offre pas le contrôle à distance (RemoteDesktop), "
                  "qu'offrent GNOME et KDE Plasma."},
        TCasTexte{"RaisonSansClavier",
                  "Le portail du bureau ne permet pas de contrôler le clavier."},
        TCasTexte{"RaisonClavierRefuse", "Le clavier n'a pas été accordé à Quilby."},
        TCasTexte{"RaisonPortailMuet", "Le portail du bureau ne répond plus."},
        TCasTexte{"AvisAbsentDuClavier", "« %1 » n'est pas sur le clavier : non envoyé"}),
    NomDuCas);

// A failure with its cause, line or entry, and bytes.
TEchec Avec(TEchec e, TCause Cause, std::size_t Ligne = 0, std::string Detail = {}) {
    // The failure is taken by value, so the caller's object is left alone and the changed copy can
    // be used directly inside a table row. All three fields are overwritten: leaving out Ligne or
    // Detail resets them to 0 and to an empty string, whatever Echec had put there.
    e.Cause = Cause;
    // 0 stands for no number. With 5 the message for the delivered gestures says "à la ligne 5",
    // with 0 it names no line. For the personal dictionary the number is that of an entry: 2 gives
    // "l'entrée 2".
    e.Ligne = Ligne;
    e.Detail = std::move(Detail);
    return e;
}

struct TCasMessage {
    const char* Nom;
    TEchec Echec;
    // A std::string and not a const char*, because the row ConversionOctetNul expects a zero byte
    // in the middle of its text, where a C string would end.
    std::string Attendu;
};

class MessageDEchec : public ::testing::TestWithParam<TCasMessage> {};

// The system's reasons are read in the C locale, as a test program runs.
TEST_P(MessageDEchec, DitCeQuiAEchoueMotPourMot) {
    // An empty Attendu is a result in its own right: the failure is one that the user is not told
    // about.
    EXPECT_EQ(MessageEchec(GetParam().Echec), GetParam().Attendu);
}

// The same kind of failure reads differently by operation: Absent gives a message for the
// delivered dictionary and gestures, but none for the user's own strokes and dictionary. The
// system's reason is quoted for unreadable files and failed writes, as in "(Permission denied)"
// for EACCES, whereas a full disk has the same wording for ENOSPC and EDQUOT. In the last row the
// length 42 counts bytes: the zero byte is one and "è" is two. Without that length the string
// would stop after its first quote.
INSTANTIATE_TEST_SUITE_P(
    Echecs, MessageDEchec,
    ::testing::Values(
        TCasMessage{"ReussiteSansMessage", TEchec{}, ""},
        TCasMessage{"DicoAbsent", Echec(G::Absent, O::ChargementDico, ENOENT, "/d/Quilby.dico"),
                    "Problème lors du chargement du dictionnaire, vérifez votre installation !!!"},
        TCasMessage{"DicoVerrouilleSansMessage",
                    Echec(G::Verrouille, O::ChargementDico, EWOULDBLOCK, "/d/Quilby.dico"), ""},
        TCasMessage{"ConversionLettre", Echec(G::NonEntier, O::Conversion, C::Aucune, "x"),
                    "'x' n'est pas une valeur entière correcte"},
        TCasMessage{"ConversionValeurEntiere", Echec(G::NonEntier, O::Conversion, C::Aucune, "99 "),
                    "'99 ' n'est pas une valeur entière correcte"},
        TCasMessage{"ConversionOctetHaut", Echec(G::NonEntier, O::Conversion, C::Aucune, "\xe9"),
                    "'\xe9"
                    "' n'est pas une valeur entière correcte"},
        TCasMessage{"EchantillonsAbsentsSansMessage",
                    Echec(G::Absent, O::LectureEchantillons, ENOENT, "/d/e.txt"), ""},
        TCasMessage{"DicoPersonnelAbsentSansMessage",
                    Echec(G::Absent, O::LectureDicoPersonnel, ENOENT, "/d/Quilby.dico"), ""},
        TCasMessage{"ModelesIntrouvables",
                    Echec(G::Absent, O::LectureModeles, ENOENT, "/d/gestes.txt"),
                    "Les gestes livrés « /d/gestes.txt » sont introuvables : vérifiez votre "
                    "installation. Vos tracés sont gardés."},
        TCasMessage{
            "TraitSansPoint",
            Avec(Echec(G::TraitInvalide, O::AjoutEchantillon, 0, "/d/e.txt"), C::AucunPoint),
            "Ce tracé ne peut pas être appris : il n'a aucun point."},
        TCasMessage{
            "TraitValeurNonEntiere",
            Avec(Echec(G::TraitInvalide, O::AjoutEchantillon, 0, "/d/e.txt"), C::ValeurNonEntiere),
            "Ce tracé ne peut pas être appris : une valeur de deux caractères ou plus doit être un "
            "nombre entier (code de touche, 99 pour quitter)."},
        TCasMessage{
            "TraitValeurAvecEgal",
            Avec(Echec(G::TraitInvalide, O::AjoutEchantillon, 0, "/d/e.txt"), C::ValeurAvecEgal),
            "Ce tracé ne peut pas être appris : la valeur contient '=', qu'une ligne du "
            "dictionnaire ne peut pas garder."},
        TCasMessage{"EchantillonsAbimes",
                    Avec(Echec(G::Abime, O::LectureEchantillons, 0, "/d/e.txt"), C::PointIllisible,
                         7, "3;4"),
                    "Le fichier de vos tracés « /d/e.txt » est abîmé à la ligne 7 (point illisible "
                    "« 3;4 » (attendu X,Y en entiers)) : Quilby apprend des autres lignes et garde "
                    "celle-ci telle quelle."},
        TCasMessage{"EchantillonsIllisibles",
                    Echec(G::Illisible, O::LectureEchantillons, EACCES, "/d/e.txt"),
                    "Impossible de lire vos tracés dans « /d/e.txt » (Permission denied) : Quilby "
                    "n'y touche pas et garde votre dictionnaire tel qu'il est."},
        TCasMessage{
            "DicoPersonnelVide",
            Avec(Echec(G::Abime, O::LectureDicoPersonnel, 0, "/d/Quilby.dico"), C::DicoVide),
            "Votre dictionnaire personnel « /d/Quilby.dico » est abîmé (il ne contient aucune "
            "entrée) : Quilby lit avec le dictionnaire livré. Vos tracés sont gardés ; le prochain "
            "apprentissage le refera."},
        TCasMessage{"DicoPersonnelEntreeInutilisable",
                    Avec(Echec(G::Abime, O::LectureDicoPersonnel, 0, "/d/Quilby.dico"),
                         C::EntreeInutilisable, 2),
                    "Votre dictionnaire personnel « /d/Quilby.dico » est abîmé (l'entrée 2 ne peut "
                    "pas servir) : Quilby lit avec le dictionnaire livré. Vos tracés sont gardés ; "
                    "le prochain apprentissage le refera."},
        TCasMessage{"DicoPersonnelCoupe",
                    Avec(Echec(G::Abime, O::LectureDicoPersonnel, 0, "/d/Quilby.dico"),
                         C::DerniereLigneCoupee),
                    "Votre dictionnaire personnel « /d/Quilby.dico » est abîmé (sa dernière ligne "
                    "est coupée) : Quilby lit avec le dictionnaire livré. Vos tracés sont gardés ; "
                    "le prochain apprentissage le refera."},
        TCasMessage{
            "DicoPersonnelIllisible",
            Echec(G::Illisible, O::LectureDicoPersonnel, EIO, "/d/Quilby.dico"),
            "Impossible de lire votre dictionnaire personnel « /d/Quilby.dico » (Input/output "
            "error) : Quilby lit avec le dictionnaire livré. Vos tracés sont gardés."},
        TCasMessage{
            "ModelesAbimesALaLigne",
            Avec(Echec(G::Abime, O::LectureModeles, 0, "/d/gestes.txt"), C::SansTabulation, 5),
            "Le fichier des gestes livrés « /d/gestes.txt » est abîmé à la ligne 5 (il manque la "
            "tabulation entre la valeur et les points) : vérifiez votre installation. Vos tracés "
            "sont gardés."},
        TCasMessage{"ModelesSansGeste",
                    Avec(Echec(G::Abime, O::LectureModeles, 0, "/d/gestes.txt"), C::AucunGeste),
                    "Le fichier des gestes livrés « /d/gestes.txt » est abîmé (il ne contient "
                    "aucun geste) : vérifiez votre installation. Vos tracés sont gardés."},
        TCasMessage{"ModelesIllisibles",
                    Echec(G::Illisible, O::LectureModeles, EACCES, "/d/gestes.txt"),
                    "Impossible de lire les gestes livrés dans « /d/gestes.txt » (Permission "
                    "denied) : vérifiez votre installation. Vos tracés sont gardés."},
        TCasMessage{"AjoutLectureSeule", Echec(G::LectureSeule, O::AjoutEchantillon, EROFS, "/d"),
                    "Impossible d'enregistrer votre tracé : le dossier « /d » est en lecture "
                    "seule. Vos tracés précédents sont intacts."},
        TCasMessage{"AjoutDisquePlein",
                    Echec(G::DisquePlein, O::AjoutEchantillon, ENOSPC, "/d/e.txt"),
                    "Impossible d'enregistrer votre tracé : le disque est plein. Vos tracés "
                    "précédents sont intacts."},
        TCasMessage{"AjoutIllisible", Echec(G::Illisible, O::AjoutEchantillon, EACCES, "/d/e.txt"),
                    "Impossible d'enregistrer votre tracé : « /d/e.txt » ne peut pas être lu "
                    "(Permission denied). Vos tracés précédents sont intacts."},
        TCasMessage{"AjoutImpossible",
                    Echec(G::EcritureImpossible, O::AjoutEchantillon, EIO, "/d/e.txt"),
                    "Impossible d'enregistrer votre tracé dans « /d/e.txt » (Input/output error). "
                    "Vos tracés précédents sont intacts."},
        TCasMessage{
            "ApprentissageLectureSeule", Echec(G::LectureSeule, O::Apprentissage, EACCES, "/d"),
            "Impossible d'enregistrer votre dictionnaire : le dossier « /d » est en lecture seule. "
            "Quilby garde votre dictionnaire précédent ; vos tracés sont intacts."},
        TCasMessage{"ApprentissageDisquePlein",
                    Echec(G::DisquePlein, O::Apprentissage, EDQUOT, "/d/Quilby.dico"),
                    "Impossible d'enregistrer votre dictionnaire : le disque est plein. Quilby "
                    "garde votre dictionnaire précédent ; vos tracés sont intacts."},
        TCasMessage{"ApprentissageIllisible",
                    Echec(G::Illisible, O::Apprentissage, EACCES, "/d/Quilby.dico"),
                    "Impossible d'enregistrer votre dictionnaire : « /d/Quilby.dico » ne peut pas "
                    "être lu (Permission denied). Quilby garde votre dictionnaire précédent ; vos "
                    "tracés sont intacts."},
        TCasMessage{
            "ApprentissageImpossible",
            Echec(G::EcritureImpossible, O::Apprentissage, EIO, "/d/Quilby.dico"),
            "Impossible d'enregistrer votre dictionnaire dans « /d/Quilby.dico » (Input/output "
            "error). Quilby garde votre dictionnaire précédent ; vos tracés sont intacts."},
        TCasMessage{"LigneSansTabulation",
                    Avec(Echec(G::MalForme, O::LectureGestes), C::SansTabulation, 1),
                    "il manque la tabulation entre la valeur et les points"},
        TCasMessage{"LigneValeurIllisible",
                    Avec(Echec(G::MalForme, O::LectureGestes), C::ValeurIllisible, 1),
                    "valeur illisible : après '=', deux chiffres hexadécimaux par octet"},
        TCasMessage{"LignePointIllisible",
                    Avec(Echec(G::MalForme, O::LectureGestes), C::PointIllisible, 1, "3;4"),
                    "point illisible « 3;4 » (attendu X,Y en entiers)"},
        TCasMessage{"LigneAucunPoint", Avec(Echec(G::MalForme, O::LectureGestes), C::AucunPoint, 1),
                    "aucun point"},
        TCasMessage{"LigneValeurAvecEgal",
                    Avec(Echec(G::MalForme, O::LectureGestes), C::ValeurAvecEgal, 1),
                    "la valeur contient '=', qu'une ligne du dictionnaire ne peut pas garder"},
        TCasMessage{"LigneValeurAvecControle",
                    Avec(Echec(G::MalForme, O::LectureGestes), C::ValeurAvecControle, 1),
                    "la valeur contient un caractère de contrôle qui couperait la ligne"},
        TCasMessage{"LigneValeurNonEntiere",
                    Avec(Echec(G::MalForme, O::LectureGestes), C::ValeurNonEntiere, 1),
                    "une valeur de deux caractères ou plus doit être un nombre entier (code de "
                    "touche, 99 pour quitter)"},
        TCasMessage{"ListeValeurIllisible",
                    Avec(Echec(G::MalForme, O::LectureListeValeurs), C::ValeurIllisible, 0, "=2"),
                    "valeur illisible « =2 » : après '=', deux chiffres hexadécimaux par octet"},
        TCasMessage{"ListeVide", Avec(Echec(G::MalForme, O::LectureListeValeurs), C::ListeVide),
                    "--valeurs demande au moins une valeur"},
        TCasMessage{"ConversionOctetNul",
                    Echec(G::NonEntier, O::Conversion, C::Aucune, std::string("\0", 1)),
                    std::string("'\0' n'est pas une valeur entière correcte", 42)}),
    NomDuCas);

// A line's fault, for quilby-dico's "FILE:LINE: ..." and the window's
// parentheses: the cause alone, whatever the operation.
TEST(CauseEchec, LaCauseSeuleOuLaRaisonDuSysteme) {
    // The operation and kind of failure would make MessageEchec write a full sentence about the
    // file; here only the bracketed part is wanted.
    EXPECT_EQ(CauseEchec(Avec(Echec(G::Abime, O::LectureEchantillons), C::AucunPoint)),
              "aucun point");
    // The same cause becomes a clause of its own for a refused stroke, since it must fit after "Ce
    // tracé ne peut pas être appris : ".
    EXPECT_EQ(CauseEchec(Avec(Echec(G::TraitInvalide, O::AjoutEchantillon), C::AucunPoint)),
              "il n'a aucun point");
    // With no cause of its own, the failure is explained by the system's text for its error
    // number, which is in English only under the C locale.
    EXPECT_EQ(CauseEchec(Echec(G::Illisible, O::LectureModeles, EACCES)), "Permission denied");
    // A default TEchec means success, so there is nothing to explain.
    EXPECT_EQ(CauseEchec(TEchec{}), "");
}

struct TCasCession {
    const char* Nom;
    // The rows fill it in this order: the value that gives way, the value that wins, the share of
    // strokes concerned, and whether the first loses its shape altogether. {"0", "o", 1.0, true}
    // thus says that "o" takes the shape of "0".
    apprentissage::TCession Cession;
    const char* Attendu;
};

class MessageDeCession : public ::testing::TestWithParam<TCasCession> {};

TEST_P(MessageDeCession, NommeLesDeuxValeursEnFrancais) {
    // The boolean picks the sentence: true gives the advice to teach a stroke of one's own and
    // shows no percentage, false gives the percentage and says that the shape is kept.
    EXPECT_EQ(MessageCession(GetParam().Cession), GetParam().Attendu);
}

// Values that would not read well are named: "08" becomes "effacer", "13" becomes "entrée" and a
// blank becomes "espace", while the single character "0" stays itself. The byte 0xE9 is read as
// Latin-1 and comes out as "é" in UTF-8. A share of 0.123 is shown as 12 %, one of 0.5 as 50 %.
INSTANTIATE_TEST_SUITE_P(
    Cessions, MessageDeCession,
    ::testing::Values(
        TCasCession{"FormePerdue",
                    {"0", "o", 1.0, true},
                    "Votre « o » prend la forme de « 0 » : tracé comme sur la planche, « 0 » se "
                    "lit maintenant « o ». Pour écrire « 0 », apprenez à Quilby votre propre "
                    "tracé."},
        TCasCession{"PartArrondieEtNomDeTouche",
                    {"08", "\xe9", 0.123, false},
                    "Votre « é » l'emporte sur les tracés de « effacer » qui lui ressemblent "
                    "(12 %) ; « effacer » garde sa forme."},
        TCasCession{"Espace",
                    {"13", " ", 0.5, false},
                    "Votre « espace » l'emporte sur les tracés de « entrée » qui lui ressemblent "
                    "(50 %) ; « entrée » garde sa forme."}),
    NomDuCas);

struct TCasRemplir {
    const char* Nom;
    const char* Gabarit;
    // The order matters: the first value goes to %1 and the second to %2, wherever these marks
    // stand in the template.
    std::vector<std::string> Valeurs; // two at most
    const char* Attendu;
};

class RemplirGabarit : public ::testing::TestWithParam<TCasRemplir> {};

TEST_P(RemplirGabarit, RemplaceChaqueMarqueUneFois) {
    const std::vector<std::string>& V = GetParam().Valeurs;
    // With three values the last branch below would drop the third without a word, so such a row
    // is stopped here.
    ASSERT_LE(V.size(), 2u);
    // A braced list has its length fixed in the source, so it cannot be built from a vector; each
    // size gets a call of its own. A row with more values needs another branch here and a higher
    // limit above.
    const std::string Obtenu = V.empty()       ? Remplir(GetParam().Gabarit, {})
                               : V.size() == 1 ? Remplir(GetParam().Gabarit, {V[0]})
                                               : Remplir(GetParam().Gabarit, {V[0], V[1]});
    EXPECT_EQ(Obtenu, GetParam().Attendu);
}

// Replacement happens in one pass. "%1 %2" with the values "%2" and "b" gives "%2 b"; replacing
// one mark after the other over the whole text would give "b b". A percent sign is a mark only
// when a number with a value follows: in "(%1 %) 100%" the last two stay, "%3" stays when there is
// one value, and a percent sign at the very end must not cause a read past the text.
INSTANTIATE_TEST_SUITE_P(
    Gabarits, RemplirGabarit,
    ::testing::Values(
        TCasRemplir{"DansLOrdreDesMarques", "%2 puis %1", {"un", "deux"}, "deux puis un"},
        TCasRemplir{"UneMarqueDeuxFois", "%1 et %1", {"a"}, "a et a"},
        TCasRemplir{"UneValeurQuiPorteUneMarqueResteTelle", "%1 %2", {"%2", "b"}, "%2 b"},
        TCasRemplir{"UnPourcentQuiNEstPasUneMarque", "(%1 %) 100%", {"12"}, "(12 %) 100%"},
        TCasRemplir{"UneMarqueSansValeurReste", "%1 %3", {"a"}, "a %3"},
        TCasRemplir{"UnPourcentFinal", "fin %", {}, "fin %"}),
    NomDuCas);

} // namespace
} // namespace quilby
