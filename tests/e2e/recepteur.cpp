// The receiver of the sending tests: an ordinary Qt window with a text field,
// standing for the user's application. Each change of its text is reported on
// standard output as one JSON line {"t": steady clock in nanoseconds,
// "texte": the whole text}, flushed at once; the first line, with the empty
// text, says the window is shown.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>

#include <chrono>
#include <cstdio>

namespace {

void Signaler(const QString& Texte) {
    const auto Maintenant = std::chrono::steady_clock::now().time_since_epoch();
    const QJsonObject Ligne{
        {QStringLiteral("t"),
         static_cast<double>(
             std::chrono::duration_cast<std::chrono::nanoseconds>(Maintenant).count())},
        {QStringLiteral("texte"), Texte}};
    const QByteArray Octets = QJsonDocument(Ligne).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(Octets.data(), 1, static_cast<std::size_t>(Octets.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication Application(argc, argv);
    QPlainTextEdit Champ;
    Champ.setWindowTitle(QStringLiteral("Récepteur"));
    Champ.setGeometry(20, 20, 300, 100);
    QObject::connect(&Champ, &QPlainTextEdit::textChanged, &Champ,
                     [&Champ] { Signaler(Champ.toPlainText()); });
    Champ.show();
    Signaler(Champ.toPlainText());
    return Application.exec();
}
