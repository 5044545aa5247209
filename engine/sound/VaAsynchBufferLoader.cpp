#include "engine/sound/VaAsynchBufferLoader.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

bool VaAsynchBufferLoader::init(const std::vector<Ref<VaBufferLoadRequest>>& loadRequests,
                                VaSoundEngine* soundEngine) {
  loadRequests_ = loadRequests;
  soundEngine_ = Ref<VaSoundEngine>(soundEngine);
  return true;
}

void VaAsynchBufferLoader::main() {
  if (!soundEngine_) return;
  soundEngine_->setAsynchLoadProgress(0.0f);
  const float step = loadRequests_.empty() ? 0.0f : 1.0f / static_cast<float>(loadRequests_.size());
  for (const auto& request : loadRequests_) {
    if (request) soundEngine_->loadBuffer(request->soundId(), request->filePath());
    soundEngine_->setAsynchLoadProgress(soundEngine_->asynchLoadProgress() + step);
  }
  soundEngine_->setAsynchLoadProgress(1.0f);
  // Observers live on the main thread.
  platform::RunLoop::main().post(
      [] { platform::NotificationCenter::shared().post(kVaN_AsynchLoadComplete); });
}
