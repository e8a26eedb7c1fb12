#include "CliSession.h"
#include "Commands.h"
#include "OutputErrors.h"
#include "PasswordSource.h"
#include "TextFormat.h"
#include "UpdateResult.h"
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

// Whether the password opens the file; the check value is compared like the update does.
ExitCode checkPassword(CliEnvironment& environment, const CliOptions& options, const UnlockBlock& unlock)
{
    PasswordSource source = passwordSource(environment, options);
    std::optional<std::u16string> password = source.read();
    if (!password) {
        return ExitCode::Password;
    }
    const PasswordCheck check = computePasswordCheck(*password);
    wipe(*password);
    if (!std::equal(check.begin(), check.end(), unlock.begin())) {
        environment.err << text::kWrongPassword << '\n';
        source.hintAfterRefusal();
        return ExitCode::Password;
    }
    environment.out << "password: ok\n";
    return ExitCode::Success;
}

} // namespace

ExitCode runFirmwareCheck(CliEnvironment& environment, const CliOptions& options)
{
    const std::string& path = options.words.at(kFileOperand);
    std::optional<FirmwareFile> file = openFirmwareFile(std::filesystem::u8path(path));
    if (!file) {
        reportFileNotFound(environment.err, path);
        return ExitCode::File;
    }
    UnlockBlock unlock{};
    if (!readUnlockSection(*file, unlock)) {
        environment.err << failureText(FailureKind::FileRefused) << '\n';
        return ExitCode::File;
    }
    environment.out << "unlock section: ok\n";
    if (const ExitCode password = checkPassword(environment, options, unlock);
        password != ExitCode::Success) {
        return password;
    }
    auto flash = std::make_unique<FlashImage>();
    auto eeprom = std::make_unique<EepromImage>();
    const ImageSectionsResult sections = readImageSections(*file, *flash, *eeprom);
    if (!sections.valid) {
        environment.err << text::kInvalidFile << '\n';
        return ExitCode::File;
    }
    const std::uint8_t tag = eeprom->bytes[EepromImage::kProductTagAddress];
    environment.out << "flash section: " << sections.flashBytesRead << " bytes\n"
                    << "eeprom section: " << sections.eepromBytesRead << " bytes\n"
                    << "product tag: " << hexByte(tag) << '\n';
    if (!isForThisProduct(*eeprom)) {
        environment.err << text::kOtherProduct << '\n';
        return ExitCode::Product;
    }
    return ExitCode::Success;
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
