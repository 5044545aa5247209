/*
 * Plays short sounds through OpenAL. A sound id is an index into buffers_, whose entries hold the
 * sample data; a fixed pool of sources plays them, and source groups share out the pool and pick
 * the next source. init() opens the device and context, makes buffers and sources and puts the
 * whole pool into group 0; loading then fills buffers, and playSound() joins one to a source.
 * mutexBufferLoad_ guards the buffer table and is locked again by nested calls, so it has to be
 * recursive. If OpenAL does not open, functioning_ is false and playing and loading report
 * failure.
 */
#include "engine/sound/VaSoundEngine.h"

#include <algorithm>
#include <utility>

#include "engine/sound/VaAsynchBufferLoader.h"
#include "engine/sound/VaSoundSource.h"
#include "engine/sound/VaUtilities.h"
#include "engine/sound/vaSoundData.h"
#include "platform/audio/AudioDevice.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// The platform's mixer-rate extension, where it has one (not on Linux).
using MixerOutputRateProc = ALvoid (*)(const ALdouble value);

// Guards mixerOutputRate, which belongs to no single engine and can be set before one exists.
std::mutex& mixerRateMutex() {
  static std::mutex mutex;
  return mutex;
}
// The rate recorded with setMixerSampleRate (or the default once an engine
// opened OpenAL without one).
float mixerOutputRate = 0.0f;

constexpr float kDefaultMixerRate = 44100.0f;

// Null where the extension is missing; the recorded rate is then not passed to the platform.
MixerOutputRateProc mixerOutputRateProc() {
  // Looked up once and kept.
  static const MixerOutputRateProc proc =
      reinterpret_cast<MixerOutputRateProc>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
  return proc;
}

}  // namespace

VaSoundEngine::VaSoundEngine() = default;

// Answers true even when OpenAL does not open, so callers get an engine that refuses to play
// rather than none.
bool VaSoundEngine::init() {
  asynchLoadProgress_ = 0.0f;
  {
    std::lock_guard lock(mutexBufferLoad_);
    buffers_.assign(kInitialBufferTotal, BufferInfo{});
  }
  if (_initOpenAL()) {
    if (!_setUpSourceGroups({sourceTotal_})) return true;
    functioning_ = true;
    // Read after functioning_ is set, because masterGain() asks OpenAL only then and otherwise
    // answers the stored value.
    preMuteGain_ = masterGain();
    mute_ = false;
    enabled_ = true;
    _testGetGain();
  } else {
    functioning_ = false;
  }
  return true;
}

void VaSoundEngine::setMixerSampleRate(float sampleRate) {
  std::lock_guard lock(mixerRateMutex());
  mixerOutputRate = sampleRate;
}

VaSoundEngine::~VaSoundEngine() {
  if (context_) {
    // The engine's own objects are deleted in its own context, whatever is
    // current (an interruption leaves none current).
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context_);
    stopAllSounds();
    _freeSourceGroups();
    // Sources go before buffers: OpenAL refuses to delete a buffer that is still attached to a
    // source.
    for (int i = 0; i < sourceTotal_; ++i) {
      alSourcei(sources_[i].sourceId, AL_BUFFER, 0);
      alDeleteSources(1, &sources_[i].sourceId);
    }
    for (auto& buffer : buffers_) {
      if (alIsBuffer(buffer.bufferId)) alDeleteBuffers(1, &buffer.bufferId);
    }
    buffers_.clear();
    // A context must not be current when it is destroyed, so this engine's own is replaced by
    // none, while a different one is put back.
    alcMakeContextCurrent(previous != context_ ? previous : nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
  }
  // Closed after its context is gone, since a device with a context left on it cannot be closed.
  if (device_) platform::audio::closeDevice(device_);
  device_ = nullptr;
}

// ---- Opening OpenAL ----

bool VaSoundEngine::_initOpenAL() {
  context_ = nullptr;
  float rate;
  {
    std::lock_guard lock(mixerRateMutex());
    // 0 means that no rate was recorded; the default is written back, so later engines use it too.
    if (mixerOutputRate == 0.0f) mixerOutputRate = kDefaultMixerRate;
    rate = mixerOutputRate;
  }
  if (auto proc = mixerOutputRateProc()) proc(rate);

  device_ = platform::audio::openDevice();
  if (!device_) return false;
  context_ = platform::audio::createContext(device_);
  if (!context_) {
    // A device without a context cannot play: treat it like no device.
    platform::audio::closeDevice(device_);
    device_ = nullptr;
    return false;
  }
  // The generating calls below act on the current context, so this has to come first.
  alcMakeContextCurrent(context_);
  _generateBuffers(0, bufferTotal() - 1);
  _generateSources();
  alGetError();
  return true;
}

// Takes sources until OpenAL refuses one. If it grants 20, sourceTotal_ is 20, indexes 0 to 19 are
// usable and the rest are marked unusable; the other loops over the pool rely on that unbroken
// range.
void VaSoundEngine::_generateSources() {
  sourceTotal_ = 0;
  alGetError();
  for (int i = 0; i < kMaxSources; ++i) {
    auto& source = sources_[i];
    source = SourceInfo{};
    alGenSources(1, &source.sourceId);
    if (alGetError() != AL_NO_ERROR) {
      source.usable = false;
      break;
    }
    alSourcei(source.sourceId, AL_BUFFER, 0);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteSources(1, &source.sourceId);
      source.usable = false;
      break;
    }
    source.usable = true;
    ++sourceTotal_;
  }
  for (int i = sourceTotal_; i < kMaxSources; ++i) sources_[i].usable = false;
}

// Both indexes are included. An entry that gets no buffer name is marked failed, and a later load
// tries to give it a new one through unloadBufferLocked().
void VaSoundEngine::_generateBuffers(int startIndex, int endIndex) {
  std::lock_guard lock(mutexBufferLoad_);
  for (int i = startIndex; i <= endIndex; ++i) {
    auto& buffer = buffers_[i];
    alGetError();
    alGenBuffers(1, &buffer.bufferId);
    buffer.bufferState = alGetError() != AL_NO_ERROR ? kBufferStateFailed : kBufferStateEmpty;
  }
}

void VaSoundEngine::_testGetGain() {
  if (sourceTotal_ == 0) return;
  const ALuint source = sources_[0].sourceId;
  // The first write makes sure that a 0.7 read back comes from the second one. The exact
  // comparison is possible because no arithmetic lies between writing and reading; the source is
  // left at 0.7 until its gain is next set.
  alSourcef(source, AL_GAIN, 0.0f);
  alSourcef(source, AL_GAIN, 0.7f);
  ALfloat read = 0.0f;
  alGetSourcef(source, AL_GAIN, &read);
  getGainWorks_ = read == 0.7f;
}

// ---- Source groups ----

bool VaSoundEngine::_setUpSourceGroups(const std::vector<int>& definitions) {
  std::vector<SourceGroup> groups(definitions.size());
  int sourceCount = 0;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    auto& group = groups[i];
    group.totalSources = definitions[i];
    group.sourceStatuses.resize(static_cast<std::size_t>(definitions[i]));
    // A status holds the source index shifted left by one, with bit 0 free as the held flag.
    // Definitions {2, 3} give 0, 2 for the first group and 4, 6, 8 for the second, that is sources
    // 0 to 1 and 2 to 4.
    for (int j = 0; j < definitions[i]; ++j) group.sourceStatuses[j] = (sourceCount + j) << 1;
    sourceCount += definitions[i];
  }
  sourceGroups_ = std::move(groups);
  return true;
}

void VaSoundEngine::_freeSourceGroups() { sourceGroups_.clear(); }

void VaSoundEngine::_redefineSourceGroups(const std::vector<int>& definitions) {
  _freeSourceGroups();
  _setUpSourceGroups(definitions);
}

void VaSoundEngine::defineSourceGroups(const int* definitions, int total) {
  if (total < 0 || (total > 0 && !definitions)) return;
  std::vector<int> counts(definitions, definitions + total);
  // Every slot must name a source of the pool.
  long sum = 0;
  for (int count : counts) {
    if (count < 0) return;
    sum += count;
  }
  // Tested before stopAllSounds(), so a refused definition leaves the old groups and the playing
  // sounds alone. With 32 sources {16, 16} passes and {16, 20} does not.
  if (sum > sourceTotal_) return;
  stopAllSounds();
  _redefineSourceGroups(counts);
}

void VaSoundEngine::defineSourceGroups(const platform::List& definitions) {
  std::vector<int> counts;
  counts.reserve(definitions.size());
  for (const auto& entry : definitions) {
    // An entry that is not a number becomes an empty group, so the ids of the groups after it do
    // not shift.
    counts.push_back(entry.is_number() ? platform::intValue(entry) : 0);
  }
  defineSourceGroups(counts.data(), static_cast<int>(counts.size()));
}

bool VaSoundEngine::validSourceGroup(int sourceGroupId) const {
  return sourceGroupId >= 0 && sourceGroupId < static_cast<int>(sourceGroups_.size());
}

void VaSoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible) {
  if (!validSourceGroup(sourceGroupId)) return;
  sourceGroups_[sourceGroupId].nonInterruptible = isNonInterruptible;
}

void VaSoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabledValue) {
  if (!validSourceGroup(sourceGroupId)) return;
  sourceGroups_[sourceGroupId].disabled = !enabledValue;
  // The sounds stopped here do not start again when the group is enabled.
  if (!enabledValue) stopSourceGroup(sourceGroupId);
}

bool VaSoundEngine::sourceGroupEnabled(int sourceGroupId) const {
  return validSourceGroup(sourceGroupId) && !sourceGroups_[sourceGroupId].disabled;
}

bool VaSoundEngine::sourceIsPlaying(ALuint sourceId) const {
  ALint state = 0;
  alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

// Goes once round the group's slots, beginning after the one last given out, so sources are reused
// in turn. Held slots are skipped and, in a non-interruptible group, playing ones too; otherwise a
// playing source may be answered, and the caller must stop it. With 4 slots, startIndex 3 and slot
// 3 held, slot 0 is answered and startIndex becomes 1. An empty group never reaches the modulo.
std::optional<int> VaSoundEngine::_getSourceIndexForSourceGroup(int sourceGroupId) {
  if (!validSourceGroup(sourceGroupId)) return std::nullopt;
  auto& group = sourceGroups_[sourceGroupId];
  const int count = static_cast<int>(group.sourceStatuses.size());
  for (int step = 0; step < count; ++step) {
    const int position = (group.startIndex + step) % count;
    const int status = group.sourceStatuses[position];
    if (status & 1) continue;  // held by a sound source
    const int sourceIndex = status >> 1;
    if (sourceIndex >= sourceTotal_) continue;
    if (group.nonInterruptible && sourceIsPlaying(sources_[sourceIndex].sourceId)) continue;
    group.startIndex = (position + 1) % count;
    group.currentIndex = position;
    return sourceIndex;
  }
  return std::nullopt;
}

// Changes bit 0 only: locking source 3 turns its status 6 into 7, and both still shift down to 3.
// The groups cover separate ranges, so a source has at most one slot and the search can end at the
// first match.
void VaSoundEngine::_lockSource(int sourceIndex, bool lock) {
  for (auto& group : sourceGroups_) {
    for (auto& status : group.sourceStatuses) {
      if ((status >> 1) == sourceIndex) {
        status = lock ? (status | 1) : (status & ~1);
        return;
      }
    }
  }
}

void VaSoundEngine::_soundSourcePreRelease(VaSoundSource* soundSource) {
  if (soundSource) _lockSource(soundSource->sourceIndex(), false);
}

// ---- Playing ----

ALuint VaSoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                bool loop) {
  {
    // Held from the state check until the source has started, so no other thread can unload the
    // buffer in between.
    std::lock_guard lock(mutexBufferLoad_);
    // kVaMute stands for a sound that is not to be heard or not loaded, kVaNoSource for an unknown
    // group or one with no source to give.
    if (!enabled_ || !functioning_) return kVaMute;
    if (soundId < 0 || soundId >= bufferTotal() || buffers_[soundId].bufferState != kBufferStateLoaded) {
      return kVaMute;
    }
    if (!validSourceGroup(sourceGroupId)) return kVaNoSource;
    if (sourceGroups_[sourceGroupId].disabled) return kVaMute;

    const auto sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
    if (!sourceIndex) return kVaNoSource;
    auto& source = sources_[*sourceIndex];
    const ALuint bufferId = buffers_[soundId].bufferId;

    alGetError();
    // OpenAL refuses a new buffer on a playing source.
    if (sourceIsPlaying(source.sourceId)) alSourceStop(source.sourceId);
    alSourcei(source.sourceId, AL_BUFFER, static_cast<ALint>(bufferId));
    alSourcef(source.sourceId, AL_PITCH, pitch);
    alSourcei(source.sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source.sourceId, AL_GAIN, gain);
    // Pan is used as the x coordinate. OpenAL positions mono buffers only, so a stereo sound is
    // not moved by it.
    alSource3f(source.sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    // Errors from the settings above are dropped, so lastErrorCode_ tells about alSourcePlay()
    // alone.
    alGetError();
    alSourcePlay(source.sourceId);
    lastErrorCode_ = alGetError();
    if (lastErrorCode_ == AL_NO_ERROR) {
      // Remembered so that unloadBufferLocked() can find the sources it must detach.
      source.attachedBufferId = bufferId;
      return source.sourceId;
    }
  }
  // Told outside the buffer lock: the audio manager answers by restoring the context.
  if (!alcGetCurrentContext()) platform::NotificationCenter::shared().post(kVaN_BadAlContext);
  return kVaNoSource;
}

void VaSoundEngine::stopSound(ALuint sourceId) {
  if (!functioning_) return;
  // Only names of the pool: kVaMute, kVaNoSource and strangers are ignored.
  for (int i = 0; i < sourceTotal_; ++i) {
    if (sources_[i].sourceId == sourceId) {
      alSourceStop(sourceId);
      return;
    }
  }
}

void VaSoundEngine::stopSourceGroup(int sourceGroupId) {
  if (!functioning_ || !validSourceGroup(sourceGroupId)) return;
  for (int status : sourceGroups_[sourceGroupId].sourceStatuses) {
    const int sourceIndex = status >> 1;
    if (sourceIndex < sourceTotal_) alSourceStop(sources_[sourceIndex].sourceId);
  }
}

void VaSoundEngine::stopAllSounds() {
  for (int i = 0; i < sourceTotal_; ++i) alSourceStop(sources_[i].sourceId);
}

Ref<VaSoundSource> VaSoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
  if (!functioning_) return nullptr;
  const auto sourceIndex = _getSourceIndexForSourceGroup(sourceGroupId);
  if (!sourceIndex) return nullptr;
  auto soundSource = make<VaSoundSource>();
  soundSource->init(sources_[*sourceIndex].sourceId, *sourceIndex, this);
  // From here on the group search passes over this slot, so playSound() cannot take the source
  // from its holder.
  _lockSource(*sourceIndex, true);
  // On failure the released source unlocks its slot again.
  if (!_soundSourceAttachToBuffer(soundSource.get(), soundId)) return nullptr;
  soundSource->setPitch(1.0f);
  soundSource->setPan(0.0f);
  soundSource->setGain(1.0f);
  soundSource->setLooping(false);
  return soundSource;
}

bool VaSoundEngine::_soundSourceAttachToBuffer(VaSoundSource* soundSource, int soundId) {
  if (!soundSource) return false;
  std::lock_guard lock(mutexBufferLoad_);
  if (soundId < 0 || soundId >= bufferTotal()) return false;
  const ALuint sourceId = soundSource->sourceId();
  if (sourceIsPlaying(sourceId)) alSourceStop(sourceId);
  alGetError();
  const ALuint bufferId = buffers_[soundId].bufferId;
  alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(bufferId));
  if (alGetError() != AL_NO_ERROR) return false;
  // Both records change only once OpenAL has accepted the buffer; after a failure they still name
  // the earlier one.
  sources_[soundSource->sourceIndex()].attachedBufferId = bufferId;
  soundSource->soundId_ = soundId;
  return true;
}

// ---- Gain, mute, enable ----

float VaSoundEngine::masterGain() {
  // While muted the listener's gain is 0, so the remembered gain is answered instead.
  if (mute_ || !functioning_) return preMuteGain_;
  ALfloat gain = preMuteGain_;
  alGetListenerf(AL_GAIN, &gain);
  return gain;
}

void VaSoundEngine::setMasterGain(float gain) {
  if (mute_ || !functioning_) {
    // Only remembered for now: a gain of 0.5 set while muted stays silent until setMute(false)
    // applies it.
    preMuteGain_ = gain;
    return;
  }
  alListenerf(AL_GAIN, gain);
}

void VaSoundEngine::setMute(bool muteValue) {
  if (muteValue == mute_) return;
  if (muteValue) {
    // Read before mute_ is set, since masterGain() no longer asks OpenAL afterwards.
    preMuteGain_ = masterGain();
    mute_ = true;
    if (functioning_) alListenerf(AL_GAIN, 0.0f);
  } else {
    // Cleared first, or setMasterGain() would only store the gain again and the sound would stay
    // off.
    mute_ = false;
    setMasterGain(preMuteGain_);
  }
}

void VaSoundEngine::setEnabled(bool enabledValue) {
  if (enabledValue == enabled_) return;
  enabled_ = enabledValue;
  // Stopped sounds do not come back on enabling; playSound() refuses new ones until then.
  if (!enabled_) stopAllSounds();
}

// ---- Buffers ----

int VaSoundEngine::bufferTotal() const {
  std::lock_guard lock(mutexBufferLoad_);
  return static_cast<int>(buffers_.size());
}

bool VaSoundEngine::validateBufferId(int soundId) {
  std::lock_guard lock(mutexBufferLoad_);
  return soundId >= 0 && soundId < bufferTotal() && buffers_[soundId].bufferState == kBufferStateLoaded;
}

float VaSoundEngine::bufferDurationInSeconds(int soundId) {
  std::lock_guard lock(mutexBufferLoad_);
  if (!validateBufferId(soundId)) return -1.0f;
  const auto& buffer = buffers_[soundId];
  // The factor is one divided by the bytes per sample frame: 16-bit stereo takes 4 bytes, hence
  // 0.25. So 176400 bytes at 44100 Hz last 0.25 * 176400 / 44100 = 1 second. A format not listed
  // gives 0, a buffer that is not loaded -1.
  float factor = 0.0f;
  switch (buffer.format) {
    case AL_FORMAT_MONO8:
      factor = 1.0f;
      break;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
      factor = 0.5f;
      break;
    case AL_FORMAT_STEREO16:
      factor = 0.25f;
      break;
    default:
      break;
  }
  if (buffer.frequencyInHertz <= 0) return 0.0f;
  return factor * static_cast<float>(buffer.sizeInBytes) / static_cast<float>(buffer.frequencyInHertz);
}

ALsizei VaSoundEngine::bufferSizeInBytes(int soundId) {
  std::lock_guard lock(mutexBufferLoad_);
  return validateBufferId(soundId) ? buffers_[soundId].sizeInBytes : -1;
}

ALsizei VaSoundEngine::bufferFrequencyInHertz(int soundId) {
  std::lock_guard lock(mutexBufferLoad_);
  return validateBufferId(soundId) ? buffers_[soundId].frequencyInHertz : -1;
}

bool VaSoundEngine::_resizeBuffers(int increment) {
  std::lock_guard lock(mutexBufferLoad_);
  if (increment <= 0) return false;
  const int oldTotal = bufferTotal();
  try {
    // Growing may move the table, so a reference to an entry taken earlier must not be used
    // afterwards; loadBufferFromData() takes its own only after this call.
    buffers_.resize(static_cast<std::size_t>(oldTotal) + static_cast<std::size_t>(increment));
  } catch (const std::bad_alloc&) {
    return false;
  }
  _generateBuffers(oldTotal, bufferTotal() - 1);
  return true;
}

bool VaSoundEngine::unloadBuffer(int soundId) {
  std::lock_guard lock(mutexBufferLoad_);
  return unloadBufferLocked(soundId);
}

// Empties an entry and gives it a fresh buffer name, so the sound id can be loaded again. The
// caller holds mutexBufferLoad_. Every source using the buffer is stopped and detached first,
// because OpenAL will not delete a buffer in use.
bool VaSoundEngine::unloadBufferLocked(int soundId) {
  if (soundId < 0 || soundId >= bufferTotal()) return false;
  auto& buffer = buffers_[soundId];
  for (int i = 0; i < sourceTotal_; ++i) {
    auto& source = sources_[i];
    if (source.attachedBufferId != buffer.bufferId) continue;
    alSourceStop(source.sourceId);
    alGetError();
    alSourcei(source.sourceId, AL_BUFFER, 0);
    if (alGetError() == AL_NO_ERROR) source.attachedBufferId = 0;
  }
  alGetError();
  alDeleteBuffers(1, &buffer.bufferId);
  lastErrorCode_ = alGetError();
  if (lastErrorCode_ == AL_NO_ERROR) {
    alGenBuffers(1, &buffer.bufferId);
    lastErrorCode_ = alGetError();
  }
  buffer.format = 0;
  buffer.sizeInBytes = 0;
  buffer.frequencyInHertz = 0;
  // Reached with an error from either the deletion or the new name; the entry is then marked
  // failed, and the next load tries again.
  if (lastErrorCode_ != AL_NO_ERROR) {
    buffer.bufferState = kBufferStateFailed;
    return false;
  }
  buffer.bufferState = kBufferStateEmpty;
  return true;
}

bool VaSoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                                       ALsizei freq) {
  std::lock_guard lock(mutexBufferLoad_);
  if (!functioning_ || soundId < 0) return false;
  if (soundId >= bufferTotal()) {
    const int missing = soundId - bufferTotal() + 1;
    // Rounds the missing count up to whole growth steps. With a step of 50, 100 entries and sound
    // id 120, 21 are missing, (21 + 49) / 50 is 1, and the table grows by 50 to 150.
    const int increment = (missing + kBufferGrowthStep - 1) / kBufferGrowthStep * kBufferGrowthStep;
    if (!_resizeBuffers(increment)) return false;
  }
  auto& buffer = buffers_[soundId];
  // Tested after the growth, so that an entry exists to carry the failed state.
  if (!soundData || size < 0 || freq <= 0) {
    buffer.bufferState = kBufferStateFailed;
    return false;
  }
  // Loading over a used id stops the sources that play the old sound; an empty entry is filled
  // directly.
  if (buffer.bufferState != kBufferStateEmpty && !unloadBufferLocked(soundId)) return false;
  alGetError();
  alBufferData(buffer.bufferId, format, soundData, size, freq);
  lastErrorCode_ = alGetError();
  if (lastErrorCode_ != AL_NO_ERROR) {
    buffer.bufferState = kBufferStateFailed;
    return false;
  }
  buffer.format = format;
  buffer.sizeInBytes = size;
  buffer.frequencyInHertz = freq;
  buffer.bufferState = kBufferStateLoaded;
  return true;
}

bool VaSoundEngine::loadBuffer(int soundId, const std::string& filePath) {
  const auto fullPath = VaUtilities::fullPathFromRelativePath(filePath);
  if (fullPath.empty()) return false;
  // The file is read before any lock is taken, so playSound() on another thread waits only for the
  // upload. OpenAL copies the samples, which lets the loaded data go when this returns.
  const auto sound = vaLoadSoundData(fullPath);
  if (!sound) return false;
  return loadBufferFromData(soundId, sound->data.data(), sound->format, sound->size, sound->freq);
}

void VaSoundEngine::loadBuffersAsynchronously(const std::vector<Ref<VaBufferLoadRequest>>& loadRequests) {
  // Covers the set-up only, not the load itself. Each call has a loader and queue of its own, so
  // two batches may run at the same time, and the later call sets the shared progress back to 0.
  std::lock_guard lock(mutexAsynchLoad_);
  asynchLoadProgress_ = 0.0f;
  auto loader = make<VaAsynchBufferLoader>();
  loader->init(loadRequests, this);
  // A queue for this one load. The loader keeps it and hands it back to the
  // main loop with the engine when done (see VaAsynchBufferLoader).
  auto queue = make<platform::DispatchQueue>("VaAsynchBufferLoader");
  loader->setQueue(queue);
  // The lambda holds its own reference, which keeps the loader alive until main() has returned.
  queue->async([loader] { loader->main(); });
}
