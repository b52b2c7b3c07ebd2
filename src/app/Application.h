// The application object shared by the program and the recording window.
#pragma once

#include <QApplication>

namespace quilby {

/// A QApplication that lets no exception cross the event loop: an exception
/// leaving an event handler is shown in the error report and the event counts
/// as not handled. It hands on every pointer move, none merged.
class TApplicationQuilby final : public QApplication {
public:
    TApplicationQuilby(int& argc, char** argv);
    bool notify(QObject* Destinataire, QEvent* Evenement) override;
};

/// Registers the built-in pictures (cursor, buttons, icons) held by this
/// library. Call once after creating the application object.
void InitialiserRessources();

/// The application icon, in every size the resources hold.
QIcon IconeQuilby();

} // namespace quilby
