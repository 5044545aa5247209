#pragma once
// The abyss tower's buff marker on the floor's map: a hidden sprite of the
// glow's first frame that only takes touches, with a green count label above
// it in the map content. Each battle won in the tower raises the tower buff;
// after one a spark jumps from the battlefield to the marker and the count
// goes up with a toast. Touching the marker opens a description of the
// current buffs (the manager's record "buff": "ATK", "ATK_P", "HP", "HP_P").
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Value.h"

class AbyssBuffButton : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  static constexpr const char* kImage = "images/animations/abyssbuff/0.png";
  static constexpr const char* kGlowFolder = "images/animations/abyssbuff/";
  static constexpr int kTouchPriority = -1;
  static constexpr float kPressedScale = 1.2f;
  static constexpr double kJumpSeconds = 1.0;
  static constexpr int kMaxPopupWidth = 200;
  // The description's least letter size on a phone, in pad points.
  static constexpr int kPhoneLeastFontSize = 18;

  // A marker of kImage; null without the image.
  static Ref<AbyssBuffButton> node();

  // Stores the count and writes it on the label (made when missing) above
  // the marker in its parent.
  void setAbyssLayer(std::int64_t layers);
  std::int64_t abyssLayer() const { return abyssLayer_; }

  // The spark from `point` (map point) to the marker, ending in addBuffLayer.
  void addBuffWithPoint(const CGPoint& point);
  // Count + 1 and the toast "abyss_buff_des".
  void addBuffLayer();
  // Takes the spark off the map content.
  void removeBuffSpriteCall();
  // The description pop-up, unless a window is open or the world takes no
  // NPC touches.
  void showMessageBox();
  // The description's markup for a buff dictionary (its keys read without
  // case) and a count.
  static std::string describeBuffs(const platform::Value& buff, std::int64_t layers);

  bool isTouch() const { return isTouch_; }

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  bool containsTouch(VxTouch* touch);

  std::int64_t abyssLayer_ = 0;
  bool isTouch_ = false;
};
