/*
 * Passes sound calls on to the objects that do the work. Music, mute and enable go to the shared
 * audio manager; an effect's path is first turned into a sound id by the facade's buffer manager,
 * and the sound engine then plays that id. init() takes the references and releaseShared() drops
 * them, after which the null checks turn calls on the facade into no-ops.
 */
#include "engine/sound/VaSimpleAudio.h"

#include <mutex>
#include <utility>

#include "engine/sound/VaAudioManager.h"
#include "engine/sound/VaBufferManager.h"
#include "engine/sound/VaSoundEngine.h"
#include "engine/sound/VaSoundSource.h"

namespace {

// Recursive, so a thread that already holds it can lock it again instead of deadlocking.
std::recursive_mutex& simpleAudioLock() {
  static std::recursive_mutex lock;
  return lock;
}
Ref<VaSimpleAudio> simpleAudioInstance;

// Effects play on the first source group.
constexpr int kEffectSourceGroup = 0;

}  // namespace

Ref<VaSimpleAudio> VaSimpleAudio::sharedEngine() {
  std::lock_guard lock(simpleAudioLock());
  if (!simpleAudioInstance) {
    auto facade = make<VaSimpleAudio>();
    facade->init();
    // Stored only after init(), so a thread waiting for the lock never gets a facade whose
    // references are still unset.
    simpleAudioInstance = facade;
  }
  return simpleAudioInstance;
}

void VaSimpleAudio::end() {
  Ref<VaSimpleAudio> facade;
  {
    std::lock_guard lock(simpleAudioLock());
    // Taken out under the lock but torn down after it, so other threads do not wait for the
    // teardown.
    facade = std::move(simpleAudioInstance);
    simpleAudioInstance = nullptr;
  }
  // Emptied explicitly because others may still hold the facade; letting go of this reference
  // alone would leave its links to the manager and engine in place.
  if (facade) facade->releaseShared();
  VaAudioManager::end();
}

bool VaSimpleAudio::init() {
  am_ = VaAudioManager::sharedManager();
  soundEngine_ = Ref<VaSoundEngine>(am_->soundEngine());
  bufferManager_ = make<VaBufferManager>();
  bufferManager_->initWithEngine(soundEngine_.get());
  mute_ = false;
  enabled_ = true;
  return true;
}

VaSimpleAudio::~VaSimpleAudio() { releaseShared(); }

void VaSimpleAudio::releaseShared() {
  // The buffer manager does not hold the engine; it goes first.
  bufferManager_ = nullptr;
  am_ = nullptr;
  soundEngine_ = nullptr;
}

// ---- Background music ----

void VaSimpleAudio::preloadBackgroundMusic(const std::string& filePath) {
  if (am_) am_->preloadBackgroundMusic(filePath);
}

void VaSimpleAudio::playBackgroundMusic(const std::string& filePath) { playBackgroundMusic(filePath, true); }

void VaSimpleAudio::playBackgroundMusic(const std::string& filePath, bool loop) {
  if (am_) am_->playBackgroundMusic(filePath, loop);
}

void VaSimpleAudio::stopBackgroundMusic() {
  if (am_) am_->stopBackgroundMusic();
}

void VaSimpleAudio::pauseBackgroundMusic() {
  if (am_) am_->pauseBackgroundMusic();
}

void VaSimpleAudio::resumeBackgroundMusic() {
  if (am_) am_->resumeBackgroundMusic();
}

void VaSimpleAudio::rewindBackgroundMusic() {
  if (am_) am_->rewindBackgroundMusic();
}

bool VaSimpleAudio::isBackgroundMusicPlaying() const { return am_ && am_->isBackgroundMusicPlaying(); }

bool VaSimpleAudio::willPlayBackgroundMusic() const { return am_ && am_->willPlayBackgroundMusic(); }

float VaSimpleAudio::backgroundMusicVolume() const {
  // Without a manager or music channel the answer is 0, the same as for a volume of 0.
  return am_ && am_->backgroundMusic() ? am_->backgroundMusic()->volume() : 0.0f;
}

void VaSimpleAudio::setBackgroundMusicVolume(float volume) {
  if (am_ && am_->backgroundMusic()) am_->backgroundMusic()->setVolume(volume);
}

float VaSimpleAudio::effectsVolume() const { return soundEngine_ ? soundEngine_->masterGain() : 0.0f; }

void VaSimpleAudio::setEffectsVolume(float volume) {
  if (soundEngine_) soundEngine_->setMasterGain(volume);
}

// ---- Effects ----

std::uint32_t VaSimpleAudio::playEffect(const std::string& filePath) {
  return playEffect(filePath, 1.0f, 0.0f, 1.0f);
}

std::uint32_t VaSimpleAudio::playEffect(const std::string& filePath, float pitch, float pan, float gain) {
  if (!bufferManager_ || !soundEngine_) return kVaMute;
  const int soundId = bufferManager_->bufferForFile(filePath, true);
  if (soundId == -1) return kVaMute;
  return soundEngine_->playSound(soundId, kEffectSourceGroup, pitch, pan, gain, false);
}

void VaSimpleAudio::stopEffect(std::uint32_t soundId) {
  if (soundEngine_) soundEngine_->stopSound(soundId);
}

void VaSimpleAudio::preloadEffect(const std::string& filePath) {
  // The id is dropped; a later playEffect() asks for the same path in the same way.
  if (bufferManager_) bufferManager_->bufferForFile(filePath, true);
}

void VaSimpleAudio::unloadEffect(const std::string& filePath) {
  if (bufferManager_) bufferManager_->releaseBufferForFile(filePath);
}

Ref<VaSoundSource> VaSimpleAudio::soundSourceForFile(const std::string& filePath) {
  if (!bufferManager_ || !soundEngine_) return nullptr;
  const int soundId = bufferManager_->bufferForFile(filePath, true);
  if (soundId == -1) return nullptr;
  // The sound source keeps its slot in group 0 while it is held, which leaves fewer sources for
  // playEffect().
  return soundEngine_->soundSourceForSound(soundId, kEffectSourceGroup);
}

// ---- Mute and enable ----

void VaSimpleAudio::setMute(bool muteValue) {
  // Compared with the facade's own copy: a mute set directly on the manager is not seen here, and
  // a repeated value is not passed on.
  if (muteValue == mute_) return;
  mute_ = muteValue;
  if (am_) am_->setMute(muteValue);
}

void VaSimpleAudio::setEnabled(bool enabledValue) {
  if (enabledValue == enabled_) return;
  enabled_ = enabledValue;
  if (am_) am_->setEnabled(enabledValue);
}
