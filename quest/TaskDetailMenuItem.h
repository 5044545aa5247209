#pragma once
// One quest in the quest window's list: a normal and a selected face and the
// quest's name; a quest that is not unlocked carries a lock in its corner.
// Its tag is its index in the list it was made from.
//
// The name is drawn into its label when the item first comes on screen (or
// when the label is asked for): a long list renders only the names shown.

#include <optional>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"

class Task;

class TaskDetailMenuItem : public VxNode {
 public:
  static constexpr const char* kNormalImage = "images/ui/panel/t21.png";
  static constexpr const char* kSelectedImage = "images/ui/panel/t22.png";
  static constexpr const char* kLockImage = "images/ui/common/lock.png";
  static constexpr int kLabelTag = 123;
  static constexpr int kLockZ = 100;

  static Ref<TaskDetailMenuItem> node() { return makeNode<TaskDetailMenuItem>(); }
  TaskDetailMenuItem();
  ~TaskDetailMenuItem() override;

  // The faces and the label; not selected.
  bool init() override;

  // Nothing when unchanged; else the face of the state.
  void setMenuSelected(bool selected);
  bool isMenuSelect() const { return isMenuSelect_; }

  // Null leaves the item as it is. Otherwise keeps the quest, shows its name
  // and, when it is not unlocked, the lock.
  void setTask(Task* task);
  Task* getTask() const { return task_.get(); }

  // The label, with the quest's name in it.
  VxLabelFX* label();
  // Draws the name into the label first when the item is on screen.
  void visit() override;
  VxSprite* currentItemBg() const { return currentItemBg_.get(); }
  VxSprite* lockIcon() const { return lock_.get(); }

 private:
  Ref<VxSprite> itemBg_;
  Ref<VxSprite> currentItemBg_;
  Ref<VxLabelFX> label_;
  Ref<VxSprite> lock_;
  Ref<Task> task_;
  // The name the label has yet to show.
  std::optional<std::string> pendingName_;
  bool isMenuSelect_ = false;

  // The name stands centred; with the lock in the corner it moves left as far
  // as it overlaps the lock, and where the face is too narrow for both, it
  // shrinks to the room left of the lock.
  void clearLock();
};
