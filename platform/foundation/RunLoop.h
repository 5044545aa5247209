#pragma once
// The run loop of a thread, and the process's main loop. One turn polls the
// input sources, runs posted work, due timers and ready asio handlers, then
// polls the frame sources. Delays and timers are measured on a Clock, so a
// VirtualClock makes them deterministic in tests.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoopSource.h"

namespace boost::asio {
class io_context;
}

namespace platform {

class RunLoop {
 public:
  using Task = std::function<void()>;
  // Never 0: 0 stands for "no timer".
  using TimerId = std::uint64_t;

  // With a null clock the loop reads Clock::shared() at each use.
  explicit RunLoop(Clock* clock = nullptr);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The process's main loop, made on first use and never destroyed. Its
  // thread is the one that started the process.
  static RunLoop& main();
  // The calling thread is main()'s thread.
  static bool isMainThread();
  // The calling thread is this loop's thread: the one that made it.
  bool isLoopThread() const;

  // The clock delays and timers are measured on.
  Clock& clock() const;

  // Socket and HTTP clients post their reports here; it is polled each turn.
  // Callers include <boost/asio/io_context.hpp> to use it.
  boost::asio::io_context& io();

  // Thread-safe; runs on the loop thread in a later turn, first in first out.
  void post(Task task);
  // Thread-safe; runs once the loop's clock has advanced by `delaySeconds`.
  void post(Task task, double delaySeconds);
  // Runs `task` on this loop's thread: at once when called there; otherwise
  // posts it and, when `wait`, blocks until it has run (or until the loop is
  // destroyed without running it).
  void perform(Task task, bool wait);
  static void performOnMainThread(Task task, bool wait) { main().perform(std::move(task), wait); }

  // Thread-safe. Fires after `interval`, then every `interval` when repeating;
  // a repeating timer that fell behind fires once per turn and counts its next
  // interval from the time it fired. Answers 0 for an empty task.
  TimerId scheduleTimer(double interval, bool repeats, Task task);
  // Thread-safe; also from inside the timer's own task, and for unknown ids.
  void cancelTimer(TimerId id);
  // Thread-safe; cancels every timer and delayed post, as if each had been
  // cancelled by its id. Their tasks are destroyed after the loop's lock is
  // let go, so a task's captures may cancel timers as they end. For tests
  // that share one process: a timer an earlier test left would otherwise
  // fire in a later one, whose virtual clock starts again.
  void cancelAllTimers();

  // Sources are not owned; they are polled in the order they were added. Adding
  // a source again only changes its stage. Removing is safe during a turn: a
  // removed source is not polled again.
  void addSource(RunLoopSource* source, RunLoopSource::Stage stage);
  void removeSource(RunLoopSource* source);

  // One turn: Input sources; then posted work, due timers (in due-time order,
  // ties in scheduling order) and ready asio handlers; then Frame sources.
  // Work posted or timers coming due during the turn wait for the next one.
  // Never blocks. An exception from a task propagates to the caller with the
  // loop's state intact: work not yet run stays queued.
  void runOnce();
  // Turns until stop(). Between turns it waits in the asio context until work
  // is posted, the next timer or the earliest source deadline (at most 100 ms,
  // 10 ms when the clock is not the real one); an asio handler that becomes
  // ready meanwhile runs then, on the loop thread.
  void run();
  // Thread-safe; run() returns after the current turn. A stop() that comes
  // while run() is not running makes the next run() return after one turn.
  void stop();
  bool isRunning() const;

  // For tests: turns, waiting briefly between them, until `done()` is true or
  // `timeoutSeconds` of real time have passed. Answers done().
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds);

 private:
  struct Impl;

  void pollSources(RunLoopSource::Stage stage);
  void runPosted();
  void runDueTimers();
  void pollIo();
  void waitForWork(double capSeconds);
  TimerId addTimer(double delay, double interval, bool repeats, Task task);

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
