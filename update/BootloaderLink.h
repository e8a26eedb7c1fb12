#pragma once

#include "link/Clock.h"
#include "link/LinkResult.h"
#include "link/SerialPort.h"
#include "update/ApplicationWords.h"
#include "update/BootFrames.h"
#include "update/BootRetry.h"
#include "update/MemoryImages.h"
#include "update/ReplyTimes.h"
#include "update/StartWordStore.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace zelvano {

// Receives the percentage (0 to 100) of a long bootloader loop as it goes.
using ProgressSink = std::function<void(int percent)>;

// The drive's bootloader: entering and leaving it, and reading, erasing, writing and verifying the
// application area of the flash and the data EEPROM through it. Addresses of flash requests are
// word addresses, of EEPROM requests byte addresses. Every operation that relies on
// applicationWords refuses (LinkResult::Refused, nothing sent, nothing touched) while it is not valid, as
// before the first successful readBootloaderInfo.
//
// A request whose reply fails (time-out, checksum error, overflow, a length other than asked for)
// is tried again, up to setTries() times in all, as long as the drive echoed the synchronisation of
// the try before; a retry gives the echo only a moment, so a drive that is gone ends the request
// about as soon as a single try would. A flash block is erased again before it is written again,
// and that erase has tries of its own, so a lost erase reply costs the write none. The info request,
// which has no synchronisation, is tried again when a reply came and failed. The run command is
// never repeated here. Once the drive has answered a kind of request, its next reply of that kind
// is awaited only a few times as long as the longest such reply took (ReplyTimes), so a lost reply
// costs a moment rather than the whole time-out.
class BootloaderLink {
public:
    // The info requests of one search for the bootloader.
    static constexpr int kFindAttempts = 5;

    BootloaderLink(SerialPort& port, Clock& clock, ProgressSink progress = {});

    void setProgressSink(ProgressSink progress) { m_progress = std::move(progress); }
    // Every request gives up with LinkResult::Cancelled once this says stop; none by default.
    void setCancel(ChainCancel* cancel) { m_frames.setCancel(cancel); }
    // Tries per request in all, at least 1 (1: every failure ends the request).
    void setTries(int tries);
    void setRetrySink(RetrySink sink) { m_retrySink = std::move(sink); }
    // Hands the pause that the drive's frame reader needs after the run check's stray byte to
    // whoever opens the drive next, instead of waiting it out in startApplication; false when it
    // cannot, and the link waits after all. None by default: the link waits (the window, and a
    // command that identifies the drive again at once).
    using PauseHandOver = std::function<bool(std::chrono::milliseconds pause)>;
    void setPauseHandOver(PauseHandOver handOver) { m_pauseHandOver = std::move(handOver); }
    // Whether writeFlash leaves out the blocks the image leaves as the erase left them.
    void setSkipBlankBlocks(bool skip) { m_skipBlankBlocks = skip; }
    // The retries since the link was made.
    [[nodiscard]] int retries() const { return m_retries; }

    // The size of the application area the bootloader reported last; kept between updates.
    [[nodiscard]] std::uint16_t applicationWords() const { return m_applicationWords; }

    // What the last successful readBootloaderInfo reported about the bootloader.
    [[nodiscard]] BootloaderIdentity identity() const { return m_identity; }

    // One info request; on any failure (also a reported size that is no valid application area)
    // it sends 0x0D and leaves applicationWords as it was.
    [[nodiscard]] LinkResult readBootloaderInfo();
    // readBootloaderInfo with its reply waited for only within (whole seconds): whether a bootloader
    // answers at all, asked of a drive that did not answer its application's requests.
    [[nodiscard]] LinkResult readBootloaderInfoWithin(std::chrono::seconds within);
    // Up to attempts info requests (each with its tries), one after the other, each announced to
    // onAttempt (counted from 1); the result of the last. A line that went away ends the search at
    // once. The reply times learnt from the bootloader found before are forgotten.
    [[nodiscard]] LinkResult findBootloader(int attempts = kFindAttempts,
                                            const std::function<void(int attempt)>& onAttempt = {});

    // wordCount words, 2 bytes each, into buffer; refused when buffer cannot hold them or the reply
    // holds another number of bytes.
    [[nodiscard]] LinkResult readFlash(std::uint16_t wordAddress, std::uint16_t wordCount,
                                       std::span<std::uint8_t> buffer);
    // The drive's running block checksums from wordAddress on, 2 bytes per block, into buffer.
    [[nodiscard]] LinkResult verifyFlash(std::uint16_t wordAddress, std::uint16_t blocks,
                                         std::span<std::uint8_t> buffer);
    // verifyFlash of the whole application area from word 0, decoded into one entry per block;
    // entries beyond stay as they were, and all of the area's are 0 when the verify fails. Refused
    // while applicationWords is not valid or when list is shorter than the area's blocks.
    [[nodiscard]] LinkResult driveBlockChecksums(std::span<std::uint16_t> list);
    // The drive's running block checksums compared with those image must give. A reply that
    // differs is asked for again within the tries: the flash counts as verified only by one reply
    // that matches whole, and differs for certain once two replies agree on the differing entries
    // (VerifyReplies), or when the tries are spent. A failed verify request is a mismatch.
    [[nodiscard]] bool verifyImage(const FlashImage& image);
    // The checksums a correct flash yields under verifyFlash from word 0, one entry per block, at
    // most list.size() entries; entries beyond stay as they were. False, list untouched, while
    // applicationWords is not valid.
    [[nodiscard]] bool expectedBlockChecksums(const FlashImage& image, std::span<std::uint16_t> list) const;

    // Erases the application area block by block from the top down; progress k * 100 / blocks.
    [[nodiscard]] LinkResult eraseFlash();
    // Erases the block that holds the relocated start words again, after a failed verify.
    void eraseTopBlock();
    // Sends the 64 bytes of scratch as one block; the reply is received into scratch.
    [[nodiscard]] LinkResult writeFlashBlock(std::uint16_t wordAddress, std::uint8_t blocks,
                                             std::span<std::uint8_t, kBlockBytes> scratch);
    // Writes the application area block by block from word 0 up; progress 0 to 99. With
    // setSkipBlankBlocks, a block the image leaves erased is not sent.
    [[nodiscard]] LinkResult writeFlash(const FlashImage& image);

    // count bytes from address on into buffer; refused when buffer cannot hold them or the reply
    // holds another number of bytes.
    [[nodiscard]] LinkResult readEeprom(std::uint16_t address, std::uint16_t count,
                                        std::span<std::uint8_t> buffer);
    // Writes the bytes of scratch from address on; the reply is received into scratch, so callers
    // pass a copy.
    [[nodiscard]] LinkResult writeEepromChunk(std::uint16_t address, std::span<std::uint8_t> scratch);
    // Writes the whole EEPROM in chunks of 16 bytes; progress 0, 6, ..., 93.
    [[nodiscard]] LinkResult writeEeprom(const EepromImage& image);
    // Reads the whole EEPROM back in the write's chunks, into image.
    [[nodiscard]] LinkResult readEepromImage(EepromImage& image);

    // Asks the bootloader to start the application; no reply comes.
    LinkResult runApplication();
    // Holds the line in break for a second, which makes the drive restart into its bootloader; not
    // on a port that carries no line signals (a raw TCP port), where the restart request the update
    // sends before is the only way in.
    void enterBootloader();
    [[nodiscard]] bool entersByBreak() const { return m_port.carriesLineSignals(); }
    // Sends run commands until the bootloader no longer echoes STX, at most six.
    void startApplication();

private:
    // How one try of a request ended: whether the drive echoed its synchronisation, and whether
    // its reply failed in a way another try may mend.
    struct Try {
        LinkResult result = LinkResult::Ok;
        bool synchronised = false;
        bool damaged = false;
    };
    using Attempt = std::function<Try(SyncWait wait)>;

    [[nodiscard]] LinkResult withTries(BootCommand command, std::uint16_t address, const Attempt& attempt);
    // The tries of withTries, the first with firstWait; how the last one ended, not synchronised
    // once the drive no longer echoed.
    [[nodiscard]] Try tryRepeatedly(BootCommand command, std::uint16_t address, const Attempt& attempt,
                                    SyncWait firstWait);
    void noteRetry(const BootRetry& retry);
    [[nodiscard]] LinkResult tryInfo();
    // A request of address and count whose reply must hold expectedBytes.
    [[nodiscard]] LinkResult read(BootCommand command, std::uint16_t address, std::uint16_t count,
                                  std::size_t expectedBytes, std::span<std::uint8_t> buffer,
                                  bool checkChecksum);
    [[nodiscard]] Try exchange(std::span<const std::uint8_t> request, std::span<std::uint8_t> reply,
                               bool checkChecksum, std::size_t& length, SyncWait wait);
    [[nodiscard]] Try exchange(std::span<const std::uint8_t> request, std::span<std::uint8_t> reply,
                               SyncWait wait);
    // The reply to a request of command just sent, awaited as its kind's replies have taken.
    [[nodiscard]] LinkResult receiveTimed(BootCommand command, std::span<std::uint8_t> reply,
                                          std::size_t& length, bool checkChecksum);
    [[nodiscard]] LinkResult eraseBlock(std::uint16_t wordAddress, std::uint8_t eraseByte);
    [[nodiscard]] Try tryErase(std::uint16_t wordAddress, std::uint8_t eraseByte, SyncWait wait);
    // The erase byte that the erase of the whole area gives the block at wordAddress.
    [[nodiscard]] std::uint8_t eraseByteFor(std::uint16_t wordAddress) const;
    void report(int percent);
    void purgeBounded();

    SerialPort& m_port;
    Clock& m_clock;
    BootFrames m_frames;
    ProgressSink m_progress;
    RetrySink m_retrySink;
    int m_tries = kDefaultBootTries;
    int m_retries = 0;
    PauseHandOver m_pauseHandOver;
    bool m_skipBlankBlocks = false;
    std::uint16_t m_applicationWords = 0;
    BootloaderIdentity m_identity;
    ReplyTimes m_replyTimes;
};

} // namespace zelvano
