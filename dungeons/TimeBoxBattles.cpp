// The chapter challenge's battles: the gate, the report of a win, the
// submission, the kill, the chest and its collection, the ranking and the
// replays.

#include <fmt/format.h>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "dungeons/TimeBox.h"
#include "engine/input/VxMenu.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/EventLayer.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// The flag is compared as text, so an entry counts as alive only when isLives reads exactly as 1.
bool timeBoxBattleAlive(const Value& entry) {
  return platform::stringValue(platform::get(entry, "isLives")) == "1";
}

// Asks the existing window object without creating one. When there is none, nothing can object to
// the touch and it is let through.
bool timeBoxNpcTouchAllowed() {
  gameui::Window* windows = gameui::Window::existing();
  return !windows || windows->checkCanTouchNpc();
}

}  // namespace

// ---- The gate and the enemies.

void TimeBox::eventClickNPC(GameNPC* npc) {
  // Holds a reference to this object until the method returns, so a call made below cannot destroy
  // it halfway.
  const Ref<TimeBox> keep(this);
  // Clicks are dropped while a chest waits to be collected, from creatbox to packupBoxSuss, and
  // while a request is still unanswered.
  if (!npc || isOpenedGetItem_ || isSend_) return;
  const int tag = npc->tag();
  if (tag == kGateTag) {
    clickGate(npc);
    return;
  }
  // placeEnemies tags each figure with kEnemyTagBase plus its index, so the tag kEnemyTagBase + 2
  // leads to boss_npc_[2]. Tags below the base or past the list are ignored.
  const int k = tag - kEnemyTagBase;
  if (k < 0 || static_cast<std::size_t>(k) >= boss_npc_.size()) return;
  const Value& entry = boss_npc_[static_cast<std::size_t>(k)];
  if (!timeBoxBattleAlive(entry)) return;
  removePanels();
  isSend_ = true;
  GameConnection::request(
      "tBoxRank",
      fmt::format("chapter::{}|tbid::{}", currenChapter_, platform::intValue(platform::get(entry, "id"))),
      this, VX_SEL(TimeBox::didrequest));
  // Must be set before showRewardTips, which takes the name and stars from this index and only the
  // reward from its argument. The ranking panel takes its title from it too.
  currenOtherNPCid_ = k;
  showRewardTips(platform::intValue(platform::get(entry, "rid")));
}

void TimeBox::clickGate(GameNPC* gate) {
  gate->setVisible(false);
  if (isclickMnpc_) return;
  // Only one gate click may start a fight, so the flag is raised before the search. Within this
  // method only the branch without a fight lowers it again.
  isclickMnpc_ = true;
  // The first living entry in list order is fought: with entries 0 and 1 dead and 2 alive, chosen
  // becomes 2.
  std::optional<std::size_t> chosen;
  for (std::size_t k = 0; k < boss_npc_.size(); ++k) {
    if (timeBoxBattleAlive(boss_npc_[k])) {
      chosen = k;
      break;
    }
  }
  if (!chosen) return;
  const Value& entry = boss_npc_[*chosen];
  // No fight suits the player's level: nothing starts.
  if (!platform::get(entry, "fid").is_number()) {
    isclickMnpc_ = false;
    gameui::ShowItem::showItemAct(gameui::localizedText("time_box_no_fight"));
    if (hasBoss_ && !isOpenedGetItem_) gate->setVisible(true);
    return;
  }
  // The player cannot touch anything during the walk. startFigth lifts the lock when its timer
  // fires.
  GameEffectsBlockTouck::lockScreen();
  if (Intro* intro = Intro::existing()) intro->removeInCurrenTipsAndNextStep(kGateIntroStep);
  // This index drives the fight and the report of its win. currenOtherNPCid_ gets the same value
  // because the ranking panel and handlertFightDone read that one.
  currenNPCid_ = static_cast<std::int32_t>(*chosen);
  currenOtherNPCid_ = currenNPCid_;
  NPCManager* npcs = NPCManager::shared();
  // jumpEffect draws at this depth, so it takes the hidden figure's place in the drawing order, or
  // 0 when no figure is found.
  boxzOrder_ = 0;
  if (VxNode* content = mapContent()) {
    if (VxNode* figure = content->getChildByTag(kEnemyTagBase + currenNPCid_)) {
      boxzOrder_ = figure->zOrder();
      figure->setVisible(false);
    }
  }
  const CGPoint point = chestTilePoint();
  if (RoleManager* roles = RoleManager::existing()) {
    roles->movePlayerTo(CGPoint{point.x, point.y - (gameui::onPad() ? 100.0f : 50.0f)});
  }
  jumpEffect(point);
  // Both timers work from currenNPCid_, which is why it is set before they are scheduled.
  scheduleOnce(VX_SEL(TimeBox::returnFoughtEnemy), static_cast<float>(kEnemyReturnSeconds));
  scheduleOnce(VX_SEL(TimeBox::startFigthAfterWalk), static_cast<float>(kGateWalkSeconds));
  (void)npcs;
  isSend_ = true;
  GameConnection::request(
      "tBoxRank",
      fmt::format("chapter::{}|tbid::{}", currenChapter_, platform::intValue(platform::get(entry, "id"))),
      this, VX_SEL(TimeBox::didrequest));
}

// Puts the chosen enemy on the chest's tile during the walk. No target or callback is passed,
// unlike in placeEnemies, where a click leads to eventClickNPC.
void TimeBox::returnFoughtEnemy(float) {
  if (currenNPCid_ < 0 || static_cast<std::size_t>(currenNPCid_) >= boss_npc_.size()) return;
  const std::int32_t npcId = platform::intValue(platform::get(boss_npc_[currenNPCid_], "mid"));
  NPCManager* npcs = NPCManager::shared();
  MapManager* maps = MapManager::existing();
  if (!npcs || !maps || npcId < 1) return;
  npcs->addNPCById(npcId, maps->getPositionToTile(chestTilePoint()), 1);
}

void TimeBox::startFigthAfterWalk(float) { startFigth(); }

void TimeBox::startFigth() {
  const Ref<TimeBox> keep(this);
  // Comes before the index check, so the lock taken in clickGate is lifted even when no fight can
  // start.
  GameEffectsBlockTouck::unlockScreen();
  setVisible(false);
  removePanels();
  hideTopMenu(1);
  if (currenNPCid_ < 0 || static_cast<std::size_t>(currenNPCid_) >= boss_npc_.size()) return;
  const std::int32_t fightId = platform::intValue(platform::get(boss_npc_[currenNPCid_], "fid"));
  if (FightManager* fights = FightManager::shared()) {
    fights->startFightById(fightId, this, VX_SEL(TimeBox::didFigth));
  }
}

// Runs when the fight is over. A win is reported to the server. A loss, or no fight to ask,
// re-reads the map's places and enters the chapter again.
void TimeBox::didFigth() {
  const Ref<TimeBox> keep(this);
  setVisible(true);
  hideTopMenu(0);
  FightManager* fights = FightManager::isFighting();
  if (!fights || !fights->isWin()) {
    getTheMapPoint();
    requestEnterTimeBox();
    return;
  }
  // Kept until the reply to the report, when handlertFightDone sends it if the server asks for it.
  figthSub_ = fights->getFigthSub();
  std::string format = fmt::format("chapter::{}", currenChapter_);
  const Value entry = currenNPCid_ >= 0 && static_cast<std::size_t>(currenNPCid_) < boss_npc_.size()
                          ? boss_npc_[currenNPCid_]
                          : Value{};
  const std::int32_t stored = platform::intValue(platform::get(entry, "level"));
  const std::int32_t standing = fights->dieLeftkindCount();
  // The level is sent only when it beats the stored one. In chapter 4, stored 2 and standing 3
  // give "chapter::4|level::3", while stored 3 and standing 3 give just "chapter::4". A stored 0
  // also adds the player's power below.
  if (stored < standing) format += fmt::format("|level::{}", standing);
  if (stored == 0) format += fmt::format("|fight::{}", reportedPower());
  isSend_ = true;
  GameConnection::request("tBoxHitEnd", format, this, VX_SEL(TimeBox::didrequest));
}

std::int32_t TimeBox::reportedPower() {
  GameConfigure& store = GameConfigure::shared();
  const std::int32_t roleId = platform::intValue(platform::get(store.getPlayerInfo(), "rid"));
  return BaseAttributeRolePower(store.getRoleAttribute(roleId, true));
}

// ---- Results.

void TimeBox::handlertFightDone(const Value& data) {
  if (!data.is_object()) return;
  const Value entry = currenOtherNPCid_ >= 0 && static_cast<std::size_t>(currenOtherNPCid_) < boss_npc_.size()
                          ? boss_npc_[currenOtherNPCid_]
                          : Value{};
  GameConfigure::shared().updatePackage(data);
  if (platform::intValue(platform::get(data, "sub")) == 1) {
    // A record of one character or none is not worth a request and is dropped.
    if (figthSub_.size() > 1) {
      // The submission may hold any character: it goes as a dictionary.
      Dict parameters{{"chapter", currenChapter_},
                      {"tbid", platform::intValue(platform::get(entry, "id"))},
                      {"news", figthSub_}};
      GameConnection::request("tBoxSub", parameters, this, VX_SEL(TimeBox::didSendFightData));
    }
    // Cleared whether it was sent or not, so it cannot go out with a later win.
    figthSub_.clear();
  }
  isFightBack_ = true;
  handlertBoxEnter(data);
}

void TimeBox::handlerSkill(const Value& data) {
  // Must come first: the effects play on the slots still marked alive in the list as it stood
  // before this reply is handled.
  playDieAct();
  handlertFightDone(data);
}

void TimeBox::didSendFightData(const Value& reply, const Value&) {
  if (platform::intValue(platform::get(reply, "s")) != 1)
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  // Lowered after a failure too, or clicks on the enemies and the chest would stay blocked.
  isSend_ = false;
}

// ---- The chest.

void TimeBox::openbox(platform::Object* sender) {
  const Ref<TimeBox> keep(this);
  if (!timeBoxNpcTouchAllowed() || isSend_) return;
  auto* chest = dynamic_cast<VxSimpleButton*>(sender);
  if (!chest) return;
  // The button is disarmed before anything else, so the same chest cannot be opened twice.
  chest->setTarget(nullptr);
  chest->setCall({});
  creatItemList(chestItems_);
  // Parent and position are read before the removal, since the open chest takes over both. It gets
  // no callback, and it keeps the tag by which creatbox finds and replaces a chest.
  VxNode* holder = chest->parent();
  const CGPoint position = chest->position();
  chest->removeFromParentAndCleanup(true);
  currenBox_ = chestButton(kOpenChestImage);
  if (holder) {
    currenBox_->setPosition(position);
    holder->addChild(currenBox_, kChestZ, kChestTag);
  }
  showChestAnimations(true);
}

void TimeBox::packupbox(platform::Object*) {
  const Ref<TimeBox> keep(this);
  if (!timeBoxNpcTouchAllowed() || isSend_) return;
  isSend_ = true;
  GameConnection::request("waitFetch", "type::2", this, VX_SEL(TimeBox::packupBoxSuss));
}

void TimeBox::packupBoxSuss(const Value& reply, const Value&) {
  const Ref<TimeBox> keep(this);
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    GameConfigure& store = GameConfigure::shared();
    const Value& data = platform::get(reply, "d");
    // The gains are read against the record before it takes them.
    const std::optional<List> gains = store.getPackageAddData(data);
    if (gains) {
      if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
        alerts->showReceiveItemWithArray(*gains);
    }
    removeChestFromMap();
    store.updatePackage(data);
    removeChildByTag(kRewardPanelTag, true);
    boxmenu_ = nullptr;
    // Lets eventClickNPC accept clicks again. The gate comes back below only if there is still a
    // boss to fight.
    isOpenedGetItem_ = false;
    chestItems_.clear();
    if (hasBoss_) placeGate(true);
  } else {
    // The chest and its panel stay in place, so the player can try to collect again.
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  }
  isSend_ = false;
}

// ---- The ranking and the replays.

void TimeBox::handlerRank(const Value& data) {
  // clickGate asks for the ranking while the player is still walking, so a slow reply may arrive
  // during the fight. It is dropped then, so that no panel opens over the battle.
  if (FightManager::isFighting()) return;
  showRankPanel(platform::listValue(platform::get(data, "ranks")));
}

void TimeBox::rankopenfight(platform::Object* sender) {
  const Ref<TimeBox> keep(this);
  auto* item = dynamic_cast<VxNode*>(sender);
  auto* link = item ? dynamic_cast<gameui::LinkAction*>(item->userObject()) : nullptr;
  if (!link) return;
  // The tapped link carries the record's id as its text, and ids below 1 are ignored.
  const std::int32_t recordId = platform::intValueOfText(link->text);
  if (recordId < 1) return;
  removePanels();
  if (FightManager* fights = FightManager::shared()) {
    fights->playFightRecord(recordId, this, VX_SEL(TimeBox::didPlayRecode));
  }
  hideTopMenu(1);
}

void TimeBox::didPlayRecode() {
  const Ref<TimeBox> keep(this);
  hideTopMenu(0);
  // Enters the chapter again after a replay, as after a lost fight, so the screen is rebuilt from
  // a new reply.
  requestEnterTimeBox();
}
