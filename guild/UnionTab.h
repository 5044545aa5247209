#pragma once
// The guild window's tab bar: a row of tab items over a dark area that holds
// the page of the chosen tab. The tabs are activities (1), members (4), the
// applicants' audit (3, only for a duty whose "ally_right" row grants
// "check") and trends (2), in that order. Choosing a tab other than the one
// shown removes the page shown and builds the chosen one anew (each page asks
// the server for its data once, when made); choosing the tab shown does
// nothing. The bar takes no touches itself: the guild window passes its
// touches on, and a touch that ends on an item chooses it.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "guild/unionInk.h"

class UnionTabItem : public VxSprite {
 public:
  static constexpr _vxColor3B kNormalColor{169, 156, 126};
  // White on the selected tab's copper face (dark ink reads dim there), as
  // the other windows' tabs on the same face.
  static constexpr _vxColor3B kSelectedColor{255, 255, 255};
  // The title's size on the pad (16, halved, on a phone): at 16 a pad's
  // strokes are a pixel thin and fade into the face.
  static constexpr float kPadTitleSize = 19;
  static constexpr const char* kNormalImage = "images/ui/panel/t25.png";
  static constexpr const char* kSelectedImage = "images/ui/panel/t24.png";

  static Ref<UnionTabItem> node() { return makeNode<UnionTabItem>(); }
  // An item of a tab type (1..4): its title, its tag the type. Another type
  // gets no title and keeps tag 0.
  static Ref<UnionTabItem> itemWithType(int type);
  virtual bool initWithType(int type);

  bool isSelected() const { return selected_; }
  void setIsSelected(bool selected);
  VxLabelTTF* label() const { return label_.get(); }
  // The face drawn: the selected one or the normal one. On a phone it
  // stands lower in the item, whose box reaches 20 points above it.
  VxSprite* face() const { return (selected_ ? selectedFace_ : normal_).get(); }

 private:
  void showFaces();

  bool selected_ = true;  // so that the first setIsSelected(false) applies
  Ref<VxLabelTTF> label_;
  Ref<VxSprite> normal_;
  Ref<VxSprite> selectedFace_;
};

class UnionTab : public VxLayerColor {
 public:
  static constexpr int kActivityTab = 1;
  static constexpr int kTrendsTab = 2;
  static constexpr int kAuditTab = 3;
  static constexpr int kMemberTab = 4;

  static Ref<UnionTab> node() { return makeNode<UnionTab>(); }
  // The bar for the open guild window's duty, its first tab (activities)
  // shown.
  static Ref<UnionTab> tabWithUnionId(std::int32_t unionId);
  virtual bool initWithUnionId(std::int32_t unionId);

  // The tab types a duty sees, in order.
  static std::vector<int> tabsForDuty(int duty);
  // The bar's size on this device: 518 x 516 on a pad, 244 x 289 on a phone.
  static CGSize barSize();
  // Where a tab's page lies in the bar.
  static CGPoint pagePosition(int type);

  // Places the items in a row at the bar's top and adds them.
  void addItems(const std::vector<Ref<UnionTabItem>>& items);
  // Shows a tab (see above); another type removes the page and shows none.
  void changeTab(int type);

  std::int32_t unionId() const { return unionId_; }
  int tabType() const { return tabType_; }
  const std::vector<Ref<UnionTabItem>>& tabItems() const { return tabItems_; }
  UnionTabItem* item(int type) const;
  // The page shown, or null.
  VxNode* page() const { return page_.get(); }

  void draw() override;
  // The guild window's touches: one ending on an item chooses its tab, then
  // the member pop-up goes.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  std::int32_t unionId_ = 0;
  int tabType_ = 0;
  std::vector<Ref<UnionTabItem>> tabItems_;
  Ref<VxNode> page_;
};
