#pragma once
// Calls per-frame updates and timers once per frame. Update entries run first,
// by ascending priority (negative, zero and positive lists; equal priorities in
// scheduling order), then the timers, target by target in the order the
// targets were first given timers. Targets are held while they have an update
// entry or timers. Callbacks may schedule and unschedule anything, themselves
// included, while the scheduler runs them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/VxTimer.h"
#include "engine/core/VxTimerBlock.h"
#include "engine/core/VxTimerTargetSelector.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"

// The director's priority for the action manager: before every other update.
inline constexpr std::int32_t kVxSystemPriority = std::numeric_limits<std::int32_t>::min();

class VxScheduler : public platform::Object {
 public:
  using Selector = platform::Selector<float>;
  using Block = VxTimerBlock::Block;

  VxScheduler() = default;
  ~VxScheduler() override;

  // Time scale 1, nothing scheduled.
  virtual bool init();

  // Timers. A target that has no timers yet gets an element, paused as asked;
  // later calls keep the element's paused flag. Scheduling a selector (block
  // key) the target already has only changes that timer's interval. A null
  // target, an empty selector or an empty block schedules nothing, and so does
  // a target in the middle of its destruction.
  void scheduleSelector(const Selector& selector, platform::Object* target, float interval, std::uint32_t repeat,
                        float delay, bool paused);
  void scheduleSelector(const Selector& selector, platform::Object* target, float interval, bool paused);
  void scheduleBlockForKey(const std::string& key, platform::Object* target, float interval, std::uint32_t repeat,
                           float delay, bool paused, Block block);
  void unscheduleSelector(const Selector& selector, platform::Object* target);
  void unscheduleBlockForKey(const std::string& key, platform::Object* target);

  // Per-frame updates: the target's update(float) is called every frame. A
  // target that already has an entry keeps its priority and paused flag (only
  // a pending removal is undone).
  template <class T>
  void scheduleUpdateForTarget(T* target, std::int32_t priority, bool paused) {
    static_assert(std::is_base_of_v<platform::Object, T>, "update targets are Objects");
    scheduleUpdate(target, priority, paused,
                   [](platform::Object* object, float dt) { static_cast<T*>(object)->update(dt); });
  }
  // While the scheduler runs callbacks, the entry is only marked and skipped,
  // and removed at the end of the frame.
  void unscheduleUpdateForTarget(platform::Object* target);

  // Every timer and the update of the target.
  void unscheduleAllForTarget(platform::Object* target);
  // Every timer of every target, and the updates of priority >= minPriority.
  void unscheduleAllWithMinPriority(std::int32_t minPriority);
  // Everything, the action manager's update included.
  void unscheduleAll();

  // ---- Older names ----

  // Older name of the shared director's scheduler().
  static VxScheduler* sharedScheduler();
  // Older form of scheduleSelector, with `paused` before the repeat count.
  void scheduleSelector(const Selector& selector, platform::Object* target, float interval, bool paused,
                        std::uint32_t repeat, float delay) {
    scheduleSelector(selector, target, interval, repeat, delay, paused);
  }
  // Older names of unscheduleAllForTarget, unscheduleAllWithMinPriority and unscheduleAll.
  void unscheduleAllSelectorsForTarget(platform::Object* target) { unscheduleAllForTarget(target); }
  void unscheduleAllSelectorsWithMinPriority(std::int32_t minPriority) {
    unscheduleAllWithMinPriority(minPriority);
  }
  void unscheduleAllSelectors() { unscheduleAll(); }

  // Pausing keeps the state: paused timers do not advance and go on from their
  // elapsed time when resumed.
  void pauseTarget(platform::Object* target);
  void resumeTarget(platform::Object* target);
  bool isTargetPaused(platform::Object* target) const;
  // Pauses every timer element and the updates of priority >= minPriority;
  // answers every target it paused, each once.
  std::vector<Ref<platform::Object>> pauseAllTargetsWithMinPriority(std::int32_t minPriority);
  std::vector<Ref<platform::Object>> pauseAllTargets();
  void resumeTargets(const std::vector<Ref<platform::Object>>& targets);

  // One frame of `dt` seconds (scaled by the time scale).
  virtual void update(float dt);

  bool isPaused() const { return paused_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float timeScale) { timeScale_ = timeScale; }

  // "<VxScheduler = 0x... | timeScale = 1.00 >"
  std::string description() const override;

 private:
  using UpdateFunction = void (*)(platform::Object* target, float dt);

  struct ListEntry {
    UpdateFunction update = nullptr;
    platform::Object* target = nullptr;  // held by the hash entry
    std::int32_t priority = 0;
    bool paused = false;
    bool markedForDeletion = false;
  };
  using UpdateList = std::list<ListEntry>;

  struct HashUpdateEntry {
    UpdateList* list = nullptr;
    UpdateList::iterator entry;
    Ref<platform::Object> target;
  };

  struct HashSelectorEntry {
    std::vector<Ref<VxTimer>> timers;
    Ref<platform::Object> target;
    std::uint32_t timerIndex = 0;  // the timer being run; wraps below 0 on purpose
    VxTimer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
  };
  using TimerTable = std::list<HashSelectorEntry>;

  void scheduleUpdate(platform::Object* target, std::int32_t priority, bool paused, UpdateFunction update);
  void priorityIn(UpdateList& list, platform::Object* target, std::int32_t priority, bool paused,
                  UpdateFunction update);
  void appendIn(UpdateList& list, platform::Object* target, bool paused, UpdateFunction update);
  void removeUpdateFromHash(UpdateList::iterator entry);
  void removeHashElement(HashSelectorEntry& element);

  HashSelectorEntry* findElement(const platform::Object* target);
  const HashSelectorEntry* findElement(const platform::Object* target) const;
  HashSelectorEntry& elementForScheduling(platform::Object* target, bool paused);
  void addTimer(HashSelectorEntry& element, Ref<VxTimer> timer);
  void removeTimerAt(HashSelectorEntry& element, std::size_t index);
  void unscheduleTimersForTarget(platform::Object* target);

  // Objects dropped while callbacks run, or while a table is being changed,
  // are released only once the tables are consistent and nothing walks them,
  // so that whatever their destruction does meets a scheduler at rest.
  static bool canHold(const platform::Object* target);
  void releaseLater(Ref<platform::Object> object);
  void releasePending();

  float timeScale_ = 1.0f;
  UpdateList updatesNeg_;  // priority < 0, ascending
  UpdateList updates0_;    // priority 0, in scheduling order
  UpdateList updatesPos_;  // priority > 0, ascending
  std::unordered_map<const platform::Object*, HashUpdateEntry> hashForUpdates_;
  TimerTable timerElements_;  // in creation order
  std::unordered_map<const platform::Object*, TimerTable::iterator> hashForTimers_;
  HashSelectorEntry* currentTarget_ = nullptr;
  bool currentTargetSalvaged_ = false;
  bool updateHashLocked_ = false;
  bool paused_ = false;
  bool releasing_ = false;
  std::vector<Ref<platform::Object>> pendingRelease_;
};
