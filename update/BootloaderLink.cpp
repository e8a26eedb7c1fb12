/*
 * Talks to a drive's bootloader over a serial port: finds it, reads, erases, writes and verifies
 * its memory, and starts the application. The info request has to succeed first, because it stores
 * the application size that whole-image erase, write and verify check before sending. Flash and
 * EEPROM requests run through tryRepeatedly, which repeats a damaged exchange; exchange sends one
 * frame through BootFrames, and receiveTimed takes the reply within a bound kept by command. The
 * info and run requests bypass tryRepeatedly: the first goes out without synchronisation, the
 * second awaits no reply.
 */
#include "BootloaderLink.h"

#include "update/ApplicationWords.h"
#include "update/Crc16.h"
#include "update/ErasedBlock.h"
#include "update/VerifyDifference.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zelvano {
namespace {

// STX, command 0x00 and one zero byte, their checksum 0x0000, ETX: sent as it stands, without
// draining or synchronising first.
constexpr std::array<std::uint8_t, 6> kInfoRequest{
    STX, static_cast<std::uint8_t>(BootCommand::ReadInfo), 0x00, 0x00, 0x00, ETX};
// Sent after a failed info request.
constexpr std::uint8_t kInfoAbandon = 0x0D;
constexpr std::size_t kInfoCapacity = 255;
// The application size sits in reply bytes 6 and 7, low byte first, so a usable info reply holds
// at least 8 bytes.
constexpr std::size_t kInfoWordsOffset = 6;
// tryInfo copies the version bytes from the start of the reply; a different length would overlap
// the size field or stop short of it.
static_assert(BootloaderIdentity::kVersionBytes == kInfoWordsOffset);
constexpr std::size_t kEraseReplyCapacity = 255;
// Erase byte of the topmost application block; eraseByteFor counts down from here.
constexpr std::uint8_t kTopEraseByte = 4;
// The erase byte drops by one below each stretch of this many words.
constexpr int kEraseStretchWords = 2048;
// writeEeprom and readEepromImage move whole chunks, so EepromImage::kSize has to be a multiple of
// this or the last pass would run past the image.
constexpr std::size_t kEepromChunk = 16;
constexpr std::size_t kVerifyBytesPerBlock = 2;
constexpr std::chrono::milliseconds kBreakDuration{1000};
constexpr std::chrono::milliseconds kRunSettle{100};
// The running application does not echo; the bootloader echoes within one byte time (0.52 ms at
// 19200 baud), which a USB-serial adapter holds up to its latency timer (16 ms on FTDI chips by
// default).
constexpr std::chrono::milliseconds kByteTimeRoundedUp{1};
constexpr std::chrono::milliseconds kAdapterLatency{16};
// 1 ms + 16 ms = 17 ms, the shortest echo wait in startApplication; slower echoes seen earlier
// extend it.
constexpr std::chrono::milliseconds kStartEchoBound = kByteTimeRoundedUp + kAdapterLatency;
// Ends startApplication even when the bootloader keeps echoing.
constexpr int kMaxRunCommands = 6;
// The STX that found the bootloader gone reached the started application as a stray byte. A drive
// that ends a partial frame only by a pause would take a request sent sooner as its continuation,
// so whoever connects next waits out such a pause.
constexpr std::chrono::milliseconds kStrayStxSettle{150};
constexpr int kMaxPurgeAttempts = 10;

// A reply that failed on the way; another try may get it whole.
[[nodiscard]] bool isDamagedReply(LinkResult result)
{
    // Cancelled and LineLost are left out because asking again cannot help. Refused is left out
    // too, so read marks a reply of the wrong length as damaged itself.
    return result == LinkResult::Timeout || result == LinkResult::ChecksumError ||
           result == LinkResult::Overflow;
}

// Builds the five bytes that flash and EEPROM requests begin with; callers append the count, erase
// byte or data. The address goes low byte first: 0x1234 becomes 0x34, 0x12.
[[nodiscard]] std::vector<std::uint8_t> makeRequest(BootCommand command, std::uint16_t address)
{
    return {static_cast<std::uint8_t>(command), static_cast<std::uint8_t>(address & 0xFF),
            static_cast<std::uint8_t>(address >> 8), 0x00, 0x00};
}

void appendWord(std::vector<std::uint8_t>& request, std::uint16_t value)
{
    request.push_back(static_cast<std::uint8_t>(value & 0xFF));
    request.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

// m_frames keeps references to the same port and clock, so both must outlive this object.
BootloaderLink::BootloaderLink(SerialPort& port, Clock& clock, ProgressSink progress)
    : m_port(port), m_clock(clock), m_frames(port, clock), m_progress(std::move(progress))
{
}

void BootloaderLink::setTries(int tries)
{
    // A value below 1 still lets the first try go out; with 1 nothing is repeated.
    m_tries = std::max(tries, 1);
}

LinkResult BootloaderLink::readBootloaderInfo()
{
    LinkResult result = tryInfo();
    // The info request is sent without a synchronisation: a reply that came and failed shows that
    // the drive answers, silence does not.
    for (int attempt = 2; attempt <= m_tries && isDamagedReply(result) && m_frames.replyHeard(); ++attempt) {
        noteRetry({BootCommand::ReadInfo, 0, attempt, m_tries, result});
        m_frames.dropRestOfReply();
        // dropRestOfReply has to come before this, or the tail of the damaged reply would be read
        // as the start of the new one.
        result = tryInfo();
    }
    return result;
}

LinkResult BootloaderLink::readBootloaderInfoWithin(std::chrono::seconds within)
{
    // The shorter timeout covers the retries inside readBootloaderInfo as well, so the total wait
    // can exceed it. The default is put back afterwards, since later requests use the same
    // m_frames.
    m_frames.setReplyTimeout(within);
    const LinkResult result = readBootloaderInfo();
    m_frames.setReplyTimeout(BootFrames::kReplyTimeout);
    return result;
}

// Sends one info request and takes over the version and application size. Both are stored only
// after the reply passes every check, so a failed try leaves the earlier values in place.
LinkResult BootloaderLink::tryInfo()
{
    m_port.write(kInfoRequest.data(), kInfoRequest.size());
    std::array<std::uint8_t, kInfoCapacity> reply{};
    std::size_t length = 0;
    LinkResult result = receiveTimed(BootCommand::ReadInfo, reply, length, true);
    // The array starts zero-filled, so this is well defined even when nothing arrived; the value
    // counts only once length is checked below. Bytes 0x00, 0x1E give 0x1E00, which is 7680 words.
    const unsigned words = reply[kInfoWordsOffset] | (reply[kInfoWordsOffset + 1] << 8);
    if (result == LinkResult::Ok && (length < kInfoWordsOffset + 2 || !isValidApplicationWords(words))) {
        result = LinkResult::Refused;
    }
    if (result != LinkResult::Ok) {
        m_port.writeByte(kInfoAbandon);
        return result;
    }
    m_applicationWords = static_cast<std::uint16_t>(words);
    std::copy_n(reply.begin(), m_identity.versionBytes.size(), m_identity.versionBytes.begin());
    m_identity.applicationWords = m_applicationWords;
    return LinkResult::Ok;
}

LinkResult BootloaderLink::findBootloader(int attempts, const std::function<void(int attempt)>& onAttempt)
{
    // Reply times gathered before this search should not limit the replies of the drive it is
    // about to find.
    m_replyTimes.forget();
    // Stays the result when attempts is 0 or less and nothing is asked.
    LinkResult result = LinkResult::Timeout;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (onAttempt) {
            onAttempt(attempt + 1);
        }
        result = readBootloaderInfo();
        // Success, a stop request and a lost line end the search. Other failures, a refused reply
        // included, use up one attempt and the last one is returned.
        if (result == LinkResult::Ok || result == LinkResult::Cancelled || result == LinkResult::LineLost) {
            break;
        }
    }
    return result;
}

LinkResult BootloaderLink::readFlash(std::uint16_t wordAddress, std::uint16_t wordCount,
                                     std::span<std::uint8_t> buffer)
{
    // A program word is two bytes, so 32 words need a buffer of at least 64 bytes; a smaller one
    // is refused before anything is sent.
    return read(BootCommand::ReadFlash, wordAddress, wordCount, 2 * std::size_t{wordCount}, buffer, true);
}

LinkResult BootloaderLink::verifyFlash(std::uint16_t wordAddress, std::uint16_t blocks,
                                       std::span<std::uint8_t> buffer)
{
    // The verify reply carries no checksum.
    return read(BootCommand::VerifyFlash, wordAddress, blocks, kVerifyBytesPerBlock * blocks, buffer, false);
}

// Fetches the drive's running checksum for each application block. If the size is invalid or list
// is too short, list stays untouched; if the request fails, the entries for the application blocks
// become 0, so look at the result before using them.
LinkResult BootloaderLink::driveBlockChecksums(std::span<std::uint16_t> list)
{
    const std::size_t blocks = m_applicationWords / kBlockWords;
    if (!isValidApplicationWords(m_applicationWords) || list.size() < blocks) {
        return LinkResult::Refused;
    }
    std::array<std::uint8_t, kVerifyBytesPerBlock * kFlashWords / kBlockWords> reply{};
    const LinkResult result = verifyFlash(0, static_cast<std::uint16_t>(blocks), reply);
    for (std::size_t k = 0; k < blocks; ++k) {
        list[k] =
            result == LinkResult::Ok ? static_cast<std::uint16_t>(reply[2 * k] | (reply[2 * k + 1] << 8)) : 0;
    }
    return result;
}

// Compares the drive's checksums with those of the image. There are two layers of repeats:
// driveBlockChecksums repeats a reply that failed to arrive whole, and this loop asks again when a
// complete reply leaves the comparison unsettled, as the verify reply has no checksum of its own.
bool BootloaderLink::verifyImage(const FlashImage& image)
{
    constexpr std::size_t kMaxBlocks = kFlashWords / kBlockWords;
    std::array<std::uint16_t, kMaxBlocks> expected{};
    if (!expectedBlockChecksums(image, expected)) {
        return false;
    }
    const std::size_t blocks = m_applicationWords / kBlockWords;
    // Both arrays are sized for the whole flash; only the entries of the application area take
    // part.
    const std::span<const std::uint16_t> area(expected.data(), blocks);
    std::array<std::uint16_t, kMaxBlocks> drive{};
    VerifyReplies replies(area);
    for (int attempt = 1;; ++attempt) {
        // A request that failed with its tries brought no reply to judge: the drive is gone.
        if (driveBlockChecksums(drive) != LinkResult::Ok) {
            return false;
        }
        // replies lives across the loop, so a judgement can draw on the earlier replies too.
        const VerifyDifference difference = replies.add(std::span(drive).first(blocks));
        // A comparison still unsettled after the last allowed try counts as a failed verification.
        if (difference != VerifyDifference::Unsettled || attempt >= m_tries) {
            return difference == VerifyDifference::None;
        }
        noteRetry({BootCommand::VerifyFlash, 0, attempt + 1, m_tries, LinkResult::ChecksumError});
    }
}

bool BootloaderLink::expectedBlockChecksums(const FlashImage& image, std::span<std::uint16_t> list) const
{
    if (!isValidApplicationWords(m_applicationWords)) {
        return false;
    }
    // The top two bits of a program word carry no meaning; the drive leaves them out.
    constexpr std::uint8_t kWordHighMask = 0x3F;
    Crc16 crc;
    std::size_t entry = 0;
    for (std::size_t word = 0; word < m_applicationWords; ++word) {
        crc.update(image.bytes[2 * word]);
        // The high byte is the second of each pair, so an erased word 0xFFFF enters the checksum
        // as 0xFF, 0x3F.
        crc.update(static_cast<std::uint8_t>(image.bytes[2 * word + 1] & kWordHighMask));
        // Not reset between blocks: entry k covers words 0 to 32k + 31.
        if ((word + 1) % kBlockWords == 0 && entry < list.size()) {
            list[entry++] = crc.value();
        }
    }
    return true;
}

// Erases the application area block by block from the top down and stops at the first failure,
// which leaves the blocks below it as they were. With 7680 words and 32-word blocks it makes 240
// requests, from word 7648 to word 0.
LinkResult BootloaderLink::eraseFlash()
{
    if (!isValidApplicationWords(m_applicationWords)) {
        return LinkResult::Refused;
    }
    const int blocks = m_applicationWords / static_cast<int>(kBlockWords);
    int done = 0;
    // The counter is a signed int because it has to drop below 0 to end the loop; an unsigned one
    // would wrap round.
    for (int word = m_applicationWords - static_cast<int>(kBlockWords); word >= 0;
         word -= static_cast<int>(kBlockWords)) {
        const auto address = static_cast<std::uint16_t>(word);
        const LinkResult result = eraseBlock(address, eraseByteFor(address));
        if (result != LinkResult::Ok) {
            return result;
        }
        ++done;
        report(done * 100 / blocks);
    }
    return LinkResult::Ok;
}

void BootloaderLink::eraseTopBlock()
{
    if (isValidApplicationWords(m_applicationWords)) {
        // The result is dropped on purpose: the caller gets no word of a failed erase, nor of an
        // invalid size, where nothing is sent.
        static_cast<void>(
            eraseBlock(static_cast<std::uint16_t>(m_applicationWords - kBlockWords), kTopEraseByte));
    }
}

// Writes the data in scratch and then receives the reply into the same memory, so the contents are
// lost to the caller. Retries are unaffected, because request holds its own copy of the data.
LinkResult BootloaderLink::writeFlashBlock(std::uint16_t wordAddress, std::uint8_t blocks,
                                           std::span<std::uint8_t, kBlockBytes> scratch)
{
    auto request = makeRequest(BootCommand::WriteFlash, wordAddress);
    request.push_back(blocks);
    request.insert(request.end(), scratch.begin(), scratch.end());
    return withTries(BootCommand::WriteFlash, wordAddress, [&](SyncWait wait) {
        // Programming only clears bits; a block that may hold the try before is erased again first.
        for (unsigned block = 0; wait == SyncWait::Brief && block < blocks; ++block) {
            const auto address = static_cast<std::uint16_t>(wordAddress + block * kBlockWords);
            const std::uint8_t eraseByte = eraseByteFor(address);
            // The erase has its own tries within this one write try. If it fails, its outcome
            // stands for the write try, and the outer loop decides whether to go on.
            const Try erased = tryRepeatedly(
                BootCommand::EraseFlash, address,
                [&](SyncWait eraseWait) { return tryErase(address, eraseByte, eraseWait); }, wait);
            if (erased.result != LinkResult::Ok) {
                return erased;
            }
        }
        return exchange(request, scratch, wait);
    });
}

LinkResult BootloaderLink::writeFlash(const FlashImage& image)
{
    if (!isValidApplicationWords(m_applicationWords)) {
        return LinkResult::Refused;
    }
    const std::size_t total = 2 * std::size_t{m_applicationWords};
    std::array<std::uint8_t, kBlockBytes> scratch{};
    for (std::size_t offset = 0; offset < total; offset += kBlockBytes) {
        // Refilled for each block because writeFlashBlock overwrites scratch with the reply.
        std::copy_n(image.bytes.begin() + static_cast<std::ptrdiff_t>(offset), kBlockBytes, scratch.begin());
        // Leaving out a blank block is right only if the flash was erased beforehand; otherwise
        // the old contents would remain.
        const bool skipped = m_skipBlankBlocks && isErasedBlock(scratch);
        const LinkResult result =
            skipped ? LinkResult::Ok : writeFlashBlock(static_cast<std::uint16_t>(offset / 2), 1, scratch);
        if (result != LinkResult::Ok) {
            return result;
        }
        report(static_cast<int>(offset * 100 / total));
    }
    return LinkResult::Ok;
}

LinkResult BootloaderLink::readEeprom(std::uint16_t address, std::uint16_t count,
                                      std::span<std::uint8_t> buffer)
{
    return read(BootCommand::ReadEeprom, address, count, count, buffer, true);
}

LinkResult BootloaderLink::writeEepromChunk(std::uint16_t address, std::span<std::uint8_t> scratch)
{
    // Keeps the length within what the image can hold before it is narrowed to the 16-bit count.
    if (scratch.size() > EepromImage::kSize) {
        return LinkResult::Refused;
    }
    auto request = makeRequest(BootCommand::WriteEeprom, address);
    appendWord(request, static_cast<std::uint16_t>(scratch.size()));
    // The data is copied into the request first, since scratch then serves as the reply buffer.
    request.insert(request.end(), scratch.begin(), scratch.end());
    return withTries(BootCommand::WriteEeprom, address,
                     [&](SyncWait wait) { return exchange(request, scratch, wait); });
}

LinkResult BootloaderLink::writeEeprom(const EepromImage& image)
{
    std::array<std::uint8_t, kEepromChunk> scratch{};
    for (std::size_t address = 0; address < EepromImage::kSize; address += kEepromChunk) {
        std::copy_n(image.bytes.begin() + static_cast<std::ptrdiff_t>(address), kEepromChunk,
                    scratch.begin());
        const LinkResult result = writeEepromChunk(static_cast<std::uint16_t>(address), scratch);
        if (result != LinkResult::Ok) {
            return result;
        }
        report(static_cast<int>(address * 100 / EepromImage::kSize));
    }
    return LinkResult::Ok;
}

// Reads straight into image, so after a failure the chunks before it already hold the drive's
// data.
LinkResult BootloaderLink::readEepromImage(EepromImage& image)
{
    for (std::size_t address = 0; address < EepromImage::kSize; address += kEepromChunk) {
        const std::span<std::uint8_t> chunk(image.bytes.data() + address, kEepromChunk);
        const LinkResult result =
            readEeprom(static_cast<std::uint16_t>(address), static_cast<std::uint16_t>(kEepromChunk), chunk);
        if (result != LinkResult::Ok) {
            return result;
        }
    }
    return LinkResult::Ok;
}

// Ok means that the bootloader echoed and the command was sent, not that the application runs;
// startApplication checks for that.
LinkResult BootloaderLink::runApplication()
{
    const std::array<std::uint8_t, 1> request{static_cast<std::uint8_t>(BootCommand::RunApplication)};
    return m_frames.sendRequest(request);
}

void BootloaderLink::enterBootloader()
{
    if (!entersByBreak()) {
        return;
    }
    // The break has to be held for the full second before it is cleared; drives that are not
    // entered by a break skip this.
    m_port.setBreak();
    m_clock.sleepMs(static_cast<int>(kBreakDuration.count()));
    m_port.clearBreak();
}

void BootloaderLink::startApplication()
{
    for (int runs = 1;; ++runs) {
        // The result is ignored because the echo test below decides whether the command took
        // effect.
        static_cast<void>(runApplication());
        m_clock.sleepMs(static_cast<int>(kRunSettle.count()));
        // Clears old input before the probe, so that a leftover STX is not taken for an echo.
        purgeBounded();
        m_port.writeByte(STX);
        // An echo means the bootloader is still there and missed the command. A line whose echoes
        // came later during this update (a serial device server) gets as long as they took.
        const std::chrono::milliseconds echoBound =
            std::max(kStartEchoBound, std::chrono::milliseconds(m_frames.slowestEchoMs()));
        // Silence and a byte other than STX both count as the application running.
        if (m_frames.awaitByte(echoBound) != STX) {
            // The callback may take over the pause by returning true; without one, or when it
            // returns false, the pause is slept here.
            if (!m_pauseHandOver || !m_pauseHandOver(kStrayStxSettle)) {
                m_clock.sleepMs(static_cast<int>(kStrayStxSettle.count()));
            }
            return;
        }
        if (runs >= kMaxRunCommands) {
            return;
        }
    }
}

LinkResult BootloaderLink::withTries(BootCommand command, std::uint16_t address, const Attempt& attempt)
{
    return tryRepeatedly(command, address, attempt, SyncWait::Full).result;
}

// Runs attempt until it succeeds, fails in a way that a repeat cannot mend, or uses up m_tries,
// the first try included. With m_tries at 5, the numbers 2 to 5 are retries. A retry needs a try
// before it that was both synchronised and damaged, so a drive that never echoed is not asked
// again.
BootloaderLink::Try BootloaderLink::tryRepeatedly(BootCommand command, std::uint16_t address,
                                                  const Attempt& attempt, SyncWait firstWait)
{
    Try last = attempt(firstWait);
    for (int number = 2; number <= m_tries && last.synchronised && last.damaged; ++number) {
        noteRetry({command, address, number, m_tries, last.result});
        const Try again = attempt(SyncWait::Brief);
        // Cancelled is let through as the new result, so that a stop is not reported as the
        // earlier failure.
        if (!again.synchronised && again.result != LinkResult::Cancelled) {
            // The drive is gone since the try before; that try tells how the request failed.
            return {last.result, false, false};
        }
        last = again;
    }
    return last;
}

void BootloaderLink::noteRetry(const BootRetry& retry)
{
    // Counts retries of the info request and of unsettled verify comparisons too, whether or not a
    // sink is set.
    ++m_retries;
    if (m_retrySink) {
        m_retrySink(retry);
    }
}

// Common path of the flash, verify and EEPROM reads. A buffer larger than expectedBytes is
// allowed, so the received length is compared as well.
LinkResult BootloaderLink::read(BootCommand command, std::uint16_t address, std::uint16_t count,
                                std::size_t expectedBytes, std::span<std::uint8_t> buffer, bool checkChecksum)
{
    if (buffer.size() < expectedBytes) {
        return LinkResult::Refused;
    }
    auto request = makeRequest(command, address);
    appendWord(request, count);
    return withTries(command, address, [&](SyncWait wait) {
        std::size_t length = 0;
        Try done = exchange(request, buffer, checkChecksum, length, wait);
        if (done.result == LinkResult::Ok && length != expectedBytes) {
            // A byte lost or gained on the way changes a reply's length; the verify's reply has no
            // checksum to tell.
            done = {LinkResult::Refused, true, true};
        }
        return done;
    });
}

BootloaderLink::Try BootloaderLink::exchange(std::span<const std::uint8_t> request,
                                             std::span<std::uint8_t> reply, bool checkChecksum,
                                             std::size_t& length, SyncWait wait)
{
    const LinkResult sent = m_frames.sendRequest(request, wait);
    if (sent != LinkResult::Ok) {
        // No echo means no reply to wait for, and the cleared flags keep tryRepeatedly from
        // repeating.
        return {sent, false, false};
    }
    const LinkResult received =
        receiveTimed(static_cast<BootCommand>(request.front()), reply, length, checkChecksum);
    return {received, true, isDamagedReply(received)};
}

LinkResult BootloaderLink::receiveTimed(BootCommand command, std::span<std::uint8_t> reply,
                                        std::size_t& length, bool checkChecksum)
{
    // Taken after the request has gone out, so synchronisation does not count towards the reply
    // time.
    const std::int64_t sentMs = m_clock.milliseconds();
    const LinkResult received =
        m_frames.receiveReply(reply, length, checkChecksum, m_replyTimes.bound(command));
    // Failed receives are left out; a time-out would record how long was waited, not how long the
    // drive takes.
    if (received == LinkResult::Ok) {
        m_replyTimes.answered(command, std::chrono::milliseconds(m_clock.milliseconds() - sentMs));
    }
    return received;
}

BootloaderLink::Try BootloaderLink::exchange(std::span<const std::uint8_t> request,
                                             std::span<std::uint8_t> reply, SyncWait wait)
{
    std::size_t length = 0;
    return exchange(request, reply, true, length, wait);
}

LinkResult BootloaderLink::eraseBlock(std::uint16_t wordAddress, std::uint8_t eraseByte)
{
    return withTries(BootCommand::EraseFlash, wordAddress,
                     [&](SyncWait wait) { return tryErase(wordAddress, eraseByte, wait); });
}

// One erase try without repeats of its own, so that eraseBlock and the retry in writeFlashBlock
// can each set the first wait. The reply's content is discarded; its arrival with a matching
// checksum is what counts.
BootloaderLink::Try BootloaderLink::tryErase(std::uint16_t wordAddress, std::uint8_t eraseByte, SyncWait wait)
{
    auto request = makeRequest(BootCommand::EraseFlash, wordAddress);
    request.push_back(eraseByte);
    std::array<std::uint8_t, kEraseReplyCapacity> scratch{};
    return exchange(request, scratch, wait);
}

// The erase runs from the top block down and lowers the byte by one below each block whose
// address is a multiple of 2048 words.
std::uint8_t BootloaderLink::eraseByteFor(std::uint16_t wordAddress) const
{
    // With 7680 words the top block starts at 7648, in stretch 3. Word 6144 is also in stretch 3
    // and gets 4, word 6112 is in stretch 2 and gets 3, and word 0 gets 4 - 3 = 1.
    const int topStretch = (m_applicationWords - static_cast<int>(kBlockWords)) / kEraseStretchWords;
    return static_cast<std::uint8_t>(kTopEraseByte - (topStretch - wordAddress / kEraseStretchWords));
}

void BootloaderLink::report(int percent)
{
    if (m_progress) {
        m_progress(percent);
    }
}

void BootloaderLink::purgeBounded()
{
    // Repeats until purge reports success, ten times at most, and then carries on either way.
    for (int attempt = 0; attempt < kMaxPurgeAttempts && !m_port.purge(); ++attempt) {
    }
}

} // namespace zelvano
