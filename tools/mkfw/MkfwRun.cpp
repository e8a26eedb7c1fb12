#include "MkfwRun.h"

#include "ImageFile.h"
#include "MkfwOptions.h"
#include "PasswordText.h"
#include "crypto/SecureWipe.h"
#include "frontend/ProgramVersion.h"
#include "tools/common/StopSignals.h"
#include "tools/common/TerminalEcho.h"
#include "tools/common/TerminalLine.h"
#include "update/FirmwareWriter.h"
#include "update/PathText.h"
#include "update/WholeFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace zelvano::mkfw {
namespace {

Outcome loadImages(const MkfwOptions& options, FirmwareContents& contents)
{
    if (Outcome flash = loadImageFile(options.flashFile, contents.flash.bytes); !flash.ok) {
        return flash;
    }
    if (Outcome eeprom = loadImageFile(options.eepromFile, contents.eeprom.bytes); !eeprom.ok) {
        return eeprom;
    }
    contents.spareBlock.fill(0xFF);
    return options.spareFile ? loadImageFile(*options.spareFile, contents.spareBlock) : Outcome{};
}

std::optional<std::string> askOnTerminal(std::ostream& err, const char* prompt)
{
    err << prompt << std::flush;
    std::optional<std::string> line;
    {
        const tools::TerminalEcho hidden(false);
        line = tools::readLineUnlessStopped(STDIN_FILENO, tools::processStopToken());
    }
    err << '\n';
    return line;
}

// Typed unseen, so asked twice: a typing error would lock the file with a password nobody knows.
Outcome readFromTerminal(std::ostream& err, std::u16string& password)
{
    std::optional<std::string> line = askOnTerminal(err, "Bitte geben Sie Ihr Passwort ein: ");
    if (!line) {
        return Outcome::failure("Kein Passwort angegeben");
    }
    std::optional<std::string> again = askOnTerminal(err, "Bitte geben Sie das Passwort noch einmal ein: ");
    const bool same = again && *again == *line;
    if (again) {
        secureWipe(again->data(), again->size());
    }
    if (!same) {
        secureWipe(line->data(), line->size());
        return Outcome::failure(again ? "Die beiden Passwörter sind verschieden" : "Kein Passwort angegeben");
    }
    return passwordFromLine(std::move(*line), password);
}

// One file under two names (a link, "./a.hex"), also when the output does not exist yet.
bool isSameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    const std::filesystem::path first = std::filesystem::weakly_canonical(a, error);
    const std::filesystem::path second = std::filesystem::weakly_canonical(b, error);
    return !error && first == second;
}

// The output replacing one of the inputs would destroy it before anyone sees the mistake.
Outcome checkOutputIsNoInput(const MkfwOptions& options)
{
    std::vector<std::filesystem::path> inputs{options.flashFile, options.eepromFile};
    for (const auto& optional : {options.spareFile, options.passwordFile}) {
        if (optional) {
            inputs.push_back(*optional);
        }
    }
    for (const std::filesystem::path& input : inputs) {
        if (isSameFile(options.outputFile, input)) {
            return Outcome::failure("--output " + pathText(options.outputFile) + " names an input file");
        }
    }
    return {};
}

Outcome readPassword(const MkfwOptions& options, PasswordInput input, std::ostream& err,
                     std::u16string& password)
{
    const Outcome read = options.passwordFile ? readPasswordFile(*options.passwordFile, password,
                                                                 tools::processStopToken(), err)
                         : input.isTerminal   ? readFromTerminal(err, password)
                                              : readPasswordLine(input.stream, password);
    // A file locked with the empty password would open for anyone.
    if (read.ok && password.empty()) {
        return Outcome::failure("the password is empty");
    }
    return read;
}

std::array<std::uint8_t, 8> unlockFreeBytes(bool zero)
{
    std::array<std::uint8_t, 8> bytes{};
    if (!zero) {
        std::random_device source;
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(source());
        }
    }
    return bytes;
}

// Whole or not at all: a full disk or a stop half way leaves the file that stood there before, and
// a link planted under the name is replaced, never written through.
Outcome writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string reason =
        writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       Durability::PowerCut, Readers::AsTheUmaskSays);
    return reason.empty() ? Outcome{}
                          : Outcome::failure(pathText(path) + ": cannot be written (" + reason + ")");
}

int refuse(std::ostream& err, const Outcome& outcome, int exitCode)
{
    err << "zelvano-mkfw: " << outcome.message << "\n";
    return exitCode;
}

} // namespace

int runMkfw(std::span<const std::string> arguments, PasswordInput passwordInput, std::ostream& out,
            std::ostream& err)
{
    MkfwOptions options;
    if (Outcome parsed = parseMkfwOptions(arguments, options); !parsed.ok) {
        return refuse(err, parsed, kExitBadArguments);
    }
    if (options.versionWanted || options.helpWanted) {
        errno = 0;
        out << (options.versionWanted ? versionLine("zelvano-mkfw") : mkfwUsage()) << std::flush;
        if (!out) {
            const int reason = errno;
            return refuse(err,
                          Outcome::failure(std::string("cannot write standard output: ") +
                                           (reason != 0 ? std::strerror(reason) : "write failed")),
                          kExitNotWritten);
        }
        return kExitWritten;
    }
    if (Outcome distinct = checkOutputIsNoInput(options); !distinct.ok) {
        return refuse(err, distinct, kExitBadArguments);
    }
    auto contents = std::make_unique<FirmwareContents>();
    if (Outcome loaded = loadImages(options, *contents); !loaded.ok) {
        return refuse(err, loaded, kExitBadInput);
    }
    std::u16string password;
    if (Outcome read = readPassword(options, passwordInput, err, password); !read.ok) {
        if (tools::processStopToken().cancelled()) {
            return tools::statusForSignal(tools::processStopToken().reason());
        }
        return refuse(err, read, kExitBadPassword);
    }
    if (password.size() > kPasswordCheckSize) {
        err << "zelvano-mkfw: note: only the first 8 characters of the password count\n";
    }
    contents->unlockBlock = makeUnlockBlock(password, unlockFreeBytes(options.zeroUnlockBytes));
    secureWipe(password.data(), password.size() * sizeof(char16_t));
    const Outcome written = writeFile(options.outputFile, buildFirmwareFile(*contents));
    secureWipe(contents.get(), sizeof(FirmwareContents));
    return written.ok ? kExitWritten : refuse(err, written, kExitNotWritten);
}

} // namespace zelvano::mkfw
