#pragma once
// One tab of the activity window's tab column: a normal and a selected
// picture, each carrying the tab's name and a second line, the selected one
// with a marker just right of it. Selecting a tab tells its owner the tab's
// id, every time (also when it was selected already).
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class VxTouch;

class ActivityTab : public VxSprite {
 public:
  using Call = platform::Selector<std::int64_t>;

  static constexpr const char* kNormalImage = "images/ui/panel/t54-tab.png";
  static constexpr const char* kSelectImage = "images/ui/panel/t55.png";
  static constexpr const char* kMarkerImage = "images/ui/panel/t56.png";
  static constexpr int kMarkerTag = 12345;
  static constexpr int kNameTag = 100;
  static constexpr int kTipsTag = 101;
  static constexpr float kPhoneScale = 1.15f;

  // A tab of both pictures (each may be missing), not selected, telling
  // `target` (not kept) its id through `call`.
  static Ref<ActivityTab> create(platform::Object* target, const Call& call);

  // The first line on both pictures; an empty text leaves it empty.
  void setName(const std::string& name);
  // The second line on both pictures; an empty text leaves it empty.
  void setTips(const std::string& tips);
  const std::string& name() const { return name_; }
  const std::string& tips() const { return tips_; }

  bool isSelected() const { return isSelected_; }
  // Shows the picture of the state; selecting tells the owner the id.
  void setIsSelected(bool selected);

  std::int64_t activityId() const { return activityId_; }
  void setActivityId(std::int64_t id) { activityId_ = id; }
  std::int64_t type() const { return type_; }
  void setType(std::int64_t type) { type_ = type; }

  // Whether the touch lies on the tab's rectangle around its anchor point.
  bool checkTouch(VxTouch* touch);
  bool isTouchInSite(VxTouch* touch);

  VxSprite* spriteNormal() const { return spriteNormal_.get(); }
  VxSprite* spriteSelect() const { return spriteSelect_.get(); }

  void onExit() override;

 private:
  bool build(platform::Object* target, const Call& call);
  // Rewrites one line (kNameTag or kTipsTag) on both pictures and places the
  // lines; `laterLine` is the line set last.
  void setLine(int tag, const std::string& text);
  void placeLines(int laterLine);

  Ref<VxSprite> spriteNormal_;
  Ref<VxSprite> spriteSelect_;
  std::string name_;
  std::string tips_;
  bool isSelected_ = false;
  std::int64_t activityId_ = 0;
  std::int64_t type_ = 0;
  platform::WeakRef<platform::Object> target_;
  Call call_;
};
