#pragma once
// The game's scrolling view. It shows one content node through a clipped
// window (a ClipLayer at the view position with the view size), lets the
// finger drag the content, lets a quick vertical drag coast on, springs the
// content back inside its range, and shows thin scroll bars while a touch is
// down.
//
// The items inside a panel (buttons, list cells) are ordinary touch handlers.
// The panel registers before them (priority -255) without swallowing, so it
// sees each touch first and they still receive it; once the finger drags, it
// takes the touch from every other handler that claimed it, each of which is
// told with a cancel that carries no event (when `stealTouches` is YES, as it
// is on every entry into the scene). Items that act on a tap may ask
// `isTouchValid`, which says whether the last touch ended without a drag.
//
// The panel's own content size is the view's plus twice the view position
// (a margin of the view offset on every side), and it is placed by its
// lower-left corner once it has entered the scene. It tracks one touch at a
// time.

#include <cstdint>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/input/VxLayerColor.h"
#include "ui/ClipLayer.h"

class VxTouch;

class VxPanel : public VxLayerColor {
 public:
  static constexpr std::int32_t kPriority = -255;
  static constexpr int kContentZ = 32767;
  static constexpr int kBarZ = 32767;
  // The bar image the game passes to showScrollBar.
  static constexpr const char* kScrollBarImage = "images/ui/common/scroll3.png";

  VxPanel() = default;

  // A panel showing the node through a window of viewSize at viewPosition
  // ((0, 0) for the first form).
  static Ref<VxPanel> panelWithContent(const Ref<VxNode>& node, CGSize viewSize);
  static Ref<VxPanel> panelWithContent(const Ref<VxNode>& node, CGPoint viewPosition, CGSize viewSize);

  // Lays the node's children out in a column (the first at the bottom) or a
  // row (the first at the left), `gap` apart on whole points, with one gap
  // after the last, and sizes the node around them. `ascending` first
  // reverses the node's own child list (which also changes their order of
  // drawing among equal z).
  static void makeNodeQueue(VxNode* node, bool vertical, bool ascending, std::int32_t gap);

  // Takes `touch` from every targeted handler other than the one of
  // `owner`: each that holds it is told with a cancel without an event (when
  // it takes cancels) and loses it; the owner's handler gains it. Used by the
  // panels and the paged scroll layer once a finger drags.
  static void takeTouch(platform::Object* owner, VxTouch* touch);

  // The window: the clip layer (made when absent) at `position` with `size`;
  // the panel becomes size + 2 x position.
  void setView(CGPoint position, CGSize size);
  // The node into the clip layer (made when absent).
  void addContent(const Ref<VxNode>& node);
  // The content node, or null.
  VxNode* getContent() const;
  // The clip layer, or null before the first setView or addContent.
  gameui::ClipLayer* content() const { return content_.get(); }

  // The clip layer's revisionSwipe, updateContent, setContentToBottom and
  // setContentToTop; nothing without a clip layer.
  void revisionSwipe();
  void updateContent();
  void updateContentToBottom();
  void updateContentToTop(float offset);
  // The vertical bar back at the top of the panel, then the content to the
  // top.
  void updateContentToTop();
  // The clip layer's aligning becomes 1 (whatever the argument), then
  // updateContentToTop.
  void updateContentToTopAndSetAligning(std::int32_t aligning);

  // A vertical bar of the image along the right edge, sized to the share of
  // the content in view, fading away over 2 s; replaces one present.
  void showScrollBar(const std::string& file);
  // A horizontal bar of the image along the bottom edge, the same way.
  void showHorzScrollBar(const std::string& file);
  VxNode* scrollbar() const { return scrollbar_.get(); }
  VxNode* scrollHorzbar() const { return scrollHorzbar_.get(); }

  // takeTouch with this panel as the owner.
  void cutOffTouch(VxTouch* touch);
  // start.x <= x <= end.x and start.y <= y <= end.y.
  static bool checkIn(CGPoint point, CGPoint start, CGPoint end);

  // Targeted, priority -255, not swallowing.
  void registerWithTouchDispatcher() override;
  // The layer's entry, then: placed by its lower-left corner, touches on,
  // stealTouches YES, swipeDir 0, every time.
  void onEnter() override;
  // Unregisters and forgets a touch still tracked (its end will not come),
  // then the layer's exit.
  void onExit() override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // The last touch that began inside the panel ended without a drag; NO after
  // a touch-down outside it.
  bool isTouchValid() const { return isTouchValid_; }
  void setIsTouchValid(bool valid) { isTouchValid_ = valid; }
  // A locked panel refuses new touches and ignores the moves and the end of
  // one it tracks.
  bool isLock() const { return isLock_; }
  void setIsLock(bool lock) { isLock_ = lock; }
  // 0: the content follows the finger on both axes; 1: vertically only; 2:
  // horizontally only.
  std::int32_t swipeDir() const { return swipeDir_; }
  void setSwipeDir(std::int32_t dir) { swipeDir_ = dir; }
  CGPoint touchSwipe() const { return touchSwipe_; }
  void setTouchSwipe(CGPoint point) { touchSwipe_ = point; }
  bool stealTouches() const { return stealTouches_; }
  void setStealTouches(bool steal) { stealTouches_ = steal; }

  // The tracked touch (not held), or null.
  VxTouch* scrollTouch() const { return scrollTouch_; }
  // 0: touch down; 1: dragging.
  std::int32_t state() const { return state_; }

 protected:
  // Makes the clip layer and adds it at z 32767.
  virtual void createContent();
  void ensureContent() {
    if (!content_) createContent();
  }
  // The touch's location in GL points.
  static CGPoint glLocation(const VxTouch* touch);
  // Wall-clock milliseconds since 1970.
  static double nowMilliseconds();
  // Both bars: the one in `slot` replaced by a new one of the image along the
  // vertical or the horizontal side, fading away over 2 s.
  void showBar(Ref<VxNode>& slot, const std::string& file, bool vertical);
  // The drag's start: dragging, anchored at `location`, the content stopped
  // where it is, and the touch taken from the others when stealTouches says.
  void beginDrag(VxTouch* touch, CGPoint location);

  Ref<gameui::ClipLayer> content_;
  VxTouch* scrollTouch_ = nullptr;  // not held; compared only
  CGPoint touchSwipe_{};
  CGPoint layerSwipe_{};
  float minimumTouchLengthToSlide_ = 0;
  std::int32_t state_ = 0;
  bool stealTouches_ = false;
  std::int32_t swipeDir_ = 0;
  Ref<VxNode> scrollbar_;
  Ref<VxNode> scrollHorzbar_;
  bool isRunAct_ = false;
  bool isTouchValid_ = false;
  bool isLock_ = false;
  double dropDelayTime_ = 0;
  CGPoint beginTouch_{};

 private:
  void fadeInBar(VxNode* bar);
  void fadeOutBar(VxNode* bar);
  void moveBars();
};
