#pragma once
// One OpenAL source of the engine, held for as long as the object lives, with
// its pitch, gain, pan and looping. Made by VaSoundEngine::soundSourceForSound,
// which reserves the source in its group and attaches the buffer; releasing
// the object frees the source for the group again.
//
// The engine is not retained: once it is gone every call does nothing and
// answers false or 0.

#include <AL/al.h>

#include "engine/sound/VaAudioInterruptProtocol.h"
#include "engine/sound/VaAudioTransportProtocol.h"
#include "engine/sound/VaSoundEngine.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/WeakRef.h"

class VaSoundSource : public platform::Object,
                      public VaAudioTransportProtocol,
                      public VaAudioInterruptProtocol {
 public:
  VaSoundSource() = default;
  ~VaSoundSource() override;

  // Source name, index in the engine's pool, engine.
  virtual bool init(ALuint sourceId, int sourceIndex, VaSoundEngine* soundEngine);

  // ---- Properties (each keeps the OpenAL error in lastError) ----

  float pitch();
  void setPitch(float pitch);
  // While muted the gain is only stored, to be applied on unmute.
  float gain();
  void setGain(float gain);
  // The x of the source position.
  float pan();
  void setPan(float pan);
  bool looping();
  void setLooping(bool looping);
  bool isPlaying();

  // The attached buffer; setting it attaches another buffer through the engine.
  int soundId() const { return soundId_; }
  void setSoundId(int soundId);
  float durationInSeconds();
  ALenum lastError() const { return lastError_; }

  // ---- Transport ----

  // False when disabled; posts kVaN_BadAlContext when the play fails for want
  // of a current context.
  bool play() override;
  bool pause() override;
  bool stop() override;
  bool rewind() override;

  // ---- Mute and enable ----

  bool mute() const override { return mute_; }
  void setMute(bool muteValue) override;
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabledValue) override;

  ALuint sourceId() const { return sourceId_; }
  int sourceIndex() const { return sourceIndex_; }

 private:
  friend class VaSoundEngine;

  // The engine while it lives, null after.
  Ref<VaSoundEngine> engine() const { return engine_.lock(); }
  // Reads the OpenAL error into lastError_; answers whether there was none.
  bool readError();

  ALuint sourceId_ = 0;
  int sourceIndex_ = 0;
  platform::WeakRef<VaSoundEngine> engine_;
  int soundId_ = 0;
  float preMuteGain_ = 1.0f;
  bool enabled_ = true;
  bool mute_ = false;
  ALenum lastError_ = AL_NO_ERROR;
};
