#pragma once
// The cash cow's exchange card: its background (tag 103), the exchange
// button's three looks (104 up, 105 held, 106 never shown), the price strip
// (107) carrying, left to right, the ingots paid (110), the arrow (108) and
// the silver received (109). The window hands the card its touches; a touch
// that starts and ends on the card fires the card's event with the card.

#include <cstdint>

#include "ui/Widget.h"

class VxTouch;
class VxEvent;

class CashCard : public gameui::Widget {
 public:
  static constexpr int kBackgroundTag = 103;
  static constexpr int kButtonUpTag = 104;
  static constexpr int kButtonHeldTag = 105;
  static constexpr int kButtonOffTag = 106;
  static constexpr int kStripTag = 107;
  static constexpr int kArrowTag = 108;
  static constexpr int kSilverTag = 109;
  static constexpr int kIngotTag = 110;
  static constexpr const char* kBackgroundImage = "images/ui/ctree/ctree_bg.jpg";
  static constexpr const char* kStripImage = "images/ui/car/select_bg.png";
  static constexpr const char* kArrowImage = "images/ui/ctree/ctree_change.png";

  static Ref<CashCard> node() { return makeNode<CashCard>(); }

  // 150 x 50 (phone 75 x 25), touch event on; the call gets the card.
  bool init() override;

  // The background of an exchange kind (every kind has the same).
  static Ref<VxNode> getBGSpriteWithType(int type);
  void setRedeemType(int type) { redeemType_ = type; }
  // Builds the card for the kind and amounts.
  void setRedeemType(int type, std::int64_t coin1, std::int64_t coin2);
  // Another kind rebuilds the card; the same kind only sets the amounts.
  void changeRedeemType(int type, std::int64_t coin1, std::int64_t coin2);
  // The price strip with the ingots, the arrow and the silver.
  void addTextSprite();
  // Held: the held look only; else the up look only.
  void setIsTouch(bool held);

  // Holds the card when the touch is on it; NO always.
  bool touchBegan(VxTouch* touch, VxEvent* event) override;
  // Fires the event when the held card is let go on it; the card is let go.
  void touchEnded(VxTouch* touch, VxEvent* event) override;
  void touchCancelled(VxTouch* touch, VxEvent* event) override;

  int redeemType() const { return redeemType_; }
  bool isTouch() const { return isTouch_; }
  std::int64_t coin1() const { return coin1_; }
  std::int64_t coin2() const { return coin2_; }

 private:
  int redeemType_ = 0;
  bool isTouch_ = false;
  std::int64_t coin1_ = 0;
  std::int64_t coin2_ = 0;
};
