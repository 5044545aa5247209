#pragma once
// Whole files read and written in one go. A read refuses anything but a
// regular file within the caller's size cap; a write goes through a temporary
// file beside the target that is renamed over it, so that neither a reader
// nor a crash ever sees half a file.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/foundation/Bytes.h"

namespace platform {

// The temporary file of a write is "<name>.tmp-" plus six random letters and
// digits, in the folder of the target. One left by a write that never
// finished (the process died) may be removed by whoever owns the folder.
inline constexpr std::string_view kTemporaryFileMarker = ".tmp-";

struct AtomicWriteOptions {
  // Permission bits of the written file, before the process umask applies.
  std::filesystem::perms permissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                       std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                                       std::filesystem::perms::others_read | std::filesystem::perms::others_write;
  // Moves the finished temporary file over the target; rename(2) when empty.
  // Answers false on failure, with errno telling why.
  std::function<bool(const std::filesystem::path& temporary, const std::filesystem::path& target)> replace;
};

// Whether writeFileAtomically flushes what it writes to the disk (on unless
// turned off). Test programs turn it off: their files live in temporary
// folders that no crash will ever look for, and waiting on the disk at every
// write made their runs take several times their CPU time. The client never
// turns it off. Safe to call from any thread.
void setAtomicWritesReachTheDisk(bool reach);
bool atomicWritesReachTheDisk();

// Replaces `file` with `bytes`: writes a temporary file in the same folder,
// flushes it to disk, renames it over `file` and flushes the folder (the
// flushes only while atomicWritesReachTheDisk). On any
// failure the temporary file is removed and a previous `file` stays as it
// was; the reason goes to `error` when given. The folder must exist.
bool writeFileAtomically(const std::filesystem::path& file, ByteView bytes, const AtomicWriteOptions& options = {},
                         std::error_code* error = nullptr);
inline bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                const AtomicWriteOptions& options = {}, std::error_code* error = nullptr) {
  return writeFileAtomically(file, asView(bytes), options, error);
}

// The whole content of `file` (symbolic links followed), or nothing when it
// is missing or unreadable, is not a regular file (a folder, a pipe, a
// device) or holds more than `maxBytes` bytes, also when it grows past the
// cap while being read. The reason goes to `error` when given.
std::optional<std::string> readFileLimited(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::error_code* error = nullptr);

// Renames a damaged `file` aside, to "<file>.corrupt-<unix time>" (with "-<n>"
// added when that name is taken), keeping its content and mode for
// inspection, and says so on stderr in one line: "<owner>: <file> cannot be
// read (<problem>); set aside as <name>, starting with <fresh>".
void setDamagedFileAside(std::string_view owner, const std::filesystem::path& file, std::string_view problem,
                         std::string_view fresh);

}  // namespace platform
