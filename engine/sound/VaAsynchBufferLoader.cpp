#include "engine/sound/VaAsynchBufferLoader.h"

#include <AL/alc.h>

#include <utility>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Makes a context current for the calling thread only (ALC_EXT_thread_local_context)
// for the life of the guard. Without the extension nothing changes and OpenAL
// calls go to the process-wide current context.
class ScopedThreadContext {
 public:
  explicit ScopedThreadContext(ALCcontext* context) {
    const auto set = setThreadContext();
    if (context && set && set(context) == ALC_TRUE) set_ = set;
  }
  ~ScopedThreadContext() {
    if (set_) set_(nullptr);
  }
  ScopedThreadContext(const ScopedThreadContext&) = delete;
  ScopedThreadContext& operator=(const ScopedThreadContext&) = delete;

 private:
  using SetThreadContextProc = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
  static SetThreadContextProc setThreadContext() {
    // Looked up once and kept.
    static const SetThreadContextProc proc =
        alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")
            ? reinterpret_cast<SetThreadContextProc>(alcGetProcAddress(nullptr, "alcSetThreadContext"))
            : nullptr;
    return proc;
  }
  SetThreadContextProc set_ = nullptr;
};

}  // namespace

bool VaAsynchBufferLoader::init(const std::vector<Ref<VaBufferLoadRequest>>& loadRequests,
                                VaSoundEngine* soundEngine) {
  loadRequests_ = loadRequests;
  soundEngine_ = Ref<VaSoundEngine>(soundEngine);
  return true;
}

void VaAsynchBufferLoader::main() {
  if (soundEngine_) {
    // The buffers are the engine's: filled through its context, not through
    // whichever context the main thread has current (another engine's, or none
    // during an interruption).
    ScopedThreadContext context(soundEngine_->openALContext());
    soundEngine_->setAsynchLoadProgress(0.0f);
    const float step = loadRequests_.empty() ? 0.0f : 1.0f / static_cast<float>(loadRequests_.size());
    for (const auto& request : loadRequests_) {
      if (request) soundEngine_->loadBuffer(request->soundId(), request->filePath());
      soundEngine_->setAsynchLoadProgress(soundEngine_->asynchLoadProgress() + step);
    }
    soundEngine_->setAsynchLoadProgress(1.0f);
  }
  // Observers live on the main thread. The engine, the requests and the queue
  // go with the notification and are released there once it has been posted;
  // nothing of them is touched here afterwards.
  const bool loaded = soundEngine_ != nullptr;
  platform::RunLoop::main().post([loaded, engine = std::move(soundEngine_),
                                  requests = std::move(loadRequests_), queue = std::move(queue_)] {
    if (loaded) platform::NotificationCenter::shared().post(kVaN_AsynchLoadComplete);
  });
}
