#include "engine/support/vxCompressedReaders.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/crypto/Zlib.h"
#include "platform/foundation/FileIO.h"

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::uint16_t kFirstRefusedVersion = 3;
constexpr std::uint16_t kZlibCompression = 0;
// A container file holds at most a capped payload, deflated: stored blocks add
// 5 bytes per 64 KiB, so a little over the cap is room enough.
constexpr std::size_t kMaxContainerFile = kHeaderSize + kVxMaxInflatedSize + kVxMaxInflatedSize / 64 + 1024;

std::uint16_t readBig16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t readBig32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

// A C-allocated copy of `bytes` (at least one byte allocated), or null.
unsigned char* copyOut(const platform::Bytes& bytes) {
  auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (buffer && !bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return buffer;
}

}  // namespace

std::int32_t vxReadGzipFile(const char* path, unsigned char** out) {
  if (!out) return -1;
  *out = nullptr;
  if (!path) return -1;
  const std::optional<platform::Bytes> content = platform::crypto::readGzipFile(path, kVxMaxInflatedSize);
  if (!content) return -1;
  unsigned char* buffer = copyOut(*content);
  if (!buffer) return -1;
  *out = buffer;
  return static_cast<std::int32_t>(content->size());
}

std::int32_t vxReadVXZContainer(const char* path, unsigned char** out) {
  if (!out) return -1;
  *out = nullptr;
  if (!path) return -1;
  const std::optional<std::string> file = platform::readFileLimited(path, kMaxContainerFile);
  if (!file || file->size() < kHeaderSize) return -1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file->data());
  if (std::string_view(file->data(), 4) != "VXZ!") return -1;
  if (readBig16(bytes + 4) != kZlibCompression) return -1;
  if (readBig16(bytes + 6) >= kFirstRefusedVersion) return -1;
  const std::uint32_t length = readBig32(bytes + 12);
  if (length > kVxMaxInflatedSize) return -1;

  // The payload is a zlib stream; the shared inflater would also take a gzip one.
  const platform::ByteView payload(bytes + kHeaderSize, file->size() - kHeaderSize);
  if (payload.size() >= 2 && payload[0] == 0x1f && payload[1] == 0x8b) return -1;
  const std::optional<platform::Bytes> content = platform::crypto::inflate(payload, length);
  // Less content than the header promises would leave the tail of the
  // answered buffer unwritten: refused like a stream that needs more room.
  if (!content || content->size() != length) return -1;
  unsigned char* buffer = copyOut(*content);
  if (!buffer) return -1;
  *out = buffer;
  return static_cast<std::int32_t>(length);
}

std::uint32_t vxInflateWithSizeHint(const unsigned char* in, std::uint32_t inLength, unsigned char** out,
                                    std::uint32_t /*sizeHint*/) {
  // The shared inflater sizes its buffer from the input and grows it
  // geometrically up to the cap; the answer is copied out at its exact size.
  if (!out) return 0;
  *out = nullptr;
  if (!in || inLength == 0) return 0;
  const std::optional<platform::Bytes> content =
      platform::crypto::inflate(platform::ByteView(in, inLength), kVxMaxInflatedSize);
  if (!content || content->empty()) return 0;
  unsigned char* buffer = copyOut(*content);
  if (!buffer) return 0;
  *out = buffer;
  return static_cast<std::uint32_t>(content->size());
}

std::uint32_t vxInflateBuffer(const unsigned char* in, std::uint32_t inLength, unsigned char** out) {
  return vxInflateWithSizeHint(in, inLength, out, kVxInflateDefaultHint);
}
