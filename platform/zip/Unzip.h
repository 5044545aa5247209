#pragma once
// Zip archives from outside, unpacked into a folder (over minizip). An archive
// is checked whole before anything is written: an entry whose name is empty,
// absolute ("/x", "\\x", "C:x"), holds a backslash, a NUL byte, a leading "~"
// or a ".." component, an entry that is a symbolic link or any other special
// file, an enciphered entry, or more entries or declared bytes than the limits
// allow, refuses the whole archive. While writing, the bytes that really come
// out are counted against the same cap, so a header that lies about its sizes
// cannot fill the disk. Files are written with O_NOFOLLOW under the folder
// only; nothing is ever written outside it.
//
// A refused or failed archive may leave some files in the destination folder
// (the caller removes it); it never leaves anything elsewhere.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"

namespace platform::zip {

struct UnzipLimits {
  // The most bytes all entries together may unpack to.
  std::uint64_t maxTotalBytes = std::uint64_t{256} << 20;
  // The most entries (files and folders) an archive may hold.
  std::size_t maxEntries = 20000;
};

enum class UnzipStatus {
  Ok,
  CannotOpen,   // no archive at the path, or not a zip archive at all
  Corrupt,      // a damaged header or entry, a wrong checksum, an unsupported method or cipher
  UnsafeEntry,  // an entry name or kind that is refused (see above)
  TooLarge,     // the limits were passed, declared or real
  WriteFailed,  // the destination could not be made or written
};

struct UnzipResult {
  UnzipStatus status = UnzipStatus::Ok;
  // The entry the refusal or failure is about, when there is one.
  std::string entry;
  std::size_t files = 0;     // files written (also before a failure)
  std::uint64_t bytes = 0;   // bytes written (also before a failure)

  bool ok() const { return status == UnzipStatus::Ok; }
};

// Unpacks the archive at `archive` (or held in `archive` bytes) into
// `destination`, which is created with its parents when missing. Entries
// keep their relative paths; folders are made as needed.
UnzipResult unzipFile(const std::filesystem::path& archive, const std::filesystem::path& destination,
                      const UnzipLimits& limits = {});
UnzipResult unzipBytes(ByteView archive, const std::filesystem::path& destination,
                       const UnzipLimits& limits = {});

// Whether an entry name may be unpacked (the name rules above; a trailing "/"
// marks a folder and is allowed).
bool isSafeEntryName(std::string_view name) noexcept;

// "ok", "cannot open", ... for messages and tests.
std::string_view describe(UnzipStatus status) noexcept;

}  // namespace platform::zip
