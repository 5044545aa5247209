/*
 * Runs a dig from the press to the reply and owns the single manager that carries it. checkStatus
 * makes the manager and starts its layer on the mine's map, and stopAll drops it anywhere else. A
 * press goes through beginCollect, which settles price and consent, then startCollect walks the
 * player to a spot, where showLoading opens the bar; the bar's end sends the request that
 * doCollect answers. digType_ carries the chosen dig across these asynchronous steps until the
 * reply clears it, while startCollect_ refuses new presses from the bar's start to the dig's end.
 */
#include "minigames/MiningManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "platform/foundation/Random.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/MapScreenParts.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

using platform::Value;

// Holds the class's own strong reference. It is returned by reference so that shared can fill it
// and stopAll can move it out.
Ref<MiningManager>& miningManagerInstance() {
  static Ref<MiningManager> manager;
  return manager;
}

GameRecord miningSettings() {
  Ref<GameDB> db = GameDB::shared();
  return db ? db->getGlobalConfig() : nullptr;
}

Value miningSetting(std::string_view key) {
  const GameRecord settings = miningSettings();
  return settings ? platform::get(*settings, key) : Value();
}

bool miningPlayerRecordFlag(std::string_view key) {
  return platform::boolValue(GameConfigure::shared().getPlayerRecord(key));
}

RolePlayer* miningPlayer() {
  RoleManager* roles = RoleManager::existing();
  return roles ? roles->player() : nullptr;
}

void miningEndTutorialStep() {
  if (Intro* intro = Intro::existing()) intro->removeInCurrenTipsAndNextStep(MiningManager::kTutorialStep);
}

std::vector<CGRect> miningObjects(const char* name) {
  MapManager* maps = MapManager::existing();
  return maps ? maps->getFunctionRect(std::string("animation"), std::string(name)) : std::vector<CGRect>{};
}

}  // namespace

bool MiningManager::init() {
  if (!VxLayer::init()) return false;
  return true;
}

// The connection and the scheduler were given this object as a callback target, so those
// registrations go before the memory does.
MiningManager::~MiningManager() {
  GameConnection::freeRequest(this);
  GameConnection::removePostTarget(this);
  unscheduleAllSelectors();
}

// ---- Class level.

MiningManager* MiningManager::shared() {
  Ref<MiningManager>& manager = miningManagerInstance();
  // If node gives null, nothing is kept and the next call tries again.
  if (!manager) manager = node();
  return manager.get();
}

MiningManager* MiningManager::existing() { return miningManagerInstance().get(); }

std::int32_t MiningManager::enterLevel() { return platform::intValue(miningSetting(kEnterLevelKey)); }

bool MiningManager::checkCanEnter() {
  const GameRecord settings = miningSettings();
  // Without this test a missing table would read as level 0 and let every player in.
  if (!settings || settings->empty()) return false;
  return GameConfigure::shared().getPlayerLevel() >= enterLevel();
}

void MiningManager::enterMining() {
  if (checkCanEnter()) {
    if (Game* game = Game::existing()) game->trunToMap(kMiningMapId);
    return;
  }
  // The alert needs a target, so shared may make a manager here that never joins the HUD; OK drops
  // it again through stopAll.
  gameui::AlertManager::shared()->showMessage(gameui::localizedText("mining_input"), shared(),
                                              VX_SEL(MiningManager::confirmMiningInput), {});
}

void MiningManager::confirmMiningInput() { stopAll(); }

void MiningManager::checkStatus() {
  MapManager* maps = MapManager::existing();
  if (maps && maps->mapType() == kMapType) {
    shared()->start();
    return;
  }
  stopAll();
}

// Reads startCollect_, so the walk to the spot does not count yet: the answer turns true when the
// bar opens.
bool MiningManager::isMining() {
  const MiningManager* manager = existing();
  return manager && manager->checkMining();
}

bool MiningManager::isShowLoading() {
  const MiningManager* manager = existing();
  if (!manager) return false;
  const VxNode* bar = manager->getChildByTag(kBarTag);
  return bar && bar->visible();
}

void MiningManager::stopAll() {
  // The class lets go first: existing() is null during the teardown, and a nested stopAll returns
  // at once. The local reference keeps the object alive for the steps below.
  Ref<MiningManager> manager = std::move(miningManagerInstance());
  miningManagerInstance() = nullptr;
  if (!manager) return;
  if (GameLayer::isShowing()) {
    if (VxNode* content = GameLayer::shared()->content()) content->removeChildByTag(kVeinTag, true);
  }
  GameEffectsBlockTouck::unlockScreen();
  manager->unscheduleAllSelectors();
  manager->removeFromParentAndCleanup(true);
  GameConnection::freeRequest(manager.get());
  // The last reference held here goes before the purge, so that pictures held only by the layer
  // can count as unused.
  manager = nullptr;
  // The mine's animations and panels are large and used nowhere else.
  gameui::Window::cleanMemory();
}

void MiningManager::quitMining() {
  stopAll();
  if (Game* game = Game::existing()) game->backToMap(nullptr, {});
  miningEndTutorialStep();
}

// ---- The layer.

void MiningManager::start() {
  // A second load of the mine's map must not reset a dig that is under way.
  if (parent()) return;
  digType_ = 0;
  // Choices and prices are read before addChild, because onEnter builds the buttons from isBatch_
  // and the price text from cost_ and ingot_.
  loadSetting();
  setCostting();
  isCanExit_ = true;
  setVisible(true);
  // Without a HUD the layer stays parentless, so a later checkStatus can still start it.
  if (GameUI* hud = GameUI::existing()) hud->addChild(this, kHudZ, kHudTag);
}

bool MiningManager::checkOpenBatch() const {
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  if (player.empty()) return false;
  return GameConfigure::shared().getPlayerVipLevel() >= platform::intValue(miningSetting(kBatchVipKey));
}

// Also called before each ingot dig, so that a consent recorded since the layer started counts at
// once.
void MiningManager::loadSetting() {
  isBatch_ = miningPlayerRecordFlag(kBatchRecord);
  isRecordBatchIngot_ = miningPlayerRecordFlag(kBatchIngotRecord);
  isRecordIngot_ = miningPlayerRecordFlag(kIngotRecord);
}

void MiningManager::setCostting() {
  const MiningPrices prices = miningPricesFrom(miningSetting(kCostKey));
  cost_ = prices.cost;
  ingot_ = prices.ingot;
}

// ---- A dig.

bool MiningManager::beginCollect(int digType) {
  // True means the caller may start the walk now. False covers refusals and also the open question
  // about ingots, whose OK continues in confirmedCollect.
  if (startCollect_ || !gameui::Window::checkPlayerCanRun()) return false;
  updateCanExit();
  if (RolePlayer* player = miningPlayer()) player->stopMove();
  const std::optional<MiningDig> dig = miningDig(digType, cost_, ingot_);
  if (!dig) return false;
  if (dig->ingots) loadSetting();
  // Stored before the question is asked, since confirmedCollect takes no argument and the later
  // steps read the type from here.
  digType_ = digType;
  if (digType == kDigSilver) miningEndTutorialStep();
  const GameConfigure& store = GameConfigure::shared();
  const std::int64_t owned = dig->ingots ? store.getPlayerIngot() : store.getPlayerMoney();
  // Owning exactly the price is enough: 100 owned passes for a price of 100, 99 does not.
  if (owned < dig->price) {
    gameui::ShowItem::showItemAct(
        gameui::localizedText(dig->ingots ? "mining_no_yuanbao" : "mining_no_money"));
    return false;
  }
  if (!dig->ingots) return true;
  // Single and batch digs have separate consents, so agreeing to the small price does not silence
  // the question for the large one.
  const bool remembered = digType == kDigIngotBatch ? isRecordBatchIngot_ : isRecordIngot_;
  if (remembered) return true;
  gameui::AlertManager::shared()->showUrgentMessageWithSetting(
      gameui::localizedFormat("mining_spend_yuanbao", {static_cast<long long>(dig->price)}), this,
      VX_SEL(MiningManager::confirmedCollect), dig->confirmRecord);
  return false;
}

// Goes straight to the walk with the digType_ of the press; the checks of beginCollect are not
// repeated.
void MiningManager::confirmedCollect() { startCollect(); }

void MiningManager::doCollectWithCoin(platform::Object*) {
  if (beginCollect(kDigSilver)) startCollect();
}

void MiningManager::doCollectWithIngot(platform::Object*) {
  if (beginCollect(kDigIngot)) startCollect();
}

void MiningManager::doBatchCollectWithCoin(platform::Object*) {
  if (beginCollect(kDigSilverBatch)) startCollect();
}

void MiningManager::doBatchCollectWithIngot(platform::Object*) {
  if (beginCollect(kDigIngotBatch)) startCollect();
}

CGPoint MiningManager::getCollectPoint() const {
  std::vector<CGRect> spots = miningObjects("minig");
  if (spots.empty()) return CGPoint{0, 0};
  std::vector<CGPoint> centres;
  centres.reserve(spots.size());
  for (const CGRect& spot : spots) centres.push_back(gameworld::mapRectCentre(spot));
  if (const RolePlayer* player = miningPlayer()) {
    const CGPoint at = player->position();
    const auto distance = [&at](const CGPoint& p) { return std::hypot(p.x - at.x, p.y - at.y); };
    // Nearest first: from (0, 0), a centre at (30, 40) lies 50 away and comes before one at (60,
    // 80), 100 away. The stable sort keeps the map's order among equals. Without a player the list
    // stays in map order.
    std::stable_sort(centres.begin(), centres.end(),
                     [&distance](const CGPoint& a, const CGPoint& b) { return distance(a) < distance(b); });
  }
  RoleManager* roles = RoleManager::existing();
  const CGPoint free = roles ? roles->getFreePoint(centres) : centres.front();
  // Only (-1, -1) stands for no free spot; a point with a single -1 is taken as a place.
  if (free.x != -1 || free.y != -1) return free;
  return centres[miningTakenSpotIndex(centres.size(), platform::Random::shared().uniform32())];
}

void MiningManager::startCollect() {
  const CGPoint point = getCollectPoint();
  // A zero in either coordinate is taken as no spot, and no walk begins.
  if (point.x == 0 || point.y == 0) return;
  RoleManager* roles = RoleManager::existing();
  if (!roles) return;
  roles->movePlayerTo(point, this, VX_SEL(MiningManager::showLoading));
}

void MiningManager::updateCanExit() {
  isCanExit_ = false;
  // The old timer goes first so that every press gets the full second: presses at 0 s and 0.6 s
  // open the exit at 1.6 s.
  unschedule(VX_SEL(MiningManager::setCanExit));
  scheduleOnce(VX_SEL(MiningManager::setCanExit), static_cast<float>(kExitGuardDelay));
}

void MiningManager::setCanExit(float) { isCanExit_ = true; }

void MiningManager::updateCollect() { startCollect_ = false; }

void MiningManager::doCollect(const Value& reply, const Value&) {
  // Keeps the manager alive to the end of the method, even if a call below leads to stopAll.
  const Ref<MiningManager> keep(this);
  // Cleared ahead of the early return, so a refused dig does not block the next request.
  requestOut_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    startCollect_ = false;
    return;
  }
  flightIndex_ = 0;
  stones_.clear();
  const Value& delta = platform::get(reply, "d");
  GameConfigure& store = GameConfigure::shared();
  // Both lists compare the reply with the record as it was, so they come
  // before the record takes the reply.
  if (delta.is_object()) {
    if (std::optional<platform::List> gains = store.getPackageAddData(delta)) {
      if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
        alerts->showReceiveItemWithArray(*gains);
    }
    const platform::List& items = platform::listValue(platform::get(delta, "item"));
    if (!items.empty()) {
      for (const auto& [id, gain] : store.handleItemsInfo(items)) {
        const std::int32_t itemId = platform::intValueOfText(id);
        // Each unit becomes one entry: 3 of item 7 gives 7, 7, 7. The cap holds per item and for
        // the whole list, so 800 of one item followed by 500 of another leaves 800 + 200 entries.
        // A count of zero or less adds none.
        const std::int64_t count = std::min<std::int64_t>(platform::int64Value(gain), kMaxStonesPerReply);
        for (std::int64_t i = 0; i < count && stones_.size() < kMaxStonesPerReply; ++i)
          stones_.push_back(itemId);
      }
    }
  }
  // The last digit 1 marks a batch dig. It must be read before digType_ is cleared below.
  const bool batch = digType_ % 10 == 1;
  if (!stones_.empty()) {
    const double interval = batch ? kFlightBatchInterval : kFlightSingleInterval;
    unschedule(VX_SEL(MiningManager::showFlyStone));
    // showFlyStone needs one call more than there are stones: with 3, three calls launch them and
    // the fourth finds the index at the end, stops the timer and shows the panel.
    schedule(VX_SEL(MiningManager::showFlyStone), static_cast<float>(interval),
             static_cast<std::uint32_t>(stones_.size()), static_cast<float>(kFlightFirstDelay));
  } else {
    // Nothing to fly means no panel to close the dig: it ends here.
    startCollect_ = false;
  }
  digType_ = 0;
  turnToStone();
  if (delta.is_object()) store.updatePackage(delta);
}

void MiningManager::doExit(platform::Object*) {
  // On the phone an open window blocks the way out; on the pad it does not.
  if (!gameui::onPad()) {
    gameui::Window* windows = gameui::Window::existing();
    if (windows && windows->isHasWindow()) return;
  }
  // The hook may be unset, so it is tested before it is called.
  const auto& arenaOpen = gameui::gameHooks().isArenaOpen;
  if ((arenaOpen && arenaOpen()) || !isCanExit_) return;
  if (RolePlayer* player = miningPlayer()) player->stopMoveAndTask();
  stopMiningAction();
  quitMining();
}

void MiningManager::stopMiningAction() {
  unschedule(VX_SEL(MiningManager::showFlyStone));
  stopBar();
}

// Writes centre only when it returns true, so callers must test the result before using the point.
bool MiningManager::stoneCenter(CGPoint& centre) const {
  const std::vector<CGRect> stones = miningObjects("stone");
  if (stones.empty()) return false;
  centre = gameworld::mapRectCentre(stones.front());
  return true;
}

void MiningManager::turnToStone() {
  CGPoint centre;
  if (!stoneCenter(centre)) return;
  if (RolePlayer* player = miningPlayer()) player->updateDir(centre);
}
