#include "BuildVersion.h"
#include "MainDialog.h"
#include "Translations.h"
#include "link/PortArguments.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

// ServiceApp: shows the main dialog modally; the program ends when it closes.
int main(int argc, char* argv[])
{
    // Answered before the application object exists, so that it needs no display.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("Zelvano %s\nQt %s\n", kBuildVersion, qVersion());
        return 0;
    }
    QApplication app(argc, argv);
    // The boxes' title, also where the program is installed under a lower-case file name.
    QApplication::setApplicationName(QStringLiteral("Zelvano"));
    zelvano::installGermanTranslations(app);

    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        arguments.push_back(argument.toStdString());
    }
    const zelvano::PortArguments ports = zelvano::parsePortArguments(arguments);
    if (!ports.error.empty() || !ports.remaining.empty()) {
        std::fprintf(stderr, "%s\nusage: Zelvano [--port DEVICE]...\n",
                     ports.error.empty() ? ("unknown argument: " + ports.remaining.front()).c_str()
                                         : ports.error.c_str());
        return 2;
    }

    zelvano::MainDialog dialog(ports.devices);
    dialog.exec();
    return 0;
}
