#pragma once
// A background job that loads a list of buffers into an engine in order,
// raising the engine's asynchronous-load progress from 0 to 1, then tells the
// main loop with kVaN_AsynchLoadComplete.
//
// The job retains the engine and the requests while it runs and hands them,
// with the queue it runs on, back to the main loop together with the
// notification: their last references never go on the worker, so an engine
// let go meanwhile closes its device on the main thread (never on a worker the
// process may be ending under), and the queue's worker is joined there.

#include <vector>

#include "engine/sound/VaBufferLoadRequest.h"
#include "engine/sound/VaSoundEngine.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Object.h"

class VaAsynchBufferLoader : public platform::Object {
 public:
  VaAsynchBufferLoader() = default;

  virtual bool init(const std::vector<Ref<VaBufferLoadRequest>>& loadRequests, VaSoundEngine* soundEngine);
  // The queue the job runs on, kept until the job hands it back to the main loop.
  void setQueue(Ref<platform::DispatchQueue> queue) { queue_ = std::move(queue); }

  // The job; runs on a background queue, once. The engine's context is the
  // worker's own current context meanwhile, whatever the main thread makes
  // current.
  void main();

 private:
  std::vector<Ref<VaBufferLoadRequest>> loadRequests_;
  Ref<VaSoundEngine> soundEngine_;
  Ref<platform::DispatchQueue> queue_;
};
