/*
 * Opens a sound file with the decoder that suits it and hands out 16-bit samples on demand.
 * SoundDecoder::open looks at the first four bytes: CAF files have their layout read and, when
 * they hold IMA4, go to a decoder that keeps the stream and decodes packet by packet; the rest go
 * to libsndfile. Both decoders keep a position in frames that read advances and seek sets, and
 * both limit reading to frames_. Their open functions check the header values before filling in
 * the shared fields, so a decoder that is returned is ready to read.
 */
#include "platform/audio/SoundDecoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <sndfile.h>

#include "platform/audio/CafFile.h"
#include "platform/audio/Ima4Adpcm.h"
#include "platform/audio/SndfileSupport.h"

namespace platform::audio {
namespace {

// Sample rates outside this range are taken for a corrupt header.
constexpr double kMinSampleRate = 1.0;
constexpr double kMaxSampleRate = 1'000'000.0;

void setError(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
}

// A floating-point sample, full scale at -1 and 1, as a 16-bit one: 0.5 is
// 16384. Values past full scale are clipped; NaN is silence.
std::int16_t floatToPcm16(float sample) {
  // Tested first because NaN fails both comparisons below and would reach lrint, which has no
  // defined result for it.
  if (std::isnan(sample)) return 0;
  const float scaled = sample * 32768.0f;
  // A sample of exactly 1 scales to 32768, one more than 16 bits can hold, so it is clipped here.
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32768.0f) return -32768;
  return static_cast<std::int16_t>(std::lrint(scaled));
}

// CAF files holding IMA4 ADPCM, which libsndfile does not read.
class Ima4CafDecoder final : public SoundDecoder {
 public:
  static std::unique_ptr<SoundDecoder> open(std::ifstream in, const CafLayout& layout, std::string* error) {
    const std::uint32_t channels = layout.channelsPerFrame;
    if (channels < 1 || channels > static_cast<std::uint32_t>(kMaxChannels)) {
      setError(error, "unsupported channel count " + std::to_string(channels));
      return nullptr;
    }
    // Stereo packets must be 2 * 34 = 68 bytes. This match also guarantees that bytesPerPacket is
    // not zero before it is used as a divisor below.
    if (layout.framesPerPacket != kIma4FramesPerPacket ||
        layout.bytesPerPacket != channels * static_cast<std::uint32_t>(kIma4BytesPerChannel)) {
      setError(error, "malformed IMA4 packet description");
      return nullptr;
    }
    if (!std::isfinite(layout.sampleRate) || layout.sampleRate < kMinSampleRate ||
        layout.sampleRate > kMaxSampleRate) {
      setError(error, "bad sample rate");
      return nullptr;
    }
    if (layout.dataBytes % layout.bytesPerPacket != 0) {
      setError(error, "truncated IMA4 data");
      return nullptr;
    }
    const auto packets = static_cast<std::int64_t>(layout.dataBytes / layout.bytesPerPacket);
    std::int64_t first = 0;
    std::int64_t frames = packets * kIma4FramesPerPacket;
    // The table narrows the range to the valid frames. With 10 packets (640 frames) and 64 priming
    // frames, at most 576 may be valid, so first + frames stays inside the data. The priming is
    // subtracted on the right rather than added to validFrames, which could overflow on a huge
    // value.
    if (layout.hasPacketTable) {
      // The packet count comes from the data itself; a table that counts more
      // packets than the data holds belongs to a truncated file.
      if (layout.packets < 0 || layout.packets > packets || layout.validFrames < 0 ||
          layout.primingFrames < 0 || layout.remainderFrames < 0 ||
          layout.validFrames > layout.packets * kIma4FramesPerPacket - layout.primingFrames) {
        setError(error, "inconsistent CAF packet table");
        return nullptr;
      }
      first = layout.primingFrames;
      frames = layout.validFrames;
    }
    // Uses new because the constructor is private and std::make_unique could not call it.
    auto decoder = std::unique_ptr<Ima4CafDecoder>(new Ima4CafDecoder(std::move(in), layout));
    decoder->channels_ = static_cast<int>(channels);
    decoder->sampleRate_ = static_cast<int>(layout.sampleRate);
    decoder->frames_ = frames;
    decoder->first_ = first;
    decoder->packetBytes_.resize(layout.bytesPerPacket);
    decoder->packetSamples_.resize(static_cast<std::size_t>(kIma4FramesPerPacket) * channels);
    return decoder;
  }

  // Copies from one packet at a time until count or the end is reached. With first_ 10 and
  // position_ 60, frame 70 lies in packet 1 at offset 6, so up to 58 frames are copied before the
  // next packet is needed. A failure answers -1 even when earlier packets of the same call were
  // already copied.
  std::int64_t read(std::int16_t* out, std::int64_t count) override {
    if (failed_) return -1;
    std::int64_t done = 0;
    while (done < count && position_ < frames_) {
      const std::int64_t frame = first_ + position_;
      const std::int64_t packet = frame / kIma4FramesPerPacket;
      const std::int64_t within = frame % kIma4FramesPerPacket;
      // The last decoded packet is kept, so small reads that fall within one packet decode it only
      // once.
      if (packet != decodedPacket_ && !decodePacket(packet)) {
        failed_ = true;
        return -1;
      }
      const std::int64_t n = std::min({count - done, kIma4FramesPerPacket - within, frames_ - position_});
      std::copy_n(packetSamples_.data() + within * channels_, n * channels_, out + done * channels_);
      done += n;
      position_ += n;
    }
    return done;
  }

  // Only moves the position; the next read finds and decodes the packet. Seeking to frames_ itself
  // is allowed, and read then answers 0.
  bool seek(std::int64_t frame) override {
    if (frame < 0 || frame > frames_) return false;
    position_ = frame;
    return true;
  }

 private:
  Ima4CafDecoder(std::ifstream in, const CafLayout& layout) : in_(std::move(in)), layout_(layout) {}

  // Loads a whole packet and decodes it into packetSamples_. decodedPacket_ is set only after
  // success, so it always names the packet whose samples are held.
  bool decodePacket(std::int64_t packet) {
    const std::uint64_t offset =
        layout_.dataOffset + static_cast<std::uint64_t>(packet) * layout_.bytesPerPacket;
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(packetBytes_.data()), static_cast<std::streamsize>(packetBytes_.size()));
    if (in_.gcount() != static_cast<std::streamsize>(packetBytes_.size())) return false;  // shrank meanwhile
    decodeIma4Packet(packetBytes_.data(), channels_, packetSamples_.data());
    decodedPacket_ = packet;
    return true;
  }

  std::ifstream in_;
  CafLayout layout_;
  // File frame at which the playable sound starts; position_ counts from there, not from the start
  // of the data.
  std::int64_t first_ = 0;
  std::int64_t position_ = 0;
  // -1 matches no packet, so the first read has to decode.
  std::int64_t decodedPacket_ = -1;
  bool failed_ = false;
  std::vector<std::uint8_t> packetBytes_;
  std::vector<std::int16_t> packetSamples_;
};

// Everything else libsndfile reads.
class SndfileDecoder final : public SoundDecoder {
 public:
  static std::unique_ptr<SoundDecoder> open(const std::string& path, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
      // There is no handle after a failed open; a null one asks libsndfile for the error of that
      // open.
      setError(error, sf_strerror(nullptr));
      return nullptr;
    }
    // The decoder takes over the handle before the checks, so each refusal below closes it through
    // the destructor.
    auto decoder = std::unique_ptr<SndfileDecoder>(new SndfileDecoder(file));
    if (info.channels < 1 || info.channels > kMaxChannels) {
      setError(error, "unsupported channel count " + std::to_string(info.channels));
      return nullptr;
    }
    if (sampleDataTruncated(file)) {
      setError(error, "truncated sample data");
      return nullptr;
    }
    if (info.samplerate < kMinSampleRate || info.samplerate > kMaxSampleRate || info.frames < 0) {
      setError(error, "bad sample rate or length");
      return nullptr;
    }
    decoder->channels_ = info.channels;
    decoder->sampleRate_ = info.samplerate;
    decoder->frames_ = info.frames;
    // Set for every MPEG file, with or without a length tag, so a short read there corrects the
    // length instead of failing.
    decoder->lengthEstimated_ = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    const int subtype = info.format & SF_FORMAT_SUBMASK;
    decoder->floatSamples_ = subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE;
    return decoder;
  }

  ~SndfileDecoder() override { sf_close(file_); }

  std::int64_t read(std::int16_t* out, std::int64_t count) override {
    if (failed_) return -1;
    // Limits the request to the frames left. Otherwise an ordinary read at the end of the file
    // would come up short and count as corruption.
    count = std::min(count, frames_ - position_);
    if (count <= 0) return 0;
    const sf_count_t got = floatSamples_ ? readFloatFrames(out, count) : sf_readf_short(file_, out, count);
    // Fewer frames than the header promised: the file is truncated or corrupt,
    // unless the length was only estimated, which the data now corrects.
    if (got < 0 || sf_error(file_) != SF_ERR_NO_ERROR || (got != count && !lengthEstimated_)) {
      failed_ = true;
      return -1;
    }
    // With frames_ 1000, position_ 900 and only 40 of 100 frames delivered, frames_ becomes 940;
    // the next read then answers 0.
    if (got != count) frames_ = position_ + got;
    position_ += got;
    return got;
  }

  // Position and failure flag change only once libsndfile has moved, so a failed seek leaves both
  // as they were.
  bool seek(std::int64_t frame) override {
    if (frame < 0 || frame > frames_) return false;
    if (sf_seek(file_, frame, SEEK_SET) < 0) return false;
    position_ = frame;
    failed_ = false;
    return true;
  }

 private:
  explicit SndfileDecoder(SNDFILE* file) : file_(file) {}

  // libsndfile reads floating-point samples as 16-bit ones without scaling
  // (0.5 becomes 0), or, when asked to scale, relative to the loudest sample
  // in the file; so they are read as they are and scaled here.
  sf_count_t readFloatFrames(std::int16_t* out, sf_count_t count) {
    // Converts in pieces so that the scratch buffer stays small however many frames are asked for:
    // 2048 floats for stereo.
    constexpr sf_count_t kChunkFrames = 1024;
    floatChunk_.resize(static_cast<std::size_t>(kChunkFrames) * channels_);
    sf_count_t done = 0;
    while (done < count) {
      const sf_count_t got = sf_readf_float(file_, floatChunk_.data(), std::min(count - done, kChunkFrames));
      // Ends with what was read so far; read() compares the total with its request and checks the
      // error state.
      if (got <= 0) break;
      std::transform(floatChunk_.begin(), floatChunk_.begin() + got * channels_, out + done * channels_,
                     floatToPcm16);
      done += got;
    }
    return done;
  }

  // Owned by this object from construction and closed in the destructor.
  SNDFILE* file_;
  std::int64_t position_ = 0;
  bool failed_ = false;
  // MP3 files without a length tag: frames_ is a guess from the file size.
  bool lengthEstimated_ = false;
  // 32 or 64-bit floating-point samples, read through readFloatFrames.
  bool floatSamples_ = false;
  std::vector<float> floatChunk_;
};

}  // namespace

std::unique_ptr<SoundDecoder> SoundDecoder::open(const std::string& path, std::string* error) {
  std::error_code ec;
  // Only regular files: opening a pipe or a device could block or never end.
  if (!std::filesystem::is_regular_file(path, ec)) {
    setError(error, "not a readable file");
    return nullptr;
  }
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    setError(error, "not a readable file");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    setError(error, "not a readable file");
    return nullptr;
  }
  char magic[4] = {};
  // A file shorter than four bytes fails this read and is left to libsndfile to judge.
  if (in.read(magic, 4) && looksLikeCaf(magic)) {
    // Runs for CAF files of every format, so one with a broken chunk structure is refused even if
    // libsndfile would be the one to decode it.
    const std::optional<CafLayout> layout = readCafLayout(in, size, error);
    if (!layout) return nullptr;
    if (layout->formatId == fourCharCode("ima4")) return Ima4CafDecoder::open(std::move(in), *layout, error);
  }
  // libsndfile opens the file again by path, so this stream is no longer needed.
  in.close();
  return SndfileDecoder::open(path, error);
}

}  // namespace platform::audio
