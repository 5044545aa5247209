#pragma once
// The top-up package list: a clipped view that the finger drags up and down,
// holding one content layer of package cells (`ExchangeItem`). A touch that
// barely moves (its gathered drag under 10 points, 5 on a phone) is a tap and
// selects the cell under it; after every drag the list springs back within
// its limits (1 s elastic). The view tells its owner which package was
// selected.
//
// `buildList` makes the whole list from a "goodsList" reply's packages
// ({"id", "coin", "freeCoin", "name"}): the first package at the top and
// selected, every cell carrying the first-purchase mark while the player's
// first purchase is open.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/Value.h"

class ExchangeItem;

class ExchangeManager : public VxLayer {
 public:
  static constexpr int kListTag = 123456;
  static constexpr int kTouchPriority = -300;
  static constexpr float kMargin = 13;
  static constexpr float kSpacing = 8;
  static constexpr float kCellHeight = 86;
  static constexpr float kViewWidth = 357;
  static constexpr float kViewHeight = 489;

  // Told the package id of a tapped cell.
  using SelectCall = std::function<void(std::int32_t gid)>;

  static Ref<ExchangeManager> initWithSize(CGSize size);
  // The list of the packages (null for none): cells on a content layer in a
  // view of the list's size (halved on a phone), tag kListTag. `selected`
  // gets the first package's id.
  static Ref<ExchangeManager> buildList(const platform::List& goods, bool firstPurchaseOpen,
                                        std::int32_t* selected);
  ~ExchangeManager() override;

  // Keeps the layer and puts its top at the view's top; null changes nothing.
  void setContentLayer(const Ref<VxLayer>& layer);
  VxLayer* contentLayer() const { return canvas_.get(); }
  // The cells of the content layer, in child order.
  std::vector<ExchangeItem*> cells() const;
  // Every cell's first-purchase mark.
  void updateListWithStatus(bool firstPurchaseOpen);
  void setSelectCall(SelectCall call) { selectCall_ = std::move(call); }

  void onEnter() override;
  void onExit() override;
  void visit() override;

  static bool checkIn(CGPoint point, CGPoint start, CGPoint end);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // The same steps from points in window coordinates (the touch handlers
  // call them).
  bool touchBeganAt(CGPoint point);
  void touchMovedTo(CGPoint point);
  void touchEndedAt(CGPoint point);

  // Selects the cell under the window point; a point on no cell changes
  // nothing.
  void canvasTapped(CGPoint point);
  // The content back within its limits.
  void revisionSwipe();
  // Where revisionSwipe takes the content (its position when inside).
  CGPoint restingPoint() const;

  int state() const { return state_; }
  float moveDistance() const { return moveDis_; }

 private:
  Ref<VxLayer> canvas_;
  VxTouch* scrollTouch_ = nullptr;
  CGPoint touchSwipe_{0, 0};
  CGPoint layerSwipe_{0, 0};
  float minimumTouchLengthToSlide_ = 0;
  int state_ = 0;
  float moveDis_ = 0;
  SelectCall selectCall_;
};
