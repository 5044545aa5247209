#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

namespace platform {

namespace {

// The thread that ran static initialisation: the one that started the process.
// Stays empty when main() is reached from another static initialiser first.
const std::thread::id gStartThread = std::this_thread::get_id();

// Orders timers: due time on the loop's clock, then the order of scheduling.
using TimerKey = std::pair<double, std::uint64_t>;

double sanitizedDelay(double seconds) { return seconds > 0 ? seconds : 0.0; }  // also maps NaN to 0

// Released by a waiting perform() when the task it posted is gone: after it
// ran, or when the loop threw it away unrun.
class Latch {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

class OpenOnDestroy {
 public:
  explicit OpenOnDestroy(std::shared_ptr<Latch> latch) : latch_(std::move(latch)) {}
  OpenOnDestroy(const OpenOnDestroy&) = delete;
  OpenOnDestroy& operator=(const OpenOnDestroy&) = delete;
  ~OpenOnDestroy() { latch_->open(); }

 private:
  std::shared_ptr<Latch> latch_;
};

template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { f_(); }

 private:
  F f_;
};

}  // namespace

struct RunLoop::Impl {
  struct Timer {
    TimerKey key;
    double interval;
    bool repeats;
    std::shared_ptr<Task> task;  // shared so that cancelling during the call keeps it alive
  };
  struct SourceEntry {
    RunLoopSource* source;
    RunLoopSource::Stage stage;
  };

  explicit Impl(Clock* c) : clock(c), owner(std::this_thread::get_id()) {}

  Clock* clock;
  std::thread::id owner;
  boost::asio::io_context io;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work{io.get_executor()};

  std::mutex mutex;  // guards everything below
  std::deque<Task> posted;
  std::unordered_map<TimerId, Timer> timers;
  std::map<TimerKey, TimerId> schedule;  // timers that are waiting, by due time
  TimerId nextTimerId = 1;
  std::uint64_t nextSeq = 0;
  std::vector<SourceEntry> sources;
  bool sleeping = false;  // run() waits in io; a change from another thread must wake it

  std::atomic<bool> stopRequested{false};
  std::atomic<int> runDepth{0};

  // Called with `mutex` held after a change that may end a wait.
  void wakeLocked() {
    if (!sleeping) return;
    sleeping = false;
    boost::asio::post(io, [] {});
  }

  bool hasSource(RunLoopSource* source) {
    return std::any_of(sources.begin(), sources.end(), [&](const SourceEntry& e) { return e.source == source; });
  }
};

RunLoop::RunLoop(Clock* clock) : impl_(std::make_unique<Impl>(clock)) {}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
  static RunLoop* loop = [] {
    auto* made = new RunLoop;  // never destroyed: other threads may post to it during exit
    if (gStartThread != std::thread::id{}) made->impl_->owner = gStartThread;
    return made;
  }();
  return *loop;
}

bool RunLoop::isMainThread() { return main().isLoopThread(); }

bool RunLoop::isLoopThread() const { return std::this_thread::get_id() == impl_->owner; }

Clock& RunLoop::clock() const { return impl_->clock ? *impl_->clock : Clock::shared(); }

boost::asio::io_context& RunLoop::io() { return impl_->io; }

void RunLoop::post(Task task) {
  if (!task) return;
  std::lock_guard lock(impl_->mutex);
  impl_->posted.push_back(std::move(task));
  impl_->wakeLocked();
}

void RunLoop::post(Task task, double delaySeconds) { addTimer(delaySeconds, 0.0, false, std::move(task)); }

void RunLoop::perform(Task task, bool wait) {
  if (!task) return;
  if (isLoopThread()) {
    task();
    return;
  }
  if (!wait) {
    post(std::move(task));
    return;
  }
  auto latch = std::make_shared<Latch>();
  post([task = std::move(task), signal = std::make_shared<OpenOnDestroy>(latch)] { task(); });
  latch->wait();
}

RunLoop::TimerId RunLoop::scheduleTimer(double interval, bool repeats, Task task) {
  return addTimer(interval, interval, repeats, std::move(task));
}

RunLoop::TimerId RunLoop::addTimer(double delay, double interval, bool repeats, Task task) {
  if (!task) return 0;
  const double due = clock().now() + sanitizedDelay(delay);
  auto& s = *impl_;
  std::lock_guard lock(s.mutex);
  const TimerId id = s.nextTimerId++;
  const TimerKey key{due, s.nextSeq++};
  s.timers.emplace(id, Impl::Timer{key, sanitizedDelay(interval), repeats,
                                   std::make_shared<Task>(std::move(task))});
  s.schedule.emplace(key, id);
  s.wakeLocked();
  return id;
}

void RunLoop::cancelTimer(TimerId id) {
  auto& s = *impl_;
  std::lock_guard lock(s.mutex);
  auto it = s.timers.find(id);
  if (it == s.timers.end()) return;
  s.schedule.erase(it->second.key);  // absent while a repeating timer's task runs
  s.timers.erase(it);
}

void RunLoop::cancelAllTimers() {
  auto& s = *impl_;
  std::unordered_map<TimerId, Impl::Timer> cancelled;
  {
    std::lock_guard lock(s.mutex);
    cancelled.swap(s.timers);
    s.schedule.clear();
  }
}

void RunLoop::addSource(RunLoopSource* source, RunLoopSource::Stage stage) {
  if (!source) return;
  auto& s = *impl_;
  std::lock_guard lock(s.mutex);
  for (auto& entry : s.sources) {
    if (entry.source == source) {
      entry.stage = stage;
      return;
    }
  }
  s.sources.push_back({source, stage});
  s.wakeLocked();  // its deadline may be earlier than the current wait
}

void RunLoop::removeSource(RunLoopSource* source) {
  auto& s = *impl_;
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sources, [&](const Impl::SourceEntry& e) { return e.source == source; });
}

void RunLoop::pollSources(RunLoopSource::Stage stage) {
  auto& s = *impl_;
  std::vector<RunLoopSource*> batch;
  {
    std::lock_guard lock(s.mutex);
    for (const auto& entry : s.sources) {
      if (entry.stage == stage) batch.push_back(entry.source);
    }
  }
  for (RunLoopSource* source : batch) {
    {
      std::lock_guard lock(s.mutex);
      if (!s.hasSource(source)) continue;  // removed by an earlier poll or task of this turn
    }
    source->poll();
  }
}

void RunLoop::runPosted() {
  auto& s = *impl_;
  std::deque<Task> batch;
  {
    std::lock_guard lock(s.mutex);
    batch.swap(s.posted);
  }
  while (!batch.empty()) {
    Task task = std::move(batch.front());
    batch.pop_front();
    try {
      task();
    } catch (...) {
      // Keep the rest of this turn's work, ahead of anything posted since.
      std::lock_guard lock(s.mutex);
      for (auto it = batch.rbegin(); it != batch.rend(); ++it) s.posted.push_front(std::move(*it));
      throw;
    }
  }
}

void RunLoop::runDueTimers() {
  auto& s = *impl_;
  std::vector<std::pair<TimerKey, TimerId>> due;
  {
    std::lock_guard lock(s.mutex);
    const double now = clock().now();
    for (auto it = s.schedule.begin(); it != s.schedule.end() && it->first.first <= now; ++it) {
      due.push_back(*it);
    }
  }
  for (const auto& [key, id] : due) {
    std::shared_ptr<Task> task;
    bool repeats = false;
    {
      std::lock_guard lock(s.mutex);
      auto scheduled = s.schedule.find(key);
      if (scheduled == s.schedule.end()) continue;  // cancelled by an earlier task of this turn
      s.schedule.erase(scheduled);
      auto timer = s.timers.find(id);
      task = timer->second.task;
      repeats = timer->second.repeats;
      if (!repeats) s.timers.erase(timer);
    }
    if (!repeats) {
      (*task)();
      continue;
    }
    // Reschedule from the time it fired, unless its task cancelled it; also
    // when the task throws, so that the timer is not lost.
    ScopeExit reschedule([&s, this, timerId = id] {
      std::lock_guard lock(s.mutex);
      auto timer = s.timers.find(timerId);
      if (timer == s.timers.end()) return;
      timer->second.key = {clock().now() + timer->second.interval, s.nextSeq++};
      s.schedule.emplace(timer->second.key, timerId);
    });
    (*task)();
  }
}

void RunLoop::pollIo() {
  auto& io = impl_->io;
  if (io.stopped()) io.restart();
  io.poll();
}

void RunLoop::runOnce() {
  pollSources(RunLoopSource::Stage::Input);
  runPosted();
  runDueTimers();
  pollIo();
  pollSources(RunLoopSource::Stage::Frame);
}

void RunLoop::waitForWork(double capSeconds) {
  auto& s = *impl_;
  const double now = clock().now();
  double timeout = capSeconds;

  std::vector<RunLoopSource*> sources;
  {
    std::lock_guard lock(s.mutex);
    for (const auto& entry : s.sources) sources.push_back(entry.source);
  }
  for (RunLoopSource* source : sources) {
    if (auto deadline = source->nextDeadline()) timeout = std::min(timeout, *deadline - now);
  }
  {
    std::lock_guard lock(s.mutex);
    if (!s.posted.empty() || s.stopRequested.load()) return;
    if (!s.schedule.empty()) timeout = std::min(timeout, s.schedule.begin()->first.first - now);
    if (!(timeout > 0)) return;
    s.sleeping = true;
  }
  ScopeExit awake([&s] {
    std::lock_guard lock(s.mutex);
    s.sleeping = false;
  });
  if (s.io.stopped()) s.io.restart();
  const auto micros = std::max<long long>(1, static_cast<long long>(timeout * 1e6));
  s.io.run_one_for(std::chrono::microseconds(micros));
}

void RunLoop::run() {
  auto& s = *impl_;
  ++s.runDepth;
  ScopeExit leave([&s] { --s.runDepth; });
  const double cap = dynamic_cast<RealClock*>(&clock()) ? 0.1 : 0.01;
  for (;;) {
    runOnce();
    if (s.stopRequested.exchange(false)) return;
    waitForWork(cap);
  }
}

void RunLoop::stop() {
  auto& s = *impl_;
  std::lock_guard lock(s.mutex);
  s.stopRequested = true;
  s.wakeLocked();
}

bool RunLoop::isRunning() const { return impl_->runDepth.load() > 0; }

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  using namespace std::chrono;
  const double limit = std::clamp(timeoutSeconds > 0 ? timeoutSeconds : 0.0, 0.0, 1e6);
  const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(limit));
  for (;;) {
    if (done()) return true;
    if (steady_clock::now() >= deadline) return false;
    runOnce();
    if (done()) return true;
    waitForWork(0.002);
  }
}

}  // namespace platform
