/*
 * Decodes one IMA4 packet into interleaved 16-bit samples, one channel after another. Each
 * channel's part carries its own starting predictor and step index, so nothing is kept between
 * calls and packets can be decoded in any order.
 */
#include "platform/audio/Ima4Adpcm.h"

#include <algorithm>

namespace platform::audio {
namespace {

constexpr int kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the whole 4-bit code. The sign bit does not affect the step, so both halves are
// alike: small changes shrink it, large ones grow it.
constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

constexpr int kLastStepIndex = 88;

}  // namespace

void decodeIma4Packet(const std::uint8_t* packet, int channels, std::int16_t* out) {
  for (int channel = 0; channel < channels; ++channel) {
    const std::uint8_t* part = packet + static_cast<std::ptrdiff_t>(channel) * kIma4BytesPerChannel;
    // For a header of 0x1234 the predictor starts at 0x1200 (4608) and the step index at 0x34
    // (52).
    const int header = (part[0] << 8) | part[1];
    // The predictor is a 16-bit sample whose low 7 bits are zero.
    int predictor = static_cast<std::int16_t>(static_cast<std::uint16_t>(header & 0xff80));
    int index = std::min(header & 0x7f, kLastStepIndex);
    for (int i = 0; i < kIma4FramesPerPacket; ++i) {
      const std::uint8_t byte = part[2 + i / 2];
      const int code = (i % 2 == 0) ? (byte & 0x0f) : (byte >> 4);
      const int step = kStepTable[index];
      // Starting from an eighth of the step keeps the rounding centred. With step 16 and code 7,
      // diff is 2 + 16 + 8 + 4 = 30.
      int diff = step >> 3;
      if (code & 4) diff += step;
      if (code & 2) diff += step >> 1;
      if (code & 1) diff += step >> 2;
      predictor = std::clamp((code & 8) ? predictor - diff : predictor + diff, -32768, 32767);
      index = std::clamp(index + kIndexTable[code], 0, kLastStepIndex);
      out[static_cast<std::ptrdiff_t>(i) * channels + channel] = static_cast<std::int16_t>(predictor);
    }
  }
}

}  // namespace platform::audio
