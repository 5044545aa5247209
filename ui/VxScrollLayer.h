#pragma once
// A full-screen horizontal pager: page layers side by side that follow a
// sideways drag, settle on a page when the finger lifts (a slide of 100
// points or more turns the page, a shorter one springs back over 0.3 s), and
// a row of indicator dots drawn in the parent's space (they do not move with
// the pages).
//
// While it runs it is a targeted handler at priority -129 that does not
// swallow and claims every touch that reaches it (one at a time); once the
// finger has slid 30 points sideways it takes the touch from every other
// handler that claimed it (when `stealTouches` is YES), as the scrolling
// panel does. The delegate is not held: it is referred to weakly and checked
// before every call.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/WeakRef.h"

class VxScrollLayer;
class VxTouch;

// Told of a slide's start and of a settle on another page; both optional.
class VxScrollLayerDelegate {
 public:
  virtual ~VxScrollLayerDelegate() = default;
  virtual void scrollLayerScrollingStarted(VxScrollLayer* /*layer*/) {}
  // scrollLayer:scrolledToPageNumber:
  virtual void scrollLayer(VxScrollLayer* /*layer*/, std::int32_t /*page*/) {}
};

class VxScrollLayer : public VxLayer {
 public:
  static constexpr std::int32_t kPriority = -129;
  using Pages = std::vector<Ref<VxLayer>>;

  VxScrollLayer() = default;

  static Ref<VxScrollLayer> nodeWithLayers(const Pages& layers, std::int32_t widthOffset);
  // Window-sized; touches on, stealing; slide 30, page change 100, margin
  // the window's width; dots shown, 6 points, at (width / 2, ceil(height /
  // 8)), grey and the current one white; page 0. The list of pages is
  // copied, then laid out.
  virtual bool initWithLayers(const Pages& layers, std::int32_t widthOffset);

  // Every page placed at i x (width - pagesWidthOffset), window-sized, and
  // added as a child when it has no parent.
  void updatePages();
  // (-n x (width - pagesWidthOffset), 0).
  CGPoint positionForPageWithNumber(std::int32_t n) const;
  // The page nearest the position (a half going down), within the pages.
  std::int32_t pageNumberForPosition(CGPoint position) const;
  // A 0.3 s move to the page, which becomes the current one at once; then
  // moveToPageEnded. Pages out of range are ignored.
  void moveToPage(std::int32_t n);
  // Tells the delegate when the page differs from the one of the last
  // settle; then both are the page the layer is on.
  void moveToPageEnded();
  // The page at once, without telling the delegate.
  void selectPage(std::int32_t n);
  void addPage(const Ref<VxLayer>& page);
  // Inserted at n (kept within 0 ... the number of pages).
  void addPage(const Ref<VxLayer>& page, std::int32_t n);
  void removePage(const Ref<VxLayer>& page);
  void removePageWithNumber(std::int32_t n);
  // Takes the touch from every other targeted handler.
  void claimTouch(VxTouch* touch);

  // Targeted, priority -129, not swallowing.
  void registerWithTouchDispatcher() override;
  // Forgets a touch still tracked (its end will not come), then the layer's
  // exit.
  void onExit() override;
  // The pages, then the dots.
  void visit() override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  VxScrollLayerDelegate* delegate() const;
  void setDelegate(VxScrollLayerDelegate* delegate);
  std::int32_t currentScreen() const { return currentScreen_; }
  std::int32_t totalScreens() const { return static_cast<std::int32_t>(layers_.size()); }
  const Pages& pages() const { return layers_; }
  float minimumTouchLengthToSlide() const { return minimumTouchLengthToSlide_; }
  void setMinimumTouchLengthToSlide(float length) { minimumTouchLengthToSlide_ = length; }
  float minimumTouchLengthToChangePage() const { return minimumTouchLengthToChangePage_; }
  void setMinimumTouchLengthToChangePage(float length) { minimumTouchLengthToChangePage_ = length; }
  bool showPagesIndicator() const { return showPagesIndicator_; }
  void setShowPagesIndicator(bool show) { showPagesIndicator_ = show; }
  float pagesIndicatorSize() const { return pagesIndicatorSize_; }
  void setPagesIndicatorSize(float size) { pagesIndicatorSize_ = size; }
  CGPoint pagesIndicatorPosition() const { return pagesIndicatorPosition_; }
  void setPagesIndicatorPosition(CGPoint position) { pagesIndicatorPosition_ = position; }
  _vxColor4B pagesIndicatorSelectedColor() const { return pagesIndicatorSelectedColor_; }
  void setPagesIndicatorSelectedColor(_vxColor4B colour) { pagesIndicatorSelectedColor_ = colour; }
  _vxColor4B pagesIndicatorNormalColor() const { return pagesIndicatorNormalColor_; }
  void setPagesIndicatorNormalColor(_vxColor4B colour) { pagesIndicatorNormalColor_ = colour; }
  bool stealTouches() const { return stealTouches_; }
  void setStealTouches(bool steal) { stealTouches_ = steal; }
  float pagesWidthOffset() const { return pagesWidthOffset_; }
  void setPagesWidthOffset(float offset) { pagesWidthOffset_ = offset; }
  float marginOffset() const { return marginOffset_; }
  void setMarginOffset(float margin) { marginOffset_ = margin; }
  // The tracked touch (not held), or null; 0 touch down, 1 sliding.
  VxTouch* scrollTouch() const { return scrollTouch_; }
  std::int32_t state() const { return state_; }

 private:
  // The distance from one page to the next.
  float pageStep() const { return contentSize().width - pagesWidthOffset_; }
  static float windowWidth();

  platform::WeakRef<platform::Object> delegate_;
  std::int32_t currentScreen_ = 0;
  std::int32_t prevScreen_ = 0;
  float startSwipe_ = 0;
  float minimumTouchLengthToSlide_ = 30;
  float minimumTouchLengthToChangePage_ = 100;
  bool showPagesIndicator_ = true;
  float pagesIndicatorSize_ = 6;
  CGPoint pagesIndicatorPosition_{};
  _vxColor4B pagesIndicatorSelectedColor_{255, 255, 255, 255};
  _vxColor4B pagesIndicatorNormalColor_{150, 150, 150, 255};
  std::int32_t state_ = 0;
  bool stealTouches_ = true;
  VxTouch* scrollTouch_ = nullptr;  // not held; compared only
  Pages layers_;
  float pagesWidthOffset_ = 0;
  float marginOffset_ = 0;
};
