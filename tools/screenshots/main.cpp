// Renders the main window as PNG files, connected to the drive simulator while it opens the sash:
// the settings tab, then the operating-data tab with a few seconds of motor current.
// Usage: zelvano-screenshots OUTPUT_FOLDER

#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "app/Translations.h"
#include "frontend/ProgramVersion.h"
#include "link/DriveCommands.h"
#include "pages/MainSheet.h"
#include "sim/DriveSimulator.h"
#include "tools/offscreen/OffscreenPlatform.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool save(QWidget& window, const QString& path)
{
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    zelvano::prepareOffscreenPlatform();
    constexpr const char* kUsage = "usage: zelvano-screenshots OUTPUT_FOLDER\n"
                                   "Renders the main window connected to the simulator as PNG files.\n";
    // Options are looked at before any folder is made, so "--help" never becomes one.
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--version") {
        std::fputs(zelvano::versionLine("zelvano-screenshots").c_str(), stdout);
        return 0;
    }
    if (argc != 2 || first.starts_with("-")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QApplication app(argc, argv);
    zelvano::installGermanTranslations(app);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    zelvano::DriveSimulatorOptions options;
    options.travelTime = std::chrono::milliseconds(6000);
    zelvano::DriveSimulator simulator(options);
    if (!simulator.start()) {
        std::fprintf(stderr, "simulator: %s\n", simulator.lastError().c_str());
        return 1;
    }
    zelvano::ScriptedPrompts prompts;
    zelvano::MainDialogSeams seams;
    seams.prompts = &prompts;
    zelvano::MainDialog dialog({simulator.slavePath()}, seams);
    dialog.show();
    runEventsFor(200);

    dialog.session().onConnect();
    dialog.session().onAction(zelvano::action::Open);
    runEventsFor(1500);
    bool ok = save(dialog, out.filePath(QStringLiteral("main-settings.png")));

    dialog.sheet().setCurrentIndex(1);
    runEventsFor(3000);
    ok = save(dialog, out.filePath(QStringLiteral("main-operating-data.png"))) && ok;

    for (const QString& prompt : prompts.seen) {
        std::printf("box: %s\n", qPrintable(prompt));
    }
    return ok && prompts.seen.isEmpty() ? 0 : 1;
}
