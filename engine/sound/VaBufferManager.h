#pragma once
// Maps sound files to buffer ids of an engine: loads a file the first time it
// is asked for and recycles the ids of released buffers (last released, first
// reused). Used on the main thread.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/sound/VaSoundEngine.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/WeakRef.h"

class VaBufferManager : public platform::Object {
 public:
  VaBufferManager() = default;

  // The engine is not retained; once it is gone nothing more is loaded or
  // unloaded.
  virtual bool initWithEngine(VaSoundEngine* theSoundEngine);

  // The buffer id of the file (the path exactly as given), loading it when it
  // is not loaded yet and `create` is set; -1 when it is not loaded and
  // cannot be (a later request tries the file again).
  int bufferForFile(const std::string& filePath, bool create);
  // Unloads the file's buffer and frees its id; nothing for a file not loaded.
  void releaseBufferForFile(const std::string& filePath);

 private:
  std::unordered_map<std::string, int> loadedBuffers_;
  std::vector<int> freedBuffers_;
  platform::WeakRef<VaSoundEngine> soundEngine_;
  int nextBufferId_ = 0;
};
