/*
 * Drives one OpenAL source by name. Calls that touch OpenAL first lock the weak engine reference
 * and give up when the engine is gone, since the source comes from that engine's pool. Property
 * calls keep the error left after them, while transport calls also clear older errors first, so
 * their answer tells of their own call. Muting works through the gain: the source plays at 0 while
 * preMuteGain_ holds the wanted value.
 */
#include "engine/sound/VaSoundSource.h"

#include <AL/alc.h>

#include "engine/sound/VaSoundEngine.h"
#include "platform/foundation/NotificationCenter.h"

bool VaSoundSource::init(ALuint sourceId, int sourceIndex, VaSoundEngine* soundEngine) {
  sourceId_ = sourceId;
  sourceIndex_ = sourceIndex;
  engine_ = platform::WeakRef<VaSoundEngine>(soundEngine);
  enabled_ = true;
  mute_ = false;
  // Needs engine_ and mute_ set first: without the engine gain() answers 0, and while muted it
  // answers the stored value instead of asking OpenAL.
  preMuteGain_ = gain();
  return true;
}

VaSoundSource::~VaSoundSource() {
  // The lock keeps the engine alive during the call; if the engine went first, there is no slot
  // left to free.
  if (auto soundEngine = engine()) soundEngine->_soundSourcePreRelease(this);
}

bool VaSoundSource::readError() {
  lastError_ = alGetError();
  return lastError_ == AL_NO_ERROR;
}

// ---- Properties ----

float VaSoundSource::pitch() {
  if (!engine()) return 0.0f;
  ALfloat value = 0.0f;
  alGetSourcef(sourceId_, AL_PITCH, &value);
  readError();
  return value;
}

void VaSoundSource::setPitch(float pitch) {
  if (!engine()) return;
  alSourcef(sourceId_, AL_PITCH, pitch);
  readError();
}

float VaSoundSource::gain() {
  if (mute_) return preMuteGain_;
  if (!engine()) return 0.0f;
  ALfloat value = 0.0f;
  alGetSourcef(sourceId_, AL_GAIN, &value);
  readError();
  return value;
}

void VaSoundSource::setGain(float gain) {
  if (mute_) {
    preMuteGain_ = gain;
    return;
  }
  if (!engine()) return;
  alSourcef(sourceId_, AL_GAIN, gain);
  readError();
}

float VaSoundSource::pan() {
  if (!engine()) return 0.0f;
  ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
  alGetSource3f(sourceId_, AL_POSITION, &x, &y, &z);
  readError();
  return x;
}

void VaSoundSource::setPan(float pan) {
  if (!engine()) return;
  alSource3f(sourceId_, AL_POSITION, pan, 0.0f, 0.0f);
  readError();
}

bool VaSoundSource::looping() {
  if (!engine()) return false;
  ALint value = AL_FALSE;
  alGetSourcei(sourceId_, AL_LOOPING, &value);
  readError();
  return value != AL_FALSE;
}

void VaSoundSource::setLooping(bool looping) {
  if (!engine()) return;
  alSourcei(sourceId_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
  readError();
}

bool VaSoundSource::isPlaying() {
  if (!engine()) return false;
  ALint state = 0;
  alGetSourcei(sourceId_, AL_SOURCE_STATE, &state);
  readError();
  return state == AL_PLAYING;
}

void VaSoundSource::setSoundId(int soundId) {
  if (auto soundEngine = engine()) soundEngine->_soundSourceAttachToBuffer(this, soundId);
}

float VaSoundSource::durationInSeconds() {
  auto soundEngine = engine();
  return soundEngine ? soundEngine->bufferDurationInSeconds(soundId_) : -1.0f;
}

// ---- Transport ----

bool VaSoundSource::play() {
  if (!enabled_ || !engine()) return false;
  // Drops an error left by an earlier call, which readError would otherwise take for a failed
  // play.
  alGetError();
  alSourcePlay(sourceId_);
  if (readError()) return true;
  if (!alcGetCurrentContext()) platform::NotificationCenter::shared().post(kVaN_BadAlContext);
  return false;
}

bool VaSoundSource::pause() {
  if (!engine()) return false;
  alGetError();
  alSourcePause(sourceId_);
  return readError();
}

bool VaSoundSource::stop() {
  if (!engine()) return false;
  alGetError();
  alSourceStop(sourceId_);
  return readError();
}

bool VaSoundSource::rewind() {
  if (!engine()) return false;
  alGetError();
  alSourceRewind(sourceId_);
  return readError();
}

// ---- Mute and enable ----

void VaSoundSource::setMute(bool muteValue) {
  if (muteValue == mute_) return;
  if (muteValue) {
    preMuteGain_ = gain();
    // Must run before mute_ is set: afterwards setGain would only store the 0, losing the saved
    // gain and leaving the source audible.
    setGain(0.0f);
    mute_ = true;
  } else {
    // Cleared first so that setGain reaches OpenAL instead of just storing the value again.
    mute_ = false;
    setGain(preMuteGain_);
  }
}

void VaSoundSource::setEnabled(bool enabledValue) {
  if (enabledValue == enabled_) return;
  enabled_ = enabledValue;
  // Enabling again does not resume the sound; play() has to be called.
  if (!enabled_) stop();
}
