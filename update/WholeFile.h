#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano {

// Whether a write must also survive a power cut (flushed to the disk, the folder's entry too), or
// only a program that dies while it writes.
enum class Durability { ProgramEnd, PowerCut };

// Writes content under file so that the name holds either its old content or all of the new, never
// a part: beside it under a name made for this write alone (created exclusively, so a planted file
// or link is never written through), then renamed over file. Empty on success, otherwise the
// system's reason; nothing is left behind then.
// Who may read the written file: its owner alone, or everyone the umask lets (never with write
// for others, whatever the umask). Windows: the folder's ACL decides either way.
enum class Readers { OwnerAlone, AsTheUmaskSays };

[[nodiscard]] std::string writeWholeFile(const std::filesystem::path& file, std::string_view content,
                                         Durability durability, Readers readers = Readers::OwnerAlone);

// Who may have written a file that is read: anyone, or only the user running the program (the file
// is theirs and no one else may write it; Windows: not looked at, its ACLs decide).
enum class Writer { Anyone, ThisUserAlone };

// The content of file when it is a regular file (no link is followed, no FIFO or device is opened
// for longer than it takes to see what it is) of at most maxBytes, written by writer; none
// otherwise, with the reason.
[[nodiscard]] std::optional<std::string> readSmallFile(const std::filesystem::path& file,
                                                       std::size_t maxBytes, std::string& reason,
                                                       Writer writer = Writer::Anyone);

} // namespace zelvano
