/*
 * Runs per-frame update functions and interval timers for registered targets, and holds a
 * reference to each target meanwhile. Updates sit in three lists by the sign of their priority,
 * timers in one element per target, and hash tables lead from a target to its entries. A frame
 * walks the update lists, then the timer elements, then removes what was unscheduled on the way.
 * Callbacks may schedule and unschedule during the walk, so update entries are only marked, the
 * running element is kept, and references are dropped once the frame is over.
 */
#include "engine/core/VxScheduler.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

VxScheduler::~VxScheduler() {
  // Also clears the back pointers of the timers, so a timer held elsewhere does not point to a
  // destroyed scheduler.
  unscheduleAll();
  releasePending();
}

bool VxScheduler::init() {
  timeScale_ = 1.0f;
  return true;
}

std::string VxScheduler::description() const {
  return fmt::format("<{} = {} | timeScale = {:0.2f} >", className(), static_cast<const void*>(this), timeScale_);
}

// ---------------------------------------------------------------------------
// Deferred releases

bool VxScheduler::canHold(const platform::Object* target) {
  // An object nobody holds is being destroyed (or was not made with make):
  // holding it would destroy it a second time.
  return target && target->retainCount() > 0;
}

// Takes over a reference instead of dropping it on the spot: the last release may run a destructor
// that calls back while the tables are half changed.
void VxScheduler::releaseLater(Ref<platform::Object> object) {
  if (object) pendingRelease_.push_back(std::move(object));
}

void VxScheduler::releasePending() {
  // Does nothing during a frame, which drains the queue at its end, or inside an outer drain,
  // whose loop picks up whatever was added.
  if (updateHashLocked_ || releasing_) return;
  releasing_ = true;
  while (!pendingRelease_.empty()) {
    // The batch is moved out first, so destructors can queue further objects without touching the
    // vector being cleared. The loop repeats until no new ones arrive.
    auto batch = std::move(pendingRelease_);
    pendingRelease_.clear();
    batch.clear();  // may run destructors that call back into the scheduler
  }
  releasing_ = false;
}

// ---------------------------------------------------------------------------
// Per-frame updates

void VxScheduler::appendIn(UpdateList& list, platform::Object* target, bool paused, UpdateFunction update) {
  auto entry = list.insert(list.end(), ListEntry{update, target, 0, paused, false});
  // The list entry has a plain pointer; the hash entry owns the reference that keeps the target
  // alive, and remembers the list and position for direct removal.
  hashForUpdates_.emplace(target, HashUpdateEntry{&list, entry, Ref<platform::Object>(target)});
}

void VxScheduler::priorityIn(UpdateList& list, platform::Object* target, std::int32_t priority, bool paused,
                             UpdateFunction update) {
  // Before the first entry of greater priority: equal priorities keep their
  // scheduling order.
  auto before = std::find_if(list.begin(), list.end(),
                             [priority](const ListEntry& entry) { return entry.priority > priority; });
  // With priorities 1, 5, 5, 9 in the list, a new 5 goes in just before the 9.
  auto entry = list.insert(before, ListEntry{update, target, priority, paused, false});
  hashForUpdates_.emplace(target, HashUpdateEntry{&list, entry, Ref<platform::Object>(target)});
}

void VxScheduler::scheduleUpdate(platform::Object* target, std::int32_t priority, bool paused,
                                 UpdateFunction update) {
  if (!canHold(target)) return;
  auto found = hashForUpdates_.find(target);
  if (found != hashForUpdates_.end()) {
    // A target has at most one update. Scheduling it again cancels a removal marked in this frame,
    // but the existing priority, paused state and function stay; the new arguments are not
    // applied.
    found->second.entry->markedForDeletion = false;
    return;
  }
  if (priority == 0) {
    appendIn(updates0_, target, paused, update);
  } else {
    // The sign chooses the list, and the lists run in the order negative, zero, positive: -1 comes
    // before 0, and 0 before 3.
    priorityIn(priority < 0 ? updatesNeg_ : updatesPos_, target, priority, paused, update);
  }
}

void VxScheduler::removeUpdateFromHash(UpdateList::iterator entry) {
  auto found = hashForUpdates_.find(entry->target);
  if (found == hashForUpdates_.end()) return;
  // The reference is taken out before the entries are erased and handed on last, so the target
  // cannot be destroyed while the list and the hash disagree.
  auto target = std::move(found->second.target);
  found->second.list->erase(entry);
  hashForUpdates_.erase(found);
  releaseLater(std::move(target));
}

void VxScheduler::unscheduleUpdateForTarget(platform::Object* target) {
  if (!target) return;
  auto found = hashForUpdates_.find(target);
  if (found == hashForUpdates_.end()) return;
  // During a frame the walk may already hold this entry as its next one, so it is only marked, and
  // the removal pass of update erases it.
  if (updateHashLocked_) {
    found->second.entry->markedForDeletion = true;
  } else {
    removeUpdateFromHash(found->second.entry);
  }
  releasePending();
}

// ---------------------------------------------------------------------------
// Timers

VxScheduler::HashSelectorEntry* VxScheduler::findElement(const platform::Object* target) {
  auto found = hashForTimers_.find(target);
  return found == hashForTimers_.end() ? nullptr : &*found->second;
}

const VxScheduler::HashSelectorEntry* VxScheduler::findElement(const platform::Object* target) const {
  auto found = hashForTimers_.find(target);
  return found == hashForTimers_.end() ? nullptr : &*found->second;
}

VxScheduler::HashSelectorEntry& VxScheduler::elementForScheduling(platform::Object* target, bool paused) {
  if (auto* element = findElement(target)) return *element;
  auto element = timerElements_.insert(timerElements_.end(), HashSelectorEntry{});
  element->target = Ref<platform::Object>(target);
  // `paused` counts only when the element is created. A target that already has timers keeps its
  // state, and the new timer follows it.
  element->paused = paused;
  element->timers.reserve(10);
  hashForTimers_.emplace(target, element);
  return *element;
}

void VxScheduler::addTimer(HashSelectorEntry& element, Ref<VxTimer> timer) {
  // This back pointer does not own the scheduler, so the removal paths reset it to null.
  timer->scheduler_ = this;
  element.timers.push_back(std::move(timer));
}

void VxScheduler::scheduleSelector(const Selector& selector, platform::Object* target, float interval,
                                   std::uint32_t repeat, float delay, bool paused) {
  if (!canHold(target) || !selector) return;
  auto& element = elementForScheduling(target, paused);
  for (auto& timer : element.timers) {
    auto* existing = dynamic_cast<VxTimerTargetSelector*>(timer.get());
    if (existing && existing->selector() == selector) {
      // The same selector on the same target is not added twice: only the interval changes, while
      // the repeat count, delay and `paused` passed here are ignored.
      existing->setInterval(interval);
      return;
    }
  }
  auto timer = make<VxTimerTargetSelector>();
  timer->initWithTarget(target, selector, interval, repeat, delay);
  addTimer(element, std::move(timer));
}

void VxScheduler::scheduleSelector(const Selector& selector, platform::Object* target, float interval, bool paused) {
  scheduleSelector(selector, target, interval, kVxRepeatEndless, 0, paused);
}

void VxScheduler::scheduleBlockForKey(const std::string& key, platform::Object* target, float interval,
                                      std::uint32_t repeat, float delay, bool paused, Block block) {
  if (!canHold(target) || !block) return;
  auto& element = elementForScheduling(target, paused);
  for (auto& timer : element.timers) {
    auto* existing = dynamic_cast<VxTimerBlock*>(timer.get());
    // Keys are compared among the block timers of this target only, so another target may use the
    // same key.
    if (existing && existing->key() == key) {
      existing->setInterval(interval);
      return;
    }
  }
  auto timer = make<VxTimerBlock>();
  timer->initWithTarget(target, interval, repeat, delay, key, std::move(block));
  addTimer(element, std::move(timer));
}

void VxScheduler::removeHashElement(HashSelectorEntry& element) {
  auto found = hashForTimers_.find(element.target.get());
  if (found == hashForTimers_.end()) return;
  // Timers and target are moved out first because `element` itself is destroyed by the erase
  // below; it must not be used after that.
  auto timers = std::move(element.timers);
  auto target = std::move(element.target);
  // Prevents the pointer from outliving the element it refers to.
  if (currentTarget_ == &element) currentTarget_ = nullptr;
  timerElements_.erase(found->second);
  hashForTimers_.erase(found);
  for (auto& timer : timers) {
    timer->scheduler_ = nullptr;
    releaseLater(std::move(timer));
  }
  releaseLater(std::move(target));
}

// Removes one timer and corrects the index of a loop that may be running. With timers A, B, C, D
// and C running at index 2, removing B leaves A, C, D and sets the index to 1; the loop's
// increment makes it 2, which is D. The element may be destroyed here when its last timer goes.
void VxScheduler::removeTimerAt(HashSelectorEntry& element, std::size_t index) {
  auto timer = std::move(element.timers[index]);
  // The running timer stays alive until its update returns: the frame holds it.
  if (timer.get() == element.currentTimer && !element.currentTimerSalvaged) element.currentTimerSalvaged = true;
  element.timers.erase(element.timers.begin() + static_cast<std::ptrdiff_t>(index));
  // Keep the running loop on the timer that followed the removed one.
  if (element.timerIndex >= index) element.timerIndex -= 1;
  timer->scheduler_ = nullptr;
  releaseLater(std::move(timer));
  if (element.timers.empty()) {
    if (currentTarget_ == &element) {
      // The frame still refers to this element, so it is only flagged here, and update removes it
      // after its timer loop.
      currentTargetSalvaged_ = true;
    } else {
      removeHashElement(element);
    }
  }
}

void VxScheduler::unscheduleSelector(const Selector& selector, platform::Object* target) {
  if (!target || !selector) return;
  auto* element = findElement(target);
  if (!element) return;
  for (std::size_t i = 0; i < element->timers.size(); ++i) {
    auto* timer = dynamic_cast<VxTimerTargetSelector*>(element->timers[i].get());
    if (timer && timer->selector() == selector) {
      removeTimerAt(*element, i);
      // Scheduling allows one timer per selector, so the search can end. It also has to, since
      // removeTimerAt may have destroyed the element.
      break;
    }
  }
  releasePending();
}

void VxScheduler::unscheduleBlockForKey(const std::string& key, platform::Object* target) {
  if (!target) return;
  auto* element = findElement(target);
  if (!element) return;
  for (std::size_t i = 0; i < element->timers.size(); ++i) {
    auto* timer = dynamic_cast<VxTimerBlock*>(element->timers[i].get());
    if (timer && timer->key() == key) {
      removeTimerAt(*element, i);
      break;
    }
  }
  releasePending();
}

// Drops the target's timers but leaves the queued references to the caller, which calls
// releasePending when its own work is done.
void VxScheduler::unscheduleTimersForTarget(platform::Object* target) {
  auto* element = findElement(target);
  if (!element) return;
  if (element->currentTimer && !element->currentTimerSalvaged &&
      std::any_of(element->timers.begin(), element->timers.end(),
                  [element](const Ref<VxTimer>& timer) { return timer.get() == element->currentTimer; })) {
    element->currentTimerSalvaged = true;
  }
  auto timers = std::move(element->timers);
  // The emptied vector also ends a timer loop running on this element, as the loop compares its
  // index with the current size.
  element->timers.clear();
  for (auto& timer : timers) {
    timer->scheduler_ = nullptr;
    releaseLater(std::move(timer));
  }
  if (currentTarget_ == element) {
    currentTargetSalvaged_ = true;
  } else {
    removeHashElement(*element);
  }
}

// ---------------------------------------------------------------------------
// Bulk removal and pausing

void VxScheduler::unscheduleAllForTarget(platform::Object* target) {
  if (!target) return;
  unscheduleTimersForTarget(target);
  unscheduleUpdateForTarget(target);
  // Needed for a target without a per-frame update, where unscheduleUpdateForTarget returns before
  // releasing anything.
  releasePending();
}

// The priority limit applies to updates only. Timers have no priority and are removed for all
// targets: a limit of 0 keeps an update of priority -5 but not the timers of its target.
void VxScheduler::unscheduleAllWithMinPriority(std::int32_t minPriority) {
  // Releases wait until the end, so nothing changes the tables under the walks.
  for (auto element = timerElements_.begin(); element != timerElements_.end();) {
    auto* target = element->target.get();
    // Advances first, because the call below may erase the element just left.
    ++element;
    unscheduleTimersForTarget(target);
  }
  for (auto* list : {&updatesNeg_, &updates0_, &updatesPos_}) {
    for (auto entry = list->begin(); entry != list->end();) {
      auto current = entry++;
      if (current->priority >= minPriority) {
        if (updateHashLocked_) {
          current->markedForDeletion = true;
        } else {
          removeUpdateFromHash(current);
        }
      }
    }
  }
  releasePending();
}

void VxScheduler::unscheduleAll() { unscheduleAllWithMinPriority(kVxSystemPriority); }

void VxScheduler::pauseTarget(platform::Object* target) {
  if (!target) return;
  // Timers and the update have separate flags, so both are set for a target that has both.
  if (auto* element = findElement(target)) element->paused = true;
  if (auto found = hashForUpdates_.find(target); found != hashForUpdates_.end()) {
    found->second.entry->paused = true;
  }
}

void VxScheduler::resumeTarget(platform::Object* target) {
  if (!target) return;
  if (auto* element = findElement(target)) element->paused = false;
  if (auto found = hashForUpdates_.find(target); found != hashForUpdates_.end()) {
    found->second.entry->paused = false;
  }
}

bool VxScheduler::isTargetPaused(platform::Object* target) const {
  if (!target) return false;
  // The timers' flag answers when the target has timers; the update's flag is consulted only
  // otherwise.
  if (const auto* element = findElement(target)) return element->paused;
  if (auto found = hashForUpdates_.find(target); found != hashForUpdates_.end()) {
    return found->second.entry->paused;
  }
  return false;
}

// Pauses all timer targets, whatever the limit, and the updates at or above it. The returned
// references keep the targets alive until the caller hands them to resumeTargets or drops them.
std::vector<Ref<platform::Object>> VxScheduler::pauseAllTargetsWithMinPriority(std::int32_t minPriority) {
  std::vector<Ref<platform::Object>> paused;
  paused.reserve(50);
  std::unordered_set<const platform::Object*> seen;
  auto note = [&](platform::Object* target) {
    // A target with both timers and an update is listed once.
    if (seen.insert(target).second) paused.emplace_back(target);
  };
  for (auto& element : timerElements_) {
    element.paused = true;
    note(element.target.get());
  }
  for (auto* list : {&updatesNeg_, &updates0_, &updatesPos_}) {
    for (auto& entry : *list) {
      if (entry.priority >= minPriority) {
        entry.paused = true;
        note(entry.target);
      }
    }
  }
  return paused;
}

std::vector<Ref<platform::Object>> VxScheduler::pauseAllTargets() {
  return pauseAllTargetsWithMinPriority(kVxSystemPriority);
}

void VxScheduler::resumeTargets(const std::vector<Ref<platform::Object>>& targets) {
  for (const auto& target : targets) resumeTarget(target.get());
}

// ---------------------------------------------------------------------------
// The frame

void VxScheduler::update(float dt) {
  // A callback that runs the scheduler's frame again is refused: the lists are
  // being walked.
  if (paused_ || updateHashLocked_) return;
  // A callback may drop the last other reference to the scheduler.
  const Ref<VxScheduler> self(retainCount() > 0 ? this : nullptr);
  // From here until the flag is cleared, unscheduled updates are marked rather than erased, and
  // queued references are kept.
  updateHashLocked_ = true;
  // Updates and timers both get the scaled time: at a scale of 0.5, a step of 0.016 becomes 0.008.
  dt *= timeScale_;

  // Updates: an entry's successor is taken before its call; entries are only
  // marked while the frame runs, so the successor stays valid.
  for (auto* list : {&updatesNeg_, &updates0_, &updatesPos_}) {
    for (auto entry = list->begin(); entry != list->end();) {
      auto current = entry++;
      // The marks are checked just before the call, so an update unscheduled or paused by an
      // earlier callback is not called in this frame.
      if (!current->paused && !current->markedForDeletion) current->update(current->target, dt);
    }
  }

  // Timers, target by target in creation order; elements and timers added
  // meanwhile are reached in this frame.
  for (auto element = timerElements_.begin(); element != timerElements_.end();) {
    HashSelectorEntry& current = *element;
    currentTarget_ = &current;
    currentTargetSalvaged_ = false;
    // Read once per target: a pause made by one of its timers does not stop its remaining timers
    // in this frame.
    if (!current.paused) {
      for (current.timerIndex = 0; current.timerIndex < current.timers.size(); ++current.timerIndex) {
        // Holds the timer through its own update, even if the callback removes it from the
        // element.
        Ref<VxTimer> timer = current.timers[current.timerIndex];
        current.currentTimer = timer.get();
        current.currentTimerSalvaged = false;
        timer->update(dt);
        current.currentTimer = nullptr;
        current.currentTimerSalvaged = false;
      }
    }
    // Advances only after the callbacks, so elements they appended are reached, and before the
    // removal, which would invalidate the iterator.
    ++element;
    // The emptiness is checked again because a callback may have scheduled a new timer after
    // removing the last one; the element then stays.
    if (currentTargetSalvaged_ && current.timers.empty()) {
      currentTarget_ = nullptr;
      removeHashElement(current);
    }
  }
  currentTarget_ = nullptr;
  currentTargetSalvaged_ = false;

  // Removal pass for the updates unscheduled during the frame.
  for (auto* list : {&updatesNeg_, &updates0_, &updatesPos_}) {
    for (auto entry = list->begin(); entry != list->end();) {
      auto current = entry++;
      if (current->markedForDeletion) removeUpdateFromHash(current);
    }
  }

  // Must precede releasePending, which returns at once while the flag is set.
  updateHashLocked_ = false;
  releasePending();
}
