#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/PendingDispatch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Tasks queued on any queue and not yet finished.
std::atomic<std::size_t> queuedTasksInProcess{0};

}  // namespace

// Everything the worker touches lives here, so that a worker detached by a
// queue destroyed on it can finish without the queue object.
struct DispatchQueue::State {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<Task> tasks;
  bool stopping = false;
  std::thread worker;
  std::thread::id workerId;

  // Tasks that never ran (queued after the queue began to stop without a
  // worker) stop counting with the state.
  ~State() { queuedTasksInProcess -= tasks.size(); }

  static void work(const std::shared_ptr<State>& self) {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(self->mutex);
        self->cv.wait(lock, [&] { return self->stopping || !self->tasks.empty(); });
        if (self->tasks.empty()) return;  // stopping, and everything queued has run
        task = std::move(self->tasks.front());
        self->tasks.pop_front();
      }
      // Runs and is destroyed outside the lock: its captures may hold the last
      // reference to the queue, whose destructor takes the lock.
      task();
      task = nullptr;
      --queuedTasksInProcess;
    }
  }
};

DispatchQueue::DispatchQueue(std::string label)
    : label_(std::move(label)), state_(std::make_shared<State>()) {}

DispatchQueue::~DispatchQueue() {
  std::thread worker;
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    worker = std::move(state_->worker);
  }
  state_->cv.notify_all();
  if (!worker.joinable()) return;
  if (worker.get_id() == std::this_thread::get_id()) {
    worker.detach();
  } else {
    worker.join();
  }
}

DispatchQueue& DispatchQueue::global() {
  // Never destroyed: work may still be queued on it while the process exits.
  static DispatchQueue* queue = platform::make<DispatchQueue>("global").detach();
  return *queue;
}

std::size_t pendingDispatchTasks() { return queuedTasksInProcess.load(); }

const std::string& DispatchQueue::label() const { return label_; }

bool DispatchQueue::isQueueThread() const {
  std::lock_guard lock(state_->mutex);
  return state_->workerId == std::this_thread::get_id();
}

void DispatchQueue::async(Task task) {
  if (!task) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    ++queuedTasksInProcess;
    if (!state_->worker.joinable() && !state_->stopping) {
      state_->worker = std::thread(&State::work, state_);
      state_->workerId = state_->worker.get_id();
    }
  }
  state_->cv.notify_one();
}

void DispatchQueue::sync(Task task) {
  if (!task) return;
  if (isQueueThread()) {
    task();
    return;
  }
  struct Outcome {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    std::exception_ptr error;
  };
  auto outcome = std::make_shared<Outcome>();
  async([&task, outcome] {
    std::exception_ptr error;
    try {
      task();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(outcome->mutex);
      outcome->finished = true;
      outcome->error = error;
    }
    outcome->cv.notify_all();
  });
  std::unique_lock lock(outcome->mutex);
  outcome->cv.wait(lock, [&] { return outcome->finished; });
  if (outcome->error) std::rethrow_exception(outcome->error);
}

}  // namespace platform
