#include "update/StartWordStore.h"

#include "update/PathText.h"
#include "update/StartWordForm.h"
#include "update/StartWordText.h"
#include "update/TrustedFolder.h"
#include "update/WholeFile.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

namespace zelvano {
namespace {

// Appended to a copy moved aside, which then no longer has a copy's name.
constexpr std::string_view kAsideSuffix = ".unbrauchbar";

std::string notAJump(const StartWords& words)
{
    return std::string("die Wörter ") + startWordsText(words) + " sind kein vollständiger Sprung (" +
           startWordFormText(judgeStartWords(words)) + ")";
}

// A copy that can never be written back no longer counts among the copies of its bootloader, so that
// it cannot make a later update of an erased drive ambiguous; it stays for whoever looks into it.
std::string moveAside(const std::filesystem::path& file)
{
    std::filesystem::path aside = file;
    aside += kAsideSuffix;
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    return error ? "" : "; beiseitegelegt als " + pathText(aside.filename());
}

} // namespace

bool holdsAJump(const StartWords& words)
{
    return judgeStartWords(words) == StartWordForm::WholeJump;
}

std::string StartWordStore::keep(const BootloaderIdentity& identity, const StartWords& words) const
{
    if (!holdsAJump(words)) {
        return notAJump(words);
    }
    if (const FolderTrust trust = trustFolder(m_folder, true); !trust.trusted()) {
        return trust.textBelow(m_folder);
    }
    const std::filesystem::path file = m_folder / startWordFileName(identity, words);
    std::string why;
    if (const std::optional<std::string> text = readSmallFile(file, kFileBytes, why, Writer::ThisUserAlone);
        text && parseStartWordFile(*text, identity, why)) {
        return {};
    }
    // The copy matters most when the power fails during the update.
    return writeWholeFile(file, startWordFileText(identity, words), Durability::PowerCut);
}

KeptStartWords StartWordStore::find(const BootloaderIdentity& identity) const
{
    KeptStartWords kept;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_folder, error))) {
        return kept;
    }
    // A copy in a folder others could have written proves nothing, whatever its check value says.
    if (const FolderTrust trust = trustFolder(m_folder, false); !trust.trusted()) {
        kept.refused.push_back(trust.text());
        return kept;
    }
    for (std::filesystem::directory_iterator entry(m_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = pathText(entry->path().filename());
        if (!isStartWordFileName(name, identity)) {
            continue;
        }
        std::string why;
        const std::optional<std::string> text =
            readSmallFile(entry->path(), kFileBytes, why, Writer::ThisUserAlone);
        const std::optional<StartWords> words =
            text ? parseStartWordFile(*text, identity, why) : std::nullopt;
        if (words && startWordFileName(identity, *words) != name) {
            why = "der Name passt nicht zu den Wörtern";
        } else if (words && !holdsAJump(*words)) {
            why = notAJump(*words) + moveAside(entry->path());
        } else if (words) {
            kept.copies.push_back(*words);
            continue;
        }
        kept.refused.push_back(pathText(entry->path()) + ": " + why);
    }
    std::sort(kept.copies.begin(), kept.copies.end());
    std::sort(kept.refused.begin(), kept.refused.end());
    return kept;
}

std::string StartWordStore::checkWritable() const
{
    if (const FolderTrust trust = trustFolder(m_folder, true); !trust.trusted()) {
        return trust.textBelow(m_folder);
    }
    std::error_code error;
    // A copy's whole way, with a copy's size: a full disk or a folder that refuses renames shows here.
    const std::filesystem::path probe = m_folder / ".write-check";
    const std::string reason = writeWholeFile(probe, std::string(kFileBytes, '\n'), Durability::ProgramEnd);
    std::filesystem::remove(probe, error);
    return reason;
}

} // namespace zelvano
