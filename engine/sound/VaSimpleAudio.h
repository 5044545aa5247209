#pragma once
// The game's one entry point to sound: one background-music track at a time
// (looping by default) and fire-and-forget effects loaded on first use. The
// work goes to the shared audio manager, its sound engine and a buffer
// manager of the facade's own.

#include <cstdint>
#include <string>

#include "engine/sound/VaAudioInterruptProtocol.h"
#include "engine/sound/vaSoundTypes.h"
#include "platform/foundation/Object.h"

class VaAudioManager;
class VaBufferManager;
class VaSoundEngine;
class VaSoundSource;

class VaSimpleAudio : public platform::Object, public VaAudioInterruptProtocol {
 public:
  VaSimpleAudio() = default;
  ~VaSimpleAudio() override;

  // The shared facade, made on first use with the shared audio manager.
  static Ref<VaSimpleAudio> sharedEngine();
  // Ends the audio manager (and with it the engine), the buffer manager and
  // the facade; the next sharedEngine builds everything anew. A facade still
  // held elsewhere does nothing from then on.
  static void end();

  virtual bool init();

  // ---- Background music ----

  void preloadBackgroundMusic(const std::string& filePath);
  // Loops.
  void playBackgroundMusic(const std::string& filePath);
  void playBackgroundMusic(const std::string& filePath, bool loop);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void rewindBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  bool willPlayBackgroundMusic() const;

  // 0..1: the volume of the background-music channel.
  float backgroundMusicVolume() const;
  void setBackgroundMusicVolume(float volume);
  // 0..1: the sound engine's master gain.
  float effectsVolume() const;
  void setEffectsVolume(float volume);

  // ---- Effects ----

  // Pitch 1, pan 0, gain 1.
  std::uint32_t playEffect(const std::string& filePath);
  // Loads the file on first use and plays it once on source group 0; answers
  // the source name (the handle for stopEffect), kVaMute (also when the file
  // cannot be loaded) or kVaNoSource.
  std::uint32_t playEffect(const std::string& filePath, float pitch, float pan, float gain);
  void stopEffect(std::uint32_t soundId);
  void preloadEffect(const std::string& filePath);
  void unloadEffect(const std::string& filePath);
  // A sound source of the file's buffer on group 0; null when the file cannot
  // be loaded or no source is free.
  Ref<VaSoundSource> soundSourceForFile(const std::string& filePath);

  // ---- Mute and enable (passed to the audio manager) ----

  bool mute() const override { return mute_; }
  void setMute(bool muteValue) override;
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabledValue) override;

 private:
  void releaseShared();

  Ref<VaAudioManager> am_;
  Ref<VaSoundEngine> soundEngine_;
  Ref<VaBufferManager> bufferManager_;
  bool mute_ = false;
  bool enabled_ = true;
};
