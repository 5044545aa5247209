#pragma once
// The fish exchange window (window type 23). The player's fish (items of item
// type 4) fill pages of twelve cells, higher qualities first; a touch on a
// cell puts one fish of that stack into the box slot, and the box button
// sends "useItem" for it. The rewards are listed by the received-items alert
// while the opened box glows, 1.5 s for each entry received (1.5 s at
// least); then the box shuts and cells can be chosen again.
//
// One box at a time: while one is being opened (`lockUse`) touches on cells
// and the box button do nothing. Every reply ends that wait: a refusal toasts
// its error and leaves the fish in the slot with the box ready (state 1); a
// success empties the slot (the fish it held is gone) and the box shuts after
// its glow. The item table is read once per build, borrowed from the data
// store, never copied. Leaving the scene drops the pending request (a late
// reply reaches the player record through the reply applier).
//
// The window names its two panels: the fish caught (the list) and the box
// they are opened in (the tank).
//
// Main thread only.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSprite.h"
#include "minigames/FishItem.h"
#include "platform/foundation/Value.h"
#include "ui/MessageBox.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"
#include "world/AnimationViewer.h"

class FishReward : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 23;
  static constexpr int kItemType = 4;
  static constexpr int kPageCells = 12;
  static constexpr int kPageColumns = 3;
  static constexpr int kBoxTag = 1001;
  static constexpr int kSlotIconTag = 1002;
  // The tank's picture.
  static constexpr int kTankTag = 1003;
  static constexpr int kPanelTag = 20012;
  // The panels' titles: the list's and the tank's.
  static constexpr int kCatchTitleTag = 1004;
  static constexpr int kBoxTitleTag = 1005;
  static constexpr std::int32_t kTouchPriority = -100;
  static constexpr std::int32_t kBoxPriority = -101;
  // Seconds the opened box shows for each entry received (and at least).
  static constexpr float kOpenSecondsPerEntry = 1.5f;

  static constexpr const char* kBoxShut = "images/ui/panel/t64.png";
  static constexpr const char* kBoxReady = "images/ui/panel/t65.png";
  static constexpr const char* kSlotFrame = "images/ui/common/quality0.png";
  static constexpr const char* kGlowOverPath = "images/animations/boxopen/1/";
  static constexpr const char* kGlowUnderPath = "images/animations/boxopen/2/";

  static Ref<FishReward> node() { return makeNode<FishReward>(); }
  ~FishReward() override;

  void onEnter() override;
  void onExit() override;
  // The panels' titles, once built.
  VxNode* catchTitle() const { return getChildByTag(kCatchTitleTag); }
  VxNode* boxTitle() const { return getChildByTag(kBoxTitleTag); }

  // The player's fish stacks, each with "num" = iid + 1000 x quality, the
  // largest "num" first.
  void initFishItemData();
  // A cell filled with the stack (empty for anything else) and placed for
  // its index among the cells.
  Ref<FishItem> initFishItem(const platform::Value& stack, int index) const;
  // The pages, whole pages of cells, in the paged panel.
  void initScrollPanel();
  // 0 the shut box; 1 the box button, glowing; 2 the opened box, glowing.
  void showBox(int state);
  // The panels' titles, the tank's under its top edge (`tankTop`, the
  // window's points) and the list's over its first row of cells.
  void addTitles(float tankTop);
  // One fish of the stack into the slot (the one there before goes back).
  void useFishItem(std::int32_t stackId, std::int32_t iid);
  // The box button: sends "useItem" for the slot's stack.
  void openBox(platform::Object* sender = nullptr);
  void didUseFish(const platform::Value& reply, const platform::Value& arg);
  // The opened box shuts; cells may be chosen again.
  void showBoxClose(float dt = 0);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  std::int32_t playerItemId() const { return playerItemId_; }
  void setPlayerItemId(std::int32_t id) { playerItemId_ = id; }
  bool lockUse() const { return lockUse_; }
  int boxState() const { return boxState_; }
  const platform::List& fishItems() const { return fishItems_; }
  VxLayer* itemLayer() const { return itemLayer_.get(); }
  // The frame around the list of fish.
  gameui::MessageBox* listLayer() const { return listLayer_.get(); }
  VxSprite* itemBg() const { return itemBg_.get(); }
  // The cell of a stack id (0: the first empty cell), or null.
  FishItem* cellOf(std::int32_t stackId) const;
  AnimationViewer* shineOver() const { return shineOver_.get(); }
  AnimationViewer* shineUnder() const { return shineUnder_.get(); }
  // Layout values of the device the window last entered on.
  float leftMargin() const { return leftMargin_; }
  float topRowY() const { return topRowY_; }
  float cellWidth() const { return cellWidth_; }
  CGSize pageSize() const { return pageSize_; }

 private:
  void setLayoutValues();
  CGPoint boxPosition() const;
  CGPoint slotPosition() const;
  void clearSlot();

  platform::List fishItems_;
  Ref<VxLayer> itemLayer_;
  Ref<VxSprite> itemBg_;
  Ref<gameui::MessageBox> listLayer_;
  Ref<AnimationViewer> shineOver_;
  Ref<AnimationViewer> shineUnder_;
  std::int32_t playerItemId_ = 0;
  bool lockUse_ = false;
  int boxState_ = 0;
  float leftMargin_ = 4;
  float topRowY_ = 320;
  float cellWidth_ = 92;
  CGSize pageSize_{276, 408};
};
