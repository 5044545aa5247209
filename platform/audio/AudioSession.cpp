/*
 * Keeps the process's audio settings behind one mutex and passes interruptions on. The category
 * and the active flag are merely stored and read back, while other audio is looked up in the user
 * defaults and the route follows from the current OpenAL context. An interruption goes to the
 * session's delegate first, then to the music players.
 */
#include "platform/audio/AudioSession.h"

#include <AL/alc.h>

#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::audio {

AudioSession& AudioSession::shared() {
  static AudioSession* session = new AudioSession;  // lives until exit
  return *session;
}

bool AudioSession::setCategory(Category category) {
  std::lock_guard lock(mutex_);
  category_ = category;
  return true;
}

AudioSession::Category AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

bool AudioSession::setActive(bool active) {
  std::lock_guard lock(mutex_);
  // Only activations use up the count; setActive(false) goes through even while failures are
  // pending.
  if (active && failingActivations_ > 0) {
    --failingActivations_;
    return false;
  }
  active_ = active;
  return true;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

bool AudioSession::isOtherAudioPlaying() const {
  return UserDefaults::standard().boolForKey("OtherAudioIsPlaying");
}

std::string AudioSession::audioRoute() const {
  ALCcontext* context = alcGetCurrentContext();
  return context && alcGetContextsDevice(context) ? "Speaker" : "";
}

AudioSessionDelegate* AudioSession::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

void AudioSession::setDelegate(AudioSessionDelegate* delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

void AudioSession::beginInterruption() {
  // delegate() has released the mutex by the time the call is made, so the delegate may call back
  // into the session.
  if (AudioSessionDelegate* d = delegate()) d->beginInterruption();
  AudioPlayer::interruptionBegan();
}

void AudioSession::endInterruption() {
  if (AudioSessionDelegate* d = delegate()) d->endInterruption();
  AudioPlayer::interruptionEnded();
}

void AudioSession::failNextActivations(int n) {
  std::lock_guard lock(mutex_);
  failingActivations_ = n > 0 ? n : 0;
}

}  // namespace platform::audio
