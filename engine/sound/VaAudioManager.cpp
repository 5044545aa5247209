/*
 * Runs the app's audio through one shared object whose static state sits behind a class lock.
 * Making it applies a mode to the audio session, opens the engine, adds a second context on the
 * engine's device for the two channels and registers for bad-context notices; the destructor
 * undoes this in dependency order. The mode decides whether background music may play, and resign
 * and interruption handlers rely on it or on flags they set earlier. Apart from the class-level
 * functions, nothing here takes the lock, so instance calls have no locking of their own.
 */
#include "engine/sound/VaAudioManager.h"

#include <AL/al.h>

#include <mutex>
#include <utility>

#include "platform/audio/AudioDevice.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

namespace {

using platform::audio::AudioSession;

// The class-level state, behind the class lock.
std::recursive_mutex& classLock() {
  // Recursive because a holder calls back in: initAsynchronously calls configure, and its worker
  // calls sharedManager, with the lock already held.
  static std::recursive_mutex lock;
  return lock;
}
Ref<VaAudioManager> sharedInstance;
int managerState = VaAudioManager::kStateUninitialised;
int configuredMode = VaAudioManager::kDefaultMode;
bool modeConfigured = false;

constexpr const char* kWillResignActive = "UIApplicationWillResignActiveNotification";
constexpr const char* kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
constexpr const char* kWillTerminate = "UIApplicationWillTerminateNotification";

}  // namespace

// ---- The shared manager ----

Ref<VaAudioManager> VaAudioManager::sharedManager() {
  // The lock is held through the whole of init, so a second thread asking meanwhile waits and then
  // gets the finished manager.
  std::lock_guard lock(classLock());
  if (!sharedInstance) {
    if (!modeConfigured) configuredMode = kDefaultMode;
    auto manager = make<VaAudioManager>();
    manager->init(configuredMode);
    sharedInstance = manager;
    managerState = kStateInitialised;
    // Observers are written for the main thread: a manager made by the
    // background start announces itself from the main queue.
    if (platform::RunLoop::isMainThread()) {
      platform::NotificationCenter::shared().post(kVaN_AudioManagerInitialised);
    } else {
      platform::RunLoop::main().post(
          [] { platform::NotificationCenter::shared().post(kVaN_AudioManagerInitialised); });
    }
  }
  return sharedInstance;
}

Ref<VaAudioManager> VaAudioManager::existingManager() {
  std::lock_guard lock(classLock());
  return sharedInstance;
}

int VaAudioManager::sharedManagerState() {
  std::lock_guard lock(classLock());
  return managerState;
}

void VaAudioManager::configure(int mode) {
  std::lock_guard lock(classLock());
  configuredMode = mode;
  modeConfigured = true;
}

void VaAudioManager::initAsynchronously(int mode) {
  std::lock_guard lock(classLock());
  // Once a start is under way or done this returns before configure, so the new mode is dropped
  // too. end() does not reset the state, so after it only sharedManager can make another manager.
  if (managerState != kStateUninitialised) return;
  managerState = kStateInitialising;
  configure(mode);
  auto queue = make<platform::DispatchQueue>("VaAsynchInitialiser");
  // The job holds a reference to its own queue, which would otherwise lose its last one when this
  // function returns. If sharedManager is called elsewhere before the job runs, that call makes
  // the manager and the job merely finds it.
  queue->async([queue]() mutable {
    {
      // The reference sharedManager answers is let go under the class lock,
      // while the shared instance still holds the manager: an end() on the
      // main thread waits for the lock, so the manager's last release (which
      // closes the engine's device) never happens on this worker.
      std::lock_guard classLocked(classLock());
      sharedManager();
    }
    // The queue goes back to the main loop, which joins its worker.
    platform::RunLoop::main().post([queue = std::move(queue)] {});
  });
}

void VaAudioManager::end() {
  Ref<VaAudioManager> released;
  {
    std::lock_guard lock(classLock());
    // Only the reference is taken under the lock. If it is the last one, the destructor's teardown
    // runs after other threads can enter again.
    released = std::move(sharedInstance);
    sharedInstance = nullptr;
  }
  // Released outside the lock.
  released = nullptr;
}

// ---- Life cycle ----

bool VaAudioManager::init(int mode) {
  AudioSession::shared().setDelegate(this);
  mode_ = mode;
  backgroundMusicCompletionListener_.reset();
  backgroundMusicCompletionSelector_ = {};
  mute_ = false;
  resigned_ = false;
  interrupted_ = false;
  audioSessionActive_ = false;
  isObservingAppEvents_ = false;
  resignBehavior_ = 0;
  enabled_ = true;
  setMode(mode);

  soundEngine_ = make<VaSoundEngine>();
  soundEngine_->init();
  // The music context shares the engine's device, so it depends on the engine staying open.
  // Without an engine context it stays null, and the channels are handed null.
  if (ALCcontext* engineContext = soundEngine_->openALContext()) {
    if (ALCdevice* device = alcGetContextsDevice(engineContext)) {
      musicContext_ = platform::audio::createContext(device);
    }
  }

  for (std::size_t channel = 0; channel < audioSourceChannels_.size(); ++channel) {
    auto source = make<VaLongAudioSource>();
    source->init();
    source->setBackgroundMusic(channel == 0);
    source->setPlayerContext(musicContext_);
    audioSourceChannels_[channel] = source;
  }
  // A plain pointer into the array, which owns the source; the destructor clears it before the
  // channels go.
  backgroundMusic_ = audioSourceChannels_[0].get();
  backgroundMusic_->setDelegate(this);

  platform::NotificationCenter::shared().addObserver(this, kVaN_BadAlContext,
                                                     VX_SEL(VaAudioManager::badAlContextHandler));
  return true;
}

VaAudioManager::~VaAudioManager() {
  // The retry timer's callback holds a bare pointer to this manager, so it must be cancelled
  // before anything is torn down.
  cancelResumeTimer();
  if (backgroundMusic_) backgroundMusic_->stop();
  platform::NotificationCenter::shared().removeObserver(this);
  // Another manager may have become the delegate since, as init takes the role unconditionally;
  // its registration is left in place.
  if (AudioSession::shared().delegate() == this) AudioSession::shared().setDelegate(nullptr);
  audioSessionSetActive(false);
  // The players go before the context they play on, and that before the
  // engine closes the device.
  for (auto& channel : audioSourceChannels_) {
    if (!channel) continue;
    channel->setDelegate(nullptr);
    channel->releasePlayer();
  }
  backgroundMusic_ = nullptr;
  if (musicContext_) {
    // OpenAL does not allow the current context to be destroyed, so it is detached first.
    if (alcGetCurrentContext() == musicContext_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(musicContext_);
    musicContext_ = nullptr;
  }
  soundEngine_ = nullptr;
  for (auto& channel : audioSourceChannels_) channel = nullptr;
}

// ---- Audio session ----

void VaAudioManager::setMode(int mode) {
  // Remembered so that the return from the background can apply the same mode again. Only the
  // category and the music permission change here; no channel is started or stopped.
  mode_ = mode;
  using Category = AudioSession::Category;
  switch (mode) {
    case 0:
      audioSessionCategory_ = Category::Ambient;
      willPlayBackgroundMusic_ = false;
      break;
    case 1:
      audioSessionCategory_ = Category::SoloAmbient;
      willPlayBackgroundMusic_ = true;
      break;
    case 3:
      audioSessionCategory_ = Category::Playback;
      willPlayBackgroundMusic_ = true;
      break;
    case 4:
      audioSessionCategory_ = Category::PlayAndRecord;
      willPlayBackgroundMusic_ = true;
      break;
    default:
      // Asked anew at each call, so mode 2 can give music at launch and effects only after a later
      // return to the app.
      if (isOtherAudioPlaying()) {
        audioSessionCategory_ = Category::Ambient;
        willPlayBackgroundMusic_ = false;
      } else {
        audioSessionCategory_ = Category::SoloAmbient;
        willPlayBackgroundMusic_ = true;
      }
      break;
  }
  audioSessionSetCategory(audioSessionCategory_);
}

bool VaAudioManager::audioSessionSetCategory(AudioSession::Category category) {
  return AudioSession::shared().setCategory(category);
}

bool VaAudioManager::audioSessionSetActive(bool active) {
  // On failure the recorded state stays as it was, and callers use the result to decide on a
  // retry.
  if (!AudioSession::shared().setActive(active)) return false;
  audioSessionActive_ = active;
  return true;
}

bool VaAudioManager::isOtherAudioPlaying() const { return AudioSession::shared().isOtherAudioPlaying(); }

bool VaAudioManager::isDeviceMuted() const { return AudioSession::shared().audioRoute().empty(); }

// ---- Channels ----

VaLongAudioSource* VaAudioManager::audioSourceForChannel(int index) const {
  if (index < 0 || index >= static_cast<int>(audioSourceChannels_.size())) return nullptr;
  return audioSourceChannels_[index].get();
}

VaLongAudioSource* VaAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
  auto* source = audioSourceForChannel(channel);
  // The outcome of the load is not reported: null means a bad channel index, not a file that
  // failed.
  if (source) source->load(filePath);
  return source;
}

// ---- Background music ----

void VaAudioManager::preloadBackgroundMusic(const std::string& filePath) {
  if (backgroundMusic_) backgroundMusic_->load(filePath);
}

void VaAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
  if (!backgroundMusic_) return;
  // Loading and the loop count come before the test, so they take effect even when the mode or
  // mute keeps the track silent. A count of -1 repeats without end, 0 plays once.
  backgroundMusic_->load(filePath);
  backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
  if (willPlayBackgroundMusic_ && !mute_) backgroundMusic_->play();
}

void VaAudioManager::stopBackgroundMusic() {
  if (backgroundMusic_) backgroundMusic_->stop();
}

void VaAudioManager::pauseBackgroundMusic() {
  if (backgroundMusic_) backgroundMusic_->pause();
}

void VaAudioManager::rewindBackgroundMusic() {
  if (backgroundMusic_) backgroundMusic_->rewind();
}

void VaAudioManager::resumeBackgroundMusic() {
  if (!willPlayBackgroundMusic_ || mute_ || !backgroundMusic_) return;
  backgroundMusic_->resume();
}

bool VaAudioManager::isBackgroundMusicPlaying() const {
  return backgroundMusic_ && backgroundMusic_->isPlaying();
}

void VaAudioManager::setBackgroundMusicCompletionListener(platform::Object* listener,
                                                          platform::Selector<> selector) {
  backgroundMusicCompletionListener_ = platform::WeakRef<platform::Object>(listener);
  backgroundMusicCompletionSelector_ = std::move(selector);
}

void VaAudioManager::vaAudioSourceDidFinishPlaying(VaLongAudioSource* audioSource) {
  (void)audioSource;
  // The source needs no checking because only channel 0 has this manager as its delegate. The
  // locked reference keeps the listener alive until its selector returns.
  if (!backgroundMusicCompletionSelector_) return;
  if (auto listener = backgroundMusicCompletionListener_.lock())
    backgroundMusicCompletionSelector_(listener.get());
}

// ---- Mute, enable, resign ----

void VaAudioManager::setMute(bool muteValue) {
  // A repeated value is not passed on, so a channel whose mute was set directly keeps its own
  // setting until the manager's value really changes.
  if (muteValue == mute_) return;
  mute_ = muteValue;
  if (soundEngine_) soundEngine_->setMute(muteValue);
  for (auto& channel : audioSourceChannels_) {
    if (channel) channel->setMute(muteValue);
  }
}

void VaAudioManager::setEnabled(bool enabledValue) {
  if (enabledValue == enabled_) return;
  enabled_ = enabledValue;
  if (soundEngine_) soundEngine_->setEnabled(enabledValue);
  for (auto& channel : audioSourceChannels_) {
    if (channel) channel->setEnabled(enabledValue);
  }
}

void VaAudioManager::setResignBehavior(int resignBehavior, bool autoHandle) {
  // The flag keeps a second call from registering the observers twice. Passing false later does
  // not remove them; only the behaviour number changes.
  if (autoHandle && !isObservingAppEvents_) {
    auto& center = platform::NotificationCenter::shared();
    center.addObserver(this, kWillResignActive, VX_SEL(VaAudioManager::applicationWillResignActive));
    center.addObserver(this, kDidBecomeActive, VX_SEL(VaAudioManager::applicationDidBecomeActive));
    center.addObserver(this, kWillTerminate, VX_SEL(VaAudioManager::applicationWillTerminate));
    isObservingAppEvents_ = true;
  }
  resignBehavior_ = resignBehavior;
}

void VaAudioManager::applicationWillResignActive(const platform::Notification&) {
  resigned_ = true;
  // Done for every resign behaviour, 0 included. mode_ is left alone, as
  // applicationDidBecomeActive needs it to restore the category.
  audioSessionSetCategory(AudioSession::Category::Ambient);
  switch (resignBehavior_) {
    case 2:
      for (auto& channel : audioSourceChannels_) channel->stop();
      break;
    case 1:
      for (auto& channel : audioSourceChannels_) {
        // Must be read before the stop, after which the channel would no longer count as playing
        // and would not be resumed.
        channel->setSystemPaused(channel->isPlaying());
        channel->stop();
      }
      break;
    default:
      break;
  }
}

void VaAudioManager::applicationDidBecomeActive(const platform::Notification&) {
  if (!resigned_) return;
  resigned_ = false;
  // Has to precede the test below because it refreshes willPlayBackgroundMusic_. For example, in
  // mode 2 with another program now playing, it turns false and neither channel is resumed.
  setMode(mode_);
  if (resignBehavior_ == 1 && willPlayBackgroundMusic_) {
    for (auto& channel : audioSourceChannels_) {
      if (!channel->systemPaused()) continue;
      channel->resume();
      channel->setSystemPaused(false);
    }
  }
}

void VaAudioManager::applicationWillTerminate(const platform::Notification&) { stopBackgroundMusic(); }

// ---- Interruptions ----

void VaAudioManager::audioSessionInterrupted() {
  if (interrupted_) return;
  interrupted_ = true;
  // Retries of an earlier resumption are over.
  cancelResumeTimer();
  audioSessionSetActive(false);
  if (alcGetCurrentContext()) {
    // The context is only detached, not destroyed, so finishResumption can make the engine's
    // context current again.
    alcMakeContextCurrent(nullptr);
    alGetError();
  }
}

void VaAudioManager::audioSessionResumed() {
  if (!interrupted_) return;
  // Cleared before activation succeeds, so bad-context notices arriving during the retries do not
  // start a second resumption.
  interrupted_ = false;
  cancelResumeTimer();
  if (audioSessionSetActive(true)) {
    finishResumption();
    return;
  }
  // Retried on the main loop rather than by sleeping the main thread.
  resumeAttempts_ = 0;
  resumeTimer_ =
      platform::RunLoop::main().scheduleTimer(kResumeRetryInterval, true, [this] { retryActivation(); });
}

void VaAudioManager::retryActivation() {
  ++resumeAttempts_;
  // The session is tried before the count is checked, so the tenth tick still makes its attempt.
  // With the first try that is 11 attempts over about 5 seconds; after that the context is
  // restored even though the session is inactive.
  if (audioSessionSetActive(true) || resumeAttempts_ >= kResumeRetries) {
    cancelResumeTimer();
    finishResumption();
  }
}

void VaAudioManager::finishResumption() {
  // A context that is already current is left in place, whichever it is.
  if (alcGetCurrentContext() || !soundEngine_) return;
  alcMakeContextCurrent(soundEngine_->openALContext());
  // Reading the error also clears it, so a later check does not report a stale one.
  alGetError();
}

void VaAudioManager::cancelResumeTimer() {
  // Zero means no timer is pending, which lets callers cancel without checking first.
  if (resumeTimer_ == 0) return;
  platform::RunLoop::main().cancelTimer(resumeTimer_);
  resumeTimer_ = 0;
}

void VaAudioManager::badAlContextHandler(const platform::Notification&) {
  if (interrupted_ && !alcGetCurrentContext()) {
    // Play requests that fail during an interruption bring audio back.
    audioSessionResumed();
  }
}
