#pragma once
// Runs every action of every target. One entry per target that has actions,
// kept in the order the entries were made; each entry holds its target and,
// in the order they were added, its actions. Actions may add, remove or stop
// actions of any target, their own included, while they are being stepped.

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/VxAction.h"
#include "platform/foundation/Object.h"

class VxActionManager : public platform::Object {
 public:
  VxActionManager() = default;
  ~VxActionManager() override;

  // Empty table, no current entry. description() is the root object's
  // "<VxActionManager = 0x...>".
  virtual bool init();
  // Older name of the shared director's actionManager().
  static VxActionManager* sharedManager();

  // Appends `action` to the target's list (made, paused as asked, when the
  // target has none) and starts it on the target. For a target that already
  // has an entry, `paused` is ignored. A null action or target, or an action
  // that this manager already runs (on any target), is refused (false).
  bool addAction(VxAction* action, platform::Object* target, bool paused);
  // Removes every action of the target, without sending stop.
  void removeAllActionsFromTarget(platform::Object* target);
  // removeAllActionsFromTarget for every target, in table order.
  void removeAllActions();
  // Removes the action from the entry of its originalTarget, without stop.
  void removeAction(VxAction* action);
  // Removes the first action of the target with this tag.
  void removeActionByTag(int tag, platform::Object* target);
  // The first action of the target with this tag, or null.
  VxAction* getActionByTag(int tag, const platform::Object* target) const;
  // Actions of the target, paused or not; 0 without entry.
  std::uint32_t numberOfRunningActionsInTarget(const platform::Object* target) const;

  // A paused entry keeps its actions but they are not stepped. A target
  // without entry is ignored.
  void pauseTarget(platform::Object* target);
  void resumeTarget(platform::Object* target);

  // Pauses every entry that is not paused and answers their targets (each
  // once, in table order); resumeTargets undoes it.
  std::vector<Ref<platform::Object>> pauseAllRunningActions();
  void resumeTargets(const std::vector<Ref<platform::Object>>& targets);

  // One frame: steps the actions of every entry that is not paused, in table
  // order; stops and removes those that are done.
  virtual void update(float dt);

 private:
  struct Entry {
    std::vector<Ref<VxAction>> actions;
    std::uint32_t actionIndex = 0;        // the action being stepped
    bool currentActionSalvaged = false;   // it was removed during its own step
    bool paused = false;
    Ref<platform::Object> target;         // the key; held while the entry exists
    VxAction* currentAction = nullptr;    // not retained
  };
  using Entries = std::list<Entry>;

  Entry* find(const platform::Object* target);
  const Entry* find(const platform::Object* target) const;
  void removeActionAtIndex(std::uint32_t index, Entry& entry);
  static bool holds(const Entry& entry, const VxAction* action);
  void deleteEntry(Entry& entry);

  Entries targets_;  // in creation order
  std::unordered_map<const platform::Object*, Entries::iterator> index_;
  Entry* currentTarget_ = nullptr;
  bool currentTargetSalvaged_ = false;
};
