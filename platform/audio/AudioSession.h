#pragma once
// The process's audio session: the category the game asks for, whether it is
// active, what else is playing, where the sound goes, and interruptions (a
// call, another program taking the device). Interruptions are reported by the
// app layer (or a test) through beginInterruption / endInterruption; the
// session tells its delegate, then every music player (see AudioPlayer).
// Used from the main thread.

#include <mutex>
#include <string>

namespace platform::audio {

class AudioSessionDelegate {
 public:
  virtual ~AudioSessionDelegate() = default;
  virtual void beginInterruption() {}
  virtual void endInterruption() {}
};

class AudioSession {
 public:
  enum class Category { Ambient, SoloAmbient, Playback, PlayAndRecord };

  static AudioSession& shared();

  // True when accepted. The category starts as SoloAmbient.
  bool setCategory(Category category);
  Category category() const;

  // True on success; an activation made to fail by failNextActivations leaves
  // the session as it was.
  bool setActive(bool active);
  bool isActive() const;

  // Whether another program's audio is playing: the user setting
  // "OtherAudioIsPlaying" (a boolean, NO when absent).
  bool isOtherAudioPlaying() const;

  // "Speaker" while an OpenAL context is current (its device is the output),
  // else "" (no output device open).
  std::string audioRoute() const;

  AudioSessionDelegate* delegate() const;
  void setDelegate(AudioSessionDelegate* delegate);  // not retained

  // Tell the delegate, then the music players.
  void beginInterruption();
  void endInterruption();

  // For tests: the next `n` activations fail.
  void failNextActivations(int n);

 private:
  AudioSession() = default;

  mutable std::mutex mutex_;
  Category category_ = Category::SoloAmbient;
  bool active_ = false;
  int failingActivations_ = 0;
  AudioSessionDelegate* delegate_ = nullptr;
};

}  // namespace platform::audio
