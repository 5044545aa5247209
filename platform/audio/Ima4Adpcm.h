#pragma once
// IMA4 ADPCM as stored in CAF files: packets of 64 frames, each channel's
// part 34 bytes (a 2-byte big-endian header holding the predictor in its top
// 9 bits and the step index in its low 7, then 32 bytes of 4-bit codes, low
// nibble first), the channels' parts one after another in each packet.

#include <cstddef>
#include <cstdint>

namespace platform::audio {

inline constexpr int kIma4FramesPerPacket = 64;
inline constexpr int kIma4BytesPerChannel = 34;

// Decodes one packet of `channels` channels (channels * kIma4BytesPerChannel
// bytes) into kIma4FramesPerPacket * channels interleaved samples. Every byte
// string decodes; a step index above the table's last (88) counts as 88.
void decodeIma4Packet(const std::uint8_t* packet, int channels, std::int16_t* out);

}  // namespace platform::audio
