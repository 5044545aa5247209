#pragma once
// The weapons window (window type 7): the party's hero cards at the left and,
// for the chosen hero, the weapon's picture, name and level, what it gives
// now and what the next level adds, the next level's requirement, the rune
// skills and the hero's own skill. The player raises the weapon with
// training points ("armUpgrade"), resets it to level 0 for the points back
// ("skillBack", from level 5 optionally paying ingots) and from level 6
// switches the hero's active skill between the weapon's two ("armSkill").
// One request at a time; replies still on their way when the window leaves
// are applied to the record by the link.

#include <cstdint>
#include <string>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxLayerList.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class Weapon : public gameui::WindowComponent, public VxListDelegate {
 public:
  static constexpr int kWindowType = 7;
  static constexpr int kResetTag = 41;
  static constexpr int kRune1Tag = 42;
  static constexpr int kRune2Tag = 43;
  static constexpr int kUpgradeTag = 44;
  static constexpr int kGoldTickTag = 222;
  static constexpr int kSuccessTag = 909;
  static constexpr int kSkillInfoTag = 555;
  static constexpr int kCardsTag = 7001;
  static constexpr int kIntroStep = 17;

  // Upgrade check results.
  static constexpr std::int32_t kUpgradeOk = 1;
  static constexpr std::int32_t kUpgradeLevelLow = -1;
  static constexpr std::int32_t kUpgradeTrainLow = -2;
  static constexpr std::int32_t kUpgradeNoData = 0;

  static Ref<Weapon> node() { return makeNode<Weapon>(); }
  ~Weapon() override;

  // The hero to show first when the window opens (0: the first card).
  static void setRoleID(std::int32_t roleId);
  static std::int32_t roleID();

  void onEnter() override;
  void onExit() override;
  // The base closing, then the tutorial's upgrade step ends.
  void closeWindow() override;

  void delayShowUPGRADEbtn();
  void menuCallbackBack(platform::Object* sender);
  void handleSkillBack();
  void selectGoldSkillBack();
  void doSkillBack();
  void reload();
  void selectedEvent(VxLayerList* list, VxListItem* item) override;
  void resetMenu();
  void updatePanel(std::int32_t roleId);
  void showSKWithPosint(CGPoint point, CGPoint anchor, std::int32_t type);
  void skillNameBackCall(platform::Object* sender);
  void updateRune(std::int32_t active, std::int32_t sk1, std::int32_t sk2, std::int32_t level);
  void handleRune(platform::Object* sender);
  void activeSkill(std::int32_t roleId, std::int32_t rune);
  // 1 when the hero's next weapon level can be bought, -1 when the player's
  // level is too low, -2 when the training points are too few, 0 when the
  // hero, its role row or the next "arm_exp" row is missing.
  static std::int32_t checkArmUpgrade(std::int32_t roleId);
  void updateEffects(std::int32_t armId, std::int32_t level);
  void updateWeapon(std::int32_t roleId, std::int32_t setId);
  void updateTrain();
  void updateTrain(std::int32_t train);

  void armUpgrade(std::int32_t heroId);
  void didArmUpgrade(const platform::Value& reply, const platform::Value& arg);
  void armDegrade(std::int32_t heroId, std::int32_t type);
  void didArmDegrade(const platform::Value& reply, const platform::Value& arg);
  void armSkill(std::int32_t heroId, std::int32_t skillId);
  void didArmSkill(const platform::Value& reply, const platform::Value& arg);

  // The property texts of a weapon at a level: plain values, percentages,
  // and what the next level adds (empty when there is no next row).
  struct EffectTexts {
    std::string plain, percent, next;
    bool hasNext = false;
  };
  static EffectTexts effectTexts(std::int32_t armId, std::int32_t level);
  // Training points a reset of a weapon at this level gives back: "exp" of
  // the "arm_exp" rows 0 to level.
  static std::int32_t resetRefund(std::int32_t level);
  // The picture shown for a role: 2, 4 and 6 share 1, 3 and 5's.
  static std::int32_t pictureIdForRole(std::int32_t roleId);
  // The markup of a skill information pop-up (type 0: the hero's skill, 1
  // and 2: the runes).
  static std::string skillInfoText(std::int32_t roleId, std::int32_t type);

  std::int32_t idSelect() const { return idSelect_; }
  std::int32_t armLevelShown() const { return mArmLevel_; }
  bool requesting() const { return requesting_; }
  VxMenu* menu() const { return menu_.get(); }
  VxMenuItem* upgradeItem() const;
  VxMenuItem* resetItem() const;
  VxMenuItemSprite* rune1() const { return btSk1_.get(); }
  VxMenuItemSprite* rune2() const { return btSk2_.get(); }
  VxMenuItemSprite* skillNameItem() const { return skillName_.get(); }
  VxLayerList* cards() const { return cards_.get(); }
  VxLabelTTF* armName() const { return armName_.get(); }
  VxLabelTTF* armHost() const { return armHost_.get(); }
  VxLabelTTF* effects() const { return effects_.get(); }
  VxLabelTTF* perEffects() const { return perEffects_.get(); }
  VxLabelTTF* nextEffect() const { return nextEffect_.get(); }
  VxLabelTTF* levelNeed() const { return levelNeed_.get(); }
  VxLabelTTF* trainNeed() const { return trainNeed_.get(); }
  VxLabelTTF* trainInfo() const { return trainInfo_.get(); }
  VxNode* weapon() const { return weapon_.get(); }
  VxNode* skillBackGoldTips() const { return skillBackGoldTips_.get(); }
  VxSimpleButton* skillBackButton() const { return skillBack_.get(); }

 private:
  void buildWindow();
  Ref<VxLabelTTF> addLabel(const std::string& text, float size, CGPoint at, CGPoint anchor, int z);

  Ref<VxMenu> menu_;
  Ref<VxMenuItemSprite> btSk1_, btSk2_;
  Ref<VxMenuItemSprite> skillName_;
  Ref<VxLayerList> cards_;
  Ref<VxLabelTTF> armName_, armHost_, effects_, perEffects_, nextEffect_, levelNeed_, trainNeed_, trainInfo_;
  Ref<VxNode> weapon_;
  Ref<VxNode> skillBackGoldTips_;
  Ref<VxSimpleButton> skillBack_;
  std::int32_t idSelect_ = 0;
  std::int32_t mArmLevel_ = 0;
  bool requesting_ = false;
};
