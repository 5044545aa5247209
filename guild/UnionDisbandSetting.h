#pragma once
// The duty dialog: the leader or the vice leader gives a member another duty
// (the leader also the leader's duty, handing the guild over). It opens over
// the guild window (its child at z 9000) from the member action menu, offers
// the duties the player may give (a leader 1 to 6, a vice leader 2 to 6,
// others none) that the guild's level provides (its "ally_level" row holds a
// number above 0 under "dt<duty>Num"), with the member's current duty marked,
// and sends "allyCDuty" after a confirmation. One "allyCDuty" waits at a time;
// success reloads the members page, shows "union_setting_ok" and closes the
// dialog, a refusal shows the server's error and keeps it open.
//
// The class knows its one open dialog weakly: showWithID replaces it, hide
// removes it, and a dialog that leaves with the guild window is forgotten.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemToggle.h"
#include "platform/foundation/Value.h"

// One entry of the dialog: its toggle and the duty's name.
class UnionArrayNode : public VxNode {
 public:
  static Ref<UnionArrayNode> node() { return makeNode<UnionArrayNode>(); }
  VxMenuItemToggle* btt_toggle() const { return toggle_.get(); }
  void setBtt_toggle(const Ref<VxMenuItemToggle>& toggle) { toggle_ = toggle; }
  const std::string& dutyName() const { return dutyName_; }
  void setDutyName(const std::string& name) { dutyName_ = name; }
  std::int32_t duty() const { return duty_; }
  void setDuty(std::int32_t duty) { duty_ = duty; }

 private:
  Ref<VxMenuItemToggle> toggle_;
  std::string dutyName_;
  std::int32_t duty_ = 0;
};

// The dialog's menu: a swallowing handler at -300.
class UnionDisbandMenu : public VxMenu {
 public:
  static constexpr std::int32_t kPriority = -300;
  static Ref<UnionDisbandMenu> node() { return makeNode<UnionDisbandMenu>(); }
  bool init() override;
};

class UnionDisbandSetting : public VxLayer {
 public:
  static constexpr int kZ = 9000;
  static constexpr std::int32_t kPriority = -254;
  // An entry's tag is its duty + kTagBase.
  static constexpr int kTagBase = 12345;
  static constexpr const char* kFrame = "images/ui/bound.png";

  static Ref<UnionDisbandSetting> node() { return makeNode<UnionDisbandSetting>(); }

  // Closes the notice dialog; with the guild window open, replaces the open
  // duty dialog by one for the member. Nothing without the guild window.
  static void showWithID(std::int32_t memberId, const std::string& name, std::int32_t duty);
  // Removes the open dialog, if any.
  static void hide();
  // The open dialog, or null.
  static UnionDisbandSetting* current();

  // The duties a player of `ownDuty` may give, in duty order, that the level
  // row offers; none without a row.
  static std::vector<int> offeredDuties(int ownDuty, const platform::Value& levelRow);
  // Whether the level row offers the duty ("dt<duty>Num" above 0).
  static bool levelOffers(const platform::Value& levelRow, int duty);
  // The duties offered to the player now: by the guild window's record
  // ("duty", "level") and the level's row.
  static std::vector<int> getStringArrayWithDuty(int ownDuty);

  ~UnionDisbandSetting() override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  // The dialog is modal: it claims every touch.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // The duty of an entry; 0 for an index outside the entries.
  int getDutyWithIndex(int index) const;
  // The index of the entry of a duty; -1 when it is not offered.
  int getIndexWithDuty(int duty) const;
  // The index of the entry with a toggle tag; -1 when none.
  int getIndexWithTag(int tag) const;
  // The single choice: the old entry plain, the new one marked; an invalid
  // index changes nothing.
  void selectWithIndex(int index);

  // A toggle's tap.
  void menuCallbackBack(platform::Object* toggle);
  // OK: the confirmation naming the member and the chosen duty.
  void menuCallbackForYes(platform::Object* sender);
  // The confirmation's OK: sends the chosen duty when it is one and the
  // member is known.
  void changeDuty();
  void confirmSetWithDuty(std::int32_t duty, std::int32_t playerId);
  void didconfirmSetMember(const platform::Value& reply, const platform::Value& arg);
  // Close and cancel.
  void doClose(platform::Object* sender);

  int select_index() const { return selectIndex_; }
  std::int32_t memberID() const { return memberId_; }
  void setMemberID(std::int32_t id) { memberId_ = id; }
  std::int32_t playerDuty() const { return playerDuty_; }
  void setPlayerDuty(std::int32_t duty) { playerDuty_ = duty; }
  const std::string& playerName() const { return playerName_; }
  void setPlayerName(const std::string& name) { playerName_ = name; }
  bool isSending() const { return isSending_; }

  UnionDisbandMenu* menu() const { return menu_.get(); }
  const std::vector<Ref<UnionArrayNode>>& entries() const { return entries_; }

 private:
  void build();

  Ref<UnionDisbandMenu> menu_;
  int selectIndex_ = -1;
  std::int32_t memberId_ = 0;
  std::int32_t playerDuty_ = 0;
  std::string playerName_;
  std::vector<Ref<UnionArrayNode>> entries_;
  bool built_ = false;
  bool isSending_ = false;
};
