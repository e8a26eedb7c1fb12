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

#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <random>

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

Outcome readFromTerminal(std::ostream& err, std::u16string& password)
{
    err << "Bitte geben Sie Ihr Passwort ein: " << std::flush;
    std::optional<std::string> line;
    {
        const tools::TerminalEcho hidden(false);
        line = tools::readLineUnlessStopped(STDIN_FILENO, tools::processStopToken());
    }
    err << '\n';
    if (!line) {
        return Outcome::failure("no password given");
    }
    return passwordFromLine(std::move(*line), password);
}

Outcome readPassword(const MkfwOptions& options, PasswordInput input, std::ostream& err,
                     std::u16string& password)
{
    const Outcome read = options.passwordFile ? readPasswordFile(*options.passwordFile, password)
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

Outcome writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    return file ? Outcome{} : Outcome::failure(path.string() + ": cannot be written");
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
    if (options.versionWanted) {
        out << versionLine("zelvano-mkfw");
        return kExitWritten;
    }
    if (options.helpWanted) {
        out << mkfwUsage();
        return kExitWritten;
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
