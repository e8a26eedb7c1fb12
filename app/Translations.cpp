/*
 * Makes German the default locale and installs the Qt catalogues that can be loaded; each
 * installed translator belongs to the application object and lives as long as it does.
 */
#include "Translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zelvano {

void installGermanTranslations(QApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase_de", "qtserialport_de"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(catalogue), folder)) {
            QApplication::installTranslator(translator);
        } else {
            // A missing catalogue is skipped and the next one still tried.
            delete translator;
        }
    }
}

} // namespace zelvano
