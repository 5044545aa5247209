#pragma once
// A hero's card in the recruitment list: its frame by quality (a second
// frame when selected), name ("???" while the hero is not revealed), job
// badge, picture and the badge of its state (recruitable, left the hero
// team, in the hero team with its recruit-type label, or locked). It decides
// from the player's level, VIP level, heroes and quests whether the hero is
// revealed (`unlockLook`) and may be recruited (`unlock`), and for a hidden
// hero lists the conditions it still lacks (`conditionStatusArray`, lines of
// a text, ":" and the flag 1 met / 0 not).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"

class RecruitRoleInfo : public VxLayerColor {
 public:
  static constexpr int kBadgeTag = 103;
  static constexpr int kBadgeZ = 100;
  static constexpr int kStatusLabelZ = 150;
  static constexpr int kPictureZ = 50;
  static constexpr int kJobZ = 1000;

  static Ref<RecruitRoleInfo> node() { return makeNode<RecruitRoleInfo>(); }
  // The card of hero `roleId`, its state applied.
  static Ref<RecruitRoleInfo> initWithRoleId(std::int32_t roleId);

  // Replaces the badge with that of state `status` and shows the
  // recruit-type label in state 3 only.
  void updateByStatus(std::int32_t status);
  // The selected frame, or the normal one.
  void select(bool selected);
  // Whether the player owns a hero of that static id.
  static bool isExistRole(std::int32_t roleId);

  // The tutorial's marker on hero 21's badge (once per opening of the
  // window).
  void onEnter() override;
  void onExit() override;
  // Makes the name label at the card's first drawing: a long list draws only
  // the cards in its view, and most never render theirs.
  void visit() override;
  // The window forgets that the marker was shown (it leaves).
  static void clearIntroMarker();

  bool isSelected() const { return isSelected_; }
  bool unlock() const { return unlock_; }
  bool unlockLook() const { return unlockLook_; }
  std::int32_t currentRoleId() const { return currentRoleId_; }
  std::int32_t currentRoleStatus() const { return currentRoleStatus_; }
  const std::vector<std::string>& conditionStatusArray() const { return conditionStatusArray_; }
  // What the hero still lacks to be recruited, each as its condition line
  // reads without the flag ("等级40", "完成出镇"); empty when nothing is
  // known to lack.
  const std::vector<std::string>& lackingConditions() const { return lackingConditions_; }
  // The recruit-type label: null until the card first shows state 3.
  VxLabelTTF* statusLabel() const { return statusLabel_.get(); }
  // The name label, made now if the card has not been drawn yet.
  VxLabelTTF* nameLabel();
  VxSprite* bg() const { return bg_.get(); }
  VxSprite* currentBg() const { return currentBg_.get(); }

 private:
  void build(std::int32_t roleId);
  void makeNameLabel();

  Ref<VxSprite> bg_, currentBg_;
  Ref<VxLabelTTF> statusLabel_, nameLabel_;
  std::vector<std::string> conditionStatusArray_;
  std::vector<std::string> lackingConditions_;
  // The name's text until its label is made.
  std::optional<std::string> pendingName_;
  std::map<std::string, std::string> recruitTypeDict_;
  std::string roleType_;
  bool isSelected_ = false;
  bool unlock_ = false;
  bool unlockLook_ = false;
  std::int32_t currentRoleId_ = 0;
  std::int32_t currentRoleStatus_ = 0;
};
