#pragma once

#include "service/Outcome.h"
#include "update/StartWordStore.h"
#include "update/UpdateFolders.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zelvano {

class FailureBoxes;
class Notices;
class StartWordKeeper;

// What the update does with the drive's start words, its jump into the bootloader, which the drive
// cannot be reached again without after its next reset. Without a place to keep a copy it asks,
// refuses or goes on as the front end chose in advance; before the erase it keeps the words the
// drive holds, or puts back erased ones (an update cut off after the erase) from a copy.
class StartWordPolicy {
public:
    StartWordPolicy(WithoutStartWordCopy choice, StartWordKeeper& startWords, Notices& notices,
                    FailureBoxes& boxes)
        : m_choice(choice), m_startWords(startWords), m_notices(notices), m_boxes(boxes)
    {
    }

    // Before the update's warning: nothing when a copy can be kept or the update goes on without
    // one, otherwise how the update ends.
    [[nodiscard]] std::optional<Outcome> askBeforeTheWarning();
    // Before the erase, with the words read from the drive: a whole jump is kept; other words are
    // replaced by the one trusted copy (words the drive still holds only when the technician agrees).
    // Nothing goes on with the erase. A failure StartWordsUnknown or StartWordsUnusable (no single
    // copy, its box not yet shown) leaves the drive in its bootloader; any other end was chosen
    // before anything was erased.
    [[nodiscard]] std::optional<Outcome> beforeErase(std::span<std::uint8_t, 8> words,
                                                     const BootloaderIdentity& identity);

private:
    [[nodiscard]] std::optional<Outcome> goOnWithoutCopy(const std::string& why);

    WithoutStartWordCopy m_choice;
    StartWordKeeper& m_startWords;
    Notices& m_notices;
    FailureBoxes& m_boxes;
    bool m_goesOn = false;
};

} // namespace zelvano
