/*
 * Fills a clipped group with a column of activity tabs and turns a finger's touch into a scroll or
 * a selection. addTabs creates the tabs and settles the focus, then stacks them, since the group's
 * final height and the canvas's resting place follow from the stacked height. A touch moves
 * status_ from idle to down, and to dragging once it has travelled far enough; the status at
 * release decides between selecting and springing back. With y pointing up, a long column shows
 * its top at y = view - column and its bottom at y = 0.
 */
#include "events/ActivityTabGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxTouch.h"
#include "engine/render/VxScissorStack.h"
#include "engine/support/VxArray.h"
#include "events/ActivityViewerContent.h"

namespace {

// The layer's children in child order, held while the caller works on them.
std::vector<Ref<VxNode>> childrenOf(const VxNode& layer) {
  std::vector<Ref<VxNode>> found;
  const VxArray* children = layer.children();
  if (!children) return found;
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    if (auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i))) found.emplace_back(child);
  }
  return found;
}

bool isCodeEntry(const platform::Value& record) {
  // Lowered because the banner compares kinds the same way: "INPUT::x" gives "input" in both
  // places, so the tab focused first is one whose banner can hold a code entry.
  std::string kind = ActivityViewerContent::getFunctionType(record);
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return kind == "input";
}

}  // namespace

Ref<ActivityTabGroup> ActivityTabGroup::initActivityTabGroup(float width, float height) {
  Ref<ActivityTabGroup> group = makeNode<ActivityTabGroup>();
  return group && group->initWithSize(width, height) ? group : nullptr;
}

bool ActivityTabGroup::initWithSize(float width, float height) {
  if (!init()) return false;
  setContentSize(CGSize{width, height});
  if (canvas_) canvas_->removeFromParentAndCleanup(true);
  canvas_ = makeNode<VxLayer>();
  if (!canvas_ || !canvas_->init()) return false;
  canvas_->setContentSize(CGSize{width, height});
  addChild(canvas_, 1);
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  return true;
}

void ActivityTabGroup::addTabs(const platform::List& records, platform::Object* target,
                               const ActivityTab::Call& call) {
  if (records.empty() || !canvas_) return;
  bool focused = false;
  for (const platform::Value& record : records) {
    Ref<ActivityTab> tab = ActivityTab::create(target, call);
    if (!tab) continue;
    tab->setName(platform::stringValue(platform::get(record, "name")));
    tab->setTips(platform::stringValue(platform::get(record, "info")));
    tab->setActivityId(platform::intValue(platform::get(record, "id")));
    tab->setType(platform::intValue(platform::get(record, "type")));
    tab->setIsSelected(false);
    canvas_->addChild(tab, 0);
    menuUIData_.push_back(tab);
    if (isCodeEntry(record)) {
      // The target's call runs inside this loop, before the tabs are stacked. With two code-entry
      // records it runs for both, and the later tab keeps the focus.
      setFocus(*canvas_, tab.get());
      focused = true;
    }
  }
  if (!focused) setDefaultFoucus(*canvas_);
  // The order matters: stacking sets the canvas height, keepWholeTabs compares it with the group's
  // and may shrink the group, and the position below needs both final heights.
  LinearLayout(*canvas_, kTabGap);
  keepWholeTabs();
  canvas_->setPosition(CGPoint{kCanvasX, contentSize().height - canvas_->contentSize().height});
}

// A column longer than the group scrolls; at rest, at either end, the view's
// edge would cut a tab and its lines in two. The group keeps its top and
// gives up the part of its height below the last whole tab.
void ActivityTabGroup::keepWholeTabs() {
  if (menuUIData_.empty() || !canvas_) return;
  const CGSize size = contentSize();
  if (canvas_->contentSize().height <= size.height) return;
  const float pitch = menuUIData_.front()->contentSize().height + kTabGap;
  if (pitch <= 0) return;
  // Takes every tab to be as tall as the first. With tabs of 64 the pitch is 72; a group of 300
  // holds floor(292 / 72) = 4 tabs, so it shrinks to 4 * 72 + 8 = 296 and moves up by 4 to keep
  // its top.
  const float whole = std::floor((size.height - kTabGap) / pitch);
  if (whole < 1) return;
  const float height = whole * pitch + kTabGap;
  if (height >= size.height) return;
  setContentSize(CGSize{size.width, height});
  setPosition(CGPoint{position().x, position().y + size.height - height});
}

void ActivityTabGroup::removeAllTabs() {
  // menuUIData_ still holds references, so the tabs live on without a parent until onEnter clears
  // the list.
  if (canvas_) canvas_->removeAllChildrenWithCleanup(true);
}

void ActivityTabGroup::revisionSwipe() {
  if (!canvas_) return;
  const float column = canvas_->contentSize().height;
  const float view = contentSize().height;
  const float y = canvas_->position().y;
  float target = y;
  // A column of 440 in a view of 296 may rest anywhere from -144 to 0: y = 20 springs to 0, y =
  // -200 leaves the lower end of the range and springs to -144, and y = -50 stays put. A column of
  // 152 has one resting place, 144, with its top at the view's top.
  if (column > view) {
    if (y > 0) {
      target = 0;
    } else if (view > y + column) {
      target = view - column;
    } else {
      return;
    }
  } else {
    if (y == view - column) return;
    target = view - column;
  }
  canvas_->stopAllActions();
  canvas_->runAction(VxEaseElasticOut::actionWithAction(
      VxMoveTo::actionWithDuration(kSpringSeconds, CGPoint{kCanvasX, target}), kSpringPeriod));
}

bool ActivityTabGroup::checkIn(CGPoint point, CGPoint start, CGPoint end) {
  return start.x <= point.x && point.x <= end.x && start.y <= point.y && point.y <= end.y;
}

void ActivityTabGroup::onEnter() {
  // Tabs added before the group enters would stay on the canvas but be lost to focusTab, so
  // addTabs belongs after this.
  menuUIData_.clear();
  status_ = kIdle;
  touchEvent_ = nullptr;
  VxLayer::onEnter();
  setTouchEnabled(true);
}

void ActivityTabGroup::onExit() {
  setTouchEnabled(false);
  touchEvent_ = nullptr;
  status_ = kIdle;
  VxLayer::onExit();
}

bool ActivityTabGroup::vxTouchBegan(VxTouch* touch, VxEvent*) {
  if (!touch) return false;
  const CGPoint point = touch->locationInGL();
  const CGRect box = worldBox();
  if (!checkIn(point, box.origin, CGPoint{box.origin.x + box.size.width, box.origin.y + box.size.height}))
    return false;
  touchEvent_ = touch;
  beginPoint_ = point;
  status_ = kTouchDown;
  return true;
}

void ActivityTabGroup::vxTouchMoved(VxTouch* touch, VxEvent*) {
  if (!touch || touch != touchEvent_ || !canvas_) return;
  const CGPoint point = touch->locationInGL();
  // Either axis counts, so a sideways slide also stops being a tap.
  if (status_ == kTouchDown && (std::fabs(point.x - beginPoint_.x) >= kDragThreshold ||
                                std::fabs(point.y - beginPoint_.y) >= kDragThreshold)) {
    status_ = kDragging;
    // A spring still running would pull the canvas away from the finger.
    canvas_->stopAllActions();
    canvasPoint_ = canvas_->position();
    // Measuring restarts here so the canvas doesn't jump by the distance that began the drag: down
    // at 100, dragging from 103, then 110 moves it by 7.
    beginPoint_ = point;
  }
  if (status_ == kDragging) {
    canvas_->setPosition(CGPoint{canvas_->position().x, canvasPoint_.y + (point.y - beginPoint_.y)});
  }
}

void ActivityTabGroup::vxTouchEnded(VxTouch* touch, VxEvent*) {
  const Ref<ActivityTabGroup> keep(this);  // a selection may close the window holding the group
  if (status_ == kTouchDown && canvas_) {
    // Unlike focusTab, a tap on the selected tab goes through and tells the owner again.
    if (ActivityTab* tab = checkEvent(*canvas_, touch)) setFocus(*canvas_, tab);
  } else if (status_ == kDragging) {
    revisionSwipe();
  }
  status_ = kIdle;
  touchEvent_ = nullptr;
}

void ActivityTabGroup::vxTouchCancelled(VxTouch*, VxEvent*) {
  status_ = kIdle;
  touchEvent_ = nullptr;
}

CGRect ActivityTabGroup::worldBox() {
  // As drawn: a window scaled to the phone's screen scales the group too.
  const CGSize size = contentSize();
  const CGPoint a = convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = convertToWorldSpace(CGPoint{size.width, size.height});
  return CGRect{CGPoint{std::min(a.x, b.x), std::min(a.y, b.y)},
                CGSize{std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

void ActivityTabGroup::visit() {
  // Leaves before the push, so each push keeps its matching pop.
  if (!visible()) return;
  // The group's rectangle in whole points of the window; the stack turns it
  // into pixels and keeps any clip already in force.
  const CGRect box = worldBox();
  VxScissorStack::push(CGRect{{std::trunc(box.origin.x), std::trunc(box.origin.y)},
                              {std::trunc(box.size.width), std::trunc(box.size.height)}});
  VxLayer::visit();
  VxScissorStack::pop();
}

void LinearLayout(VxLayer& layer, float gap) {
  // Stacks downward from zero first, as the total height isn't known yet, then lifts everything by
  // it. Two children of 64 with gap 8 get centres -40 and -112 and y ends at -152; lifted by 152
  // they sit at 112 and 40, leaving 8 below the last. Children are placed by their centres.
  float y = -gap;
  const std::vector<Ref<VxNode>> children = childrenOf(layer);
  for (const Ref<VxNode>& child : children) {
    const CGSize size = child->contentSize();
    child->setPosition(CGPoint{size.width / 2, y - size.height / 2});
    y -= size.height + gap;
  }
  const float height = std::fabs(y);
  layer.setContentSize(CGSize{layer.contentSize().width, height});
  for (const Ref<VxNode>& child : children) {
    child->setPosition(CGPoint{child->position().x, child->position().y + height});
  }
}

ActivityTab* checkEvent(VxLayer& layer, VxTouch* touch) {
  for (const Ref<VxNode>& child : childrenOf(layer)) {
    auto* tab = dynamic_cast<ActivityTab*>(child.get());
    if (tab && tab->checkTouch(touch)) return tab;
  }
  return nullptr;
}

void setFocus(VxLayer& layer, ActivityTab* tab) {
  // Held: a selection's call may change the layer's children.
  for (const Ref<VxNode>& child : childrenOf(layer)) {
    // The owner's call comes in the middle of this walk, when tabs after the chosen one aren't
    // deselected yet. A null tab deselects them all.
    if (auto* each = dynamic_cast<ActivityTab*>(child.get())) each->setIsSelected(each == tab);
  }
}

void setDefaultFoucus(VxLayer& layer) {
  for (const Ref<VxNode>& child : childrenOf(layer)) {
    if (auto* tab = dynamic_cast<ActivityTab*>(child.get())) {
      // Leaves the other tabs as they are, so it suits a column where none is selected yet.
      tab->setIsSelected(true);
      return;
    }
  }
}

void ActivityTabGroup::focusTab(std::int64_t id) {
  if (!canvas_) return;
  for (const Ref<ActivityTab>& tab : menuUIData_) {
    // Skips listed tabs that removeAllTabs has taken off the canvas.
    if (tab->activityId() != id || tab->parent() != canvas_.get()) continue;
    if (!tab->isSelected()) setFocus(*canvas_, tab.get());
    return;
  }
}
