#pragma once
// The activity window's tab column: a clipped layer holding a canvas of tabs
// stacked top-down, dragged up and down with a finger and sprung back into
// range when let go; a tap (a touch that moved less than 2 points) selects the
// tab under the finger. The stacking, hit-testing and focus work on any layer
// that holds tabs (the free functions below).
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayer.h"
#include "events/ActivityTab.h"
#include "platform/foundation/Value.h"

class ActivityTabGroup : public VxLayer {
 public:
  static constexpr int kTouchPriority = -170;
  static constexpr float kTabGap = 8;
  static constexpr float kCanvasX = 4;
  static constexpr float kDragThreshold = 2;
  static constexpr float kSpringSeconds = 1.0f;
  static constexpr float kSpringPeriod = 0.8f;

  enum Status : std::int32_t { kIdle = 0, kTouchDown = 1, kDragging = 2 };

  // A group of that size (points) with an empty canvas of the same size.
  static Ref<ActivityTabGroup> initActivityTabGroup(float width, float height);
  bool initWithSize(float width, float height);

  // One tab per record ("name", "info", "id", "type"), each telling `target`
  // its id when selected; the code-entry record's tab (command "input") is
  // selected, else the first. Nothing for an empty list. A column longer
  // than the group leaves the group as tall as its whole tabs, top kept.
  void addTabs(const platform::List& records, platform::Object* target, const ActivityTab::Call& call);
  // Highlights the tab of that id on the canvas, which tells its owner as a
  // tap does; nothing when no tab there has it or it is highlighted already.
  void focusTab(std::int64_t id);
  // Takes every tab off the canvas (the list of tabs stays).
  void removeAllTabs();
  // Springs the canvas back into range: a long column between its two ends,
  // a short one to the top.
  void revisionSwipe();
  static bool checkIn(CGPoint point, CGPoint start, CGPoint end);
  // The group's rectangle on the screen as drawn (a window scaled to the
  // phone's screen scales it too): its clip and the place of its touches.
  CGRect worldBox();

  const std::vector<Ref<ActivityTab>>& menuUIData() const { return menuUIData_; }
  VxLayer* canvas() const { return canvas_.get(); }
  Status status() const { return status_; }

  void onEnter() override;
  void onExit() override;
  void visit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

 private:
  void keepWholeTabs();

  Ref<VxLayer> canvas_;
  CGPoint beginPoint_{};
  CGPoint canvasPoint_{};
  VxTouch* touchEvent_ = nullptr;  // the touch followed; only compared, never used after its end
  Status status_ = kIdle;
  std::vector<Ref<ActivityTab>> menuUIData_;
};

// Stacks the layer's children top-down with `gap` above, between and below
// them, centred across, and makes the layer's height theirs.
void LinearLayout(VxLayer& layer, float gap);
// The first tab among the layer's children under the touch, or null.
ActivityTab* checkEvent(VxLayer& layer, VxTouch* touch);
// Selects the tab and deselects the layer's other tabs.
void setFocus(VxLayer& layer, ActivityTab* tab);
// Selects the layer's first tab.
void setDefaultFoucus(VxLayer& layer);
