#pragma once
// The older bag window's card grid: a CardLayer whose taps reach its cards
// (a tap checks or unchecks a card in batch-sale mode and asks the window for
// the detail box) and whose held equipment cards can be lifted and dragged
// onto the older character panel to be worn.
//
// A touch that begins inside the clip rectangle is tracked. Its first move
// decides what it is: within the first 50 s a move farther than 20 points
// from the start (both measured in the grid's coordinates) pages, a nearer
// one waits; from 50 s it pages; from 60 s it drags the held object. While
// the character window (type 2) is open, outside batch-sale mode, on the
// equipment tab, a hold timer lifts the equipment card under the finger
// 0.1 s after the touch began (waiting while the character side is busy): its
// icon follows the finger on the window host, the matching slot of the
// character panel lights up, and a release left of x 550 (window host
// coordinates) with the character window still open wears it. Touch times
// come from the shared monotonic clock.
//
// A drag ends on release, on cancel, on a new touch, when the window rebuilds
// the grid (removeCurrenCardData) and when the grid leaves the stage.

#include <cstdint>

#include "engine/core/VxTouch.h"
#include "items/CardLayer.h"

class PPCardLayer : public CardLayer {
 public:
  // Touch priority (the card grid's).
  static constexpr std::int32_t kPriority = CardLayer::kTouchPriority;
  // The lifted icon on the window host.
  static constexpr int kDropTag = 1000;
  static constexpr int kDropZ = 1000;
  static constexpr float kDropScale = 1.5f;
  static constexpr float kHoldDelay = 0.1f;
  // The first move: a move within this many points of the start waits.
  static constexpr float kDeadZone = 20;
  // Seconds from the touch's start: before kPageOnlyAfter a first move past
  // the dead zone pages; from kItemAfter it drags the held object.
  static constexpr double kPageOnlyAfter = 50;
  static constexpr double kItemAfter = 60;
  // A lifted piece released left of this x (window host) is worn.
  static constexpr float kDropLimitX = 550;

  static Ref<PPCardLayer> create();

  void onExit() override;

  // Collects the checked cards into a sale dictionary ("equip", "item",
  // "fate": arrays of ids, present only when not empty) and hands it to the
  // window's saleItemWithIDArrayDict.
  void saleBatItem();
  // The sale dictionary of the checked cards.
  platform::Dict checkedSale() const;

  void callbackTouch(VxLayerList* list, VxListItem* item, VxTouch* touch) override;
  // Ends an equipment drag: the card's icon shows again, the panel's slot
  // light goes, the lifted icon leaves the window host.
  void removeCurrenCardData();

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;
  // The hold timer.
  void isMoveItemBackCall(float dt = 0);

  // ---- State, for the window and tests.
  bool isTouchItem() const { return isTouchItem_; }
  Card* currenCard() const { return currenCard_.lock().get(); }
  VxNode* dropObj() const { return dropObj_.lock().get(); }
  std::int32_t currenEqPart() const { return currenEqPart_; }
  bool isMoveItem() const { return isMoveItem_; }
  bool isMovePackage() const { return isMovePackage_; }
  bool isMoveTouch() const { return isMoveTouch_; }
  bool isTracking() const { return startTouch_ != nullptr; }
  bool isHoldTimerOn() const { return holdTimerOn_; }

 private:
  void stopHoldTimer();
  void releaseTouch() { startTouch_.reset(); }

  bool isTouchItem_ = false;
  platform::WeakRef<VxNode> dropObj_;
  platform::WeakRef<Card> currenCard_;
  std::int32_t currenEqPart_ = 0;
  Ref<VxTouch> startTouch_;
  bool holdTimerOn_ = false;
};
