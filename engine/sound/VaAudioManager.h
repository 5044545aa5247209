#pragma once
// The single owner of the sound engine's state: chooses the audio-session
// category from a mode, creates the sound engine, keeps two long-audio
// channels (channel 0 is the background music), passes mute and enable
// settings on to all of them, and restores audio after an interruption.
//
// Modes: 0 effects only (ambient); 1 effects and music (solo ambient); 2 (and
// any value not listed) like 1 unless another program's audio is playing when
// the mode is applied, then like 0; 3 playback; 4 play and record. Modes 1, 3
// and 4 play background music.
//
// Resign behaviours: 0 do nothing; 1 stop the playing channels and resume
// them on return; 2 stop every channel.

#include <AL/alc.h>

#include <array>
#include <string>

#include "engine/sound/VaAudioInterruptProtocol.h"
#include "engine/sound/VaLongAudioSource.h"
#include "engine/sound/VaLongAudioSourceDelegate.h"
#include "engine/sound/VaSoundEngine.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class VaAudioManager : public platform::Object,
                       public VaLongAudioSourceDelegate,
                       public VaAudioInterruptProtocol,
                       public platform::audio::AudioSessionDelegate {
 public:
  // Manager states.
  enum State : int { kStateUninitialised = 0, kStateInitialising = 1, kStateInitialised = 2 };
  // The mode used when none was configured.
  static constexpr int kDefaultMode = 2;
  // Re-activation of the audio session after an interruption: tries after the
  // first, and the time between two.
  static constexpr int kResumeRetries = 10;
  static constexpr double kResumeRetryInterval = 0.5;

  VaAudioManager() = default;
  ~VaAudioManager() override;

  // ---- The shared manager ----

  // Made on first use with the configured mode (2 when none), then
  // kVaN_AudioManagerInitialised is posted.
  static Ref<VaAudioManager> sharedManager();
  static int sharedManagerState();
  // The mode the shared manager will be made with.
  static void configure(int mode);
  // Makes the shared manager on a background queue (only while the state is
  // uninitialised).
  static void initAsynchronously(int mode);
  // Releases the shared manager (the state is left as it was).
  static void end();

  // Becomes the audio session's delegate, applies the mode, creates the engine
  // and the two channels.
  virtual bool init(int mode);

  VaSoundEngine* soundEngine() const { return soundEngine_.get(); }
  VaLongAudioSource* backgroundMusic() const { return backgroundMusic_; }
  bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }

  // ---- Audio session ----

  void setMode(int mode);
  bool audioSessionSetCategory(platform::audio::AudioSession::Category category);
  bool audioSessionSetActive(bool active);
  bool isOtherAudioPlaying() const;
  // True when there is no audio route.
  bool isDeviceMuted() const;

  // ---- Channels ----

  // Channel 0 or 1; null for any other index.
  VaLongAudioSource* audioSourceForChannel(int index) const;
  VaLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

  // ---- Background music (channel 0) ----

  void preloadBackgroundMusic(const std::string& filePath);
  // Loads the file, loops it for ever or plays it once, and plays it when the
  // mode allows background music and the manager is not muted.
  void playBackgroundMusic(const std::string& filePath, bool loop);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void rewindBackgroundMusic();
  // Only when the mode allows background music and the manager is not muted.
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  // Told when the background music finishes; the listener is not retained
  // (one that is gone is told nothing).
  void setBackgroundMusicCompletionListener(platform::Object* listener, platform::Selector<> selector);

  // ---- Mute, enable, resign ----

  bool mute() const override { return mute_; }
  void setMute(bool muteValue) override;
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabledValue) override;
  // With autoHandle, observes the application's resign, return and terminate
  // notifications.
  void setResignBehavior(int resignBehavior, bool autoHandle);

  // ---- Interruptions ----

  void audioSessionInterrupted();
  // Re-activates the session, retrying on the main loop up to kResumeRetries
  // times, kResumeRetryInterval apart, then makes the engine's context current
  // again when none is.
  void audioSessionResumed();
  void beginInterruption() override { audioSessionInterrupted(); }
  void endInterruption() override { audioSessionResumed(); }

  // ---- Observers ----

  void badAlContextHandler(const platform::Notification& notification);
  void applicationWillResignActive(const platform::Notification& notification);
  void applicationDidBecomeActive(const platform::Notification& notification);
  void applicationWillTerminate(const platform::Notification& notification);

  void vaAudioSourceDidFinishPlaying(VaLongAudioSource* audioSource) override;

 private:
  friend class VaLongAudioSource;

  // The shared manager when there is one; never makes one.
  static Ref<VaAudioManager> existingManager();

  void retryActivation();
  void finishResumption();
  void cancelResumeTimer();

  Ref<VaSoundEngine> soundEngine_;
  VaLongAudioSource* backgroundMusic_ = nullptr;
  std::array<Ref<VaLongAudioSource>, 2> audioSourceChannels_;
  // The context the channels' players play on, beside the engine's, so that
  // the engine's master gain leaves the music alone.
  ALCcontext* musicContext_ = nullptr;
  platform::audio::AudioSession::Category audioSessionCategory_ =
      platform::audio::AudioSession::Category::SoloAmbient;
  int mode_ = kDefaultMode;
  platform::WeakRef<platform::Object> backgroundMusicCompletionListener_;
  platform::Selector<> backgroundMusicCompletionSelector_;
  bool willPlayBackgroundMusic_ = false;
  bool mute_ = false;
  bool enabled_ = true;
  bool resigned_ = false;
  bool interrupted_ = false;
  bool audioSessionActive_ = false;
  bool isObservingAppEvents_ = false;
  int resignBehavior_ = 0;
  // The re-activation retries under way.
  platform::RunLoop::TimerId resumeTimer_ = 0;
  int resumeAttempts_ = 0;
};
