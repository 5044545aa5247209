#pragma once
// The recruitment window's detail panel: the hero chosen in the list with
// its figure (a tap on it plays the skill once), name, job and skill, and for
// a hero recruited here the seal it takes, the seals owned against the seals
// needed as a bar, and the buttons of its state: get seals (opens the
// sacrifice window), recruit ("invite", one at a time), call back
// ("roleReturn", one at a time), or a locked recruit button that only says
// why. Another hero (id above 20000) shows its description instead. Replies
// still on their way when the panel leaves are applied to the record by the
// link.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class VxTouch;
class VxEvent;
class VxSimpleButton;

class RecruitRoleDetail : public VxLayerColor {
 public:
  static constexpr int kGetSealTag = 5;
  static constexpr int kCallBackTag = 2;
  static constexpr int kRecruitTag = 1;
  static constexpr int kLockedTag = 4;
  static constexpr int kFigureTag = 101;
  static constexpr int kSealIconTag = 100;
  static constexpr int kInfoBoxTag = 104;
  static constexpr int kSuccessTag = 909;
  static constexpr std::int32_t kButtonPriority = -57;
  static constexpr _vxColor4B kFill{0, 0, 0, 190};

  static Ref<RecruitRoleDetail> node() { return makeNode<RecruitRoleDetail>(); }
  ~RecruitRoleDetail() override;

  // The area, its pictures, labels and buttons.
  bool init() override;
  void initMenu();
  // Shows the buttons of a state (0 only the get-seal button hidden too).
  void setMenuWithRoleStatus(std::int32_t status);
  // The seal bar at a fraction of the seals needed (0 hides it).
  void setScroll(float fraction);
  void playRoleNormal();
  void playRoleSkill();
  void endShowSkill();
  // Heroes up to 20000 are recruited here.
  static bool isCanRecruit(std::int32_t roleId) { return roleId < 20001; }
  void initDetail(std::int32_t roleId);
  // Shows a hero: its figure and texts when it is another hero than the one
  // shown, then its seals, state and buttons.
  void updateByRoleId(std::int32_t roleId);

  // Button actions.
  void getSealTapped(platform::Object* sender);
  void getRoleTapped(platform::Object* sender);
  // Says that the hero cannot be recruited yet, and what he lacks.
  void getNoRoleTapped(platform::Object* sender);
  void getRoleAgainTapped(platform::Object* sender);
  // Replies.
  void didGetRole(const platform::Value& reply, const platform::Value& arg);
  void didGetRoleAgain(const platform::Value& reply, const platform::Value& arg);

  // A touch that ends on the figure plays its skill.
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void touchEndedAt(CGPoint glPoint);

  void onEnter() override;
  void onExit() override;

  void setDelegate(platform::Object* delegate) { delegate_ = delegate; }
  std::int32_t currentRoleId() const { return currentRoleId_; }
  std::int32_t useNum() const { return useNum_; }
  std::int32_t currentUseNum() const { return currentUseNum_; }
  std::int32_t roleStatus() const { return roleStatus_; }
  bool recruiting() const { return recruiting_; }
  bool backing() const { return backing_; }
  bool playSkill() const { return playSkill_; }
  VxLabelTTF* nameLabel() const { return nameLabel_.get(); }
  VxLabelTTF* jobLabel() const { return jobLabel_.get(); }
  VxLabelTTF* skillLabel() const { return skillLabel_.get(); }
  VxLabelTTF* sealNameLabel() const { return sealNameLabel_.get(); }
  VxLabelTTF* sealNumLabel() const { return sealNumLabel_.get(); }
  VxLabelTTF* ownLabel() const { return ownLabel_.get(); }
  VxSprite* sealBg() const { return sealBg_.get(); }
  VxSprite* scrollLeft() const { return scrollLeft_.get(); }
  VxSprite* scrollMiddle() const { return scrollMiddle_.get(); }
  VxSprite* scrollRight() const { return scrollRight_.get(); }
  VxSimpleButton* button(int tag) const;

 private:
  Ref<VxLabelTTF> addLabel(float fontSize, _vxColor3B colour, CGPoint anchor, CGPoint padAt, CGPoint phoneAt,
                           float phoneScale, int z);
  static std::int32_t rolesMax();

  Ref<VxSprite> scrollLeft_, scrollMiddle_, scrollRight_;
  Ref<VxSprite> sealBg_;
  Ref<VxLabelTTF> sealNameLabel_, sealNumLabel_, ownLabel_;
  Ref<VxLabelTTF> nameLabel_, jobLabel_, skillLabel_;
  platform::WeakRef<platform::Object> delegate_;
  std::int32_t useNum_ = 0;
  std::int32_t currentUseNum_ = 0;
  // What the hero shown lacks to be recruited (the locked button names it).
  std::vector<std::string> lackingConditions_;
  std::int32_t roleStatus_ = 0;
  std::int32_t currentRoleId_ = 0;
  bool playSkill_ = false;
  bool backing_ = false;
  bool recruiting_ = false;
};
