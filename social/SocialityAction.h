#pragma once
// The friends window's pop-up menu of actions for one player (the row the
// player tapped): a framed column of buttons, one per action code of its
// menu type, top to bottom. A pressed button acts on the menu's player and
// hides the menu. The window holds one menu per tab.
//
// Action codes (a button's tag): 1 private chat, 2 add as a friend, 3 copy
// the name to the pasteboard, 4 look at the player, 5 add to the blacklist,
// 6 delete the friend, 7 take off the blacklist. Menu types: 1 the friends
// tab (1, 3, 4, 5, 6), 2 the online tab (1, 2, 3, 4, 5), 3 the blacklist
// (7), any other all seven.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"

class VxSimpleButton;

class SocialityAction : public VxLayer {
 public:
  static constexpr int kPrivateChat = 1;
  static constexpr int kAddFriend = 2;
  static constexpr int kCopyName = 3;
  static constexpr int kCheckInfo = 4;
  static constexpr int kBlackList = 5;
  static constexpr int kDelFriend = 6;
  static constexpr int kDelBlacklist = 7;
  static constexpr int kBackgroundTag = 10001;
  static constexpr std::int32_t kButtonPriority = -301;
  static constexpr const char* kPressedImage = "images/ui/panel/p15.png";

  static Ref<SocialityAction> node() { return makeNode<SocialityAction>(); }
  // Type 1.
  bool init() override;
  // Builds the frame and the buttons of its type (once).
  void onEnter() override;

  // The codes of its type, top to bottom.
  std::vector<int> getActionList() const;
  static std::vector<int> actionListOfType(int type);
  // The localisation key of an action code; empty for another code.
  static std::string actionKey(int code);
  // The size of a menu of n buttons: 96 x (12 + 33 n) on a pad, 54 x (7 + 20 n)
  // on a phone.
  static CGSize menuSize(int buttons);

  // A button's press: its code's action on the menu's player, then the menu
  // hides (a tag outside 1..7 only hides it).
  void doAction(platform::Object* button);
  // Runs an action code on the menu's player.
  void perform(int code);
  // Itself and every child but the frame.
  void setVisible(bool visible) override;

  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  std::int32_t pid() const { return pid_; }
  void setPid(std::int32_t pid) { pid_ = pid; }

  VxSimpleButton* button(int code) const;

 private:
  int type_ = 1;
  std::string name_;
  std::int32_t pid_ = 0;
  bool built_ = false;
};
