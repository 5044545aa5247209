#pragma once
// One bait of the bait panel: its quality frame and icon (a button), name,
// count and radio box. For the free bait (quality 0) the count is the free
// baits left; for a bought one (1 to 3, item quality + 34) the owned items.
// With "IS_BATCH_FISH" ticked and a VIP batch limit the count shown is
// capped at the limit. Touching a bought bait with none left opens the
// buy-count panel (the bait panel hides meanwhile) and selects the bait.
//
// Main thread only.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "minigames/BuyPanel.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxSimpleButton.h"

class FishBaitDelegate;

class FishBaitItem : public VxLayer, public BuyDelegate {
 public:
  static constexpr float kWidth = 122;
  static constexpr float kHeight = 164;
  static constexpr std::int32_t kButtonPriority = -201;
  static constexpr const char* kFrameImage = "images/ui/common/quality%d.png";
  static constexpr const char* kFramePressedImage = "images/ui/common/quality%dSelect.png";
  static constexpr const char* kRadioImage = "images/ui/button/bt_toggle01.png";
  static constexpr const char* kTickImage = "images/ui/button/bt_toggle02.png";

  static Ref<FishBaitItem> node() { return makeNode<FishBaitItem>(); }

  bool init() override;
  // Fills the cell; called before it is added to the panel.
  void showWithQuality(std::int32_t quality, std::int32_t count);
  void onEnter() override;
  // The count label shows count(), capped by the batch limit when ticked.
  void updateShow();
  // The number the count label shows.
  std::int32_t shownCount() const;

  std::int32_t quality() const { return quality_; }
  void setQuality(std::int32_t quality) { quality_ = quality; }
  std::int32_t iid() const { return iid_; }
  std::int32_t count() const { return count_; }
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected);
  // The panel (a platform::Object that is a FishBaitDelegate); not held.
  FishBaitDelegate* delegate() const;
  void setDelegate(platform::Object* delegate);

  // A touch on the frame or the radio box.
  void selectBait(platform::Object* sender = nullptr);
  // BuyDelegate: the count read again from the bag, the panel shown again,
  // the buy-count panel removed.
  void buySuccess(BuyPanel* panel) override;
  void buyCancel(BuyPanel* panel) override;

  // ---- Parts, for tests and pictures.
  VxLabelTTF* countLabel() const { return countLabel_.get(); }
  VxSprite* selectedIcon() const { return selectedIcon_.get(); }
  VxSimpleButton* frameButton() const { return frameButton_.get(); }
  VxSimpleButton* radioButton() const { return radioButton_.get(); }

 private:
  VxNode* delegateNode() const;

  std::int32_t quality_ = 0;
  std::int32_t iid_ = 0;
  std::int32_t count_ = 0;
  bool isSelected_ = false;
  std::int32_t batchMaxCount_ = 0;
  platform::WeakRef<platform::Object> delegate_;
  Ref<VxLabelTTF> countLabel_;
  Ref<VxSprite> selectedIcon_;
  Ref<VxSimpleButton> frameButton_;
  Ref<VxSimpleButton> radioButton_;
};
