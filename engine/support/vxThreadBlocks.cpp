/*
 * Wraps blocks as run loop tasks. Both performBlock overloads hand their task to run, which picks
 * the blocking or the queued call, and the task then goes through executeBlock or executeBlock2 on
 * the target thread.
 */
#include "engine/support/vxThreadBlocks.h"

#include <utility>

namespace {

void run(platform::RunLoop& thread, platform::RunLoop::Task task, bool waitUntilDone) {
  if (waitUntilDone) {
    thread.perform(std::move(task), true);
  } else {
    thread.post(std::move(task));
  }
}

}  // namespace

void performBlock(platform::RunLoop* thread, std::function<void()> block, bool waitUntilDone) {
  if (!thread || !block) return;
  run(*thread, [block = std::move(block)] { executeBlock(block); }, waitUntilDone);
}

void performBlock(platform::RunLoop* thread, VxObjectWith2Params::Block block, platform::Object* object,
                  bool waitUntilDone) {
  if (!thread || !block) return;
  auto holder = make<VxObjectWith2Params>();
  holder->setBlock(std::move(block));
  holder->setParam(object);
  // The task captures the holder by reference count, so block and object outlive this function
  // even when the call is only queued.
  run(*thread, [holder] { executeBlock2(holder.get()); }, waitUntilDone);
}

void executeBlock(const std::function<void()>& block) {
  if (block) block();
}

void executeBlock2(const VxObjectWith2Params* holder) {
  if (holder && holder->block()) holder->block()(holder->param());
}

void vxRunOnGLThread(std::function<void()> work, bool wait) {
  platform::RunLoop& loop = platform::RunLoop::main();
  // Work already on the main thread runs inline whatever `wait` says, ahead of tasks still queued
  // there.
  if (loop.isLoopThread()) {
    work();
  } else {
    performBlock(&loop, std::move(work), wait);
  }
}
