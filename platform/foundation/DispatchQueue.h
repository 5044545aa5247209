#pragma once
// Named serial background queues. Each runs its work in order on one worker
// thread of its own, started when the first work arrives. Results go back to
// a run loop (the main one unless told otherwise).

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

class DispatchQueue : public Object {
 public:
  using Task = std::function<void()>;

  // Made with make<DispatchQueue>(label); a queue made for one call can be
  // kept alive by its pending work holding a Ref to it.
  explicit DispatchQueue(std::string label);
  // Runs the work already queued, then joins the worker. When the last
  // reference goes from the queue's own worker, the worker is detached and
  // finishes the queued work on its own.
  ~DispatchQueue() override;

  // A process-wide queue for work sent to the "global concurrent queue". It is
  // serial: such work runs in order, one item at a time.
  static DispatchQueue& global();

  const std::string& label() const;
  // The calling thread is this queue's worker.
  bool isQueueThread() const;

  // Queues `task`; tasks run in the order they were queued. An exception that
  // escapes it ends the process, as from any thread.
  void async(Task task);
  // Runs `task` on the queue and returns once it has run; an exception it
  // throws is rethrown here. Called from the queue's own worker, it runs the
  // task at once instead of waiting for itself.
  void sync(Task task);

  // Runs `work` on the queue, then `done` with its result on `loop`'s thread.
  // Both are released on `loop`'s thread too, after `done` has run: what they
  // hold (the last reference to an object whose destructor expects the main
  // thread, say) never goes on the worker.
  template <class R>
  void async(std::function<R()> work, std::function<void(R)> done, RunLoop& loop = RunLoop::main());
  // The same for any callables, with the result type taken from `work`.
  template <class Work, class Done>
    requires std::invocable<Work&> && (!std::is_void_v<std::invoke_result_t<Work&>>)
  void async(Work work, Done done, RunLoop& loop = RunLoop::main()) {
    using R = std::decay_t<std::invoke_result_t<Work&>>;
    async<R>(std::function<R()>(std::move(work)), std::function<void(R)>(std::move(done)), loop);
  }

 private:
  struct State;

  std::string label_;
  std::shared_ptr<State> state_;  // shared with the worker, which may outlive the queue
};

template <class R>
void DispatchQueue::async(std::function<R()> work, std::function<void(R)> done, RunLoop& loop) {
  if (!work) return;
  async([work = std::move(work), done = std::move(done), loop = &loop]() mutable {
    // Held in a shared_ptr so that results that only move can still travel in a std::function.
    auto result = std::make_shared<R>(work());
    // The blocks move on to the loop, leaving empty ones behind on the worker,
    // and are emptied there once `done` has run: whichever thread lets go of
    // the last copy of the posted closure, nothing is left in it to release.
    auto blocks = std::make_shared<std::pair<std::function<R()>, std::function<void(R)>>>(std::move(work),
                                                                                         std::move(done));
    loop->post([blocks, result] {
      if (blocks->second) blocks->second(std::move(*result));
      *blocks = {};
    });
  });
}

}  // namespace platform
