/*
 * Hands out engine buffer ids by file path. An id is either mapped to a loaded path or waiting in
 * the free list, so two loaded files never share one.
 */
#include "engine/sound/VaBufferManager.h"

bool VaBufferManager::initWithEngine(VaSoundEngine* theSoundEngine) {
  soundEngine_ = platform::WeakRef<VaSoundEngine>(theSoundEngine);
  loadedBuffers_.reserve(64);
  return true;
}

int VaBufferManager::bufferForFile(const std::string& filePath, bool create) {
  if (auto found = loadedBuffers_.find(filePath); found != loadedBuffers_.end()) return found->second;
  if (!create) return -1;
  const auto soundEngine = soundEngine_.lock();
  if (!soundEngine) return -1;
  int soundId;
  if (!freedBuffers_.empty()) {
    // If ids 0 and then 1 were released, the next new file gets 1.
    soundId = freedBuffers_.back();
    freedBuffers_.pop_back();
  } else {
    soundId = nextBufferId_++;
  }
  if (soundEngine->loadBuffer(soundId, filePath)) {
    loadedBuffers_[filePath] = soundId;
    return soundId;
  }
  // The failed id goes back for reuse and the path stays unmapped, so failures use up no ids.
  freedBuffers_.push_back(soundId);
  return -1;
}

void VaBufferManager::releaseBufferForFile(const std::string& filePath) {
  const int soundId = bufferForFile(filePath, false);
  if (soundId == -1) return;
  if (const auto soundEngine = soundEngine_.lock()) soundEngine->unloadBuffer(soundId);
  loadedBuffers_.erase(filePath);
  freedBuffers_.push_back(soundId);
}
