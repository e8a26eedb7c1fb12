#include "Summary.h"

#include "TextFormat.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace zelvano::cli {
namespace {

std::string orDash(const std::string& text)
{
    return text.empty() ? "-" : text;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

void printSummary(std::ostream& out, const std::vector<DriveReport>& reports)
{
    for (const DriveReport& report : reports) {
        if (!report.output.empty()) {
            out << "== " << report.device << '\n' << report.output;
        }
    }
    std::size_t succeeded = 0;
    for (const DriveReport& report : reports) {
        out << report.device << '\t' << orDash(report.serialNumber) << '\t' << orDash(report.versionBefore)
            << '\t' << orDash(report.versionAfter) << '\t' << exitStatus(report) << '\t' << report.result
            << '\t' << secondsText(report.seconds) << " s";
        if (report.retries) {
            out << "\tretries " << *report.retries;
        }
        out << '\n';
        succeeded += report.exitCode == ExitCode::Success ? 1 : 0;
    }
    out << succeeded << " of " << reports.size() << " drives succeeded\n";
}

void printSummaryJson(std::ostream& out, const RunOperation& operation,
                      const std::vector<DriveReport>& reports)
{
    out << "{\"operation\": " << jsonString(operation.name)
        << ", \"firmwareFile\": " << jsonStringOrNull(operation.firmwareFile)
        << ", \"firmwareSha256\": " << jsonStringOrNull(operation.firmwareSha256) << ", \"drives\": [";
    const char* separator = "";
    for (const DriveReport& report : reports) {
        out << separator << "{\"port\": " << jsonString(report.device)
            << ", \"serialNumber\": " << jsonStringOrNull(report.serialNumber)
            << ", \"versionBefore\": " << jsonStringOrNull(report.versionBefore)
            << ", \"versionAfter\": " << jsonStringOrNull(report.versionAfter)
            << ", \"exitCode\": " << exitStatus(report) << ", \"result\": " << jsonString(report.result)
            << ", \"seconds\": " << secondsText(report.seconds);
        if (report.retries) {
            out << ", \"retries\": " << *report.retries;
        }
        if (!report.output.empty()) {
            out << ", " << (report.outputIsJson ? "\"configuration\": " : "\"output\": ")
                << (report.outputIsJson ? std::string(trimmed(report.output)) : jsonString(report.output));
        }
        out << '}';
        separator = ", ";
    }
    int status = toInt(ExitCode::Success);
    for (const DriveReport& report : reports) {
        status = std::max(status, exitStatus(report));
    }
    out << "], \"exitCode\": " << status << "}\n";
}

ExitCode summaryExitCode(const std::vector<DriveReport>& reports)
{
    int highest = toInt(ExitCode::Success);
    for (const DriveReport& report : reports) {
        highest = std::max(highest, toInt(report.exitCode));
    }
    return static_cast<ExitCode>(highest);
}

} // namespace zelvano::cli
