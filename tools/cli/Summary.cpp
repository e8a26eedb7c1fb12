/*
 * Turns the drive reports into a text table or one JSON document, and reduces their exit codes to
 * a single one. Both forms walk the reports in the order given and escape the drives' texts
 * through the TextFormat helpers. The code reduction is shared: the JSON document feeds it
 * exitStatus, the process result the report's own exitCode.
 */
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

// The highest code of the drives, where a drive done with its output lost never hides one that
// failed.
template <typename Code> int highestOf(const std::vector<DriveReport>& reports, Code code)
{
    // Starting from success makes an empty list of reports count as success.
    int highest = toInt(ExitCode::Success);
    bool outputLost = false;
    for (const DriveReport& report : reports) {
        // Only remembered here, because as a number 12 could outrank the code of a drive that
        // failed.
        outputLost = outputLost || report.exitCode == ExitCode::OutputLost;
        if (report.exitCode != ExitCode::OutputLost) {
            highest = std::max(highest, code(report));
        }
    }
    // Codes 12 and 3 give 3, as a failure wins; 12 and 0 give 12, since nothing failed but output
    // was lost.
    return highest == toInt(ExitCode::Success) && outputLost ? toInt(ExitCode::OutputLost) : highest;
}

int highestStatus(const std::vector<DriveReport>& reports)
{
    return highestOf(reports, [](const DriveReport& report) { return exitStatus(report); });
}

// Cuts newlines and spaces at the end only. The result is a view into the argument's characters
// and must not outlive them.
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
        // Outputs come first and the table after them, so the rows stay together; a drive without
        // output gets no heading.
        if (!report.output.empty()) {
            out << "== " << plainText(report.device) << '\n' << report.output;
        }
    }
    std::size_t succeeded = 0;
    for (const DriveReport& report : reports) {
        // Every text escaped, so that a row is one line of its columns whatever a drive sent.
        out << plainText(report.device) << '\t' << orDash(plainText(report.serialNumber)) << '\t'
            << orDash(plainDriveText(report.versionBefore)) << '\t'
            << orDash(plainDriveText(report.versionAfter)) << '\t' << exitStatus(report) << '\t'
            << plainText(report.result) << '\t' << secondsText(report.seconds) << " s";
        // An extra column at the end, so the columns before it keep their places in rows with and
        // without it.
        if (report.retries) {
            out << "\tretries " << *report.retries;
        }
        out << '\n';
        // A drive whose output was lost does not count as succeeded here, although summaryExitCode
        // ranks it below a failure.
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
    // Empty before the first drive and a comma afterwards, so the array has no trailing comma and
    // stays valid with no drives.
    const char* separator = "";
    for (const DriveReport& report : reports) {
        out << separator << "{\"port\": " << jsonString(report.device)
            << ", \"serialNumber\": " << jsonStringOrNull(report.serialNumber)
            << ", \"versionBefore\": " << jsonDriveTextOrNull(report.versionBefore)
            << ", \"versionAfter\": " << jsonDriveTextOrNull(report.versionAfter)
            << ", \"exitCode\": " << exitStatus(report) << ", \"result\": " << jsonString(report.result)
            << ", \"failure\": " << jsonStringOrNull(report.failure)
            << ", \"seconds\": " << secondsText(report.seconds);
        if (report.retries) {
            out << ", \"retries\": " << *report.retries << ", \"dumps\": " << jsonStrings(report.dumps);
        }
        if (!report.output.empty()) {
            // Output that is already JSON goes in as a value of its own, without quotes, and its
            // final newline is cut to keep the document on one line. Other output becomes an
            // escaped string.
            out << ", " << (report.outputIsJson ? "\"configuration\": " : "\"output\": ")
                << (report.outputIsJson ? std::string(trimmed(report.output)) : jsonString(report.output));
        }
        out << '}';
        separator = ", ";
    }
    out << "], \"exitCode\": " << highestStatus(reports) << "}\n";
}

ExitCode summaryExitCode(const std::vector<DriveReport>& reports)
{
    return static_cast<ExitCode>(
        highestOf(reports, [](const DriveReport& report) { return toInt(report.exitCode); }));
}

} // namespace zelvano::cli
