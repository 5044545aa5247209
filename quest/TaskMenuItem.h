#pragma once
// One tab of the quest window: a normal face, a selected face with a marker
// beside it, and the tab's name. A locked tab shows the lock face, greys its
// name and cannot be selected. Its tag is the quest type it shows.

#include <string>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxListItem.h"

// Adds a face of a quest list item to `item`: the picture `file`, or an empty
// sprite when it cannot be loaded.
Ref<VxSprite> addTaskItemFace(VxNode* item, const char* file);

class TaskMenuItem : public VxListItem {
 public:
  static constexpr const char* kNormalImage = "images/ui/panel/t19.png";
  static constexpr const char* kSelectedImage = "images/ui/panel/t20.png";
  static constexpr const char* kMarkerImage = "images/ui/panel/t23.png";
  static constexpr const char* kLockImage = "images/ui/panel/t35.png";
  static constexpr _vxColor3B kNameColour{46, 16, 9};
  static constexpr _vxColor3B kSelectedNameColour{252, 244, 111};
  // Black: the thin strokes of a name on the grey lock face blend toward it.
  static constexpr _vxColor3B kLockedNameColour{0, 0, 0};
  static constexpr int kLabelZ = 5;

  static Ref<TaskMenuItem> node() { return makeNode<TaskMenuItem>(); }

  // The faces and the label; not selected.
  bool init() override;

  // Keeps the flag; locking hides both faces and the marker, greys the name
  // and adds the lock face.
  void setIsLock(bool locked);
  bool isLock() const { return isLock_; }
  // Nothing when unchanged or locked; else shows the face of the state and
  // colours the name.
  void setMenuSelected(bool selected);
  bool isMenuSelect() const { return isMenuSelect_; }

  VxLabelTTF* label() const { return label_.get(); }
  void setLabel(const std::string& text);
  VxSprite* itemBg() const { return itemBg_.get(); }
  VxSprite* currentItemBg() const { return currentItemBg_.get(); }
  VxSprite* currentIcon() const { return currentIcon_.get(); }

 private:
  Ref<VxSprite> itemBg_;
  Ref<VxSprite> currentItemBg_;
  Ref<VxSprite> currentIcon_;
  Ref<VxLabelTTF> label_;
  Ref<VxSprite> lockFace_;
  bool isMenuSelect_ = false;
  bool isLock_ = false;
};
