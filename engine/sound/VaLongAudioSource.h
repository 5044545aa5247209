#pragma once
// One long-audio channel: a file streamed by the platform's music player, with
// volume, mute, loops and a delegate. Used on the main thread.

#include <AL/alc.h>

#include <string>

#include "engine/sound/VaAudioInterruptProtocol.h"
#include "engine/sound/VaLongAudioSourceDelegate.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/Object.h"

class VaLongAudioSource : public platform::Object,
                          public platform::audio::AudioPlayerDelegate,
                          public VaAudioInterruptProtocol {
 public:
  // Source states.
  enum State : int { kNothingLoaded = 0, kLoaded = 1 };

  VaLongAudioSource() = default;
  ~VaLongAudioSource() override;

  virtual bool init();

  // Loads a resource file. The file already loaded is paused and rewound, not
  // opened again. A file the player cannot open leaves no player: the
  // transport calls then do nothing and isPlaying answers false.
  void load(const std::string& filePath);

  // Plays when enabled (and clears systemPaused).
  void play();
  void stop();
  void pause();
  // Plays, enabled or not.
  void resume();
  // Back to the start of the file.
  void rewind();
  // False when nothing is loaded.
  bool isPlaying() const;

  // 0..1; given to the player when loaded and not muted.
  float volume() const { return volume_; }
  void setVolume(float volume);
  // 0 plays once, -1 loops for ever.
  int numberOfLoops() const { return numberOfLoops_; }
  void setNumberOfLoops(int numberOfLoops);

  VaLongAudioSourceDelegate* delegate() const { return delegate_; }
  void setDelegate(VaLongAudioSourceDelegate* delegate) { delegate_ = delegate; }  // not retained

  bool backgroundMusic() const { return backgroundMusic_; }
  void setBackgroundMusic(bool backgroundMusic) { backgroundMusic_ = backgroundMusic; }
  bool systemPaused() const { return systemPaused_; }
  void setSystemPaused(bool systemPaused) { systemPaused_ = systemPaused; }

  platform::audio::AudioPlayer* audioSourcePlayer() const { return audioSourcePlayer_.get(); }
  const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }

  bool mute() const override { return mute_; }
  void setMute(bool muteValue) override;
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabledValue) override;

  // The OpenAL context players are made on; null: the one current at load.
  void setPlayerContext(ALCcontext* context) { playerContext_ = context; }

  // ---- Player delegate ----

  void audioPlayerDidFinishPlaying(platform::audio::AudioPlayer* player, bool successfully) override;
  void audioPlayerBeginInterruption(platform::audio::AudioPlayer* player) override;
  // Plays again, except the background music while the audio manager will
  // not play background music.
  void audioPlayerEndInterruption(platform::audio::AudioPlayer* player) override;

 private:
  friend class VaAudioManager;

  // Lets the player go (before its context is destroyed).
  void releasePlayer();

  Ref<platform::audio::AudioPlayer> audioSourcePlayer_;
  std::string audioSourceFilePath_;
  int numberOfLoops_ = 0;
  float volume_ = 1.0f;
  VaLongAudioSourceDelegate* delegate_ = nullptr;
  bool mute_ = false;
  bool enabled_ = true;
  bool backgroundMusic_ = false;
  bool systemPaused_ = false;
  int state_ = kNothingLoaded;
  ALCcontext* playerContext_ = nullptr;
};
