#pragma once
// The fates window's grid of unworn fates: a CardLayer (4 x 3 cards a page)
// whose touches come only through the window (it registers no handler of
// its own). A touch that begins in the page rectangle is kept; 0.1 s later
// its hold timer starts a drag of the fate under it (not while the window
// waits for a reply). Its first move decides what the touch is: before 50 s
// a move of under 20 points (|dx| + |dy|) waits and a longer one scrolls the
// pages; from 50 s it scrolls, from 60 s it drags the fate under it. A touch
// that neither scrolled nor dragged is a tap: the card under it opens the
// window's detail box. Touch times come from the shared clock, in double;
// only the kept touch moves or ends it, and the hold timer stops with it.

#include <cstdint>

#include "engine/core/VxTouch.h"
#include "items/CardLayer.h"

class GuanXing;

class GXCardLayer : public CardLayer {
 public:
  static constexpr float kHoldDelay = 0.1f;
  static constexpr float kDeadZone = 20;
  static constexpr double kPageOnlyAfter = 50;
  static constexpr double kItemAfter = 60;
  static constexpr int kHoldActionTag = 0x6779;

  // A transparent layer of the window's size.
  static Ref<GXCardLayer> create();

  void onExit() override;
  // The window feeds the touches: no handler of its own.
  void registerWithTouchDispatcher() override {}

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;
  void isMoveItemBackCall(float dt = 0);
  void callbackTouch(VxLayerList* list, VxListItem* item, VxTouch* touch) override;

  // ---- State, for the window and tests.
  GuanXing* window() const;
  bool isMoveItem() const { return isMoveItem_; }
  bool isMovePackage() const { return isMovePackage_; }
  bool isMoveTouch() const { return isMoveTouch_; }
  VxTouch* startTouch() const { return startTouch_.get(); }
  bool isHoldTimerOn() const { return holdTimerOn_; }
  // The card under a GL point on the current page, null when none.
  Card* cardAt(CGPoint gl) const;

 private:
  void stopHoldTimer();
  // Starts a drag of the card under the touch when it holds a fate.
  bool startDrag(VxTouch* touch, bool tutorial);

  Ref<VxTouch> startTouch_;
  bool holdTimerOn_ = false;
};
