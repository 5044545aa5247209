#pragma once
// The action menu over a guild member's row: a black column (alpha 190) of
// entries, top to bottom: private chat, add as a friend, look at the player,
// then change the duty and expel from the guild where the rights of the
// player's own duty allow them ("change", "kick" of its "ally_right" row).
// Entries are tagged by their code (1 to 5) from the table the menu is built
// from. On the player's own row only looking and changing the duty answer.
//
// The guild window holds the open menu as its child with tag 9999. While it
// is on the scene a touch that none of its entries takes closes it (a
// handler at -127, just after the entries' -128, that swallows nothing);
// after an action the menu hides itself and stays the window's child until
// then, so that it lives as long as a confirmation that targets it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"

class VxMenuItem;

class UnionMemberAction : public VxLayerColor {
 public:
  // Entry codes (the entries' tags).
  static constexpr int kPrivateChat = 1;
  static constexpr int kAddFriend = 2;
  static constexpr int kCheckInfo = 3;
  static constexpr int kChangeDuty = 4;
  static constexpr int kKick = 5;
  // The guild window's child tag and z of the open menu.
  static constexpr int kMenuTag = 9999;
  static constexpr int kMenuZ = 999;
  static constexpr std::int32_t kEntryPriority = -128;
  static constexpr std::int32_t kCloserPriority = -127;
  static constexpr const char* kPressedImage = "images/ui/panel/p15.png";

  static Ref<UnionMemberAction> node() { return makeNode<UnionMemberAction>(); }
  // A menu (through init) for the member.
  static Ref<UnionMemberAction> memberAction(const std::string& name, std::int32_t pid);

  // Builds the entries for the player's own duty (the guild window's record).
  bool init() override;

  // The entry codes a duty is offered, top to bottom: 1, 2, 3, then 4 and 5
  // by the duty's rights. Without a rights row the first three alone.
  static std::vector<int> getStringArrayWithDuty(int duty);
  // The localisation key of an entry code; empty for another code.
  static std::string entryKey(int code);
  // The vertical offsets of n entries, top entry first: step x (n - 1) down
  // to 0, step 35 on a pad and 20 on a phone.
  static std::vector<float> getPosArrayWithLength(int n);
  // The menu's size for n entries: 95 x (140 + 35 (n - 4)) on a pad,
  // 60 x (82.5 + 20 (n - 4)) on a phone.
  static CGSize menuSize(int n);

  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  // Closes the guild window's open menu; claims nothing.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // The layer, then its outline in (165, 125, 61).
  void draw() override;

  // An entry's tap: its code's action, then the menu hides.
  void memberActionTapped(platform::Object* item);
  // The duty setting for the member, or "union_member_no_power" when the
  // member outranks the player.
  void changeDuty();
  // Sends the kick of the member (through the members page).
  void confirmDelMember();

  std::int32_t userId() const { return userId_; }
  void setUserId(std::int32_t id) { userId_ = id; }
  std::int32_t playerId() const { return playerId_; }
  void setPlayerId(std::int32_t id) { playerId_ = id; }
  const std::string& playerName() const { return playerName_; }
  void setPlayerName(const std::string& name) { playerName_ = name; }
  std::int32_t duty() const { return duty_; }
  void setDuty(std::int32_t duty) { duty_ = duty; }

  VxMenu* menu() const { return menu_.get(); }
  // The entry of a code, or null.
  VxMenuItem* entry(int code) const;
  const std::vector<int>& codes() const { return codes_; }

 private:
  Ref<VxMenu> menu_;
  std::vector<int> codes_;
  std::int32_t userId_ = 0;
  std::int32_t playerId_ = 0;
  std::string playerName_;
  std::int32_t duty_ = 0;
};
