#pragma once
// Writes zip archives (over minizip): entries deflated, or stored, with a fixed
// time stamp, so that the same entries give the same bytes on every run. Used
// by the developer programs that make packs and by tests. Names are written as
// given, unchecked: a test may write what an unpacker must refuse.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"

namespace platform::zip {

class ZipWriter {
 public:
  // Creates (or replaces) the archive at `path`; ok() tells whether it opened.
  explicit ZipWriter(const std::filesystem::path& path);
  // Closes the archive when close() was not called.
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool ok() const { return ok_; }

  // A file entry. `unixMode` (with its file-type bits) goes into the entry's
  // attributes as a Unix archiver writes it: 0120777 makes a symbolic link
  // whose target is `data`.
  bool addFile(std::string_view name, ByteView data, std::uint32_t unixMode = 0100644, bool deflate = true);
  // A folder entry ("name/").
  bool addFolder(std::string_view name);
  // Writes the central directory; false when anything failed.
  bool close();

 private:
  void* zip_ = nullptr;
  bool ok_ = false;
};

}  // namespace platform::zip
