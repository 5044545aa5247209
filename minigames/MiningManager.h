#pragma once
// The mine: a map of its own (map 1001, type 4) where the player pays silver
// or ingots for a dig, walks to a free mining spot (the logic map's
// "animation" objects named "minig"), plays the 4 s tap bar
// (MiningScrollTouch) and reports its graded hits with "mine"; the ore of the
// reply flies from the vein (the first "stone" object) to the player and is
// listed in the obtained panel for 2.5 s, which ends the dig.
//
// One manager exists while the player is on the mine: a layer on the HUD root
// at z -1 with tag 885 (one of the special-system tags the HUD hides and
// shows together). It is made by checkStatus after the mine's map has loaded
// and destroyed by stopAll (any other map, the back button, the game's end),
// which also purges the engine's caches of what the mine alone used.
//
// The class is split by aspect: MiningManager.cpp the class-level operations,
// the collect flow and the reply; MiningManagerScreen.cpp the layer's own
// nodes (back, rules, prices, money, collect buttons, batch toggle), the ore
// flight and the obtained panel; MiningManagerBar.cpp the tap bar's start and
// end. The rules that read only numbers and settings are in miningRules.h.
//
// One "mine" is out at a time; the layer's exit lets go of it, so a late
// reply's "d" reaches the player record through the link's reply applier.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "minigames/MiningScrollTouch.h"
#include "minigames/miningRules.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"

class VxNode;

class MiningManager : public VxLayer {
 public:
  static constexpr std::int32_t kMiningMapId = 1001;
  static constexpr std::int32_t kMapType = 4;
  static constexpr int kHudTag = 885;
  static constexpr int kHudZ = -1;

  // Settings ("setting" table).
  static constexpr const char* kEnterLevelKey = "mineEnterLevel";
  static constexpr const char* kBatchVipKey = "mineBatchVip";
  static constexpr const char* kCostKey = "miningCost";
  // Per-player records (booleans).
  static constexpr const char* kBatchRecord = "client.collect.roles.batch";
  static constexpr const char* kIngotRecord = "client.collect.roles.ingot";
  static constexpr const char* kBatchIngotRecord = "client.collect.roles.batchingot";

  // The tutorial step the silver button carries.
  static constexpr int kTutorialStep = 15;
  static constexpr int kRuleType = 21;
  static constexpr double kExitGuardDelay = 1.0;
  static constexpr double kFlightFirstDelay = 0.2;
  static constexpr double kFlightSingleInterval = 0.3;
  static constexpr double kFlightBatchInterval = 0.12;
  static constexpr double kObtainedShown = 2.5;
  // The most ore units one reply flies (a reply may claim any count).
  static constexpr std::size_t kMaxStonesPerReply = 1000;

  // Nodes of the layer.
  static constexpr int kBackTag = 10032;
  static constexpr int kMenuTag = 5678;
  static constexpr int kRulesTag = 10033;
  static constexpr int kPricePanelTag = 10034;
  static constexpr int kPriceTextTag = 10035;
  static constexpr int kMoneyPanelTag = 8111;
  static constexpr int kCoin1Tag = 8000;
  static constexpr int kCoin2Tag = 8001;
  static constexpr int kCoin3Tag = 8002;
  static constexpr int kSilverButtonTag = 1001;
  static constexpr int kIngotButtonTag = 1002;
  static constexpr int kBatchSilverButtonTag = 1003;
  static constexpr int kBatchIngotButtonTag = 1004;
  static constexpr int kBatchToggleTag = 130;
  static constexpr int kObtainedTag = 8779;
  // The tap bar's root and catcher (the bar's own nodes) and the vein
  // animation on the map's content layer.
  static constexpr int kBarTag = 10089;
  static constexpr int kCatcherTag = 20030;
  static constexpr int kVeinTag = 10099;

  static Ref<MiningManager> node() { return makeNode<MiningManager>(); }

  bool init() override;
  ~MiningManager() override;

  // ---- Class level.
  // The manager, made (and kept by the class) on first use.
  static MiningManager* shared();
  // The manager when it exists, else null.
  static MiningManager* existing();
  // The level gate, then the turn to the mine; below the gate the alert
  // "mining_input", whose OK is stopAll.
  static void enterMining();
  // NO without the setting table; else the player's level reaches
  // "mineEnterLevel" (0 when missing).
  static bool checkCanEnter();
  // The level "mineEnterLevel" names; 0 without it.
  static std::int32_t enterLevel();
  // The refusal's OK: stopAll.
  void confirmMiningInput();
  // After every map load: start on a map of type 4, else stopAll.
  static void checkStatus();
  // The dig runs (NO without a manager).
  static bool isMining();
  // The tap bar shows (NO without a manager).
  static bool isShowLoading();
  // Vein animation off, screen lock off, the layer removed and forgotten,
  // then the engine's unused images, fonts and file paths purged.
  static void stopAll();
  // stopAll, back to the player's last map, tutorial step 15 ended.
  static void quitMining();

  // ---- The layer.
  // Puts the layer on the HUD root (nothing when it has a parent).
  void start();
  void onEnter() override;
  void onExit() override;
  bool checkMining() const { return startCollect_; }
  // The player's VIP reaches "mineBatchVip".
  bool checkOpenBatch() const;
  void loadSetting();
  void setCostting();

  // ---- A dig.
  // The four collect presses (the sender is ignored).
  void doCollectWithCoin(platform::Object* sender = nullptr);
  void doCollectWithIngot(platform::Object* sender = nullptr);
  void doBatchCollectWithCoin(platform::Object* sender = nullptr);
  void doBatchCollectWithIngot(platform::Object* sender = nullptr);
  // Walks to the spot getCollectPoint picks; showLoading on arrival.
  void startCollect();
  // The nearest free "minig" centre (map points), a drawn one when every
  // spot is taken, (0, 0) without spots.
  CGPoint getCollectPoint() const;
  void updateCanExit();
  void setCanExit(float dt = 0);
  // Sends "mine" with the bar's hits.
  void askForCollect(int digType);
  void doCollect(const platform::Value& reply, const platform::Value& arg);
  // The dig ends (the obtained panel closed).
  void updateCollect();
  // The back button.
  void doExit(platform::Object* sender = nullptr);
  void stopMiningAction();

  // ---- The tap bar (MiningManagerBar.cpp).
  // The walk's end: locks the screen, starts the bar over the player.
  void showLoading();
  // The bar's end: bar, vein and lock off; "mine" when a dig is paid.
  void endLoading();
  void showCollectAnimation();
  // Reads the bar's settings (each time the layer enters).
  void configureBar();
  // Bar, catcher, vein and lock off, without a request.
  void stopBar();
  // The bar of the running dig (null between digs).
  MiningScrollTouch* bar() const { return bar_.get(); }
  const MiningTapSettings& barSettings() const { return barSettings_; }
  // The last bar's hits per zone, as the request sends them.
  int hitCount() const { return hits_[0]; }
  int hit3Count() const { return hits_[1]; }
  int hit5Count() const { return hits_[2]; }

  // ---- The screen (MiningManagerScreen.cpp).
  void showPlayerInfo();
  void showFunction();
  // Builds the batch toggle in that state.
  void showButton(bool batch);
  // Builds the single (1) or batch (10) pair of collect buttons.
  void showCollectButtons(int pair);
  void setBatchType(platform::Object* sender);
  // Tutorial step 15 on the single silver button, 0.5 s after it shows.
  void showTips(float dt = 0);
  void showFlyStone(float dt = 0);
  void showObtain();
  Ref<VxNode> stoneSprite(std::int32_t itemId, std::int64_t count, int quality) const;
  void removeObtain();

  // ---- State.
  int digType() const { return digType_; }
  bool isCanExit() const { return isCanExit_; }
  std::int64_t cost() const { return cost_; }
  std::int64_t ingot() const { return ingot_; }
  bool isBatch() const { return isBatch_; }
  bool isRecordIngot() const { return isRecordIngot_; }
  bool isRecordBatchIngot() const { return isRecordBatchIngot_; }
  // The ore of the last reply, one id per unit gained.
  const std::vector<std::int32_t>& stones() const { return stones_; }
  // Ore icons launched for the last reply.
  std::size_t flightIndex() const { return flightIndex_; }
  bool isRequestOut() const { return requestOut_; }
  VxSimpleButton* back() const { return back_.get(); }

 private:
  // The checks every press shares; YES when the dig may go on to the walk.
  bool beginCollect(int digType);
  void confirmedCollect();
  // The centre of the first "stone" object, if the map has one.
  bool stoneCenter(CGPoint& centre) const;
  void turnToStone();
  void onPackageUpdated(const platform::Notification& note);
  void clearStone(VxNode* icon);
  void obtainShown();

  int digType_ = 0;
  bool startCollect_ = false;
  bool isCanExit_ = true;
  std::int64_t cost_ = kMiningDefaultCost;
  std::int64_t ingot_ = kMiningDefaultIngot;
  bool isBatch_ = false;
  bool isRecordIngot_ = false;
  bool isRecordBatchIngot_ = false;
  bool requestOut_ = false;
  std::vector<std::int32_t> stones_;
  std::size_t flightIndex_ = 0;
  Ref<VxSimpleButton> back_;
  Ref<VxMenu> menu_;
  int hits_[3] = {0, 0, 0};
  Ref<MiningScrollTouch> bar_;
  MiningTapSettings barSettings_;
};
