#include "engine/core/VxActionManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

VxActionManager::~VxActionManager() { removeAllActions(); }

bool VxActionManager::init() {
  targets_.clear();
  index_.clear();
  currentTarget_ = nullptr;
  currentTargetSalvaged_ = false;
  return true;
}

VxActionManager::Entry* VxActionManager::find(const platform::Object* target) {
  auto found = index_.find(target);
  return found == index_.end() ? nullptr : &*found->second;
}

const VxActionManager::Entry* VxActionManager::find(const platform::Object* target) const {
  auto found = index_.find(target);
  return found == index_.end() ? nullptr : &*found->second;
}

void VxActionManager::deleteEntry(Entry& entry) {
  auto found = index_.find(entry.target.get());
  if (found == index_.end()) return;
  // Take the entry out of the table before anything it holds is released, so
  // that whatever a released object does meets a consistent table.
  auto actions = std::move(entry.actions);
  auto target = std::move(entry.target);
  targets_.erase(found->second);
  index_.erase(found);
  while (!actions.empty()) actions.pop_back();
}

bool VxActionManager::addAction(VxAction* action, platform::Object* target, bool paused) {
  if (!action || !target) return false;
  // An action held twice would be stepped twice a frame, and a second start
  // would move its originalTarget away from the entry that still holds it.
  if (const Entry* running = find(action->originalTarget()); running && holds(*running, action)) {
    return false;
  }
  Entry* entry = find(target);
  if (!entry) {
    targets_.push_back(Entry{});
    entry = &targets_.back();
    entry->paused = paused;
    entry->target = Ref<platform::Object>(target);
    entry->actions.reserve(4);
    index_.emplace(target, std::prev(targets_.end()));
  }
  entry->actions.emplace_back(action);
  action->startWithTarget(target);
  return true;
}

bool VxActionManager::holds(const Entry& entry, const VxAction* action) {
  return std::any_of(entry.actions.begin(), entry.actions.end(),
                     [action](const Ref<VxAction>& held) { return held.get() == action; });
}

void VxActionManager::removeActionAtIndex(std::uint32_t index, Entry& entry) {
  if (index >= entry.actions.size()) return;
  if (entry.actions[index].get() == entry.currentAction && !entry.currentActionSalvaged) {
    // The action being stepped: update() holds it until its step returns.
    entry.currentActionSalvaged = true;
  }
  Ref<VxAction> removed = std::move(entry.actions[index]);
  entry.actions.erase(entry.actions.begin() + index);
  // Keep the stepping loop on the action that followed the removed one; from 0
  // this wraps, and the loop's increment brings it back to 0.
  if (entry.actionIndex >= index) entry.actionIndex--;
  if (entry.actions.empty()) {
    if (&entry == currentTarget_) {
      currentTargetSalvaged_ = true;
    } else {
      deleteEntry(entry);
    }
  }
}

void VxActionManager::removeAllActionsFromTarget(platform::Object* target) {
  if (!target) return;
  Entry* entry = find(target);
  if (!entry) return;
  if (entry->currentAction && !entry->currentActionSalvaged && holds(*entry, entry->currentAction)) {
    entry->currentActionSalvaged = true;
  }
  auto actions = std::move(entry->actions);
  entry->actions.clear();
  while (!actions.empty()) actions.pop_back();  // last first
  if (entry == currentTarget_) {
    currentTargetSalvaged_ = true;
  } else {
    // Releasing the actions may have run code that already emptied the table.
    if (Entry* still = find(target); still && still->actions.empty()) deleteEntry(*still);
  }
}

void VxActionManager::removeAllActions() {
  for (auto it = targets_.begin(); it != targets_.end();) {
    auto next = std::next(it);
    // Keep the target alive across the call: deleting its entry releases it.
    Ref<platform::Object> target = it->target;
    removeAllActionsFromTarget(target.get());
    it = next;
  }
}

void VxActionManager::removeAction(VxAction* action) {
  if (!action) return;
  Entry* entry = find(action->originalTarget());
  if (!entry) return;
  for (std::uint32_t i = 0; i < entry->actions.size(); ++i) {
    if (entry->actions[i].get() == action) {
      removeActionAtIndex(i, *entry);
      return;
    }
  }
}

void VxActionManager::removeActionByTag(int tag, platform::Object* target) {
  if (!target) return;
  Entry* entry = find(target);
  if (!entry) return;
  const auto count = entry->actions.size();
  for (std::uint32_t i = 0; i < count && i < entry->actions.size(); ++i) {
    VxAction* action = entry->actions[i].get();
    if (action->tag() == tag && action->originalTarget() == target) {
      removeActionAtIndex(i, *entry);
      return;
    }
  }
}

VxAction* VxActionManager::getActionByTag(int tag, const platform::Object* target) const {
  const Entry* entry = find(target);
  if (!entry) return nullptr;
  for (const auto& action : entry->actions) {
    if (action->tag() == tag) return action.get();
  }
  return nullptr;
}

std::uint32_t VxActionManager::numberOfRunningActionsInTarget(const platform::Object* target) const {
  const Entry* entry = find(target);
  return entry ? static_cast<std::uint32_t>(entry->actions.size()) : 0;
}

void VxActionManager::pauseTarget(platform::Object* target) {
  if (Entry* entry = find(target)) entry->paused = true;
}

void VxActionManager::resumeTarget(platform::Object* target) {
  if (Entry* entry = find(target)) entry->paused = false;
}

std::vector<Ref<platform::Object>> VxActionManager::pauseAllRunningActions() {
  std::vector<Ref<platform::Object>> paused;
  paused.reserve(50);
  for (Entry& entry : targets_) {
    if (entry.paused) continue;
    entry.paused = true;
    paused.push_back(entry.target);
  }
  return paused;
}

void VxActionManager::resumeTargets(const std::vector<Ref<platform::Object>>& targets) {
  for (const auto& target : targets) resumeTarget(target.get());
}

void VxActionManager::update(float dt) {
  for (auto it = targets_.begin(); it != targets_.end();) {
    Entry& entry = *it;
    currentTarget_ = &entry;
    currentTargetSalvaged_ = false;
    if (!entry.paused) {
      // The count is read anew before each step: actions appended meanwhile
      // beyond the step index are stepped in this pass.
      for (entry.actionIndex = 0; entry.actionIndex < entry.actions.size(); ++entry.actionIndex) {
        // Held across its step, so that removing it from inside the step is safe.
        Ref<VxAction> action = entry.actions[entry.actionIndex];
        entry.currentAction = action.get();
        entry.currentActionSalvaged = false;
        action->step(dt);
        if (!entry.currentActionSalvaged && action->isDone()) {
          action->stop();
          entry.currentAction = nullptr;
          // Taken out of the entry that stepped it, wherever its stop moved it.
          auto held = std::find(entry.actions.begin(), entry.actions.end(), action);
          if (held != entry.actions.end()) {
            removeActionAtIndex(static_cast<std::uint32_t>(held - entry.actions.begin()), entry);
          }
        }
        entry.currentAction = nullptr;
      }
    }
    // The successor is read after the steps: entries made meanwhile are at the end.
    auto next = std::next(it);
    if (currentTargetSalvaged_ && entry.actions.empty()) deleteEntry(entry);
    it = next;
  }
  currentTarget_ = nullptr;
}
