#pragma once
// A sound file opened for decoding a piece at a time into signed 16-bit
// interleaved samples: CAF files holding IMA4 ADPCM through our own decoder,
// everything else through libsndfile. Every format comes out at the level it
// holds: floating-point samples are full scale at 1 (0.5 is 16384), clipped
// past it. Used by the whole-file decoders and by the streaming music player.
// Files are outside data: headers are checked and a file that turns out
// truncated or corrupt makes read() answer -1.

#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {

class SoundDecoder {
 public:
  virtual ~SoundDecoder() = default;

  // Opens `path`. Null, with the reason in `error` when given, for a missing
  // or unreadable file, an unknown or corrupt format, or more than
  // kMaxChannels channels.
  static std::unique_ptr<SoundDecoder> open(const std::string& path, std::string* error = nullptr);
  static constexpr int kMaxChannels = 2;

  int channels() const { return channels_; }
  // Whole hertz (truncated).
  int sampleRate() const { return sampleRate_; }
  // Frames in the file, as its header tells. For MP3 files without a length
  // tag that is an estimate from the file size: when the data ends sooner,
  // this becomes the number of frames there are once read() reaches the end.
  std::int64_t frames() const { return frames_; }

  // Decodes up to `count` frames into `out` (count * channels() samples).
  // Answers the frames decoded, 0 at the end, -1 when the data is corrupt or
  // ends before the header said (an MP3 length estimate excepted).
  virtual std::int64_t read(std::int16_t* out, std::int64_t count) = 0;
  // Moves to `frame` (0...frames()); false on failure.
  virtual bool seek(std::int64_t frame) = 0;

 protected:
  SoundDecoder() = default;
  int channels_ = 0;
  int sampleRate_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace platform::audio
