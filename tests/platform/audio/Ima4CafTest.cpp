// CAF files holding IMA4 ADPCM, decoded by our own reader. The expected
// samples below are worked out by hand from the IMA ADPCM rules: with step s,
// a code adds (s >> 3) + (bit 2 ? s) + (bit 1 ? s >> 1) + (bit 0 ? s >> 2),
// negated when bit 3 is set; the step index then moves by -1 for codes 0-3
// and by 2, 4, 6, 8 for codes 4-7 (the same for 8-15).
#include <gtest/gtest.h>

#include "platform/audio/Ima4Adpcm.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundFile.h"
#include "tests/platform/audio/SoundFixtures.h"
#include "tests/support/TempDir.h"

using platform::audio::DecodedSound;
using platform::audio::decodeFileToPcm16;
using platform::audio::readLinearPcmFile;
using vxtest::audio::buildCaf;
using vxtest::audio::CafParts;
using vxtest::audio::ima4Part;

namespace {

std::vector<short> samplesOf(const DecodedSound& sound) {
  std::vector<short> samples(sound.pcm.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<short>(sound.pcm[2 * i] | (sound.pcm[2 * i + 1] << 8));
  }
  return samples;
}

std::optional<DecodedSound> decodeCaf(const vxtest::TempDir& dir, const CafParts& parts) {
  vxtest::writeFile(dir / "sound.caf", buildCaf(parts));
  return decodeFileToPcm16(dir / "sound.caf");
}

}  // namespace

TEST(Ima4CafTest, AnIma4CafDecodesToTheExpectedSamples) {
  vxtest::TempDir dir;
  CafParts parts;
  parts.sampleRate = 22050.75;  // whole hertz, truncated
  // Predictor 0, step index 0 (step 7); codes 7, 7, 15, 0, then zeros.
  //   7 at step 7:  7/8 + 7 + 3 + 1 = 11  -> 11,  index 8 (step 16)
  //   7 at step 16: 2 + 16 + 8 + 4 = 30   -> 41,  index 16 (step 34)
  //  15 at step 34: 4 + 34 + 17 + 8 = 63  -> -22, index 24 (step 73)
  //   0 at step 73: 9                     -> -13, index 23 (step 66)
  //   0 at step 66: 8                     -> -5,  index 22 (step 60)
  //   0 at step 60: 7                     -> 2,   index 21 (step 55)
  //   0 at step 55: 6                     -> 8
  parts.packets = ima4Part(0x0000, "\x77\x0f");
  // A second packet: predictor 32640 (0x7f80), index 88 (step 32767); codes
  // 7 then 15 clamp at both ends of the 16-bit range:
  //   7: 4095 + 32767 + 16383 + 8191 = 61436 -> 32767 (clamped), index 88
  //  15: 32767 - 61436 = -28669
  parts.packets += ima4Part(0x7f80 | 88, "\xf7");
  const std::optional<DecodedSound> sound = decodeCaf(dir, parts);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->channels, 1);
  EXPECT_EQ(sound->bitsPerSample, 16);
  EXPECT_EQ(sound->sampleRate, 22050);
  const std::vector<short> samples = samplesOf(*sound);
  ASSERT_EQ(samples.size(), 128u);
  EXPECT_EQ(std::vector<short>(samples.begin(), samples.begin() + 7),
            (std::vector<short>{11, 41, -22, -13, -5, 2, 8}));
  EXPECT_EQ(samples[64], 32767);
  EXPECT_EQ(samples[65], -28669);
}

TEST(Ima4CafTest, StereoPacketsHoldTheChannelsOneAfterTheOther) {
  vxtest::TempDir dir;
  CafParts parts;
  parts.channels = 2;
  // Left: predictor 4096, index 0: code 0 adds 7 >> 3 = 0 and the index stays 0.
  // Right: predictor -4096 (0xf000), index 5 (step 12): code 0 adds 12 >> 3 = 1
  // and steps down to 11, 10, 9, 8 (adding 1 each), then 7 (adding 0).
  parts.packets = ima4Part(0x1000, "") + ima4Part(0xf000 | 5, "");
  const std::optional<DecodedSound> sound = decodeCaf(dir, parts);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->channels, 2);
  const std::vector<short> samples = samplesOf(*sound);
  ASSERT_EQ(samples.size(), 128u);
  EXPECT_EQ(
      std::vector<short>(samples.begin(), samples.begin() + 12),
      (std::vector<short>{4096, -4095, 4096, -4094, 4096, -4093, 4096, -4092, 4096, -4091, 4096, -4091}));
  // Not linear PCM.
  EXPECT_FALSE(readLinearPcmFile(dir / "sound.caf"));
}

TEST(Ima4CafTest, PacketTableTrimsPrimingAndRemainderFrames) {
  vxtest::TempDir dir;
  CafParts parts;
  // Codes cycling through 0-15 give every frame its own value.
  std::string codes;
  for (int i = 0; i < 32; ++i) codes.push_back(static_cast<char>((2 * i % 16) | ((2 * i + 1) % 16) << 4));
  parts.packets = ima4Part(0x0100, codes) + ima4Part(0x2003, codes);
  const std::optional<DecodedSound> whole = decodeCaf(dir, parts);
  ASSERT_TRUE(whole);
  const std::vector<short> all = samplesOf(*whole);
  ASSERT_EQ(all.size(), 128u);

  parts.pakt = CafParts::Pakt{2, 100, 10, 18};
  const std::optional<DecodedSound> trimmed = decodeCaf(dir, parts);
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(samplesOf(*trimmed), std::vector<short>(all.begin() + 10, all.begin() + 110));
}

TEST(Ima4CafTest, RefusesMalformedFiles) {
  vxtest::TempDir dir;
  const std::string packet = ima4Part(0, "\x12\x34");
  struct Case {
    const char* what;
    void (*spoil)(CafParts&);
  };
  const Case cases[] = {
      {"version 2", [](CafParts& s) { s.version = 2; }},
      {"no desc", [](CafParts& s) { s.withDesc = false; }},
      {"no data", [](CafParts& s) { s.withData = false; }},
      {"three channels", [](CafParts& s) { s.channels = 3; }},
      {"no channels", [](CafParts& s) { s.channels = 0; }},
      {"wrong packet size", [](CafParts& s) { s.bytesPerPacket = 36; }},
      {"wrong frames per packet", [](CafParts& s) { s.framesPerPacket = 32; }},
      {"zero sample rate", [](CafParts& s) { s.sampleRate = 0; }},
      {"NaN sample rate", [](CafParts& s) { s.sampleRate = std::nan(""); }},
      {"unknown format", [](CafParts& s) { s.formatId = "xyz!"; }},
      {"half a packet", [](CafParts& s) { s.packets.resize(s.packets.size() - 17); }},
      {"data chunk past the end", [](CafParts& s) { s.dataSize = 4 + 68 + 34; }},
      {"negative data size", [](CafParts& s) { s.dataSize = -2; }},
      {"more valid frames than packets hold",
       [](CafParts& s) {
         s.pakt = CafParts::Pakt{2, 120, 10, 0};
       }},
      {"more packets in the table than in the data",
       [](CafParts& s) {
         s.pakt = CafParts::Pakt{3, 128, 0, 0};
       }},
      {"negative priming",
       [](CafParts& s) {
         s.pakt = CafParts::Pakt{2, 100, -1, 0};
       }},
  };
  for (const Case& c : cases) {
    CafParts parts;
    parts.packets = packet + packet;
    c.spoil(parts);
    EXPECT_FALSE(decodeCaf(dir, parts)) << c.what;
  }
  // The untouched file decodes, and so does one whose data runs to the end of the file.
  CafParts parts;
  parts.packets = packet + packet;
  EXPECT_TRUE(decodeCaf(dir, parts));
  parts.dataSize = -1;
  EXPECT_TRUE(decodeCaf(dir, parts));
  // Every prefix of a good file is refused, never decoded past its end.
  parts.dataSize.reset();
  const std::string sized = buildCaf(parts);
  for (std::size_t length = 0; length < sized.size(); ++length) {
    vxtest::writeFile(dir / "cut.caf", sized.substr(0, length));
    EXPECT_FALSE(decodeFileToPcm16(dir / "cut.caf")) << length;
  }
}

TEST(Ima4CafTest, DecoderSeeksAndReadsInPieces) {
  vxtest::TempDir dir;
  CafParts parts;
  parts.channels = 2;
  std::string codes;
  for (int i = 0; i < 32; ++i) codes.push_back(static_cast<char>(0x31 + 7 * i));
  for (int p = 0; p < 3; ++p) parts.packets += ima4Part(0x0400 + p, codes) + ima4Part(0xfc00, codes);
  vxtest::writeFile(dir / "sound.caf", buildCaf(parts));
  const std::optional<DecodedSound> whole = decodeFileToPcm16(dir / "sound.caf");
  ASSERT_TRUE(whole);
  const std::vector<short> all = samplesOf(*whole);

  auto decoder = platform::audio::SoundDecoder::open(dir / "sound.caf");
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->frames(), 192);
  ASSERT_TRUE(decoder->seek(50));
  std::vector<std::int16_t> piece(2 * 100);
  ASSERT_EQ(decoder->read(piece.data(), 100), 100);  // across two packet boundaries
  EXPECT_EQ(piece, std::vector<std::int16_t>(all.begin() + 100, all.begin() + 300));
  ASSERT_EQ(decoder->read(piece.data(), 100), 42);
  EXPECT_EQ(decoder->read(piece.data(), 100), 0);
  EXPECT_FALSE(decoder->seek(193));
}
