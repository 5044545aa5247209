/*
 * Drives one platform audio player and keeps the settings that must outlive it. load() makes or
 * rewinds the player and then hands it the stored volume, mute and loop count, so the setters may
 * be called before a file is loaded. The transport calls act on the player alone and do nothing
 * while there is none. Player events come back through the delegate methods at the end, and the
 * finish event is passed on to the source's own delegate.
 */
#include "engine/sound/VaLongAudioSource.h"

#include "engine/sound/VaAudioManager.h"
#include "engine/sound/VaUtilities.h"
#include "platform/audio/AudioDevice.h"

VaLongAudioSource::~VaLongAudioSource() { releasePlayer(); }

bool VaLongAudioSource::init() {
  state_ = kNothingLoaded;
  volume_ = 1.0f;
  numberOfLoops_ = 0;
  mute_ = false;
  enabled_ = true;
  return true;
}

void VaLongAudioSource::releasePlayer() {
  if (!audioSourcePlayer_) return;
  platform::audio::ScopedCurrentContext current(playerContext_);
  // The delegate is cleared before stop(), so that stopping cannot call back into a source that
  // may be in its destructor.
  audioSourcePlayer_->setDelegate(nullptr);
  audioSourcePlayer_->stop();
  audioSourcePlayer_ = nullptr;
}

void VaLongAudioSource::load(const std::string& filePath) {
  if (state_ == kLoaded && filePath == audioSourceFilePath_) {
    if (audioSourcePlayer_) {
      audioSourcePlayer_->pause();
      audioSourcePlayer_->setCurrentTime(0.0);
    }
  } else {
    if (state_ == kLoaded) {
      releasePlayer();
      audioSourceFilePath_.clear();
    }
    audioSourceFilePath_ = filePath;
    const auto fullPath = VaUtilities::fullPathFromRelativePath(filePath);
    Ref<platform::audio::AudioPlayer> player;
    if (!fullPath.empty()) {
      platform::audio::ScopedCurrentContext current(playerContext_);
      player = platform::audio::AudioPlayer::playerWithContentsOfFile(fullPath);
    }
    if (player) {
      audioSourcePlayer_ = player;
      audioSourcePlayer_->prepareToPlay();
      audioSourcePlayer_->setDelegate(this);
      if (delegate_) delegate_->vaAudioSourceFileDidChange(this);
    }
  }
  if (audioSourcePlayer_) {
    // A new player knows nothing of earlier setter calls. With volume_ 0.8 and mute on it gets 0,
    // while volume_ keeps 0.8 for setMute(false).
    audioSourcePlayer_->setVolume(mute_ ? 0.0f : volume_);
    audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
  }
  // Set even when no player could be made, so loading the same path again takes the short branch
  // above and does not reopen the file.
  state_ = kLoaded;
}

void VaLongAudioSource::play() {
  if (!enabled_) return;
  systemPaused_ = false;
  if (audioSourcePlayer_) audioSourcePlayer_->play();
}

void VaLongAudioSource::stop() {
  if (audioSourcePlayer_) audioSourcePlayer_->stop();
}

void VaLongAudioSource::pause() {
  if (audioSourcePlayer_) audioSourcePlayer_->pause();
}

void VaLongAudioSource::resume() {
  if (audioSourcePlayer_) audioSourcePlayer_->play();
}

void VaLongAudioSource::rewind() {
  if (audioSourcePlayer_) audioSourcePlayer_->setCurrentTime(0.0);
}

bool VaLongAudioSource::isPlaying() const {
  return state_ != kNothingLoaded && audioSourcePlayer_ && audioSourcePlayer_->isPlaying();
}

void VaLongAudioSource::setVolume(float volume) {
  volume_ = volume;
  // While muted the value is only stored; setMute(false) gives it to the player.
  if (state_ == kLoaded && !mute_ && audioSourcePlayer_) audioSourcePlayer_->setVolume(volume);
}

void VaLongAudioSource::setNumberOfLoops(int numberOfLoops) {
  if (audioSourcePlayer_) audioSourcePlayer_->setNumberOfLoops(numberOfLoops);
  numberOfLoops_ = numberOfLoops;
}

void VaLongAudioSource::setMute(bool muteValue) {
  if (muteValue == mute_) return;
  if (audioSourcePlayer_) audioSourcePlayer_->setVolume(muteValue ? 0.0f : volume_);
  mute_ = muteValue;
}

void VaLongAudioSource::setEnabled(bool enabledValue) {
  if (enabledValue == enabled_) return;
  enabled_ = enabledValue;
  // Enabling again starts nothing; the caller has to call play().
  if (!enabled_) {
    pause();
    rewind();
  }
}

void VaLongAudioSource::audioPlayerDidFinishPlaying(platform::audio::AudioPlayer*, bool) {
  if (delegate_) delegate_->vaAudioSourceDidFinishPlaying(this);
}

void VaLongAudioSource::audioPlayerBeginInterruption(platform::audio::AudioPlayer*) {}

void VaLongAudioSource::audioPlayerEndInterruption(platform::audio::AudioPlayer* player) {
  if (backgroundMusic_) {
    // Without a manager nobody objects, and the music plays again.
    auto manager = VaAudioManager::existingManager();
    if (manager && !manager->willPlayBackgroundMusic()) return;
  }
  if (player) player->play();
}
