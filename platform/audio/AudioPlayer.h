#pragma once
// The music player: streams one sound file through a source of its own on the
// OpenAL context that was current when the player was made. The file is
// decoded a little at a time into a small queue of buffers, refilled from the
// main run loop by a repeating timer while playing (update() is one refill
// step). Delegate calls come on the main thread.

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace platform::audio {

class AudioPlayer;
class AudioSession;
class SoundDecoder;

class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  // After the last loop has played out (`successfully`), or when decoding
  // failed midway (not successfully).
  virtual void audioPlayerDidFinishPlaying(AudioPlayer* /*player*/, bool /*successfully*/) {}
  // The session was interrupted while the player played: it is paused now.
  virtual void audioPlayerBeginInterruption(AudioPlayer* /*player*/) {}
  // The interruption is over; the player stays paused until played again.
  virtual void audioPlayerEndInterruption(AudioPlayer* /*player*/) {}
};

class AudioPlayer : public platform::Object {
 public:
  // Frames per queued buffer and buffers in the queue.
  static constexpr int kBufferFrames = 4096;
  static constexpr int kQueuedBuffers = 4;
  // Seconds between refills while playing.
  static constexpr double kRefillInterval = 0.02;

  // A player of any file that decodeFileToPcm16 reads (1 or 2 channels).
  // Null when the file cannot be opened or decoded; the reason goes to
  // `error` when given.
  static Ref<AudioPlayer> playerWithContentsOfFile(const std::string& path, std::string* error = nullptr);

  AudioPlayer();
  ~AudioPlayer() override;

  // Makes the source and fills the queue from the current position. False
  // when there was no current context when the player was made, or OpenAL
  // refused.
  bool prepareToPlay();
  // Starts or resumes. False as for prepareToPlay.
  bool play();
  void pause();
  // Stops and keeps the position; play (or prepareToPlay) fills the queue again.
  void stop();
  bool isPlaying() const;

  // Seconds into the file.
  double currentTime() const;
  // Clamped to 0...duration; playing goes on from there.
  void setCurrentTime(double seconds);
  double duration() const;

  // 0 plays once, n plays n + 1 times, a negative count loops for ever. A
  // count that allows more passes applies even when the end of the file is
  // queued already.
  int numberOfLoops() const { return numberOfLoops_; }
  void setNumberOfLoops(int loops);

  // 0...1 (clamped): the source's gain.
  float volume() const { return volume_; }
  void setVolume(float volume);

  AudioPlayerDelegate* delegate() const { return delegate_; }
  void setDelegate(AudioPlayerDelegate* delegate) { delegate_ = delegate; }  // not retained

  // One refill step: takes back the buffers played, refills and queues them,
  // restarts a source that ran dry, and reports the end.
  void update();

 private:
  friend class AudioSession;
  // A buffer in the queue: where in the file its frames start, and how many.
  struct Queued {
    ALuint buffer;
    std::int64_t startFrame;
    std::int64_t frames;
  };

  bool initWithContentsOfFile(const std::string& path, std::string* error);
  bool ensureSource();
  // Fills `buffer` with the next frames (wrapping for loops); false at the end
  // or on a decoding error.
  bool fillBuffer(ALuint buffer);
  // Fills free buffers and queues them while there is data.
  void refill();
  void unqueueProcessed();
  void flushQueue();
  std::int64_t positionFrames() const;
  void seekFrames(std::int64_t frame);
  void startTimer();
  void cancelTimer();
  void finish(bool successfully);

  // Interruptions from the session: players that were playing pause and are
  // told; at the end those players are told again.
  static void interruptionBegan();
  static void interruptionEnded();

  std::unique_ptr<SoundDecoder> decoder_;
  ALCcontext* context_ = nullptr;
  ALuint source_ = 0;
  std::vector<ALuint> buffers_;
  std::vector<ALuint> freeBuffers_;
  std::deque<Queued> queued_;
  std::vector<std::int16_t> scratch_;
  // The next frame of the file to decode, and the frame to report while no
  // buffer is queued.
  std::int64_t readFrame_ = 0;
  std::int64_t position_ = 0;
  int loopsDone_ = 0;
  bool endOfData_ = false;
  bool decodeFailed_ = false;
  bool playing_ = false;
  bool interrupted_ = false;
  int numberOfLoops_ = 0;
  float volume_ = 1.0f;
  AudioPlayerDelegate* delegate_ = nullptr;
  RunLoop::TimerId timer_ = 0;
};

}  // namespace platform::audio
