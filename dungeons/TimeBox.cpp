/*
 * Runs the chapter challenge around one static reference: the class-level calls make, attach and
 * drop the kept layer as the player changes maps, and the instance talks to the server. onEnter
 * resets the flags and asks for the chapter; didrequest sorts replies by their action name, and a
 * chapter or reset reply lays out enemies, counts, gate and chest anew. Arrows, reset and kill go
 * through menuCallbackBack, which checks the state left by those replies: isSend_ for a request
 * under way, isOpenedGetItem_ for the chest, hasBoss_ for a living enemy. A layer that is not the
 * kept one stops early in onEnter.
 */
#include "dungeons/TimeBox.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "hud/GameMoneyMini.h"
#include "hud/WaitRewardRow.h"
#include "net/GameConnection.h"
#include "platform/foundation/Strings.h"
#include "quest/TaskManager.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/InfoAlert.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

Ref<TimeBox>& keptTimeBox() {
  static Ref<TimeBox> box;
  return box;
}

// Takes the kept layer off its parent and forgets it; the node lives until
// the end of the call that dropped it.
void dropKeptTimeBox() {
  Ref<TimeBox> box = std::move(keptTimeBox());
  keptTimeBox() = nullptr;
  if (box) box->removeFromParentAndCleanup(true);
}

// Without a map manager the type is 0, which checkStatus treats like any other map and drops the
// layer.
std::int32_t timeBoxMapType() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapType() : 0;
}

// A whole decimal number with nothing else around it (blanks allowed).
std::optional<std::int32_t> timeBoxWholeNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check turns "12a" down. A
  // leading plus sign and a number beyond 32 bits fail as well; a minus sign is accepted, so
  // callers check the range themselves.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Only the text "1" means alive. Any other text counts as beaten and so adds to dieCount_ and to
// the reset price.
bool timeBoxAlive(const Value& entry) {
  return platform::stringValue(platform::get(entry, "isLives")) == "1";
}

}  // namespace

TimeBox::~TimeBox() {
  if (keptTimeBox().get() == this) keptTimeBox() = nullptr;
  // Other players are shown again only by a layer that hid them, so the end of an inert window
  // layer leaves them as they are.
  if (!hidOtherPlayers_) return;
  if (RoleManager* roles = RoleManager::existing()) roles->otherPlayerVisible(true);
}

// ---- Class level.

TimeBox* TimeBox::share() {
  Ref<TimeBox>& box = keptTimeBox();
  if (!box) box = node();
  return box.get();
}

TimeBox* TimeBox::existing() { return keptTimeBox().get(); }

bool TimeBox::isKept() const { return keptTimeBox().get() == this; }

void TimeBox::stopAll() { dropKeptTimeBox(); }

void TimeBox::visibleTimeBox(bool visible) {
  if (TimeBox* box = existing()) box->setVisible(visible);
}

void TimeBox::enterTimeBox() {
  MapManager* maps = MapManager::existing();
  if (maps && maps->mapId() == kMapId) return;
  GameConfigure::shared().setIsCanSendMove(false);
  gameui::MovingAlert::removeBanner();
  // The layer is only made here, without a parent. checkStatus attaches it once the challenge map
  // has loaded.
  share();
  if (Game* game = Game::existing()) game->trunToMap(kMapId);
}

void TimeBox::quitTimeBox() {
  if (existing()) {
    dropKeptTimeBox();
    GameConfigure& store = GameConfigure::shared();
    std::int32_t mapId = platform::intValue(platform::get(store.getPlayerInfo(), "preMId"));
    // A previous map below 1 counts as none, and the chapter's map is taken instead. If that is
    // below 1 too, no map change is started.
    if (mapId < 1) mapId = platform::intValue(platform::get(store.getChooseChapter(), "mid"));
    if (Game* game = Game::existing(); game && mapId > 0) game->trunToMap(mapId, nullptr, {});
  }
  if (TaskManager* tasks = TaskManager::existing()) tasks->checkStepStatusByCloseTimeBox();
  GameConfigure::shared().setIsCanSendMove(true);
}

void TimeBox::checkStatus() {
  if (timeBoxMapType() != kMapType) {
    stopAll();
    return;
  }
  TimeBox* box = existing();
  // A kept layer that already has a parent stays where it is; adding it a second time would break
  // the rule of one parent per node.
  if (box && box->parent()) return;
  if (!box) {
    // No layer means the player came to this map without enterTimeBox, so its preparations are
    // made up for here.
    GameConfigure::shared().setIsCanSendMove(false);
    gameui::MovingAlert::removeBanner();
    box = share();
  }
  if (Game* game = Game::existing()) game->addChild(box, 0);
}

std::int32_t TimeBox::resetPricePerEnemy() {
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  if (!settings) return 0;
  const std::string prices = platform::stringValue(platform::get(*settings, kCoinsSetting));
  // The view points into prices, which must therefore outlive it. Without a bar, find gives npos
  // and substr takes the whole text; "20|40" gives 20.
  const std::string_view first = std::string_view(prices).substr(0, prices.find('|'));
  const std::optional<std::int32_t> price = timeBoxWholeNumber(first);
  // A price is never negative: a negative one would pay the player.
  return price && *price > 0 ? *price : 0;
}

// The last match wins, not the highest level, so the pairs need to stand in rising order. With
// "1:10|20:11|40:12" a player of level 25 gets 11. An unreadable pair, or one whose fight is not
// above 0, is passed over.
std::optional<std::int32_t> TimeBox::chooseFightId(std::string_view fids, std::int32_t playerLevel) {
  std::optional<std::int32_t> chosen;
  std::size_t start = 0;
  while (start <= fids.size()) {
    // Without the clamp, a last pair would give npos, and npos + 1 wraps round to 0 and starts the
    // loop again. Clamped, start ends one past the size and the loop stops.
    const std::size_t end = std::min(fids.find('|', start), fids.size());
    const std::string_view pair = fids.substr(start, end - start);
    const std::size_t colon = pair.find(':');
    if (colon != std::string_view::npos) {
      const std::optional<std::int32_t> level = timeBoxWholeNumber(pair.substr(0, colon));
      const std::optional<std::int32_t> fight = timeBoxWholeNumber(pair.substr(colon + 1));
      if (level && fight && *fight > 0 && *level <= playerLevel) chosen = *fight;
    }
    start = end + 1;
  }
  return chosen;
}

// ---- Life cycle.

void TimeBox::onEnter() {
  VxLayer::onEnter();
  // A window-15 layer stays empty: the challenge runs in the kept layer.
  if (!isKept()) return;
  isSend_ = false;
  // Starts as true so that the arrows, reset and kill stay refused until a chapter reply finds no
  // chest waiting.
  isOpenedGetItem_ = true;
  isFightBack_ = false;
  // The story's chapter, within the chapters that have a challenge.
  currenChapter_ =
      std::clamp(platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "chapter")),
                 kFirstChapter, kLastChapter);
  // The menu outlives leaving and entering the stage again, so it is built only the first time.
  if (!isOpened_) {
    buildTopMenu();
    isOpened_ = true;
  }
  if (RoleManager* roles = RoleManager::existing()) {
    roles->otherPlayerVisible(false);
    hidOtherPlayers_ = true;
  }
  getTheMapPoint();
  requestEnterTimeBox();
}

void TimeBox::onExit() {
  unscheduleAllSelectors();
  // The chest and its effects hang on the map layer's content, not on this node, so they do not
  // leave with it and have to be removed by hand. An inert layer without a chest touches nothing
  // there.
  if (isKept() || currenBox_) removeChestFromMap();
  // The floor under the view was the challenge map's.
  if (isKept() && GameLayer::isShowing()) GameLayer::shared()->setViewFloor(std::nullopt);
  // Requests name this layer as their target, so they are released before it goes.
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

void TimeBox::removeChestFromMap() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  if (VxNode* content = layer ? layer->content() : nullptr) {
    content->removeChildByTag(kChestAnimationTag1, true);
    content->removeChildByTag(kChestAnimationTag2, true);
    content->removeChildByTag(kChestTag, true);
  }
  // The chest is also removed through its own reference, because the tags above are reached only
  // while the map layer shows.
  if (currenBox_) currenBox_->removeFromParentAndCleanup(true);
  currenBox_ = nullptr;
}

// ---- Requests.

void TimeBox::requestEnterTimeBox() {
  // Raised before the request goes out, so that even a reply handled at once would find it set and
  // clear it afterwards.
  isSend_ = true;
  GameConnection::request("tBoxEnter", fmt::format("chapter::{}", currenChapter_), this,
                          VX_SEL(TimeBox::didrequest));
}

void TimeBox::didrequest(const Value& reply, const Value&) {
  // A handler may lead to the layer being dropped, and isSend_ is still written at the end, so the
  // layer holds itself until then.
  const Ref<TimeBox> keep(this);
  if (platform::intValue(platform::get(reply, "s")) != 0) {
    const std::string action = platform::stringValue(platform::get(reply, "f"));
    const Value& data = platform::get(reply, "d");
    // Both replies describe a whole chapter, so a reset redraws everything by the same way as an
    // entry.
    if (action == "tBoxEnter" || action == "tBoxReset") handlertBoxEnter(data);
    if (action == "tBoxHitEnd") handlertFightDone(data);
    if (action == "tBoxRank") handlerRank(data);
    if (action == "tBoxKill") handlerSkill(data);
  } else {
    const Value& code = platform::get(reply, "m");
    if (platform::intValue(code) != kSilentError) gameui::ShowItem::showErrorAct(code);
  }
  isSend_ = false;
}

Value TimeBox::getTimeBox(std::int32_t boxId) const {
  Ref<GameDB> db = GameDB::shared();
  // Without the database the row is null; the chapter handler then goes on with an empty entry.
  return db ? db->getTimeBoxInfo(boxId) : Value{};
}

// ---- The chapter reply.

void TimeBox::handlertBoxEnter(const Value& data) {
  // A reply body that is not an object leaves counts and figures as they were.
  if (!data.is_object()) return;
  GameConfigure& store = GameConfigure::shared();
  hasBoss_ = false;
  dieCount_ = 0;
  // The record takes the reply first, because the money, the waiting chest and the player's level
  // used below are read from it.
  store.updatePackage(data);
  isBuyResetBack_ = false;
  // The display shows what the record holds now: what the server took, not
  // a price quoted before.
  if (moneyBox_) {
    moneyBox_->setCoin(1, store.getPlayerMoney());
    moneyBox_->setCoin(2, store.getPlayerCoin2());
    moneyBox_->setCoin(3, store.getPlayerCoin3());
  }

  // Only a reply without a waiting chest clears isOpenedGetItem_ here and so opens the arrows,
  // reset and kill.
  if (hasPendingChest()) {
    creatbox(pendingChestItems(), isFightBack_);
  } else {
    isOpenedGetItem_ = false;
  }

  // Read from replies only while it is still 0; after that the right arrow keeps the same upper
  // limit.
  if (currenMaxChapter_ == 0) currenMaxChapter_ = platform::intValue(platform::get(data, "maxc"));
  isclickMnpc_ = false;
  const Value& tbox = platform::get(data, "tbox");
  // The chapter named by the server replaces the one asked for, which an arrow tap had already
  // changed on this side.
  if (tbox.is_object()) currenChapter_ = platform::intValue(platform::get(tbox, "chapter"));
  removePanels();
  drawArrows();

  freeResetTime_ = platform::intValue(platform::get(tbox, "re1"));
  resetTime_ = platform::intValue(platform::get(tbox, "re2"));
  drawResetButton();

  boss_npc_.clear();
  if (NPCManager* npcs = NPCManager::shared()) npcs->clearAllNPC();
  const List& ids = platform::listValue(platform::get(tbox, "tbids"));
  const List& levels = platform::listValue(platform::get(tbox, "levels"));
  const List& lives = platform::listValue(platform::get(tbox, "isLives"));
  const std::int32_t playerLevel = store.getPlayerLevel();
  // The three lists belong together by index: element k of each describes the same enemy. An id
  // without a static row still gets an entry, so it keeps its place and is counted.
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const std::int32_t boxId = platform::intValue(ids[k]);
    const Value row = getTimeBox(boxId);
    Dict entry = row.is_object() ? row.as_object() : Dict{};
    entry["id"] = boxId;
    entry["level"] = platform::stringValue(platform::get(levels, k));
    entry["isLives"] = platform::get(lives, k);
    // A "fid" from the static row must not stay: the entry may hold one only when a pair fits the
    // player's level.
    entry.erase("fid");
    const std::optional<std::int32_t> fight =
        chooseFightId(platform::stringValue(platform::get(row, "fids")), playerLevel);
    if (fight) entry["fid"] = *fight;
    boss_npc_.push_back(Value(std::move(entry)));
    // With lives "1", "0", "0" hasBoss_ is true and dieCount_ is 2, so at a price of 20 per enemy
    // a bought reset is quoted at 40.
    if (timeBoxAlive(boss_npc_.back())) {
      hasBoss_ = true;
    } else {
      ++dieCount_;
    }
  }
  placeEnemies();
  // The gate shows only when no chest waits and at least one enemy lives.
  placeGate(!isOpenedGetItem_ && hasBoss_);
  showChestArea();
  isPlaySendEf_ = false;
}

bool TimeBox::hasPendingChest() const {
  const std::optional<List> waiting = GameConfigure::shared().getPlayerWaitItemListByType(2);
  // An absent list and an empty one both mean that no chest is waiting.
  return waiting && !waiting->empty();
}

List TimeBox::pendingChestItems() const { return gamehud::waitRewardItems(2); }

// ---- The top menu.

bool TimeBox::tapsRefused() const {
  // Off the pad any open window refuses the tap; on the pad an open window alone does not, and
  // checkCanTouchNpc decides.
  if (!gameui::onPad()) {
    gameui::Window* windows = gameui::Window::existing();
    if (windows && windows->isHasWindow()) return true;
  }
  if (gameui::gameHooks().isArenaOpen && gameui::gameHooks().isArenaOpen()) return true;
  if (gameui::Window* windows = gameui::Window::existing(); windows && !windows->checkCanTouchNpc())
    return true;
  return isclickMnpc_;
}

void TimeBox::menuCallbackBack(platform::Object* sender) {
  // quitTimeBox lets go of the class's reference, which may be the last one, while this call is
  // still running.
  const Ref<TimeBox> keep(this);
  auto* node = dynamic_cast<VxNode*>(sender);
  if (!node || tapsRefused()) return;
  const int tag = node->tag();
  // Handled before the isSend_ test, so the player can leave while a request is out.
  if (tag == kBackTag) {
    quitTimeBox();
    return;
  }
  if (isSend_) return;
  switch (tag) {
    case kLeftArrowTag:
    case kRightArrowTag: {
      if (isOpenedGetItem_) return;
      // The left arrow stops at kFirstChapter, the right one at the lower of currenMaxChapter_ and
      // kLastChapter. With a maximum of 4, a tap on the right arrow in chapter 4 sends nothing.
      if (tag == kLeftArrowTag) {
        if (currenChapter_ < kFirstChapter + 1) return;
        --currenChapter_;
      } else {
        if (currenChapter_ >= currenMaxChapter_ || currenChapter_ >= kLastChapter) return;
        ++currenChapter_;
      }
      isPlaySendEf_ = false;
      requestEnterTimeBox();
      return;
    }
    case kResetTag:
      askReset();
      return;
    case kKillTag:
      if (isOpenedGetItem_ || !hasBoss_) return;
      isSend_ = true;
      GameConnection::request("tBoxKill", fmt::format("chapter::{}", currenChapter_), this,
                              VX_SEL(TimeBox::didrequest));
      return;
    default:
      return;
  }
}

void TimeBox::askReset() {
  if (isOpenedGetItem_) return;
  // With no enemy beaten there is nothing to revive, so no reset is spent or asked for.
  if (dieCount_ == 0) {
    gameui::ShowItem::showItemAct(gameui::localizedText("time_box_without_reset"));
    return;
  }
  // The price is quoted afresh from the beaten enemies of this reply.
  needmoney_ = resetPricePerEnemy() * dieCount_;
  // 0 means no free reset is left and the bought ones are looked at next. A positive count goes to
  // the server without a question or a look at the ingots; a negative one goes straight to
  // doBuyTimeboxReset, which does check them.
  if (freeResetTime_ != 0) {
    if (freeResetTime_ < 0) {
      doBuyTimeboxReset();
      return;
    }
    isPlaySendEf_ = true;
    isBuyResetBack_ = true;
    isSend_ = true;
    GameConnection::request("tBoxReset", fmt::format("chapter::{}", currenChapter_), this,
                            VX_SEL(TimeBox::didrequest));
    return;
  }
  // The same signs as above, except that a positive count first puts the price to the player, and
  // the purchase follows from the answer.
  if (resetTime_ != 0) {
    if (resetTime_ < 0) {
      doBuyTimeboxReset();
      return;
    }
    if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
      alerts->showMessageWithSetting(gameui::localizedFormat("time_box_reset_spend", {needmoney_}), this,
                                     VX_SEL(TimeBox::doBuyTimeboxReset), kBuyQuestionKey);
    }
    return;
  }
  gameui::ShowItem::showItemAct(gameui::localizedText("time_box_no_reset_count"));
}

void TimeBox::doBuyTimeboxReset() {
  const Ref<TimeBox> keep(this);
  // An answer that comes after the layer has gone or while another request
  // is out buys nothing.
  if (!isKept() || !parent() || isSend_) return;
  GameConfigure& store = GameConfigure::shared();
  // Two kinds of coin pay together. The sum is widened first, since two large 32-bit amounts could
  // overflow when added.
  const long long ingots = static_cast<long long>(store.getPlayerCoin2()) + store.getPlayerCoin3();
  if (ingots < needmoney_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("time_box_no_yuanbao"));
    return;
  }
  isPlaySendEf_ = true;
  isBuyResetBack_ = true;
  isSend_ = true;
  // Only the chapter is sent, not the price; needmoney_ serves for the question and the check on
  // this side.
  GameConnection::request("tBoxReset", fmt::format("chapter::{}", currenChapter_), this,
                          VX_SEL(TimeBox::didrequest));
}
