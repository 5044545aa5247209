#pragma once
// Running blocks on a chosen thread, given by its run loop: the engine brings
// work onto the director's thread (the main thread) this way. Without waiting
// the call is only queued and runs in a later turn of the target loop, also
// when the caller is on that thread; when waiting, the caller blocks until the
// block has run, and a caller on the target thread runs it at once. A null
// thread or an empty block does nothing.

#include <functional>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

// A block taking one object, with the object it is to be called with. The
// holder keeps the object alive until it is destroyed.
class VxObjectWith2Params : public platform::Object {
 public:
  using Block = std::function<void(platform::Object*)>;

  const Block& block() const { return block_; }
  void setBlock(Block block) { block_ = std::move(block); }
  platform::Object* param() const { return param_.get(); }
  void setParam(platform::Object* param) { param_ = Ref<platform::Object>(param); }

 private:
  Block block_;
  Ref<platform::Object> param_;
};

void performBlock(platform::RunLoop* thread, std::function<void()> block, bool waitUntilDone = false);
// Calls `block` with `object` on the thread; the object is held until the
// block has run (or the loop drops the call unrun).
void performBlock(platform::RunLoop* thread, VxObjectWith2Params::Block block, platform::Object* object,
                  bool waitUntilDone);
void executeBlock(const std::function<void()>& block);

// Runs `work` on the director's thread (the main thread), which owns the
// view's context: at once when called there, otherwise sent there, waiting
// for it when asked.
void vxRunOnGLThread(std::function<void()> work, bool wait);
void executeBlock2(const VxObjectWith2Params* holder);
