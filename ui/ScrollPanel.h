#pragma once
// A clipped rectangle holding one content layer that the finger moves along
// one axis (1 vertical, 2 horizontal), with an optional snap to whole pages
// and, for vertical panels, a three-piece scroll bar. While it is on the
// running scene the panel is a targeted, swallowing touch handler at its
// priority (-127 by default) for touches inside its touch rectangle; only
// panels of type 2 follow drags.
//
// Vertical pages count from the top: page 0 shows the top of the content.
// A release after a last finger step of 2 points or more turns one page in
// its direction; a slower one goes to the nearest page. Without paging the
// content glides a little further and stops within its bounds.
//
// The delegate is referred to weakly (it must be a platform object) and
// checked before every call.

#include <cstdint>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/WeakRef.h"

namespace gameui {

class ScrollPanel;

// What the panel tells its delegate; each is optional.
class ScrollPanelDelegate {
 public:
  virtual ~ScrollPanelDelegate() = default;
  // Whether the panel takes a touch that begins on it (YES by default).
  virtual bool vxSPTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }
  // A touch that ended without moving the content (a tap).
  virtual void vxSPTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {}
  virtual void scrollDoneCallback(ScrollPanel* /*panel*/) {}
};

class ScrollPanel : public VxLayerColor {
 public:
  static constexpr std::int32_t kVertical = 1;
  static constexpr std::int32_t kHorizontal = 2;
  // The type that follows drags.
  static constexpr std::int32_t kDragType = 2;
  static constexpr std::int32_t kDefaultPriority = -127;
  static constexpr std::int32_t kBarZ = 5000;
  static constexpr float kMoveSeconds = 0.3f;
  // Finger steps of at least this many points turn one page on release.
  static constexpr float kFlickPoints = 2;
  static constexpr const char* kBarEndImage = "images/ui/common/scroll1.png";
  static constexpr const char* kBarMiddleImage = "images/ui/common/scroll2.png";

  static Ref<ScrollPanel> node() { return makeNode<ScrollPanel>(); }
  // Priority -127, paging on, type 2.
  static Ref<ScrollPanel> create(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size);
  static Ref<ScrollPanel> create(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size,
                                 std::int32_t priority);
  static Ref<ScrollPanel> create(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size,
                                 std::int32_t priority, bool isScrollPage, std::int32_t type);
  // Transparent, of the size; stores the rest.
  bool initWithDelegate(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size, bool isScrollPage,
                        std::int32_t priority, std::int32_t type);

  // Holds and shows the content (null is ignored), counts its pages, sets
  // the bar up and shows the first page.
  void setContentLayer(const Ref<VxNode>& layer);
  VxNode* contentLayer() const { return content_.lock().get(); }
  // Takes the content and the bar off the panel; forgets the horizontal marker.
  void removeContentLayer();

  // Page 0, the axis set up, the clip computed; then the panel takes touches.
  void onEnter() override;
  // The content goes, then the panel stops taking touches.
  void onExit() override;
  // Draws clipped to cutRect.
  void visit() override;

  // Sets the panel's axis up (the bar of a vertical panel is built when the
  // panel holds none).
  void initScroll();
  // The bar's length, travel and pieces for the content (vertical panels).
  void resetScroll();
  // Puts the bar where the content position says (vertical panels).
  void updateScroll();
  CGPoint convertFromLayerPoint(CGPoint layerPoint) const;

  CGPoint getPointWithPageIndex(std::int32_t index, CGPoint current) const;
  std::int32_t getTargetPageIndex() const;
  std::int32_t getTargetPageIndex(bool forward) const;
  // Moves the content (and the bar) there in 0.3 s, easing out.
  void moveToPosition(CGPoint position);
  void moveToPageIndex(std::int32_t index);
  // At once, with paging and a page that exists.
  void showWithPageIndex(std::int32_t index);
  void showFirstPanel();
  // The content position after a finger step (view coordinates, y down).
  CGPoint boundConentLayerPosition(CGPoint position, CGPoint offset) const;
  // Where a release sends the content, from the last finger step.
  void checkContentLayerWithOffsetPosition(CGPoint offset);
  // Tells the delegate.
  void scrollDoneCallback();

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  std::int32_t pageCount() const { return pageCount_; }
  std::int32_t currentPageIndex() const { return currentPageIndex_; }
  CGRect scrollRect() const { return scrollRect_; }
  void setScrollRect(CGRect rect) { scrollRect_ = rect; }
  CGRect cutRect() const { return cutRect_; }
  bool isMoved() const { return isMoved_; }
  bool isScrollPage() const { return isScrollPage_; }
  std::int32_t scrollPanelDir() const { return scrollPanelDir_; }
  std::int32_t scrollPanelType() const { return scrollPanelType_; }
  std::int32_t scrollPanelPriority() const { return scrollPanelPriority_; }
  CGPoint scrollOrginPoint() const { return scrollOrginPoint_; }
  float scrollContentHeight() const { return scrollContentHeight_; }
  float scrollRange() const { return scrollRange_; }
  VxSprite* vScrollSprite() const { return vScrollSprite_.get(); }
  VxNode* hScrollSprite() const { return hScrollSprite_.get(); }
  ScrollPanelDelegate* delegate() const;
  void setDelegate(ScrollPanelDelegate* delegate);

 private:
  bool vertical() const { return scrollPanelDir_ == kVertical; }
  CGSize contentExtent() const;
  // The finger step of a touch in the view's coordinates.
  static CGPoint stepOf(const VxTouch* touch);

  std::int32_t pageCount_ = 0;
  std::int32_t currentPageIndex_ = 0;
  CGRect scrollRect_{};
  CGRect cutRect_{};
  bool isMoved_ = false;
  bool isScrollPage_ = true;
  Ref<VxSprite> scrollTop_;
  Ref<VxSprite> scrollMiddle_;
  Ref<VxSprite> scrollBottom_;
  Ref<VxSprite> vScrollSprite_;
  CGPoint scrollOrginPoint_{};
  float scrollContentHeight_ = 0;
  float scrollRange_ = 0;
  std::int32_t scrollPanelDir_ = kVertical;
  std::int32_t scrollPanelType_ = kDragType;
  std::int32_t scrollPanelPriority_ = kDefaultPriority;
  platform::WeakRef<platform::Object> delegate_;
  Ref<VxNode> hScrollSprite_;
  platform::WeakRef<VxNode> content_;
};

}  // namespace gameui
