#pragma once
// A background job that loads a list of buffers into an engine in order,
// raising the engine's asynchronous-load progress from 0 to 1, then tells the
// main loop with kVaN_AsynchLoadComplete.

#include <vector>

#include "engine/sound/VaBufferLoadRequest.h"
#include "engine/sound/VaSoundEngine.h"
#include "platform/foundation/Object.h"

class VaAsynchBufferLoader : public platform::Object {
 public:
  VaAsynchBufferLoader() = default;

  virtual bool init(const std::vector<Ref<VaBufferLoadRequest>>& loadRequests, VaSoundEngine* soundEngine);

  // The job; runs on a background queue.
  void main();

 private:
  std::vector<Ref<VaBufferLoadRequest>> loadRequests_;
  Ref<VaSoundEngine> soundEngine_;
};
