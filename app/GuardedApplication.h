#pragma once

#include <QApplication>

namespace zelvano {

// The window's application object. An exception out of a slot or an event handler would leave
// Qt's event loop in an unknown state (and on Windows the window simply vanishes): it is caught
// here, said on standard error and in a box, and the program ends with kExitInternalFault.
class GuardedApplication final : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace zelvano
