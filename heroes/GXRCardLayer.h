#pragma once
// GXRCardLayer: the star-gazing room's strip of waiting results, a row of
// cards (GXRCard) at the room's strip start, the newest at the start and
// older ones further right, one slot apart (63 points on a pad, 46 on a
// phone, where the names' letters are at least 9 points high). Ten slots
// (seven on a phone) show in the strip's window (clipped with a scissor box
// that reaches one row higher, for the names); the strip scrolls by its own
// x (0 at rest with as many cards as slots show or fewer, down to
// -slot x (n - shown) with more), dragged by a finger, stepped by the room's
// arrows and snapped to a whole slot. It makes room while a result flies in, takes the result in
// among the visible cards, and tells its target which card a tap hit.
//
// Touches: its own swallowing handler at -308, so it is asked before the
// room; a touch is taken only inside the window on screen. A touch that
// moves at all is a drag.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "heroes/GXRCard.h"
#include "platform/foundation/WeakRef.h"

class GXRCardLayer;

// What the strip tells its target: a tap hit these cards (one).
class GXRCardLayerTarget {
 public:
  virtual void removeCard(const std::vector<Ref<GXRCard>>& cards) = 0;

 protected:
  ~GXRCardLayerTarget() = default;
};

class GXRCardLayer : public VxLayerColor {
 public:
  static constexpr std::int32_t kTouchPriority = -308;
  // Seconds of a card's or the strip's move to a new place.
  static constexpr float kMoveTime = 0.5f;
  // Seconds per point of a card's return to its slot.
  static constexpr float kResetSecondsPerPoint = 0.001f;

  static Ref<GXRCardLayer> node() { return makeNode<GXRCardLayer>(); }

  // Transparent, the window's size.
  bool init() override;
  // The base entry, touches on, an empty list, the strip start and window.
  void onEnter() override;
  // The list let go.
  void onExit() override;
  void registerWithTouchDispatcher() override;
  // The cards clipped to the window (and one slot above it); cards wholly
  // outside it are left out of the visit, and those whose slot lies in it
  // render the names they were filled with.
  void visit() override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // Adds a card per result record, each at the strip start, the cards
  // already there moving to their slots: the first record ends furthest
  // right. Their names are rendered when first drawn.
  void updateItemWithDictArr(const platform::List& records);
  // A landed result: a copy of the card taken in at the strip start on
  // screen, after the newest card still at or right of it.
  void addItem(const GXRCard* card);
  // Places the cards at or right of the strip start at their slots moved
  // by (shift, dy) at once.
  void moveCardByPos(CGPoint shift);
  void removeItemWithArray(const std::vector<Ref<GXRCard>>& cards);
  void removeAllItem();
  // Every card to its slot at 1000 points a second.
  void resetCardPos();
  // The strip to a whole slot within its range, in 0.5 s.
  void checkPoint();
  void leftMoveStep();
  void rightMoveStep();

  std::size_t getCardsCount() const { return cards_.size(); }
  std::int64_t getFateCount() const;
  // The cards of a wait entry in strip order; none for an id of 0 or less.
  std::vector<Ref<GXRCard>> getCardsWithItemID(std::int32_t id) const;
  // The cards whose screen x lies in the window's slots (ends included).
  std::vector<Ref<GXRCard>> getShowCards() const;
  const std::vector<Ref<GXRCard>>& cards() const { return cards_; }

  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = target; }

  // The strip start and window; the start comes from the room on entry.
  CGPoint startPos() const { return startPos_; }
  void setStartPos(CGPoint start);
  const CGRect& cutRect() const { return cutRect_; }
  float slot() const { return slot_; }
  // Card i's resting place in the strip's own space.
  CGPoint slotOf(std::size_t index) const;
  bool isTouchMove() const { return isTouchMove_; }

 private:
  float screenX(const GXRCard* card) const;
  void addCardToZero(const Ref<GXRCard>& card);
  void addItemCall();
  void moveStripTo(float x, bool thenSnap);
  // The touch's point in the room's space.
  CGPoint roomPoint(VxTouch* touch) const;

  std::vector<Ref<GXRCard>> cards_;
  CGPoint startPos_{0, 0};
  CGRect cutRect_{};
  float slot_ = 63;
  int visibleSlots_ = 10;
  float rowHeight_ = 63;
  platform::WeakRef<platform::Object> target_;
  bool isTouchMove_ = false;
  CGPoint startMovePos_{0, 0};
  CGPoint layerStartMovePos_{0, 0};
  // The cards a visit leaves out, shown again after it (not held).
  std::vector<GXRCard*> culled_;
};
