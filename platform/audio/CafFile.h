#pragma once
// The chunks of a CAF file that decoding needs: the audio description
// ('desc'), where the audio data lies ('data') and, for packetised formats,
// the frames to trim at both ends ('pakt'). Only the chunk headers and those
// chunks are read; each size is checked against the file.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace platform::audio {

// "caff" at the start of a file.
bool looksLikeCaf(const char* firstFourBytes);

// Four-character codes as big-endian numbers ('ima4' is 0x696d6134).
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
  return (std::uint32_t{static_cast<unsigned char>(code[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(code[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(code[2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(code[3])};
}

struct CafLayout {
  // The 'desc' chunk.
  double sampleRate = 0;
  std::uint32_t formatId = 0;
  std::uint32_t formatFlags = 0;
  std::uint32_t bytesPerPacket = 0;
  std::uint32_t framesPerPacket = 0;
  std::uint32_t channelsPerFrame = 0;
  std::uint32_t bitsPerChannel = 0;
  // The audio bytes of the 'data' chunk (after its edit count).
  std::uint64_t dataOffset = 0;
  std::uint64_t dataBytes = 0;
  // The 'pakt' chunk, when the file has one.
  bool hasPacketTable = false;
  std::int64_t packets = 0;
  std::int64_t validFrames = 0;
  std::int64_t primingFrames = 0;
  std::int64_t remainderFrames = 0;
};

// Reads the layout of the CAF file `in`, `fileSize` bytes long. Nothing, with
// the reason in `error`, when it is not a CAF file of version 1, a chunk runs
// past the end of the file, 'desc' or 'data' is missing or repeated, or a
// 'desc' or 'pakt' chunk is too short.
std::optional<CafLayout> readCafLayout(std::istream& in, std::uint64_t fileSize, std::string* error);

}  // namespace platform::audio
