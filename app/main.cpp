#include "MainDialog.h"
#include "Translations.h"
#include "frontend/PortArguments.h"
#include "frontend/ProgramVersion.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: Zelvano [--port DEVICE]...\n"
    "The service window for the Vexlo Drive. --port DEVICE lists a device that port\n"
    "discovery cannot see first in the port list (repeatable); a drive on a serial device\n"
    "server (RFC 2217, ser2net) as --port rfc2217://HOST:PORT.\n";

} // namespace

// ServiceApp: shows the main dialog modally; the program ends when it closes.
int main(int argc, char* argv[])
{
    // Answered before the window system is asked for, so they work without a display.
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--version") {
        std::fputs(zelvano::versionLine("Zelvano").c_str(), stdout);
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
        std::fprintf(stderr, "%s\n%s",
                     ports.error.empty() ? ("unknown argument: " + ports.remaining.front()).c_str()
                                         : ports.error.c_str(),
                     kUsage);
        return 2;
    }

    zelvano::MainDialog dialog(ports.devices);
    dialog.exec();
    return 0;
}
