#pragma once
// The hero tabs of the jewel window: one MemberTab per hero of the formation
// team, in one column. Tapping a tab that is not the focused one focuses it
// and calls the target with the hero's role id. The tabs are built when the
// column enters the scene, with the tab at `startIndex` focused (none when
// the index is past the last tab).

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "platform/foundation/Selector.h"
#include "items/MemberTab.h"
#include "ui/WidgetTable.h"


class PlayerMember : public gameui::WidgetTable, public VxTouchOneByOneDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -10;
  // The column's size when made for the window, in pad points (half on the
  // phone).
  static constexpr CGSize kDefaultSize{120, 500};
  // Told the role id of a newly focused tab.
  using ChooseCall = platform::Selector<std::int32_t>;

  static Ref<PlayerMember> node() { return makeNode<PlayerMember>(); }
  // The team's heroes (ascending role ids) with the target, its call and the
  // tab to focus first.
  static Ref<PlayerMember> defaultInstance(platform::Object* target, const ChooseCall& call,
                                           std::int32_t start = 0);
  static Ref<PlayerMember> create(CGSize size, std::optional<std::vector<std::int32_t>> members = std::nullopt,
                                  std::int32_t start = 0);

  // One vertical column.
  bool init() override;
  // Takes touches at priority -10 (swallowing) and builds the tabs.
  void onEnter() override;
  void onExit() override;

  // Removes the first tab of that role id, if any.
  void removeMemberTab(std::int32_t rid);
  void removeCell(gameui::Widget* cell);
  // The tabs anew from `members`; nothing without members.
  void initMembers();
  // When the table takes the widget as its new focus: only that tab is
  // selected and the target is told its role id. Answers NO.
  using gameui::WidgetTable::focusWidget;
  bool focusWidget(gameui::Widget* widget) override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  const std::optional<std::vector<std::int32_t>>& members() const { return members_; }
  void setMembers(std::optional<std::vector<std::int32_t>> members) { members_ = std::move(members); }
  std::int32_t startIndex() const { return startIndex_; }
  void setStartIndex(std::int32_t index) { startIndex_ = index; }
  const std::vector<Ref<MemberTab>>& tabs() const { return tabs_; }
  void setChooseCall(const ChooseCall& call) { chooseCall_ = call; }

 private:
  std::optional<std::vector<std::int32_t>> members_;
  std::vector<Ref<MemberTab>> tabs_;
  std::int32_t startIndex_ = 0;
  ChooseCall chooseCall_;
};
