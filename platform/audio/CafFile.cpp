/*
 * Walks a CAF file chunk by chunk and gathers the fields of its description, audio data and packet
 * table into one layout. readCafLayout drives the walk: it reads each chunk header through readAt,
 * turns the bytes into numbers with bigEndian, and steps to the next chunk by the checked size.
 * Reads go by absolute offset, so no step depends on where an earlier one left the stream. A
 * failed check goes through refuse, which ends the walk with a reason and no layout.
 */
#include "platform/audio/CafFile.h"

#include <bit>
#include <cstring>

namespace platform::audio {
namespace {

constexpr std::uint64_t kFileHeaderBytes = 8;
constexpr std::uint64_t kChunkHeaderBytes = 12;
constexpr std::uint64_t kDescBytes = 32;
constexpr std::uint64_t kPaktHeaderBytes = 24;
// Files with more chunks than this are not sound files we made.
constexpr int kMaxChunks = 4096;

// Shifts the bytes in from the most significant end: 0x01 0x02 gives 0x0102, which is 258. At most
// 8 bytes fit the result.
std::uint64_t bigEndian(const unsigned char* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// Clears the stream state first, because a fail bit left by an earlier short read would make seekg
// fail too. Counting the bytes delivered turns a short read into false.
bool readAt(std::istream& in, std::uint64_t offset, unsigned char* out, std::uint64_t count) {
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  if (!in) return false;
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  return in.gcount() == static_cast<std::streamsize>(count);
}

std::optional<CafLayout> refuse(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

bool looksLikeCaf(const char* firstFourBytes) { return std::memcmp(firstFourBytes, "caff", 4) == 0; }

std::optional<CafLayout> readCafLayout(std::istream& in, std::uint64_t fileSize, std::string* error) {
  unsigned char header[kChunkHeaderBytes];
  if (fileSize < kFileHeaderBytes || !readAt(in, 0, header, kFileHeaderBytes)) {
    return refuse(error, "not a CAF file");
  }
  if (!looksLikeCaf(reinterpret_cast<const char*>(header))) return refuse(error, "not a CAF file");
  if (bigEndian(header + 4, 2) != 1) return refuse(error, "unsupported CAF version");

  CafLayout layout;
  bool haveDesc = false;
  bool haveData = false;
  std::uint64_t offset = kFileHeaderBytes;
  for (int chunks = 0; offset < fileSize; ++chunks) {
    // Exactly kMaxChunks chunks are accepted; the refusal comes only when bytes remain after them.
    if (chunks == kMaxChunks) return refuse(error, "too many CAF chunks");
    if (fileSize - offset < kChunkHeaderBytes || !readAt(in, offset, header, kChunkHeaderBytes)) {
      return refuse(error, "truncated CAF chunk header");
    }
    const std::uint32_t type = static_cast<std::uint32_t>(bigEndian(header, 4));
    // The size is signed so that eight 0xff bytes become -1, the mark of a data chunk with no
    // stated length. On another chunk type -1 is refused as negative.
    const auto size = static_cast<std::int64_t>(bigEndian(header + 4, 8));
    const std::uint64_t body = offset + kChunkHeaderBytes;
    // Cannot wrap below zero, since the header check above proved that at least 12 bytes remain
    // from offset.
    const std::uint64_t available = fileSize - body;
    std::uint64_t bodyBytes = 0;
    if (size == -1 && type == fourCharCode("data")) {
      bodyBytes = available;  // the last chunk, running to the end of the file
    } else if (size < 0 || static_cast<std::uint64_t>(size) > available) {
      return refuse(error, "CAF chunk runs past the end of the file");
    } else {
      bodyBytes = static_cast<std::uint64_t>(size);
    }

    if (type == fourCharCode("desc")) {
      if (haveDesc) return refuse(error, "repeated CAF 'desc' chunk");
      unsigned char desc[kDescBytes];
      if (bodyBytes < kDescBytes || !readAt(in, body, desc, kDescBytes)) {
        return refuse(error, "short CAF 'desc' chunk");
      }
      // The first 8 bytes are the bit pattern of a double, not an integer, so they are
      // reinterpreted rather than converted.
      layout.sampleRate = std::bit_cast<double>(bigEndian(desc, 8));
      layout.formatId = static_cast<std::uint32_t>(bigEndian(desc + 8, 4));
      layout.formatFlags = static_cast<std::uint32_t>(bigEndian(desc + 12, 4));
      layout.bytesPerPacket = static_cast<std::uint32_t>(bigEndian(desc + 16, 4));
      layout.framesPerPacket = static_cast<std::uint32_t>(bigEndian(desc + 20, 4));
      layout.channelsPerFrame = static_cast<std::uint32_t>(bigEndian(desc + 24, 4));
      layout.bitsPerChannel = static_cast<std::uint32_t>(bigEndian(desc + 28, 4));
      haveDesc = true;
    } else if (type == fourCharCode("data")) {
      if (haveData) return refuse(error, "repeated CAF 'data' chunk");
      if (bodyBytes < 4) return refuse(error, "short CAF 'data' chunk");
      layout.dataOffset = body + 4;  // after the edit count
      layout.dataBytes = bodyBytes - 4;
      haveData = true;
    } else if (type == fourCharCode("pakt")) {
      // hasPacketTable doubles as the mark that this chunk was already met.
      if (layout.hasPacketTable) return refuse(error, "repeated CAF 'pakt' chunk");
      unsigned char pakt[kPaktHeaderBytes];
      if (bodyBytes < kPaktHeaderBytes || !readAt(in, body, pakt, kPaktHeaderBytes)) {
        return refuse(error, "short CAF 'pakt' chunk");
      }
      layout.packets = static_cast<std::int64_t>(bigEndian(pakt, 8));
      layout.validFrames = static_cast<std::int64_t>(bigEndian(pakt + 8, 8));
      // The cast to 32 signed bits comes before widening, so 0xffffffff is stored as -1 and not as
      // 4294967295.
      layout.primingFrames = static_cast<std::int32_t>(bigEndian(pakt + 16, 4));
      layout.remainderFrames = static_cast<std::int32_t>(bigEndian(pakt + 20, 4));
      layout.hasPacketTable = true;
    }
    // Chunks of other types are skipped here. Each turn advances by at least the 12 header bytes,
    // and bodyBytes is at most what is available, so offset never passes fileSize.
    offset = body + bodyBytes;
  }
  // Tested only after the walk, so the chunks may come in either order.
  if (!haveDesc) return refuse(error, "CAF file without 'desc' chunk");
  if (!haveData) return refuse(error, "CAF file without 'data' chunk");
  return layout;
}

}  // namespace platform::audio
