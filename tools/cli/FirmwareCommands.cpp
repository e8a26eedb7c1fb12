#include "CliSession.h"
#include "Commands.h"
#include "FirmwareDriveJob.h"
#include "OutputErrors.h"
#include "PasswordSource.h"
#include "TerminalQuestion.h"
#include "TextFormat.h"
#include "UpdateResult.h"
#include "service/FirmwareUnlock.h"
#include "service/FirmwareUpdate.h"
#include "service/UpdateTexts.h"
#include "update/FirmwareFile.h"
#include "update/PathText.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

namespace zelvano::cli {
namespace {

constexpr std::size_t kFileOperand = 2;

void wipe(std::u16string& secret)
{
    std::fill(secret.begin(), secret.end(), u'\0');
    secret.clear();
}

void reportFileNotFound(std::ostream& err, const std::string& path)
{
    err << text::kFileNotFound << '\n';
    if (const std::string why = whyFileDoesNotOpen(path); !why.empty()) {
        err << why << '\n';
    }
}

PasswordSource passwordSource(CliEnvironment& environment, const CliOptions& options)
{
    return PasswordSource(options.passwordFile, environment.in, environment.inIsTerminal, environment.err,
                          environment.stop, options.quiet);
}

// What the check found, for its JSON document; the plain output prints it as it goes.
struct CheckFindings {
    std::string sha256;
    std::optional<bool> unlockSection;
    std::optional<bool> password;
    std::optional<std::size_t> flashBytes;
    std::optional<std::size_t> eepromBytes;
    std::optional<std::uint8_t> productTag;
    std::optional<FailureKind> failure;
    // No password could be had: a failure of no kind of the core.
    bool passwordMissing = false;
    std::string detail;
};

std::string firstLineOf(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string resultJson(const CheckFindings& found)
{
    if (found.passwordMissing) {
        return jsonString("Kein Passwort angegeben");
    }
    return found.failure ? jsonString(firstLineOf(failureText(*found.failure))) : "\"OK\"";
}

std::string failureJson(const CheckFindings& found)
{
    if (found.passwordMissing) {
        return "\"password-missing\"";
    }
    return found.failure ? jsonString(failureName(*found.failure)) : "null";
}

std::string flag(const std::optional<bool>& value)
{
    return value ? (*value ? "true" : "false") : "null";
}

template <typename Number> std::string number(const std::optional<Number>& value)
{
    return value ? std::to_string(*value) : "null";
}

void printCheckJson(std::ostream& out, const std::string& path, const CheckFindings& found, ExitCode code)
{
    out << "{\"firmwareFile\": " << jsonString(path)
        << ", \"firmwareSha256\": " << jsonStringOrNull(found.sha256)
        << ", \"unlockSection\": " << flag(found.unlockSection) << ", \"password\": " << flag(found.password)
        << ", \"flashBytes\": " << number(found.flashBytes)
        << ", \"eepromBytes\": " << number(found.eepromBytes)
        << ", \"productTag\": " << (found.productTag ? jsonString(hexByte(*found.productTag)) : "null")
        << ", \"exitCode\": " << toInt(code) << ", \"result\": " << resultJson(found)
        << ", \"failure\": " << failureJson(found) << ", \"detail\": " << jsonStringOrNull(found.detail)
        << "}\n";
}

// Whether the password opens the file; the check value is compared like the update does.
ExitCode checkPassword(CliEnvironment& environment, const CliOptions& options, const UnlockBlock& unlock,
                       CheckFindings& found)
{
    PasswordSource source = passwordSource(environment, options);
    std::optional<std::u16string> password = source.read();
    if (!password) {
        found.passwordMissing = true;
        return ExitCode::Password;
    }
    const PasswordCheck check = computePasswordCheck(*password);
    wipe(*password);
    found.password = std::equal(check.begin(), check.end(), unlock.begin());
    if (!*found.password) {
        found.failure = FailureKind::WrongPassword;
        environment.err << text::kWrongPassword << '\n';
        source.hintAfterRefusal();
        return ExitCode::Password;
    }
    if (!options.json) {
        environment.out << "password: ok\n";
    }
    return ExitCode::Success;
}

ExitCode checkFile(CliEnvironment& environment, const CliOptions& options, const std::string& path,
                   CheckFindings& found)
{
    std::optional<FirmwareFile> file = openFirmwareFile(std::filesystem::u8path(path));
    if (!file) {
        found.failure = FailureKind::FileNotFound;
        found.detail = whyFileDoesNotOpen(path);
        reportFileNotFound(environment.err, path);
        return ExitCode::File;
    }
    found.sha256 = fileSha256(path);
    UnlockBlock unlock{};
    found.unlockSection = readUnlockSection(*file, unlock);
    if (!*found.unlockSection) {
        found.failure = FailureKind::FileRefused;
        environment.err << failureText(FailureKind::FileRefused) << '\n';
        return ExitCode::File;
    }
    if (!options.json) {
        environment.out << "unlock section: ok\n";
    }
    if (const ExitCode password = checkPassword(environment, options, unlock, found);
        password != ExitCode::Success) {
        return password;
    }
    auto flash = std::make_unique<FlashImage>();
    auto eeprom = std::make_unique<EepromImage>();
    const ImageSectionsResult sections = readImageSections(*file, *flash, *eeprom);
    if (!sections.valid) {
        found.failure = FailureKind::InvalidFile;
        found.detail = invalidFileText(sections);
        environment.err << text::kInvalidFile << '\n' << "  " << found.detail << '\n';
        return ExitCode::File;
    }
    found.flashBytes = sections.flashBytesRead;
    found.eepromBytes = sections.eepromBytesRead;
    found.productTag = eeprom->bytes[EepromImage::kProductTagAddress];
    if (!options.json) {
        environment.out << "flash section: " << sections.flashBytesRead << " bytes\n"
                        << "eeprom section: " << sections.eepromBytesRead << " bytes\n"
                        << "product tag: " << hexByte(*found.productTag) << '\n';
    }
    if (!isForThisProduct(*eeprom)) {
        found.failure = FailureKind::OtherProduct;
        environment.err << text::kOtherProduct << '\n';
        return ExitCode::Product;
    }
    return ExitCode::Success;
}

} // namespace

ExitCode runFirmwareCheck(CliEnvironment& environment, const CliOptions& options)
{
    const std::string& path = options.words.at(kFileOperand);
    CheckFindings found;
    const ExitCode code = checkFile(environment, options, path, found);
    if (options.json) {
        printCheckJson(environment.out, path, found, code);
    }
    return code;
}

ExitCode runFirmwareUpdate(CliEnvironment& environment, const CliOptions& options)
{
    if (options.dumpFolder) {
        // A folder asked for by name is made, or the update does not start: no dump is lost unseen.
        if (const std::string error = prepareFolder(*options.dumpFolder); !error.empty()) {
            environment.err << error << '\n';
            return ExitCode::File;
        }
    }
    PasswordSource password = passwordSource(environment, options);
    HostAnswers answers;
    answers.assumeYes = options.yes;
    answers.confirm = terminalConfirmation(environment);
    answers.firmwareFile = options.words.at(kFileOperand);
    answers.password = [&password] { return password.read(); };
    CliSession session(environment, options, std::move(answers));
    session.handOnRestartPause();
    const Outcome outcome = session.service().runFirmwareUpdate(updateFolders(environment, options));
    for (const std::filesystem::path& dump : session.service().lastUpdateDumps()) {
        environment.out << "dump: " << pathText(dump) << '\n';
    }
    if (outcome.failedWith(FailureKind::WrongPassword)) {
        password.hintAfterRefusal();
    }
    return withLostDumps(
        exitCodeForUpdate(outcome, session.host(), options.words.at(kFileOperand), environment.err),
        session.service().lastUpdateLostADump());
}

} // namespace zelvano::cli
