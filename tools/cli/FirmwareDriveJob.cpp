#include "FirmwareDriveJob.h"

#include "CliSession.h"
#include "DeviceFileNames.h"
#include "OutputErrors.h"
#include "PasswordSource.h"
#include "TerminalQuestion.h"
#include "UpdateResult.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "service/UpdateTexts.h"
#include "update/PathText.h"

#include <QCryptographicHash>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace zelvano::cli {
namespace {

constexpr std::size_t kFileOperand = 2;
constexpr int kApplicationStartMs = 200;

// "/dev/pts/3" -> "pts_3", "/dev/ttyUSB0" -> "ttyUSB0", "COM5" -> "Antrieb-COM5": a file name of
// the device, one per drive; never a name that Windows keeps for a device.
std::string deviceFolderName(const std::string& device)
{
    std::string name = device.starts_with("/dev/") ? device.substr(5) : device;
    for (char& c : name) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
        c = plain ? c : '_';
    }
    return isReservedDeviceName(name) ? "Antrieb-" + name : name;
}

// The new application is identified as the connect sequence does; its version stays unknown when it
// does not answer. The update ran to its end, so a stop request meanwhile does not cut the record
// short.
std::string versionAfterRestart(CliSession& session)
{
    if (session.service().ports().openSelectedPort() != PortOpenResult::Ok) {
        return {};
    }
    // The application needs a moment to start, and the byte that checked for the bootloader's echo
    // must age out of the drive's frame reader, or it takes the identify for the rest of a frame;
    // the retries cover a drive that takes longer.
    session.clock().sleepMs(kApplicationStartMs);
    session.cancel().setWindingDown(true);
    const std::int64_t start = session.clock().wholeSeconds();
    ReplyFrame reply;
    LinkResult received = LinkResult::Timeout;
    do {
        (void)session.exchange().sendFrame(command::Identify, 0, nullptr);
        received = session.exchange().receiveFrame(reply);
    } while (received != LinkResult::Ok &&
             session.clock().wholeSeconds() - start < ServiceSession::kIdentifyRetrySeconds);
    session.cancel().setWindingDown(false);
    const bool fromApplication = received == LinkResult::Ok && reply.status() == 0 &&
                                 reply.replyCommand() == static_cast<std::uint8_t>(~command::Identify);
    return fromApplication ? DriveExchange::identificationText(reply) : std::string();
}

} // namespace

// Only of a regular file: a device never ends and a FIFO would hold the open; the update refuses
// both as firmware files.
std::string fileSha256(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) {
        return {};
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        return {};
    }
    return hash.result().toHex().toStdString();
}

ExitCode prepareFirmware(CliEnvironment& environment, const CliOptions& options, PreparedFirmware& firmware)
{
    const std::string& path = options.words.at(kFileOperand);
    PasswordSource password(options.passwordFile, environment.in, environment.inIsTerminal, environment.err,
                            environment.stop, options.quiet);
    HostAnswers answers;
    answers.assumeYes = options.yes;
    answers.confirm = terminalConfirmation(environment);
    answers.firmwareFile = path;
    answers.password = [&password] { return password.read(); };
    CliOptions noPorts = options;
    noPorts.ports.clear();
    CliSession session(environment, noPorts, std::move(answers));
    FirmwareUpdate update = session.service().firmwareUpdate(updateFolders(environment, options));
    update.setCancel(&session.cancel());
    // The hash before and after the reading must agree, or the record would name other bytes than
    // those programmed.
    firmware.sha256 = fileSha256(path);
    const FirmwareUpdate::PhaseResult ended = update.prepare(firmware.images);
    update.reportLostDumps();
    firmware.lostADump = !update.lostDumps().empty();
    if (ended) {
        if (ended->failedWith(FailureKind::WrongPassword)) {
            password.hintAfterRefusal();
        }
        return exitCodeForUpdate(*ended, session.host(), path, environment.err);
    }
    if (firmware.sha256.empty() || fileSha256(path) != firmware.sha256) {
        environment.err << "Die Firmwaredatei hat sich beim Lesen geändert\n";
        return ExitCode::File;
    }
    firmware.fileName = pathText(std::filesystem::u8path(path).filename());
    return ExitCode::Success;
}

ExitCode prepareDumpFolders(CliEnvironment& environment, const CliOptions& options,
                            const std::vector<DriveTarget>& drives)
{
    if (!options.dumpFolder) {
        return ExitCode::Success;
    }
    std::vector<std::string> folders{*options.dumpFolder};
    if (drives.size() > 1) {
        for (const DriveTarget& drive : drives) {
            folders.push_back(
                pathText(std::filesystem::u8path(*options.dumpFolder) / deviceFolderName(drive.device)));
        }
    }
    for (const std::string& folder : folders) {
        if (const std::string error = prepareFolder(folder); !error.empty()) {
            environment.err << error << '\n';
            return ExitCode::File;
        }
    }
    return ExitCode::Success;
}

DriveJob firmwareUpdateJob(CliEnvironment& environment, const CliOptions& options,
                           const PreparedFirmware& firmware, bool folderPerDrive)
{
    const UpdateFolders folders = updateFolders(environment, options);
    return [folders, &firmware, folderPerDrive](DriveRun& run) {
        UpdateFolders own = folders;
        if (folderPerDrive) {
            own.dumpFolder /= deviceFolderName(run.target.device);
            // Beside the program, as in the window, a folder that cannot be made only loses the dump.
            std::error_code ignored;
            std::filesystem::create_directories(own.dumpFolder, ignored);
        }
        CliSession session(run.environment, run.options, run.answers);
        DriveOutcome outcome;
        Outcome ended = Outcome::cancelled();
        bool lostADump = false;
        session.session().runBusy([&] {
            FirmwareUpdate update = session.service().firmwareUpdate(std::move(own));
            update.setCancel(&session.cancel());
            ended = update.runPrepared(firmware.images);
            update.reportLostDumps();
            lostADump = firmware.lostADump || !update.lostDumps().empty();
            outcome.versionBefore = update.probedVersion();
            for (const std::filesystem::path& dump : update.writtenDumps()) {
                outcome.dumps.push_back(pathText(dump));
            }
        });
        outcome.exitCode = withLostDumps(exitCodeFor(ended), lostADump);
        outcome.retries = session.service().bootloader().retries() + session.exchange().repeats();
        if (ended.done()) {
            outcome.versionAfter = versionAfterRestart(session);
        }
        outcome.result = driveResultText(session.host(), outcome.exitCode, text::kTransferred);
        outcome.failure = driveFailureName(session.host(), outcome.exitCode);
        return outcome;
    };
}

} // namespace zelvano::cli
