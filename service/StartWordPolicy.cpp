#include "service/StartWordPolicy.h"

#include "service/Notices.h"
#include "service/UpdateTexts.h"
#include "update/StartWordForm.h"
#include "update/StartWordKeeper.h"

#include <algorithm>

namespace zelvano {

std::optional<Outcome> StartWordPolicy::askBeforeTheWarning()
{
    const std::string why = m_startWords.whyNoCopy();
    return why.empty() ? std::nullopt : goOnWithoutCopy(why);
}

std::optional<Outcome> StartWordPolicy::beforeErase(std::span<std::uint8_t, 8> read,
                                                    const BootloaderIdentity& identity)
{
    StartWords words{};
    std::copy(read.begin(), read.end(), words.begin());
    const StartWordForm form = judgeStartWords(read);
    if (form == StartWordForm::WholeJump) {
        const std::string notKept = m_startWords.keep(words, identity);
        if (notKept.empty() || m_goesOn) {
            return std::nullopt;
        }
        // The folder took the check before the warning but not the copy (a disk filled since):
        // the same choice as before the warning.
        return goOnWithoutCopy(notKept);
    }
    std::string whyNot;
    const std::optional<StartWords> known = m_startWords.find(identity, whyNot);
    if (!known) {
        if (form == StartWordForm::Erased) {
            return Failure{FailureKind::StartWordsUnknown, whyNot};
        }
        const std::string readText =
            text::kStartWordsRead + startWordsText(read) + " (" + startWordFormText(form) + ")";
        return Failure{FailureKind::StartWordsUnusable, readText + (whyNot.empty() ? "" : "\n" + whyNot)};
    }
    // Words the drive still holds are replaced only with the technician's word: the copy may come from
    // another drive with the same bootloader.
    if (form != StartWordForm::Erased &&
        !m_notices.askOkCancel(text::kStartWordsReplacedBefore + startWordsText(read) +
                               text::kStartWordsReplacedMiddle + startWordFormText(form) +
                               text::kStartWordsReplacedCopy + startWordsText(*known) +
                               text::kStartWordsReplacedQuestion)) {
        return Outcome::cancelled();
    }
    std::copy(known->begin(), known->end(), read.begin());
    return std::nullopt;
}

// The technician's choice (asked, or given in advance) when no copy can be kept, for the reason why.
std::optional<Outcome> StartWordPolicy::goOnWithoutCopy(const std::string& why)
{
    switch (m_choice) {
    case WithoutStartWordCopy::Ask:
        if (!m_notices.askOkCancel(std::string(text::kStartWordsNotKept) + ".\n\n" +
                                   text::kStartWordsNotKeptFolder + m_startWords.folderText() + "\n" +
                                   text::kStartWordsNotKeptReason + why + "\n\n" +
                                   text::kStartWordsNotKeptQuestion)) {
            return Outcome::cancelled();
        }
        break;
    case WithoutStartWordCopy::Refuse: {
        const Failure refused{FailureKind::StartWordsNotKept, m_startWords.folderText() + ": " + why};
        m_boxes.showFailure(refused);
        return refused;
    }
    case WithoutStartWordCopy::GoOn:
        break;
    }
    m_goesOn = true;
    return std::nullopt;
}

} // namespace zelvano
