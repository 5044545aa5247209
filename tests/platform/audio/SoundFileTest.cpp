/*
 * Drives two readers over files written into a temporary folder: `readLinearPcmFile` hands back 8-
 * or 16-bit samples at their stored size, while `decodeFileToPcm16` turns whatever it accepts into
 * 16-bit samples. The tests write known samples through the fixtures, in some cases patch or
 * resize the file on disk, then compare the result with what went in. A refusal is an empty
 * optional, so a result is asserted before its fields are read. Codecs that the local libsndfile
 * cannot write are mostly skipped rather than failed.
 */
#include "platform/audio/SoundFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>

#include "platform/audio/SoundDecoder.h"
#include "tests/platform/audio/SoundFixtures.h"
#include "tests/support/TempDir.h"

using platform::audio::DecodedSound;
using platform::audio::decodeFileToPcm16;
using platform::audio::kMaxDecodedSoundBytes;
using platform::audio::readLinearPcmFile;
using vxtest::audio::writeSound;

namespace {

// Joins byte pairs, low byte first. The bytes widen to int before the shift, so 0x00 0x80 becomes
// 0x8000 and the cast makes it -32768. An odd last byte would be dropped by the halved size.
std::vector<short> pcm16Samples(const DecodedSound& sound) {
  std::vector<short> samples(sound.pcm.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<short>(sound.pcm[2 * i] | (sound.pcm[2 * i + 1] << 8));
  }
  return samples;
}

// Samples that are whole multiples of 256, so that 8-bit files hold them exactly.
std::vector<short> ramp(int count) {
  std::vector<short> samples;
  // The remainder is 0 to 255, so values run from -32768 to 32512 and fit a short. For i = 1 it is
  // (37 - 128) * 256 = -23296. As 37 is odd, all 256 levels come up before one repeats.
  for (int i = 0; i < count; ++i) samples.push_back(static_cast<short>(((i * 37) % 256 - 128) * 256));
  return samples;
}

}  // namespace

TEST(SoundFileTest, LinearPcmFilesGiveTheirStoredSamples) {
  vxtest::TempDir dir;
  struct Case {
    const char* name;
    int format;
    int channels;
    int bits;
  };
  // The 16-bit AIFF and CAF cases ask for little-endian data, since `readLinearPcmFile` refuses
  // the big-endian kind (big.aiff in the next test).
  const Case cases[] = {
      {"u8-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, 8},
      {"u8-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, 8},
      {"s16-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 16},
      {"s16-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 16},
      {"s16-little.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 2, 16},
      {"s16-little.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 1, 16},
      {"s8.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_S8, 1, 8},  // signed bytes come out unsigned
  };
  // An even count, so the stereo cases hold 300 whole frames.
  const std::vector<short> samples = ramp(600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeSound(dir / c.name, c.format, c.channels, 11025, samples));
    std::vector<std::uint8_t> expected;
    for (short s : samples) {
      if (c.bits == 8) {
        // Unsigned 8-bit audio has its middle at 128: -32768 gives 0, -23296 gives 37 and 32512
        // gives 255. The division is exact because the ramp holds only multiples of 256.
        expected.push_back(static_cast<std::uint8_t>(s / 256 + 128));
      } else {
        // Low byte first, whatever the container: -23296 is 0xA500 and is expected as 0x00, 0xA5.
        expected.push_back(static_cast<std::uint8_t>(s & 0xff));
        expected.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
      }
    }
    const std::optional<DecodedSound> sound = readLinearPcmFile(dir / c.name);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, c.channels);
    EXPECT_EQ(sound->bitsPerSample, c.bits);
    EXPECT_EQ(sound->sampleRate, 11025);
    EXPECT_EQ(sound->pcm, expected);

    // The 16-bit decoder gives the same samples, widened.
    const std::optional<DecodedSound> decoded = decodeFileToPcm16(dir / c.name);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bitsPerSample, 16);
    EXPECT_EQ(decoded->channels, c.channels);
    // Holds for the 8-bit files too: byte 37 widens to (37 - 128) * 256 = -23296, the very sample
    // that was written.
    EXPECT_EQ(pcm16Samples(*decoded), samples);
  }
}

TEST(SoundFileTest, RefusesFilesThatAreNotSmallLinearPcm) {
  vxtest::TempDir dir;
  // 600 also divides by three, so three.wav holds 200 whole frames and only its channel count is
  // out of the ordinary.
  const std::vector<short> samples = ramp(600);
  ASSERT_TRUE(writeSound(dir / "s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1, 8000, samples));
  ASSERT_TRUE(writeSound(dir / "three.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 8000, samples));
  ASSERT_TRUE(writeSound(dir / "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 8000, samples));
  ASSERT_TRUE(writeSound(dir / "big.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 8000, samples));
  ASSERT_TRUE(writeSound(dir / "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 8000, samples));
  ASSERT_TRUE(writeSound(dir / "cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, samples));
  ASSERT_TRUE(
      writeSound(dir / "cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 1, 8000, samples));
  ASSERT_TRUE(
      writeSound(dir / "cut.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 1, 8000, samples));
  // The headers stay as written, so the sizes they record now promise more bytes than the file
  // holds. Both readers must refuse that instead of returning the shorter sound.
  for (const char* name : {"cut.wav", "cut.aiff", "cut.caf"}) {
    std::filesystem::resize_file(dir / name, std::filesystem::file_size(dir / name) - 100);
  }
  // Ogg Vorbis cut inside its headers, and with bytes of its first header spoilt.
  const std::string ogg = vxtest::readFile(dir / "tone.ogg");
  vxtest::writeFile(dir / "cut.ogg", ogg.substr(0, 100));
  std::string spoilt = ogg;
  // An xor with a nonzero value changes each of these 16 bytes, while the length of the file and
  // everything around them stay as they were.
  for (std::size_t i = 40; i < 56; ++i) spoilt[i] = static_cast<char>(spoilt[i] ^ 0x5a);
  vxtest::writeFile(dir / "spoilt.ogg", spoilt);
  vxtest::writeFile(dir / "noise.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  // A folder, like the name that does not exist, must give an empty optional; an exception would
  // fail the test.
  std::filesystem::create_directory(dir / "folder.wav");

  for (const char* name : {"s24.wav", "three.wav", "float.wav", "big.aiff", "tone.ogg", "cut.wav", "cut.aiff",
                           "cut.caf", "noise.wav", "folder.wav", "missing.wav"}) {
    EXPECT_FALSE(readLinearPcmFile(dir / name)) << name;
  }
  // The 16-bit decoder converts other sample formats, but refuses the rest.
  EXPECT_TRUE(decodeFileToPcm16(dir / "s24.wav"));
  EXPECT_TRUE(decodeFileToPcm16(dir / "big.aiff"));
  // float.wav and tone.ogg are absent from this list because the 16-bit decoder accepts such
  // formats; later tests compare their samples.
  for (const char* name : {"three.wav", "cut.wav", "cut.aiff", "cut.caf", "cut.ogg", "spoilt.ogg",
                           "noise.wav", "folder.wav", "missing.wav"}) {
    EXPECT_FALSE(decodeFileToPcm16(dir / name)) << name;
  }
}

TEST(SoundFileTest, StreamedWavWithUnknownLengthRunsToTheEndOfTheFile) {
  vxtest::TempDir dir;
  const std::vector<short> samples = ramp(400);
  ASSERT_TRUE(writeSound(dir / "streamed.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, samples));
  {
    // The RIFF and data sizes of a writer that did not know the length.
    std::fstream file(dir / "streamed.wav", std::ios::in | std::ios::out | std::ios::binary);
    // In a plain 44-byte WAV header the RIFF size sits at offset 4 and the data size at offset 40.
    // The block around the stream closes it, so the patch is on disk before the readers open the
    // file.
    file.seekp(4);
    file.write("\xff\xff\xff\xff", 4);
    file.seekp(40);
    file.write("\xff\xff\xff\xff", 4);
  }
  const std::optional<DecodedSound> sound = readLinearPcmFile(dir / "streamed.wav");
  ASSERT_TRUE(sound);
  // 800 bytes, counted from what the file holds and not from the size in its header.
  EXPECT_EQ(sound->pcm.size(), samples.size() * 2);
  const std::optional<DecodedSound> decoded = decodeFileToPcm16(dir / "streamed.wav");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(pcm16Samples(*decoded), samples);
}

TEST(SoundFileTest, RefusesSoundsAboveTheSizeCapWithoutDecodingThem) {
  vxtest::TempDir dir;
  // A real header over a sparse file: the sample data is there but needs no disk.
  ASSERT_TRUE(writeSound(dir / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, ramp(8)));
  {
    // Opening for both reading and writing keeps the existing content; output alone would empty
    // the file.
    std::fstream file(dir / "long.wav", std::ios::in | std::ios::out | std::ios::binary);
    std::string header(44, '\0');
    file.read(header.data(), 44);
    // Guards the offsets patched below: with another chunk before the data, offset 40 would not be
    // the data size.
    ASSERT_EQ(header.substr(36, 4), "data");
    // Just past the cap. The RIFF size is 36 more than the data size: the 44 header bytes less the
    // 8 that hold the RIFF id and the size itself.
    const std::uint32_t dataBytes = kMaxDecodedSoundBytes + 1000;
    const std::uint32_t riffBytes = dataBytes + 36;
    for (int i = 0; i < 4; ++i) {
      // WAV sizes are little-endian, so i = 0 puts the lowest byte first: 0x01020304 is stored as
      // 04 03 02 01.
      header[4 + i] = static_cast<char>((riffBytes >> (8 * i)) & 0xff);
      header[40 + i] = static_cast<char>((dataBytes >> (8 * i)) & 0xff);
    }
    file.seekp(0);
    file.write(header.data(), 44);
  }
  // Grows the file with zeros to exactly the length the header now states. Without this the file
  // would look cut short, like cut.wav, and be refused for that reason instead of its size.
  std::filesystem::resize_file(dir / "long.wav", 44 + kMaxDecodedSoundBytes + 1000);
  EXPECT_FALSE(readLinearPcmFile(dir / "long.wav"));
  EXPECT_FALSE(decodeFileToPcm16(dir / "long.wav"));

  // IMA4 packs 64 frames into 34 bytes: a file far under the cap decodes above it.
  vxtest::audio::CafParts parts;
  parts.dataSize = -1;  // to the end of the file
  vxtest::writeFile(dir / "long.caf", vxtest::audio::buildCaf(parts));
  // A mono packet decodes to 64 frames of 2 bytes, 128 in all. Adding one after the rounded-down
  // division passes the cap whatever its value: a cap of 1000 would give 8 packets and 1024 bytes.
  const std::uint64_t packets = kMaxDecodedSoundBytes / 128 + 1;
  // `buildCaf` puts the data chunk last and it has no packets yet, so the added zeros become its
  // packets, 34 bytes each.
  std::filesystem::resize_file(dir / "long.caf", std::filesystem::file_size(dir / "long.caf") + packets * 34);
  EXPECT_FALSE(decodeFileToPcm16(dir / "long.caf"));
}

TEST(SoundFileTest, DecodesCompressedFormatsTo16Bits) {
  vxtest::TempDir dir;
  struct Case {
    const char* name;
    int format;
    bool lossless;
  };
  // Float counts as lossless because a 16-bit sample divided by 32768 fits a float exactly and
  // scales back to the same value.
  const Case cases[] = {
      {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true},
      {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
      {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false},
      {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false},
  };
  for (int channels : {1, 2}) {
    const std::vector<short> samples = vxtest::audio::sine(22050, channels, 12000, 50);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(channels) + " channels");
      if (!writeSound(dir / c.name, c.format, channels, 22050, samples)) {
        // The mask leaves only the container type, so a failed write fails the test for tone.ogg
        // and just skips the case for the others.
        ASSERT_NE(c.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG) << "libsndfile writes Vorbis everywhere";
        continue;  // this libsndfile cannot write the format
      }
      const std::optional<DecodedSound> sound = decodeFileToPcm16(dir / c.name);
      ASSERT_TRUE(sound);
      EXPECT_EQ(sound->channels, channels);
      EXPECT_EQ(sound->bitsPerSample, 16);
      EXPECT_EQ(sound->sampleRate, 22050);
      const std::vector<short> decoded = pcm16Samples(*sound);
      if (c.lossless) {
        EXPECT_EQ(decoded, samples);
      } else {
        // Lossy codecs keep the length near and the loudness close.
        EXPECT_NEAR(double(decoded.size()), double(samples.size()), 0.1 * samples.size());
        EXPECT_NEAR(vxtest::audio::rms(decoded), vxtest::audio::rms(samples),
                    0.1 * vxtest::audio::rms(samples));
      }
    }
  }
}

// Every format comes out at the level it holds: a sine at half of full scale
// in the first channel and a quarter in the second is 16384 and 8192 at its
// peaks. Integer formats are written scaled to their sample size, floating-point
// ones as they are (full scale at 1).
TEST(SoundFileTest, EveryFormatDecodesAtTheLevelItHolds) {
  vxtest::TempDir dir;
  struct Case {
    const char* name;
    int format;
    double tolerance;  // of the level, relative
  };
  // The tolerance also sorts the cases: above 0.01 a format counts as lossy, may be skipped when
  // it cannot be written, and has no peak check.
  const Case cases[] = {
      {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.001},
      {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 0.001},
      {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.001},
      {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0.001},
      {"float.caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 0.001},
      {"double.caf", SF_FORMAT_CAF | SF_FORMAT_DOUBLE, 0.001},
      {"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.001},
      {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.001},
      {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.03},
      {"tone.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 0.03},
      {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.03},
  };
  // 12000 frames are 250 whole cycles, so the rms of the sine is its peak divided by the square
  // root of 2. A period of 48 also puts a sample right on each peak, at frame 12 and again at 36.
  constexpr int kFrames = 12000;
  constexpr double kPeriod = 48;  // frames
  std::vector<double> samples;
  for (int i = 0; i < kFrames; ++i) {
    const double value = std::sin(2 * std::numbers::pi * i / kPeriod);
    samples.push_back(0.5 * value);
    samples.push_back(0.25 * value);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool lossy = c.tolerance > 0.01;
    // Opus takes only a few sample rates; 24000 is one of them, the 22050 of the test above is
    // not.
    if (!writeSound(dir / c.name, c.format, 2, 24000, samples)) {
      ASSERT_TRUE(lossy) << "libsndfile writes the uncompressed formats everywhere";
      continue;  // this libsndfile cannot write the codec
    }
    const std::optional<DecodedSound> sound = decodeFileToPcm16(dir / c.name);
    ASSERT_TRUE(sound);
    ASSERT_EQ(sound->channels, 2);
    const std::vector<short> decoded = pcm16Samples(*sound);
    // An assertion, because the channel vectors below must not be empty when their largest and
    // smallest elements are read.
    ASSERT_NEAR(double(decoded.size()), double(samples.size()), 0.1 * samples.size());
    for (int channel : {0, 1}) {
      SCOPED_TRACE("channel " + std::to_string(channel));
      // 16384 for the first channel and 8192 for the second. The rms expected of the first is
      // about 11585, where a tolerance of 0.03 allows about 348 either way.
      const double peak = 16384.0 / (channel + 1);
      std::vector<short> one;
      for (std::size_t i = channel; i < decoded.size(); i += 2) one.push_back(decoded[i]);
      // Lossy codecs overshoot a little at their peaks; their mean level keeps.
      EXPECT_NEAR(vxtest::audio::rms(one), peak / std::sqrt(2.0), c.tolerance * peak / std::sqrt(2.0));
      if (!lossy) {
        // One step of slack for rounding; a decoder scaling by the wrong factor would miss by far
        // more.
        EXPECT_NEAR(*std::max_element(one.begin(), one.end()), peak, 1);
        EXPECT_NEAR(*std::min_element(one.begin(), one.end()), -peak, 1);
      }
    }
  }
}

// Floating-point samples are scaled so that 1 is full scale, clipped past it,
// and NaN is silence.
TEST(SoundFileTest, FloatSamplesAreScaledToSixteenBitsAndClipped) {
  vxtest::TempDir dir;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> stored = {0,    0.5, -0.5, 0.25, 1.0 / 32768, 0.999, 1.0,
                                      -1.0, 1.5, -3.0, inf,  -inf,        nan};
  // Matches `stored` by position. 0.999 * 32768 is 32735.2, hence 32735. 1.0 would be 32768, one
  // past the largest short, and clips to 32767, while -1.0 fits exactly.
  const std::vector<short> expected = {0,      16384, -16384, 8192,  1,      32735, 32767,
                                       -32768, 32767, -32768, 32767, -32768, 0};
  for (int format : {SF_FORMAT_WAV | SF_FORMAT_FLOAT, SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
                     SF_FORMAT_CAF | SF_FORMAT_FLOAT, SF_FORMAT_CAF | SF_FORMAT_DOUBLE}) {
    SCOPED_TRACE(format);
    // The name has no extension, so the decoder has only the content to tell WAV from CAF. Each
    // pass overwrites the file.
    ASSERT_TRUE(writeSound(dir / "samples", format, 1, 8000, stored));
    const std::optional<DecodedSound> sound = decodeFileToPcm16(dir / "samples");
    ASSERT_TRUE(sound);
    EXPECT_EQ(pcm16Samples(*sound), expected);
  }
}

TEST(SoundFileTest, Mp3WithoutLengthTagDecodesTheDataItHolds) {
  vxtest::TempDir dir;
  // Silence first, so that the guess from the first frame comes out too long.
  std::vector<short> samples(4410, 0);
  // One second of tone after 0.2 seconds of silence, 26460 samples in all.
  const std::vector<short> tone = vxtest::audio::sine(22050, 1, 12000, 50);
  samples.insert(samples.end(), tone.begin(), tone.end());
  // An MP3 that cannot be written fails the test here; the tests above skip that case.
  ASSERT_TRUE(vxtest::audio::writeUntaggedMp3(dir / "untagged.mp3", 1, 22050, samples));
  // Without the tag the length is a guess.
  const std::int64_t guessed = platform::audio::SoundDecoder::open((dir / "untagged.mp3").string())->frames();
  const std::optional<DecodedSound> sound = decodeFileToPcm16(dir / "untagged.mp3");
  // Ending before the guessed length must not count as a cut file, unlike a WAV that is shorter
  // than its header states.
  ASSERT_TRUE(sound);
  const std::vector<short> decoded = pcm16Samples(*sound);
  // The sound is mono, so its sample count is also its frame count and can be set against the
  // guess.
  EXPECT_LT(static_cast<std::int64_t>(decoded.size()), guessed);
  // What is there is decoded: the encoder's delay and padding come on top of the samples.
  EXPECT_NEAR(double(decoded.size()), double(samples.size()), 0.15 * samples.size());
  EXPECT_NEAR(vxtest::audio::rms(decoded), vxtest::audio::rms(samples), 0.1 * vxtest::audio::rms(samples));
}
