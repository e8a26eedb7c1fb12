#include "update/FirmwareFile.h"

#include "support/ScratchFolder.h"
#include "update/FirmwareWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvano {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kUnlockTagOffset = 0;
constexpr std::size_t kFlashTagOffset = 64;
constexpr std::size_t kFlashOffset = 112;
constexpr std::size_t kSpareTagOffset = 16496;
constexpr std::size_t kEepromTagOffset = 16560;
constexpr std::size_t kEepromOffset = 16608;

std::unique_ptr<FirmwareContents> sampleContents(std::uint8_t productTag = EepromImage::kProductTag)
{
    auto contents = std::make_unique<FirmwareContents>();
    std::mt19937 generator(42);
    for (auto& byte : contents->flash.bytes) {
        byte = static_cast<std::uint8_t>(generator());
    }
    for (auto& byte : contents->eeprom.bytes) {
        byte = static_cast<std::uint8_t>(generator());
    }
    contents->eeprom.bytes[EepromImage::kProductTagAddress] = productTag;
    contents->spareBlock.fill(0x5A);
    const std::array<std::uint8_t, 8> freeBytes = {1, 2, 3, 4, 5, 6, 7, 8};
    contents->unlockBlock = makeUnlockBlock(u"vexlo", freeBytes);
    return contents;
}

// What the update procedure learns from one file, in its order of calls.
struct Reading {
    bool opened = false;
    bool unlocked = false;
    UnlockBlock unlockBlock{};
    ImageSectionsResult sections;
    std::unique_ptr<FlashImage> flash = std::make_unique<FlashImage>();
    std::unique_ptr<EepromImage> eeprom = std::make_unique<EepromImage>();
};

Reading readFirmware(const std::filesystem::path& path)
{
    Reading reading;
    auto file = openFirmwareFile(path);
    reading.opened = file.has_value();
    if (!file) {
        return reading;
    }
    reading.unlocked = readUnlockSection(*file, reading.unlockBlock);
    if (reading.unlocked) {
        reading.sections = readImageSections(*file, *reading.flash, *reading.eeprom);
    }
    return reading;
}

struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    bool unlocked;
    bool valid;
    std::size_t flashBytesRead;
    std::size_t eepromBytesRead;
};

void flipByte(Bytes& file, std::size_t offset)
{
    file[offset] ^= 0x01;
}

const DamageCase kDamageCases[] = {
    {"intact", [](Bytes&) {}, true, true, 16384, 256},
    {"bytes appended", [](Bytes& f) { f.insert(f.end(), 100, 0x00); }, true, true, 16384, 256},
    {"one byte short", [](Bytes& f) { f.pop_back(); }, true, false, 16384, 255},
    {"ends inside the flash tag", [](Bytes& f) { f.resize(100); }, true, false, 0, 0},
    {"ends inside the spare block", [](Bytes& f) { f.resize(16550); }, true, false, 16384, 0},
    {"ends inside the unlock block", [](Bytes& f) { f.resize(63); }, false, false, 0, 0},
    {"empty", [](Bytes& f) { f.clear(); }, false, false, 0, 0},
    {"unlock tag damaged", [](Bytes& f) { flipByte(f, kUnlockTagOffset + 47); }, false, false, 0, 0},
    {"unlock block damaged", [](Bytes& f) { flipByte(f, 48); }, false, false, 0, 0},
    {"flash tag damaged", [](Bytes& f) { flipByte(f, kFlashTagOffset); }, true, false, 16384, 0},
    {"flash byte changed", [](Bytes& f) { flipByte(f, kFlashOffset + 8000); }, true, false, 16384, 0},
    {"last flash byte changed", [](Bytes& f) { flipByte(f, kSpareTagOffset - 1); }, true, false, 16384, 0},
    {"spare tag damaged", [](Bytes& f) { flipByte(f, kSpareTagOffset + 20); }, true, false, 16384, 0},
    {"spare block damaged", [](Bytes& f) { flipByte(f, kEepromTagOffset - 1); }, true, false, 16384, 0},
    {"EEPROM tag damaged", [](Bytes& f) { flipByte(f, kEepromTagOffset + 5); }, true, false, 16384, 256},
    {"EEPROM byte changed", [](Bytes& f) { flipByte(f, kEepromOffset + 255); }, true, false, 16384, 256},
};

TEST(FirmwareFileReading, EachSectionIsTestedAndReadingStopsAtTheFirstFault)
{
    const test::ScratchFolder folder;
    const auto contents = sampleContents();
    const Bytes intact = buildFirmwareFile(*contents);
    ASSERT_EQ(intact.size(), kFirmwareFileSize);
    for (const auto& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        Bytes file = intact;
        c.damage(file);
        const Reading reading = readFirmware(folder.write("case.bin", file));
        ASSERT_TRUE(reading.opened);
        EXPECT_EQ(reading.unlocked, c.unlocked);
        EXPECT_EQ(reading.sections.valid, c.valid);
        EXPECT_EQ(reading.sections.flashBytesRead, c.flashBytesRead);
        EXPECT_EQ(reading.sections.eepromBytesRead, c.eepromBytesRead);
        if (c.unlocked) {
            EXPECT_EQ(reading.unlockBlock, contents->unlockBlock);
        }
        if (c.valid) {
            EXPECT_EQ(reading.flash->bytes, contents->flash.bytes);
            EXPECT_EQ(reading.eeprom->bytes, contents->eeprom.bytes);
            EXPECT_TRUE(isForThisProduct(*reading.eeprom));
        } else if (c.eepromBytesRead == 0) {
            EXPECT_EQ(reading.eeprom->bytes, EepromImage().bytes) << "the EEPROM section was read";
        }
    }
}

TEST(FirmwareFileReading, AnotherProductsFilePassesItsTagsButNotTheProductTest)
{
    const test::ScratchFolder folder;
    const Reading reading = readFirmware(folder.write("other.bin", buildFirmwareFile(*sampleContents(0xEC))));
    ASSERT_TRUE(reading.unlocked);
    ASSERT_TRUE(reading.sections.valid);
    EXPECT_FALSE(isForThisProduct(*reading.eeprom));
}

TEST(FirmwareFileOpening, MissingFilesFoldersAndPipesAreNotFound)
{
    const test::ScratchFolder folder;
    EXPECT_FALSE(openFirmwareFile(folder.path() / "missing.bin"));
    EXPECT_FALSE(openFirmwareFile(folder.path()));
    const auto fifo = folder.path() / "pipe.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(openFirmwareFile(fifo)) << "a pipe must be refused, not waited on";
}

TEST(FirmwareFileOpening, AReadOnlyFileIsAccepted)
{
    const test::ScratchFolder folder;
    const auto path = folder.write("locked.bin", buildFirmwareFile(*sampleContents()));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const Reading reading = readFirmware(path);
    EXPECT_TRUE(reading.sections.valid);
}

// Root may write any file, so the protection only bites for an unprivileged user: the check runs in a
// child that gives up root, on a file it can read but not write.
TEST(FirmwareFileOpening, AFileTheUserMayNotWriteIsAccepted)
{
    const test::ScratchFolder folder;
    const auto path = folder.write("locked.bin", buildFirmwareFile(*sampleContents()));
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(path.c_str(), 0444);
    constexpr int kAccepted = 0;
    constexpr int kRefused = 1;
    constexpr int kWritable = 2;
    constexpr int kCannotDropRoot = 3;
    constexpr uid_t kNobody = 65534;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(kCannotDropRoot);
        }
        if (::access(path.c_str(), W_OK) == 0) {
            ::_exit(kWritable);
        }
        const Reading reading = readFirmware(path);
        ::_exit(reading.sections.valid ? kAccepted : kRefused);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotDropRoot) {
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    }
    EXPECT_EQ(WEXITSTATUS(status), kAccepted);
}

} // namespace
} // namespace zelvano
