/*
 * Forwards a beep request to Qt's application-wide alert, dropping both arguments.
 */
#include "SystemBeeper.h"

#include <QApplication>

namespace zelvano {

void SystemBeeper::beep(int, std::chrono::milliseconds)
{
    QApplication::beep();
}

} // namespace zelvano
