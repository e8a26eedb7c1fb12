#pragma once

class QApplication;

namespace zelvano {

// Loads Qt's own German texts (standard buttons, file dialog, context menus) so they match the
// program's German interface. Without the translation files the program still runs, in English
// for those texts.
void installGermanTranslations(QApplication& app);

} // namespace zelvano
