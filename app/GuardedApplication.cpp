#include "GuardedApplication.h"

#include "frontend/LastHandler.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace zelvano {

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const std::string words = lastWords("Zelvano", std::current_exception());
        std::fputs(words.c_str(), stderr);
        std::fflush(stderr);
        QMessageBox::critical(
            nullptr, QStringLiteral("Zelvano"),
            QString::fromStdString(words) +
                QStringLiteral("\nDas Programm wird beendet. Bitte melden Sie diesen Fehler."));
        std::_Exit(kExitInternalFault);
    }
}

} // namespace zelvano
