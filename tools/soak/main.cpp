/*
 * Command-line front of the soak run: reads the length and seed, runs the dialog against the
 * simulated drive and prints the figures. The exit status is 2 for a bad command line, 1 if the
 * drive does not start and 0 after a finished run, whatever failures the report lists.
 */
#include "SoakRun.h"
#include "tools/offscreen/OffscreenPlatform.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

struct SoakOptions {
    long minutes = 60;
    unsigned long long seed = 1;
};

// Options come as name and value pairs, and a repeated option takes its last value. On false,
// options may already be partly changed.
bool parse(int argc, char* argv[], SoakOptions& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        char* end = nullptr;
        const unsigned long long value = std::strtoull(argv[i + 1], &end, 10);
        // Refuses a value without digits as well as one with anything after them, such as "10x".
        if (end == argv[i + 1] || *end != '\0') {
            return false;
        }
        if (option == "--minutes") {
            options.minutes = static_cast<long>(value);
        } else if (option == "--seed") {
            options.seed = value;
        } else {
            return false;
        }
    }
    // With the program name, complete pairs make argc odd. A lone "--minutes" gives argc 2, which
    // the loop never looks at, so it is refused here.
    return argc % 2 == 1 && options.minutes > 0;
}

void report(const zelvano::soak::SoakFigures& figures, const SoakOptions& options)
{
    // The rate is in whole exchanges per second: 90000 in 3600000 ms gives 25. The lower bound of
    // 1 ms avoids a division by zero.
    std::cout << "seed " << options.seed << ", ran " << figures.elapsed.count() / 1000 << " s\n"
              << "exchanges " << figures.exchanges << " ("
              << figures.exchanges * 1000 /
                     static_cast<std::uint64_t>(std::max<long long>(1, figures.elapsed.count()))
              << " per second)\nsamples charted " << figures.samplesCharted << "\nconnects "
              << figures.connects << ", failed " << figures.failedConnects << "\nfault windows:\n";
    for (const auto& [name, count] : figures.windows) {
        std::cout << "  " << name << ": " << count << '\n';
    }
    std::cout << "message boxes:\n";
    for (const auto& [text, count] : figures.failures) {
        std::cout << "  \"" << text << "\": " << count << '\n';
    }
    std::cout << "VmRSS start " << figures.residentStartKiB << " KiB, end " << figures.residentEndKiB
              << " KiB\n";
}

} // namespace

int main(int argc, char* argv[])
{
    SoakOptions options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: zelvano-soak [--minutes N] [--seed S]\n";
        return 2;
    }
    zelvano::prepareOffscreenPlatform();
    QApplication app(argc, argv);
    // Declared after app so that it is destroyed first: its dialog is a widget and must not
    // outlive the QApplication.
    zelvano::soak::SoakRun run(options.seed);
    std::string error;
    if (!run.start(error)) {
        std::cerr << "the simulated drive does not start: " << error << '\n';
        return 1;
    }
    report(run.run(std::chrono::minutes(options.minutes), std::cout), options);
    return 0;
}
