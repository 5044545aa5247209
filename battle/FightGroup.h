#pragma once
// FightGroup: one side of a battle during playback. The battle layer makes
// two from the record's team texts; a side knows whether it stands on the
// user's side of the screen, builds its characters, shows a head icon with
// the side's level and its team buffs, opens a box listing a buff's bonuses
// when its button is tapped, and plays effects that hit the whole side.
//
// Characters, icons and effects are children of the battle layer; releasing
// a side removes its characters from it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "engine/support/vxTypes.h"

struct FightTeamText;
class FightCharacter;
class FightPlayer;
class VxNode;

class FightGroup : public platform::Object {
 public:
  static constexpr int kHeadIconTag = 9000;
  static constexpr int kHeadIconZ = 2147483645;
  static constexpr int kBuffBoxTag = 19000;
  static constexpr int kBuffBoxZ = 2147483646;
  // Seconds the head icon takes to slide (not scaled).
  static constexpr float kSlideTime = 0.5f;

  static constexpr const char* kLevelBar = "images/ui/button/bt_levelbar.png";
  static constexpr const char* kIconFrame = "images/ui/characterIcon/big.png";
  // The frame's ring (its clear edge and its band) on each side, as a share
  // of the frame's width: 6 of the picture's 136 pixels.
  static constexpr float kIconFrameRing = 6.0f / 136;
  static constexpr const char* kBuffIconUser = "images/fight/buff_icon/3.png";
  static constexpr const char* kBuffIconAll = "images/fight/buff_icon/2.png";
  static constexpr const char* kBuffFrame = "images/ui/bound.png";

  static Ref<FightGroup> create() { return platform::make<FightGroup>(); }
  // Both out of line: the characters it holds are only declared here.
  FightGroup();
  ~FightGroup() override;

  // ---- Pure rules (exposed for tests).
  // The head icon's point on a window of w x h.
  static CGPoint iconPosition(bool isCurrentUser, float w, float h, bool pad);
  // The point of a role head (anchor (0.5, 0), its picture standing at the
  // loader's origin, mirrored on the rival's side) of `head`'s size in a
  // frame of `frame`'s size: `at`, moved the least that keeps the picture
  // inside the frame's ring.
  static CGPoint roleHeadPoint(CGPoint at, CGSize head, CGSize frame, bool isCurrentUser);
  // The point of a whole-side effect over the given character positions.
  static CGPoint effectPoint(const std::vector<CGPoint>& positions, std::int32_t offset);
  // The rows of a buff box: (display name, value text), first the keys
  // matching an attribute text, then the "_P" keys as percentages.
  static std::vector<std::pair<std::string, std::string>> buffRows(const platform::Dict& buff);

  void setPlayer(FightPlayer* player) { player_ = player; }
  FightPlayer* player() const { return player_; }
  void setTargetGroup(FightGroup* group) { targetGroup_ = group; }
  FightGroup* targetGroup() const { return targetGroup_; }
  std::int32_t groupId() const { return groupId_; }
  std::int32_t playerId() const { return playerId_; }
  const std::vector<int>& playerIds() const { return playerIds_; }
  const platform::List& buffs() const { return buffs_; }
  std::int32_t selectIndex() const { return selectIndex_; }
  bool isShowHeadIcon() const { return isShowHeadIcon_; }
  const std::vector<Ref<FightCharacter>>& groups() const { return groups_; }

  // The team text's header (class index, player id, player ids); nothing
  // with fewer than three parts.
  void setGroupInfo(const std::string& teamText);
  void loadIndex(const FightTeamText& team);
  // The head icon with the buffs, then the characters.
  void setGroupTeam(const std::string& teamText);
  void showTeamIcon(const FightTeamText& team);
  // The head icon's level plate: "Lv<level>"; a world boss's side (class
  // index 0 in a boss battle, kind 6) of a level above 50 counts the rebirths
  // above it ("<level - 50>转").
  static std::string levelPlate(std::int32_t level, std::int32_t classIndex, std::int32_t fightType);
  void loadTeam(const std::vector<std::string>& members);

  bool isCurrentUser() const;
  bool checkPlayerInGroup() const;
  bool checkPlayerInGroup(std::int32_t playerId) const;
  FightCharacter* getCharacterByIndex(std::int32_t index) const;
  std::int32_t getLiveCount() const;

  // The whole-side effect of an entry; hands back to the playback at once.
  void showEffect(std::int32_t effectId, std::int32_t offset);
  void openHeadIcon();
  void closeHeadIcon();
  void hideInfo();
  void updateSpeed();
  CGPoint getIconPosition() const;

  // The buff box: tapping button i (its tag) shows buff i's bonuses; the
  // same button again closes it.
  void doShowBuff(platform::Object* sender);
  void showBuff(const platform::Value& buff, std::int32_t index);
  void hideBuff();
  // The head icon and the buff box in the battle layer, or null.
  VxNode* headIcon() const;
  int headIconTag() const;
  VxNode* buffBox() const;

 private:
  void removeCharacters();

  std::int32_t groupId_ = 0;
  std::int32_t playerId_ = 0;
  std::vector<Ref<FightCharacter>> groups_;
  FightPlayer* player_ = nullptr;
  std::int32_t selectIndex_ = -1;
  platform::List buffs_;
  FightGroup* targetGroup_ = nullptr;
  bool isShowHeadIcon_ = false;
  std::vector<int> playerIds_;
};
