#pragma once
// The OpenAL layer of the sound engine: opens the audio device, owns a pool of
// up to 32 sources and a growable table of buffers, divides the sources into
// source groups and plays a loaded buffer on a free source of a group.
//
// Play requests answer the OpenAL source name that plays, or kVaMute when the
// engine refuses (disabled, not functioning, buffer not loaded, group
// disabled), or kVaNoSource when no source can be had. Everything runs on the
// main thread except buffer filling, which holds the buffer lock so that an
// asynchronous load may fill buffers meanwhile.

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/sound/VaAudioInterruptProtocol.h"
#include "engine/sound/vaSoundTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class VaSoundSource;
class VaBufferLoadRequest;

class VaSoundEngine : public platform::Object, public VaAudioInterruptProtocol {
 public:
  // The size of the source pool.
  static constexpr int kMaxSources = 32;
  // Buffer entries at start, and the step the table grows by.
  static constexpr int kInitialBufferTotal = 64;
  static constexpr int kBufferGrowthStep = 16;

  // Buffer entry states.
  enum BufferState : std::int32_t { kBufferStateEmpty = 0, kBufferStateLoaded = 1, kBufferStateFailed = 2 };

  VaSoundEngine();
  ~VaSoundEngine() override;

  // Opens OpenAL. On success one source group holds every source created and
  // the engine is functioning; otherwise it refuses every later request.
  // Always answers true: a silent engine is still an engine.
  virtual bool init();

  // The mixer rate engines made afterwards ask the platform for (44100 by
  // default); used only where the platform has the mixer-rate extension.
  static void setMixerSampleRate(float sampleRate);

  // ---- Playing ----

  // Plays buffer `soundId` on a source of group `sourceGroupId`; answers the
  // source name, kVaMute or kVaNoSource.
  ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
  void stopSound(ALuint sourceId);
  void stopSourceGroup(int sourceGroupId);
  void stopAllSounds();

  // Replaces the source groups: group i gets definitions[i] sources, taken in
  // order from the pool. Stops every sound first. A definition with a negative
  // count or more sources in all than the pool holds is refused and the groups
  // stay as they were.
  void defineSourceGroups(const int* definitions, int total);
  // The same from a list of numbers; an entry that is not a number counts 0.
  void defineSourceGroups(const platform::List& definitions);
  // Ignored for a bad group id.
  void setSourceGroupNonInterruptible(int sourceGroupId, bool isNonInterruptible);
  // Enabling lets the group play again; disabling stops it and makes its play
  // requests answer kVaMute. Ignored for a bad group id.
  void setSourceGroupEnabled(int sourceGroupId, bool enabledValue);
  // False for a bad group id.
  bool sourceGroupEnabled(int sourceGroupId) const;

  // ---- Buffers ----

  // Decodes the file (a resource path, see VaUtilities) into buffer `soundId`.
  bool loadBuffer(int soundId, const std::string& filePath);
  // Fills buffer `soundId` with PCM data (OpenAL copies it), growing the table
  // in steps of 16 when the id is beyond it. Holds the buffer lock.
  bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size, ALsizei freq);
  // Loads the requests on a background queue, raising asynchLoadProgress from
  // 0 to 1, then posts kVaN_AsynchLoadComplete on the main loop. The load
  // keeps the engine until then; the engine is never released on the worker.
  void loadBuffersAsynchronously(const std::vector<Ref<VaBufferLoadRequest>>& loadRequests);
  // Detaches the buffer from every source using it and replaces it by a fresh
  // empty one.
  bool unloadBuffer(int soundId);
  // The id names a loaded buffer.
  bool validateBufferId(int soundId);
  // -1 for an invalid id.
  float bufferDurationInSeconds(int soundId);
  ALsizei bufferSizeInBytes(int soundId);
  ALsizei bufferFrequencyInHertz(int soundId);

  // ---- Sources ----

  // A sound source holding a source of the group with the buffer attached, at
  // pitch 1, pan 0, gain 1, not looping; null when not functioning or when no
  // source can be had.
  Ref<VaSoundSource> soundSourceForSound(int soundId, int sourceGroupId);

  // ---- Gain, mute, enable ----

  // The listener gain; while muted, the gain to restore when unmuted.
  float masterGain();
  void setMasterGain(float gain);

  bool mute() const override { return mute_; }
  void setMute(bool muteValue) override;
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabledValue) override;

  // ---- State ----

  ALCcontext* openALContext() const { return context_; }
  // The number of buffer entries (64 at start).
  int bufferTotal() const;
  int sourceTotal() const { return sourceTotal_; }
  unsigned sourceGroupTotal() const { return static_cast<unsigned>(sourceGroups_.size()); }
  ALenum lastErrorCode() const { return lastErrorCode_; }
  bool functioning() const { return functioning_; }
  bool getGainWorks() const { return getGainWorks_; }
  float asynchLoadProgress() const { return asynchLoadProgress_.load(); }
  void setAsynchLoadProgress(float progress) { asynchLoadProgress_.store(progress); }
  void _dumpSourceGroupsInfo() {}

  // ---- For VaSoundSource ----

  // Marks (or unmarks) the source's slot as held by a sound source.
  void _lockSource(int sourceIndex, bool lock);
  // A sound source is going away: its source is free again.
  void _soundSourcePreRelease(VaSoundSource* soundSource);
  // Attaches buffer `soundId` to the sound source's source and records it.
  bool _soundSourceAttachToBuffer(VaSoundSource* soundSource, int soundId);

 private:
  struct BufferInfo {
    ALuint bufferId = 0;
    std::int32_t bufferState = kBufferStateEmpty;
    ALenum format = 0;
    ALsizei sizeInBytes = 0;
    ALsizei frequencyInHertz = 0;
  };
  struct SourceInfo {
    bool usable = false;
    ALuint sourceId = 0;
    ALuint attachedBufferId = 0;
  };
  struct SourceGroup {
    int startIndex = 0;
    int currentIndex = 0;
    int totalSources = 0;
    bool disabled = false;
    bool nonInterruptible = false;
    // Per slot: the source index shifted left by one, bit 0 set while a
    // sound source holds it.
    std::vector<int> sourceStatuses;
  };

  bool _initOpenAL();
  void _generateSources();
  void _generateBuffers(int startIndex, int endIndex);
  void _testGetGain();
  bool _setUpSourceGroups(const std::vector<int>& definitions);
  void _freeSourceGroups();
  void _redefineSourceGroups(const std::vector<int>& definitions);
  std::optional<int> _getSourceIndexForSourceGroup(int sourceGroupId);
  bool _resizeBuffers(int increment);
  bool unloadBufferLocked(int soundId);
  bool validSourceGroup(int sourceGroupId) const;
  bool sourceIsPlaying(ALuint sourceId) const;

  // Guards the buffer table: held while a buffer is filled, grown or read, so
  // that a background load and the main thread never see it half changed.
  mutable std::recursive_mutex mutexBufferLoad_;
  // Guards the start of an asynchronous load.
  std::mutex mutexAsynchLoad_;

  // One entry per buffer id; its size is the buffer total.
  std::vector<BufferInfo> buffers_;
  std::array<SourceInfo, kMaxSources> sources_{};
  int sourceTotal_ = 0;
  std::vector<SourceGroup> sourceGroups_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool mute_ = false;
  bool enabled_ = true;
  float preMuteGain_ = 1.0f;
  ALenum lastErrorCode_ = AL_NO_ERROR;
  bool functioning_ = false;
  std::atomic<float> asynchLoadProgress_{0.0f};
  bool getGainWorks_ = false;
};
