#pragma once
// zlib and gzip streams: compression of request bodies, and inflating of
// replies, map layers, embedded images and gzip files with a cap on the
// output size.
//
// Bytes after the end of a stream: a zlib stream ends where its checksum
// ends, and whatever follows is ignored (enciphered bodies carry filler up to
// the cipher's block size). A gzip stream may be several members one after
// the other, as the gzip format allows: each following member is inflated
// and appended, and must itself be whole and sound. After the last member,
// bytes that do not begin a new member (its first two bytes 1f 8b) are
// ignored, as zlib's own gzip file reader does. The content of every stream
// is verified by its checksum before any of it is answered.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/foundation/Bytes.h"

namespace platform::crypto {

// zlib's default level (Z_DEFAULT_COMPRESSION), a trade-off near level 6.
inline constexpr int kDefaultCompression = -1;

// A zlib stream (header, deflate data, Adler-32) of `data`. `level` is 0-9 or
// kDefaultCompression; any other level gives empty bytes.
Bytes deflateZlib(ByteView data, int level = kDefaultCompression);

// A gzip stream (one member, no file name or time) of `data`.
Bytes gzipCompress(ByteView data);

// The content of the zlib or gzip stream at the start of `data`, the kind
// told by its header. Refused (nullopt): data that is not such a stream, a
// truncated or corrupt stream, one that needs a preset dictionary, and one
// whose content is longer than `maxOutput` bytes. The output buffer grows
// geometrically and never beyond `maxOutput`.
std::optional<Bytes> inflate(ByteView data, std::size_t maxOutput);

// An inflater that keeps its zlib state (and its 32 KiB window) from one
// stream to the next, for a caller that inflates many small streams one after
// the other, such as the replies of one server link: each call of inflate()
// resets the state instead of making and freeing it. The answers are those of
// the free function inflate(). Not for use by two threads at once.
class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  std::optional<Bytes> inflate(ByteView data, std::size_t maxOutput);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole content of a gzip file. A file that does not begin as a gzip
// stream is read as it stands. Refused (nullopt): a file that cannot be
// opened or read, a truncated or corrupt gzip stream, and content longer than
// `maxOutput` bytes. The file is read in pieces, never whole into memory.
std::optional<Bytes> readGzipFile(const std::filesystem::path& path, std::size_t maxOutput);

}  // namespace platform::crypto
