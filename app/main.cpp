#include "GuardedApplication.h"
#include "MainDialog.h"
#include "NoDisplay.h"
#include "Translations.h"
#include "frontend/LastHandler.h"
#include "frontend/PortArguments.h"
#include "frontend/ProgramOutput.h"
#include "frontend/ProgramVersion.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The usage names the program as it was started (Zelvano in a build, zelvano installed).
std::string usage(const std::string& name)
{
    return "usage: " + name +
           " [--port DEVICE]...\n"
           "The service window for the Vexlo Drive. --port DEVICE lists a device that port\n"
           "discovery cannot see first in the port list (repeatable); a drive on a serial\n"
           "device server (RFC 2217, ser2net) as --port rfc2217://HOST:PORT, on a raw\n"
           "TCP port as --port socket://HOST:PORT.\n"
           "Options: --help, --version. Without a display: xvfb-run -a " +
           name + "\n";
}

} // namespace

// ServiceApp: shows the main dialog modally; the program ends when it closes.
int main(int argc, char* argv[])
{
    zelvano::installLastHandler("Zelvano");
    const std::string program =
        std::filesystem::path(argv[0] != nullptr ? argv[0] : "zelvano").filename().string();
    // Answered before the window system is asked for, so they work without a display.
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        return zelvano::printAndEnd(program, usage(program));
    }
    if (first == "--version") {
        return zelvano::printAndEnd(program, zelvano::versionLine("Zelvano"));
    }
    if (const std::optional<std::string> missing = zelvano::missingDisplay(program)) {
        std::fputs(missing->c_str(), stderr);
        return zelvano::kExitNoDisplay;
    }
    zelvano::DisplayFailureGuard guard(program);
    zelvano::GuardedApplication app(argc, argv);
    guard.started();
    // The boxes' title, also where the program is installed under a lower-case file name.
    QApplication::setApplicationName(QStringLiteral("Zelvano"));
    // The desktop entry's name: panels match the window (its Wayland app id) to the launcher and
    // its icon; on X11 the entry's StartupWMClass names the window's class, "Zelvano".
    QGuiApplication::setDesktopFileName(QStringLiteral("de.vexlo.Zelvano"));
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
                     usage(program).c_str());
        return 2;
    }

    // The window opens on the primary screen and must fit there, at any scale.
    zelvano::MainDialogSeams seams;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        seams.screenSpace = screen->availableGeometry().size();
    }
    zelvano::MainDialog dialog(ports.devices, std::move(seams));
    dialog.exec();
    return 0;
}
