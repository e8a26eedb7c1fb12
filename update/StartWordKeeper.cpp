#include "update/StartWordKeeper.h"

#include "update/PathText.h"
#include "update/StartWordTexts.h"

namespace zelvano {
std::string StartWordKeeper::whyNoCopy() const
{
    return m_folder ? StartWordStore(*m_folder).checkWritable() : std::string(text::kNoStateFolderReason);
}

std::string StartWordKeeper::folderText() const
{
    return m_folder ? pathText(*m_folder) : std::string(text::kNoStateFolder);
}

std::string StartWordKeeper::keep(const StartWords& words, const BootloaderIdentity& identity)
{
    if (holdsAJump(words)) {
        remember(words, identity);
    }
    return m_folder ? StartWordStore(*m_folder).keep(identity, words)
                    : std::string(text::kNoStateFolderReason);
}

std::optional<StartWords> StartWordKeeper::find(const BootloaderIdentity& identity, std::string& whyNot) const
{
    if (std::optional<StartWords> words = remembered(identity)) {
        return words;
    }
    if (!m_folder) {
        return std::nullopt;
    }
    const KeptStartWords kept = StartWordStore(*m_folder).find(identity);
    if (kept.copies.size() == 1) {
        return kept.copies.front();
    }
    if (kept.copies.size() > 1) {
        whyNot = text::kSeveralStartWordCopiesBefore + std::to_string(kept.copies.size()) +
                 text::kSeveralStartWordCopiesAfter;
    }
    for (const std::string& refused : kept.refused) {
        whyNot += (whyNot.empty() ? "" : "\n") + std::string(text::kUnusableStartWordCopy) + refused;
    }
    return std::nullopt;
}

std::optional<StartWords> StartWordKeeper::remembered(const BootloaderIdentity& identity) const
{
    return m_rememberedFor == identity ? m_remembered : std::nullopt;
}

void StartWordKeeper::remember(const StartWords& words, const BootloaderIdentity& identity)
{
    m_remembered = words;
    m_rememberedFor = identity;
}

} // namespace zelvano
