// Renders the main window as PNG files, connected to the drive simulator while it opens the sash:
// the settings tab, then the operating-data tab with a few seconds of motor current, first in the
// platform's light palette, then in a dark one. --scale renders at that screen scale factor.
// Usage: zelvano-screenshots [--scale FACTOR] OUTPUT_FOLDER

#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "app/Translations.h"
#include "frontend/ProgramVersion.h"
#include "link/DriveCommands.h"
#include "pages/MainSheet.h"
#include "sim/DriveSimulator.h"
#include "tools/offscreen/DarkPalette.h"
#include "tools/offscreen/OffscreenPlatform.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kSettingsTab = 0;
constexpr int kDataTab = 1;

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

struct Options {
    std::string scale = "1";
    std::string folder;
};

// The options, or none when the command line is not one this program takes.
std::optional<Options> optionsFrom(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--scale" && i + 1 < argc) {
            options.scale = argv[++i];
        } else if (!argument.starts_with("-") && options.folder.empty()) {
            options.folder = argument;
        } else {
            return std::nullopt;
        }
    }
    char* end = nullptr;
    const double factor = std::strtod(options.scale.c_str(), &end);
    if (options.folder.empty() || *end != '\0' || factor < 1.0 || factor > 4.0) {
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    zelvano::prepareOffscreenPlatform();
    constexpr const char* kUsage =
        "usage: zelvano-screenshots [--scale FACTOR] OUTPUT_FOLDER\n"
        "Renders the main window connected to the simulator as PNG files, in a light and a dark\n"
        "palette, at the screen scale FACTOR (1 to 4, default 1).\n";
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
    const std::optional<Options> options = optionsFrom(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Read when the application object is made.
    qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(options->scale));
    QApplication app(argc, argv);
    zelvano::installGermanTranslations(app);
    const QDir out(QString::fromLocal8Bit(options->folder.c_str()));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", options->folder.c_str());
        return 1;
    }
    const auto fileName = [&](const char* view, const char* palette) {
        return out.filePath(
            QStringLiteral("%1-%2-%3x.png").arg(view, palette, QString::fromStdString(options->scale)));
    };

    zelvano::DriveSimulatorOptions simulatorOptions;
    simulatorOptions.travelTime = std::chrono::milliseconds(8000);
    zelvano::DriveSimulator simulator(simulatorOptions);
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
    bool ok = save(dialog, fileName("main-settings", "light"));
    dialog.sheet().setCurrentIndex(kDataTab);
    runEventsFor(5000);
    ok = save(dialog, fileName("main-operating-data", "light")) && ok;

    QApplication::setPalette(zelvano::darkPalette());
    dialog.sheet().setCurrentIndex(kSettingsTab);
    runEventsFor(300);
    ok = save(dialog, fileName("main-settings", "dark")) && ok;
    dialog.sheet().setCurrentIndex(kDataTab);
    runEventsFor(300);
    ok = save(dialog, fileName("main-operating-data", "dark")) && ok;

    for (const QString& prompt : prompts.seen) {
        std::printf("box: %s\n", qPrintable(prompt));
    }
    return ok && prompts.seen.isEmpty() ? 0 : 1;
}
