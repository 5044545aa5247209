/*
 * Builds a column of tabs from a list of role ids and reports the focused one to a target. The
 * factories only store the ids, start index, target and call; the cells are made on entering the
 * scene, from initMembers. Touches go straight to the table's own handlers, and a focus change
 * comes back through focusWidget, which makes the call. The table's cells and tabs_ hold the same
 * tabs, so code that adds or removes one must keep both in step.
 */
#include "items/PlayerMember.h"

#include "data/GameConfigure.h"
#include "engine/core/VxTouchDispatcher.h"
#include "items/MemberTab.h"
#include "items/jewelWindowLayout.h"
#include "ui/uiDevice.h"

Ref<PlayerMember> PlayerMember::defaultInstance(platform::Object* target, const ChooseCall& call,
                                                std::int32_t start) {
  const CGSize size{jewelwindow::scaled(kDefaultSize.width), jewelwindow::scaled(kDefaultSize.height)};
  Ref<PlayerMember> column = create(size, GameConfigure::shared().getRoleWithStatus(1), start);
  if (!column) return nullptr;
  // Target and call are set before the column enters a scene, so the first focus made by
  // initMembers already reaches them.
  column->setTarget(target);
  column->setChooseCall(call);
  return column;
}

Ref<PlayerMember> PlayerMember::create(CGSize size, std::optional<std::vector<std::int32_t>> members,
                                       std::int32_t start) {
  Ref<PlayerMember> column = node();
  if (!column) return nullptr;
  column->setContentSize(size);
  column->setMembers(std::move(members));
  column->setStartIndex(start);
  return column;
}

bool PlayerMember::init() {
  if (!WidgetTable::init()) return false;
  setAlignType(kAlignVertical);
  tabs_.clear();
  return true;
}

void PlayerMember::onEnter() {
  WidgetTable::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
  initMembers();
}

void PlayerMember::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  WidgetTable::onExit();
}

void PlayerMember::removeMemberTab(std::int32_t rid) {
  for (auto tab = tabs_.begin(); tab != tabs_.end(); ++tab) {
    if ((*tab)->rid() != rid) continue;
    // This reference keeps the tab alive once erase drops the one in tabs_. The erase also
    // invalidates the iterator, hence the return straight after.
    const Ref<MemberTab> removed = *tab;
    tabs_.erase(tab);
    removeCell(removed.get());
    return;
  }
}

void PlayerMember::removeCell(gameui::Widget* cell) {
  WidgetTable::removeCell(cell);
  adjustPosition(CGPoint{0.5f, 1});
}

void PlayerMember::initMembers() {
  if (!members_) return;
  // A column entering the scene again builds its tabs anew, not twice.
  for (const Ref<MemberTab>& old : tabs_) WidgetTable::removeCell(old.get());
  tabs_.clear();
  MemberTab* first = nullptr;
  for (std::size_t index = 0; index < members_->size(); ++index) {
    Ref<MemberTab> tab = MemberTab::node();
    if (!tab) continue;
    tab->setRid((*members_)[index]);
    addCell(tab);
    tabs_.push_back(tab);
    // The index counts members, not tabs made, and is compared as a signed number: a start of -1
    // matches no tab, so nothing is focused.
    if (static_cast<std::int64_t>(index) == startIndex_) first = tab.get();
  }
  // The target is therefore told before the tabs are aligned.
  if (first) focusWidget(first);
  alignWidgets();
  adjustPosition(CGPoint{0.5f, 1});
}

// Stops early when the table refuses the widget, so a refused focus neither changes the selection
// nor calls the target. False comes back even after a successful focus, so callers can't read
// success from it.
bool PlayerMember::focusWidget(gameui::Widget* widget) {
  if (!WidgetTable::focusWidget(widget)) return false;
  resetStatus();
  auto* tab = dynamic_cast<MemberTab*>(widget);
  if (!tab) return false;
  tab->setSelected(true);
  if (platform::Object* held = target(); held && chooseCall_) chooseCall_(held, tab->rid());
  return false;
}

bool PlayerMember::vxTouchBegan(VxTouch* touch, VxEvent* event) { return touchBegan(touch, event); }
void PlayerMember::vxTouchMoved(VxTouch* touch, VxEvent* event) { touchMoved(touch, event); }
void PlayerMember::vxTouchEnded(VxTouch* touch, VxEvent* event) { touchEnded(touch, event); }
void PlayerMember::vxTouchCancelled(VxTouch* touch, VxEvent* event) { touchCancelled(touch, event); }
