#pragma once
// The chapter challenge: a dungeon on a map of its own (map 1002, type 5).
// For each story chapter from 2 to 6 the server keeps up to five enemies; the
// player fights them one at a time through the gate (NPC 62) in battles of
// kind 1, earns a star level per enemy (the members still standing), collects
// the chest the server grants for a won battle, revives beaten enemies by a
// reset (free ones first, then bought with ingots), beats all living enemies
// at once ("kill"), and watches the best players' battle records.
//
// One layer, kept by the class from enterTimeBox (or from the check after a
// map load on the challenge map) until quitTimeBox or stopAll, sits on the
// game scene at z 0 while the player stands on the challenge map. Its
// figures, chest and effects live on the map layer's content; its menus and
// panels on the layer.
//
// Requests (each with "chapter::%i"): "tBoxEnter" (the chapter is read),
// "tBoxReset", "tBoxKill", "tBoxRank" (with "tbid::%i"), "tBoxHitEnd" (with
// "level::%i" and "fight::%i" as the win earned them), "tBoxSub" (the battle's
// submission, sent as a dictionary so that any character passes), and
// "waitFetch" "type::2" (the chest). One request at a time: while one is
// out, only the back button answers.
//
// Window type 15 makes a further, inert layer of this class: only the one
// the class keeps runs the challenge.
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "hud/GameMoneyMini.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/Value.h"
#include "ui/RuleButton.h"
#include "ui/VxSimpleButton.h"

class GameNPC;

class TimeBox : public VxLayer {
 public:
  static constexpr int kWindowType = 15;
  static constexpr std::int32_t kMapId = 1002;
  static constexpr std::int32_t kMapType = 5;
  // The gate figure: tapping it starts the battle against the first living
  // enemy.
  static constexpr std::int32_t kGateNpc = 62;
  static constexpr std::int32_t kFirstChapter = 2;
  static constexpr std::int32_t kLastChapter = 6;
  static constexpr int kEnemySlots = 5;
  // The map's object group and names of the chest area and the enemy slots.
  static constexpr const char* kMapGroup = "animation";
  static constexpr const char* kChestObject = "chest";
  static constexpr const char* kEnemyObjectFormat = "enemy{}";
  // Setting: bought-reset prices joined by "|"; the first is the price per
  // beaten enemy.
  static constexpr const char* kCoinsSetting = "tboxCoins";
  // The per-player do-not-ask key of the bought reset's question.
  static constexpr const char* kBuyQuestionKey = "timebox.isbuyopen";
  // An error code shown by nothing.
  static constexpr std::int32_t kSilentError = 125;
  // The quest tutorial's step that points at the gate.
  static constexpr int kGateIntroStep = 25;
  // The seconds from the gate tap to the battle.
  static constexpr double kGateWalkSeconds = 3.0;
  static constexpr double kEnemyReturnSeconds = 0.6;

  // Tags: on the layer.
  static constexpr int kRewardPanelTag = 8;
  static constexpr int kRankPanelTag = 11;
  static constexpr int kEnemyPanelTag = 12;
  static constexpr int kGreyKillTag = 13;
  static constexpr int kChapterNameTag = 5;
  // The dark plate under the chapter's name (in the node tagged 5).
  static constexpr int kChapterNamePlateTag = 1;
  static constexpr int kTopExtraTag = 6;
  // On the top menu.
  static constexpr int kLeftArrowTag = 1;
  static constexpr int kRightArrowTag = 2;
  static constexpr int kResetTag = 3;
  static constexpr int kKillTag = 4;
  static constexpr int kBackTag = 24;
  static constexpr int kLeftFireTag = 20001;
  static constexpr int kRightFireTag = 20000;
  // On the reset button: its badge with the number of resets.
  static constexpr int kResetBadgeTag = 30;
  // On the reward panel's menu.
  static constexpr int kCollectTag = 10;
  // On the map layer's content.
  static constexpr int kChestTag = 9000;
  static constexpr int kChestAnimationTag1 = 10228;
  static constexpr int kChestAnimationTag2 = 10229;
  static constexpr int kGateTag = 7;
  static constexpr int kEnemyTagBase = 100;
  static constexpr int kChestZ = 999;
  static constexpr const char* kOpenChestImage = "images/ui/timebox/box_open.png";

  static Ref<TimeBox> node() { return makeNode<TimeBox>(); }
  ~TimeBox() override;

  // ---- Class level.
  // The challenge layer, made (and kept by the class) on first use.
  static TimeBox* share();
  // The kept layer when it exists, else null.
  static TimeBox* existing();
  // Takes the kept layer off its parent and forgets it. The game's end.
  static void stopAll();
  // Shows or hides the kept layer; nothing without one.
  static void visibleTimeBox(bool visible);
  // Nothing on the challenge map already; else "move" requests stop, the
  // moving banner goes, the layer is made and the player turns to map 1002.
  static void enterTimeBox();
  // Drops the kept layer and turns the player to his previous map (or his
  // chapter's map). In every case the quest step tied to the challenge ends
  // and "move" requests go again.
  static void quitTimeBox();
  // After every map load: on a type-5 map the kept layer goes on the game
  // scene at z 0 (made when missing); on any other map, stopAll.
  static void checkStatus();
  // The first "tboxCoins" entry; 0 without the setting.
  static std::int32_t resetPricePerEnemy();
  // The fight id of a "tbox" row's "fids" ("level:fight" pairs joined by
  // "|") for a player level: the last pair whose level is at most the
  // player's; none when no pair matches or the text holds no readable pair.
  static std::optional<std::int32_t> chooseFightId(std::string_view fids, std::int32_t playerLevel);
  // The battle power a first win reports: the power sum of the player's own
  // hero ("rid"), other buffs included.
  static std::int32_t reportedPower();

  // ---- The layer.
  void onEnter() override;
  void onExit() override;

  // The top menu: arrows (1, 2), reset (3), kill (4), back (24).
  void menuCallbackBack(platform::Object* sender);
  // The bought reset, after the question (or at once when the player chose
  // not to be asked).
  void doBuyTimeboxReset();
  // Reads the chest area and the enemy slots from the map's objects.
  void getTheMapPoint();
  // The static "tbox" row of an enemy id (null when absent).
  platform::Value getTimeBox(std::int32_t boxId) const;
  // Taps on the gate (tag 7) and on the living enemies (100 + k).
  void eventClickNPC(GameNPC* npc);
  void startFigth();
  void didFigth();
  void requestEnterTimeBox();
  // Reply dispatcher of the challenge requests.
  void didrequest(const platform::Value& reply, const platform::Value& arg);
  void handlertBoxEnter(const platform::Value& data);
  void handlertFightDone(const platform::Value& data);
  void handlerSkill(const platform::Value& data);
  void handlerRank(const platform::Value& data);
  // A ranking row's record link.
  void rankopenfight(platform::Object* sender);
  void didPlayRecode();
  void didSendFightData(const platform::Value& reply, const platform::Value& arg);
  // The chest: closed on the map, opened into the reward panel, collected.
  void creatbox(const platform::List& items, bool isMove);
  void openbox(platform::Object* sender);
  void packupbox(platform::Object* sender);
  void packupBoxSuss(const platform::Value& reply, const platform::Value& arg);
  void creatItemList(const platform::List& items);
  // The enemy panel for a reward id.
  void showRewardTips(std::int32_t rewardId);
  void playDieAct();
  void boxActionDone();
  // 1 hides the top menu; the role head and the upper-right menu of the HUD
  // stay hidden either way.
  void hideTopMenu(int flag);

  bool isOpened() const { return isOpened_; }
  void setIsOpened(bool opened) { isOpened_ = opened; }

  // ---- State (read by tests and the pictures).
  std::int32_t currenChapter() const { return currenChapter_; }
  std::int32_t currenMaxChapter() const { return currenMaxChapter_; }
  std::int32_t freeResetTime() const { return freeResetTime_; }
  std::int32_t resetTime() const { return resetTime_; }
  std::int32_t dieCount() const { return dieCount_; }
  std::int32_t needmoney() const { return needmoney_; }
  bool hasBoss() const { return hasBoss_; }
  bool isSend() const { return isSend_; }
  bool isOpenedGetItem() const { return isOpenedGetItem_; }
  bool isclickMnpc() const { return isclickMnpc_; }
  bool isFightBack() const { return isFightBack_; }
  const std::string& figthSub() const { return figthSub_; }
  const platform::List& bossNpc() const { return boss_npc_; }
  // The chest area, then enemy slots 1 to 5; none where the map lacks the
  // object.
  const std::vector<std::optional<CGRect>>& point6() const { return point6_; }
  // The number on the reset button's badge.
  std::int32_t resetBadgeCount() const;
  // The chest's reward items.
  const platform::List& chestItems() const { return chestItems_; }
  std::int32_t currenNPCid() const { return currenNPCid_; }
  std::int32_t currenOtherNPCid() const { return currenOtherNPCid_; }
  VxMenu* menu() const { return menu_.get(); }
  VxMenu* boxmenu() const { return boxmenu_.get(); }
  VxSimpleButton* currenBox() const { return currenBox_.get(); }
  GameMoneyMini* moneyBox() const { return moneyBox_.get(); }
  gameui::RuleButton* ruleButton() const { return ruleButton_.get(); }
  // The layer is the one the class keeps (not a window-15 layer).
  bool isKept() const;

 private:
  void buildTopMenu();
  void drawArrows();
  void drawResetButton();
  void placeEnemies();
  void placeGate(bool shown);
  // Keeps the chest's area with the gate's figure and name in view: a floor
  // under the world layer's camera.
  void showChestArea();
  // The height of the gate's figure with its name over its tile, with a
  // margin.
  static float gateHeadroom();
  void removePanels();
  void askReset();
  void clickGate(GameNPC* gate);
  void showChestAnimations(bool shown);
  void prepareChestAnimations(const CGPoint& point);
  void removeChestFromMap();
  // A chest button of a picture, or an empty one of its size.
  static Ref<VxSimpleButton> chestButton(const char* image);
  void jumpEffect(const CGPoint& point);
  void returnFoughtEnemy(float dt);
  void startFigthAfterWalk(float dt);
  void showRankPanel(const platform::List& ranks);
  std::string enemyName(std::size_t k) const;
  bool hasPendingChest() const;
  // Every element of the "items" lists of the type-2 wait entries.
  platform::List pendingChestItems() const;
  bool tapsRefused() const;
  // The map layer's content, when the map layer exists.
  static VxNode* mapContent();
  // The map point (halved on the phone) of a map rectangle's centre, and
  // that point snapped to the centre of its tile.
  static CGPoint areaCentre(const CGRect& area);
  static CGPoint tilePointOf(const CGRect& area);
  CGPoint chestTilePoint() const;

  Ref<VxMenu> menu_;
  Ref<VxMenu> boxmenu_;
  std::int32_t currenChapter_ = 0;
  std::int32_t currenMaxChapter_ = 0;
  std::int32_t freeResetTime_ = 0;
  std::int32_t resetTime_ = 0;
  std::int32_t dieCount_ = 0;
  std::vector<std::optional<CGRect>> point6_;
  platform::List boss_npc_;
  std::optional<CGRect> m_;
  std::int32_t currenNPCid_ = 0;
  std::int32_t currenOtherNPCid_ = 0;
  bool isOpened_ = false;
  bool isOpenedGetItem_ = false;
  bool isclickMnpc_ = false;
  int boxzOrder_ = 0;
  bool isPlaySendEf_ = false;
  bool isBuyResetBack_ = false;
  bool isFightBack_ = false;
  bool hasBoss_ = false;
  Ref<VxSimpleButton> currenBox_;
  Ref<GameMoneyMini> moneyBox_;
  std::int32_t needmoney_ = 0;
  std::string figthSub_;
  Ref<VxNode> cityNameLeft_;
  Ref<VxNode> cityNameRight_;
  Ref<gameui::RuleButton> ruleButton_;
  bool isSend_ = false;
  bool hidOtherPlayers_ = false;
  platform::List chestItems_;
};
