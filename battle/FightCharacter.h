#pragma once
// FightCharacter: one combatant on the battle screen during playback.
//
// Its side (FightGroup) builds it from a member text of the battle record
// (show), after adding it to the battle layer; the playback then hands it the
// record's entries that name it (action), one at a time. The character plays
// each one -- walks up to a target and back, attacks, casts, blocks, gets
// hit, shows numbers, bars, statuses, effects and its death -- and at a fixed
// moment of each entry hands control back to the playback
// (FightPlayer::actionFight): at the hit frame for attacks and skills, on
// arrival for walks, at the end of the block animation and of the dodge, at
// once for everything else. Being busy never holds up the playback; a busy
// character keeps only the newest entry that arrives meanwhile.
//
// The figure is a child FightAnimation; the shadow and the HP/power box live
// in the battle layer beside it. A tap on the figure opens the box.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/FightAnimation.h"
#include "engine/core/VxResizeListener.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "world/ActionMove.h"

class FightGroup;
class FightPlayer;
class VxTouch;
class VxEvent;

class FightCharacter : public VxSprite, public VxTouchOneByOneDelegate, public VxResizeListener {
 public:
  // Children (tags and z).
  static constexpr int kNameTag = 99;
  static constexpr int kNameOutlineTag = 98;
  static constexpr int kBarTag = 100;
  static constexpr int kBarPiece1Tag = 101;
  static constexpr int kBarPiece2Tag = 102;
  static constexpr int kBarPiece3Tag = 103;
  static constexpr int kSkillNameTag = 9003;
  static constexpr int kSkillNameZ = 32767;
  static constexpr int kReadyUpTag = 90001;
  static constexpr int kReadyDownTag = 90002;
  static constexpr int kReadyUpZ = 10000;
  static constexpr int kReadyDownZ = -10;
  static constexpr int kStatusLoopTag = 8500;
  static constexpr int kStatusZ = 90000;
  static constexpr int kEffectZ = 90010;
  static constexpr int kNumberZ = 90011;
  static constexpr int kDieUpZ = 10000;
  static constexpr int kInfoTag = 0;
  static constexpr int kInfoZ = 2147483647;
  static constexpr int kInfoHpTag = 1001;
  static constexpr int kInfoPowerTag = 1002;
  // Seconds: the box closes itself after this long (not scaled).
  static constexpr float kInfoTime = 5.0f;
  // Walking speed in points a second on a pad (halved on a phone), before
  // the playback speed factor.
  static constexpr float kMoveSpeed = 2000.0f;

  static constexpr const char* kShadowImage = "images/shadow.png";
  static constexpr const char* kBarBg = "images/fight/p/p-bg.png";
  static constexpr const char* kBar1 = "images/fight/p/p-1.png";
  static constexpr const char* kBar2 = "images/fight/p/p-2.png";
  static constexpr const char* kBar3 = "images/fight/p/p-3.png";
  static constexpr const char* kInfoBg = "images/fight/info/bg.png";
  static constexpr const char* kInfoHp = "images/fight/info/c1.png";
  static constexpr const char* kInfoPower = "images/fight/info/c2.png";

  static Ref<FightCharacter> node() { return makeNode<FightCharacter>(); }

  // Where the hand-backs go instead of the playback (tests); an empty
  // function restores the playback.
  using HandBack = std::function<void(FightCharacter*)>;
  static void setHandBackForTesting(HandBack handBack);
  // A side's hand-back (whole-side effects), through the same probe.
  static void handBackOf(FightGroup* group);

  // ---- Pure rules (exposed for tests).
  // The home point of a formation place on a window of w x h points.
  static CGPoint standPosition(std::int32_t index, bool isCurrentUser, float w, float h, bool pad);
  // The colour of a quality from the "qcolors" text ("q:RRGGBB|..."):
  // nothing (white) when missing or malformed.
  static std::optional<_vxColor3B> qualityColor(const std::string& qcolors, std::int32_t quality);
  // The figure's vertical offset for a member: fixed values for a few
  // monster figures, else the given (already halved on a phone) offset.
  static std::int32_t figureOffset(std::int32_t type, std::int32_t targetId, std::int32_t offset, bool pad);
  // Whether a boss figure is drawn at double size.
  static bool isBigBoss(std::int32_t type, std::int32_t targetId);

  // ---- Building and entries.
  void show(const std::string& memberText);
  void action(const std::string& actionText);
  void actionStart(const std::string& actionText);
  void actionOver();
  void actionNext(float dt = 0);

  // ---- Operations of the entries.
  void cutHP(std::int32_t change, std::int32_t hp, bool isBok, bool isCpr, bool isPen);
  void cutHpOver();
  void showPower(std::int32_t power);
  void showDie();
  void showReadySkill();
  void showRemoveReadySkill();
  void readySkill();
  void removeReady();
  void moveTo(const std::string& targetPosition);
  void moveEnd();
  void goBack();
  void goBackStart(float dt = 0);
  void backEnd();
  void showAttack();
  void attackTarget();
  void attackOver();
  void showSkill();
  void skillStart();
  void skillTarget();
  void skillOver();
  void addStatus(std::int32_t statusId, std::int32_t index, const std::string& effect);
  void updateStatus(std::int32_t statusId, std::int32_t index);
  void removeStatus(std::int32_t statusId, std::int32_t index);
  void showStatusTips(const std::string& effect);
  void showStatusEffect(const std::string& effect, std::int32_t index);
  void showEffect(std::int32_t effectId, std::int32_t offset);
  void showEffectAdd();
  void showEffectBok();
  void showEffectCob();
  void showEffectCot();
  void showEffectCpr();
  void showEffectMis();
  void showEffectPen();
  void showActionEffect(std::int32_t code, bool isCheckAction);
  void endShow();
  void misEnd();
  void viewDie();
  void viewDieOver();

  // ---- Views.
  void showStand();
  void showName();
  void hideName();
  void removeName();
  void showHP();
  void updateHP();
  void hideHP();
  void removeHP();
  void showEff();
  void hideEff();
  void updateSpeed();
  void showInfo();
  void hideInfo(float dt = 0);
  void updateInfo();
  CGPoint getStandPosition() const;

  // ---- Properties.
  FightGroup* group() const { return group_; }
  void setGroup(FightGroup* group) { group_ = group; }
  bool isDie() const { return isDie_; }
  void setIsDie(bool die) { isDie_ = die; }
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  std::int32_t totalHP() const { return totalHP_; }
  void setTotalHP(std::int32_t hp) { totalHP_ = hp; }
  std::int32_t currentHP() const { return currentHP_; }
  void setCurrentHP(std::int32_t hp) { currentHP_ = hp; }
  std::int32_t totalPower() const { return totalPower_; }
  void setTotalPower(std::int32_t power) { totalPower_ = power; }
  std::int32_t currentPower() const { return currentPower_; }
  void setCurrentPower(std::int32_t power) { currentPower_ = power; }
  bool isAction() const { return isAction_; }
  const std::optional<std::string>& actionData() const { return actionData_; }
  const std::string& name() const { return name_; }
  const std::string& aniName() const { return aniName_; }
  CGPoint barOffset() const { return barOffset_; }
  std::int32_t targetId() const { return targetId_; }
  std::int32_t type() const { return type_; }
  std::int32_t suitId() const { return suit_id_; }
  std::int32_t idAtk() const { return id_atk_; }
  std::int32_t idSkl() const { return id_skl_; }
  std::int32_t showSklId() const { return show_skl_id_; }
  std::int32_t quality() const { return quality_; }
  bool isShake() const { return isShake_; }
  float tScale() const { return tScale_; }
  CGSize animationSize() const { return animationSize_; }
  FightAnimation* animation() const { return animation_.get(); }
  VxSprite* shadow() const { return shadow_.get(); }
  VxSprite* barHp() const { return bar_hp_.get(); }
  VxNode* characterInfo() const { return characterInfo_.get(); }
  const platform::Dict& allStatus() const { return allStatus_; }
  const std::vector<std::int32_t>& effStatus() const { return effStatus_; }
  // How many times the death has been played (0 or 1).
  int deathPlays() const { return deathPlays_; }

  void setPosition(const CGPoint& position) override;
  // The character only holds its figure, bar, name and effects: without a
  // picture of its own it draws nothing itself (an empty quad would still
  // cost a draw call every frame).
  void draw() override;
  // Makes the name's ring again when the name tells it was drawn anew (a
  // phone raising its letters once the scale it is drawn at is known).
  void descendantResized(VxNode* node) override;
  void onEnter() override;
  void onExit() override;
  void checkTimer(float dt);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  FightPlayer* player() const;
  bool isCurrentUser() const;
  // A point above the head: (0, height + amount), or the bar offset moved
  // up by `amount` when one is set (halved on a phone).
  CGPoint aboveHead(float padAmount, float phoneAmount) const;
  void handBack();
  // A figure or tip that ends in `actionOver` when played.
  Ref<VxFiniteTimeAction> overAction();
  // Back to the standing loop after a one-off animation, or the death
  // waiting for it.
  void afterOneOff();
  FightAnimation* addEffectNode(const CGPoint& anchor, const CGPoint& at, int z);
  // A damage or healing number, or a rising tip, above the head at `at`,
  // whose course covers `height` points upwards from there: it starts above
  // those still shown when it would cross one, so that they never cover each
  // other.
  FightAnimation* addFloatingNode(CGPoint at, float height, int z);
  // Makes the walker (on entering the scene, or before a walk when it has not).
  void onEnterWalker();
  // The name's black ring, made from the name label's current texture.
  void updateNameOutline();

  Ref<ActionMove> actionMove_;
  Ref<FightAnimation> animation_;
  FightGroup* group_ = nullptr;
  std::string name_;
  std::string aniName_;
  CGPoint barOffset_{};
  std::int32_t targetId_ = 0;
  std::int32_t type_ = 0;
  std::int32_t suit_id_ = 0;
  std::int32_t index_ = 0;
  std::int32_t totalHP_ = 0;
  std::int32_t currentHP_ = 0;
  std::int32_t totalPower_ = 0;
  std::int32_t currentPower_ = 0;
  std::int32_t id_atk_ = 0;
  std::int32_t id_skl_ = 0;
  CGSize animationSize_{};
  platform::Dict allStatus_;
  Ref<VxSprite> bar_hp_;
  Ref<VxSprite> shadow_;
  // The name's texture the ring was last made from (or tried from).
  Ref<VxTexture2D> nameOutlineFrom_;
  float tScale_ = 1;
  std::int32_t show_skl_id_ = 0;
  bool isShake_ = false;
  bool isAction_ = false;
  std::optional<std::string> actionData_;
  std::int32_t quality_ = 0;
  bool isDie_ = false;
  std::vector<std::int32_t> effStatus_;
  Ref<VxNode> characterInfo_;
  // A hurt or block animation of an HP change is running.
  bool isHurting_ = false;
  int deathPlays_ = 0;
  bool touchRegistered_ = false;
  // The texts the box shows now.
  std::vector<std::string> infoTexts_;
  // The numbers and tips above the head while they are shown, with the band
  // of heights each covers on its course.
  struct FloatingText {
    platform::WeakRef<VxNode> node;
    float bottom = 0;
    float top = 0;
  };
  std::vector<FloatingText> floating_;
};
