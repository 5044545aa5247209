#pragma once
// What the scrolling-panel, list and pager tests share: the overlay tests'
// phone scene (480 x 320), virtual clock and view, with fingers of their own
// identities, drags made of steps, solid content layers, and a record of the
// cancels that the items under a dragging finger receive.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "tests/ui/OverlayFixture.h"

namespace vxtest {

// A targeted handler standing for an item under the finger: it claims every
// touch that begins inside its rectangle (GL points) and logs the phases it
// receives, with "cancelled without event" for a cancel that carries none.
class ItemProbe : public VxLayer {
 public:
  static Ref<ItemProbe> make(CGRect area, std::int32_t priority, bool swallows = true) {
    auto probe = ::make<ItemProbe>();
    if (!probe->init()) return nullptr;
    probe->area = area;
    probe->setTouchMode(kVxTouchModeSingleTouch);
    probe->setTouchPriority(priority);
    probe->setTouchSwallow(swallows);
    probe->setTouchEnabled(true);
    return probe;
  }
  bool vxTouchBegan(VxTouch* touch, VxEvent*) override {
    const CGPoint l = touch->locationInGL();
    const bool inside = l.x >= area.origin.x && l.x <= area.origin.x + area.size.width &&
                        l.y >= area.origin.y && l.y <= area.origin.y + area.size.height;
    if (inside) log.push_back("began");
    return inside;
  }
  void vxTouchMoved(VxTouch*, VxEvent*) override { log.push_back("moved"); }
  void vxTouchEnded(VxTouch*, VxEvent*) override { log.push_back("ended"); }
  void vxTouchCancelled(VxTouch*, VxEvent* event) override {
    log.push_back(event ? "cancelled" : "cancelled without event");
  }

  CGRect area{};
  std::vector<std::string> log;
};

class PanelFixture : public OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Phone);
  }

  // One finger's phase at a GL point.
  void finger(platform::Touch::Id id, platform::TouchPhase phase, CGPoint gl) {
    platform::Touch touch;
    touch.id = id;
    touch.phase = phase;
    touch.location = touch.previousLocation = {gl.x, height_ - gl.y};
    touch.timestamp = now();
    view_->touches(phase, {touch});
  }
  void down(CGPoint at, platform::Touch::Id id = 1) { finger(id, platform::TouchPhase::Began, at); }
  void move(CGPoint at, platform::Touch::Id id = 1) { finger(id, platform::TouchPhase::Moved, at); }
  void up(CGPoint at, platform::Touch::Id id = 1) { finger(id, platform::TouchPhase::Ended, at); }
  void cancel(CGPoint at, platform::Touch::Id id = 1) { finger(id, platform::TouchPhase::Cancelled, at); }
  // Moves from `from` to `to` in steps of at most `step` points along x and
  // y, the last one landing on `to`.
  void moveAlong(CGPoint from, CGPoint to, float step = 10) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float longest = std::max(std::fabs(dx), std::fabs(dy));
    const int steps = std::max(1, static_cast<int>(std::ceil(longest / step)));
    for (int i = 1; i <= steps; ++i) {
      move(CGPoint{from.x + dx * i / steps, from.y + dy * i / steps});
    }
  }

  // A solid layer of w x h points, placed by its lower-left corner.
  static Ref<VxLayerColor> block(float w, float h, _vxColor4B colour = {255, 255, 255, 255}) {
    return VxLayerColor::layerWithColor(colour, w, h);
  }

  VxTouchDispatcher* dispatcher() const { return VxDirector::sharedDirector()->touchDispatcher(); }
};

}  // namespace vxtest
