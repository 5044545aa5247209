#pragma once
// The older vertically scrolling panel, kept beside VxPanel: it clips a
// layer of the owner's to its rectangle, scrolls it with the finger, snaps to
// pages on release (page 0 is the layer's bottom) and shows a three-piece
// scroll bar when the layer is higher than the panel. Taps can be passed on
// to a layer of the owner's (`touchLayer`, by `touchType`: 1 the beginning, 2
// the beginning and the end, 3 the end of a touch that did not scroll).
//
// While it is on the running scene the panel is a targeted, swallowing touch
// handler at priority -127 for touches inside it. The content layer (the
// clip) is made on the first entry and kept; the scrolled layer is added to
// it when it has no parent yet. The touch layer is referred to weakly.

#include <cstdint>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/WeakRef.h"
#include "ui/ContentLayer.h"

namespace gameui {

class Panel : public VxLayerColor {
 public:
  static constexpr std::int32_t kTouchPriority = -127;
  static constexpr std::int32_t kBarZ = 1000;
  static constexpr float kPageVelocity = 40;
  static constexpr float kPageDuration = 0.5f;
  static constexpr float kGlideSeconds = 0.2f;
  static constexpr const char* kBarEndImage = "images/ui/common/scroll1.png";
  static constexpr const char* kBarMiddleImage = "images/ui/common/scroll2.png";

  static Ref<Panel> node() { return makeNode<Panel>(); }
  // Transparent, window-sized until the owner sizes it.
  bool init() override;

  void onEnter() override;
  void onExit() override;

  // Puts the layer's top at the panel's top, counts the pages and sets the
  // bar up (shown only for a layer higher than the panel).
  void initScroll();
  void updateScroll();
  // The bar's position for a layer position.
  CGPoint convertFromLayerPoint(CGPoint layerPoint) const;
  // The page after a fast release upward (YES) or downward (NO).
  std::int32_t getNextPageIndex(bool up) const;
  // The nearest page.
  std::int32_t getNextPageIndex() const;
  void moveToPageIndex(std::int32_t index);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  std::int32_t touchType() const { return touchType_; }
  void setTouchType(std::int32_t type) { touchType_ = type; }
  bool isScrollPage() const { return isScrollPage_; }
  void setIsScrollPage(bool paging) { isScrollPage_ = paging; }
  VxLayer* layer() const { return layer_.get(); }
  void setLayer(const Ref<VxLayer>& layer) { layer_ = layer; }
  VxLayer* touchLayer() const { return touchLayer_.lock().get(); }
  void setTouchLayer(VxLayer* layer) { touchLayer_ = layer; }

  std::int32_t currentPage() const { return currentPage_; }
  std::int32_t pageCount() const { return pageCount_; }
  float pageDistance() const { return pageDistance_; }
  CGRect viewRect() const { return viewRect_; }
  bool isScroll() const { return isScroll_; }
  ContentLayer* contentLayer() const { return contentLayer_.get(); }
  VxSprite* scrollSprite() const { return scrollSprite_.get(); }
  CGPoint scrollOrginPoint() const { return scrollOrginPoint_; }
  float scrollContentHeight() const { return scrollContentHeight_; }
  float scrollRange() const { return scrollRange_; }

 private:
  // The layer's y kept between (panel height - layer height) and 0.
  float boundedY(float y) const;
  float layerHeight() const;
  void buildBar();

  std::int32_t currentPage_ = 0;
  std::int32_t pageCount_ = 0;
  float pageDistance_ = 0;
  float pageVelocity_ = kPageVelocity;
  float pageDuration_ = kPageDuration;
  Ref<VxSprite> scrollTop_;
  Ref<VxSprite> scrollMiddle_;
  Ref<VxSprite> scrollBottom_;
  Ref<VxSprite> scrollSprite_;
  CGPoint scrollOrginPoint_{};
  float scrollContentHeight_ = 0;
  float scrollRange_ = 0;
  bool isScroll_ = false;
  CGRect viewRect_{};
  Ref<ContentLayer> contentLayer_;
  std::int32_t touchType_ = 0;
  bool isScrollPage_ = false;
  Ref<VxLayer> layer_;
  platform::WeakRef<VxLayer> touchLayer_;
};

}  // namespace gameui
