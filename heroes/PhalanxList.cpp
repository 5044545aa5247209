/*
 * Lists the formations the player owns or may learn, and turns taps on them into showing,
 * learning, upgrading or activating one. init builds the rows from the tables and the player's
 * records; an accepted change then refreshes its row. A tap stores the ids and cost that the
 * question's callbacks read later, while each request gets its own ids back with the reply, so the
 * reply is applied to the formation it was sent for. Learning and upgrading share requesting_,
 * activating has its own flag, and the delegate is told which formation to show.
 */
#include "heroes/PhalanxList.h"

#include <algorithm>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/VxPanel.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

std::int32_t phalanxListInt(const Value& from, std::string_view key) {
  return platform::intValue(platform::get(from, key));
}

std::string phalanxPidText(std::int32_t id) { return "pid::" + std::to_string(id); }

Value phalanxLevelRow(std::int32_t formationId, std::int32_t level) {
  return GameDB::shared()->getPositionLevelInfo(formationId, level);
}

}  // namespace

// A reply must not call back into a destroyed list, so requests still open lose this receiver
// first.
PhalanxList::~PhalanxList() { GameConnection::freeRequest(this); }

// Gives the row after the record's level, or an empty value when there is no record, no such row
// or the player is below the row's "unlock" level. Callers test is_object() on it. For a record at
// level 3 whose level-4 row has unlock 20, a player at level 19 gets nothing and one at level 20
// gets the row.
Value PhalanxList::levelupRow(const Value& record) {
  if (!record.is_object()) return {};
  Value next = phalanxLevelRow(phalanxListInt(record, "posId"), phalanxListInt(record, "level") + 1);
  if (!next.is_object() || GameConfigure::shared().getPlayerLevel() < phalanxListInt(next, "unlock")) return {};
  return next;
}

void PhalanxList::setEntryTitle(PhalanxInfoMenu* entry, std::int32_t formationId, std::int32_t level) {
  if (!entry || !entry->title()) return;
  const Value formation = GameDB::shared()->getPositionInfo(formationId);
  entry->setTitle(platform::stringValue(platform::get(formation, "name")), level);
}

// Formation id to the id of the player's own record of it. Rows are tagged with the formation id,
// but "posActive" and "posUpgrade" name the record in their pid text.
std::int32_t PhalanxList::recordIdOf(std::int32_t formationId) const {
  return phalanxListInt(GameConfigure::shared().getPlayerPhalanxByPhalanxId(formationId), "id");
}

bool PhalanxList::init() {
  const bool pad = gameui::onPad();
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0}, pad ? 141 : 72, pad ? 401 : 272.5f)) return false;
  activePid_ = selectedPid_ = -1;
  GameConfigure& store = GameConfigure::shared();

  std::vector<std::int32_t> formationIds;
  if (const GameRecord table = GameDB::shared()->getPositionList()) {
    for (const auto& entry : *table) formationIds.push_back(platform::intValueOfText(entry.key()));
  }
  // The table's keys are text; sorting the parsed numbers puts formation 10 after 2.
  std::sort(formationIds.begin(), formationIds.end());
  for (std::int32_t formationId : formationIds) {
    const Value record = store.getPlayerPhalanxByPhalanxId(formationId);
    bool study = false;
    if (!record.is_object()) {
      // The requirement of a formation not owned stands on its level-1 row.
      const Value first = phalanxLevelRow(formationId, 1);
      // A missing level-1 row, too low a player level or an unfinished quest leaves the formation
      // out of the list. A lockTask of 0 asks for no quest.
      if (!first.is_object() || store.getPlayerLevel() < phalanxListInt(first, "lockLevel")) continue;
      const std::int32_t quest = phalanxListInt(first, "lockTask");
      if (quest != 0 && !store.isCompleteTask(quest)) continue;
      study = true;
    }
    Ref<PhalanxInfoMenu> entry = PhalanxInfoMenu::menuWithPhalanxId(formationId);
    if (!entry) continue;
    if (!pad) entry->setScale(1.2f);
    // A formation still to be learned is titled with level 0; updateByPhalanxId changes that to
    // the record's level once it is learned.
    setEntryTitle(entry.get(), formationId, study ? 0 : phalanxListInt(record, "level"));
    entry->setStudyShown(study);
    entry->setLevelupShown(!study && levelupRow(record).is_object());
    entries_.push_back(entry);
  }

  const float gap = pad ? 6.0f : 3.3f;
  // A phone's plate (54 high, drawn at 1.2) holds the name and the level on
  // two lines: three rows fill the room there that four fill on a pad.
  const float rowHeight = pad ? 80.0f : 64.8f;
  const float shown = pad ? 4.0f : 3.0f;
  // The visible height: on a pad 3 gaps of 6 and 4 rows of 80 make 338, on a phone 2 gaps of 3.3
  // and 3 rows of 64.8 make 201.
  const float view = (shown - 1) * gap + shown * rowHeight;
  const float count = static_cast<float>(entries_.size());
  const float width = entries_.empty() ? contentSize().width
                                       : entries_.back()->contentSize().width * entries_.back()->scaleX();
  // Never lower than the view, so that a short list still hangs from the top. Five rows on a pad
  // need 5 * 80 + 4 * 6 = 424; two need only 166 and get 338. The inner max keeps an empty list
  // from counting a negative gap.
  const float height = std::max(view, count * rowHeight + std::max(0.0f, count - 1) * gap);
  layerList_ = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, width, height);
  if (!layerList_) return false;
  for (std::size_t j = 0; j < entries_.size(); ++j) {
    const float fj = static_cast<float>(j);
    entries_[j]->setAnchorPoint(CGPoint{0, 0});
    // Rows run downwards from the top edge, anchored at their lower left corner. With a height of
    // 424 the first stands at 343 and the second at 257, a row and a gap (86) lower.
    entries_[j]->setPosition(CGPoint{0, height - rowHeight * (fj + 1) - gap * fj - 1});
    layerList_->addChild(entries_[j]);
  }
  if (Ref<VxPanel> panel = VxPanel::panelWithContent(layerList_, CGSize{width, view})) {
    panel->setPosition(pad ? CGPoint{0, 65} : CGPoint{0, 72.5f});
    panel->updateContentToTop();
    panel->showScrollBar(kScrollBarImage);
    addChild(panel, 0, kPanelTag);
  }
  const std::string button = kUseButtonImage;
  Ref<VxMenuItemImage> use = VxMenuItemImage::itemWithNormalImage(button + "_1.png", button + "_2.png", this,
                                                                  VX_SEL(PhalanxList::usePhalanxButton));
  if (use) {
    use->setPosition(pad ? CGPoint{71, 21} : CGPoint{40.5f, 18.5f});
    if (!pad) use->setScale(1.3f);
    if (Ref<VxMenu> menu = VxMenu::menuWithItems({use})) {
      menu->setPosition(CGPoint{0, 0});
      addChild(menu);
    }
  }
  return true;
}

void PhalanxList::onEnter() {
  VxLayerColor::onEnter();
  requesting_ = false;
  activating_ = false;
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

void PhalanxList::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  if (VxNode* panel = getChildByTag(kPanelTag)) panel->removeFromParentAndCleanup(true);
  // Replies still on their way go to the link's applier of replies without
  // a receiver.
  GameConnection::freeRequest(this);
  // With the requests given up, their callbacks will not run to clear these flags.
  requesting_ = false;
  activating_ = false;
  // The lock lives outside this node, so leaving in mid-touch would otherwise keep it set. It is
  // released only when this list took it, not when another holder did.
  if (touching_) phalanx::setTouchLock(false);
  touching_ = false;
  VxLayerColor::onExit();
}

PhalanxInfoMenu* PhalanxList::entryWithId(std::int32_t formationId) const {
  for (const Ref<PhalanxInfoMenu>& entry : entries_) {
    if (entry->tag() == formationId) return entry.get();
  }
  return nullptr;
}

// Making a row inactive also turns its highlight off, even if it is the selected one, so a
// selection has to be set after this call, as didUsePhalanx does.
void PhalanxList::setActiveWithPhalanxId(std::int32_t formationId) {
  for (const Ref<PhalanxInfoMenu>& entry : entries_) entry->setIsActive(entry->tag() == formationId);
  activePid_ = formationId;
}

// The row in use stays highlighted whatever is selected, because setIsSelected leaves an active
// row's highlight alone.
void PhalanxList::setSelectedWithPhalanxId(std::int32_t formationId) {
  for (const Ref<PhalanxInfoMenu>& entry : entries_) entry->setIsSelected(entry->tag() == formationId);
  selectedPid_ = formationId;
}

// Reads the store, so call it after the record has been changed there. It clears the learn mark
// without a check and therefore suits owned formations only. The level-up mark is worked out anew,
// since the next level may already be open.
void PhalanxList::updateByPhalanxId(std::int32_t formationId) {
  PhalanxInfoMenu* entry = entryWithId(formationId);
  if (!entry) return;
  const Value record = GameConfigure::shared().getPlayerPhalanxByPhalanxId(formationId);
  entry->setStudyShown(false);
  entry->setLevelupShown(levelupRow(record).is_object());
  setEntryTitle(entry, formationId, phalanxListInt(record, "level"));
}

void PhalanxList::usePhalanxTapped() {
  if (activePid_ == selectedPid_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_used"));
    return;
  }
  if (activating_) return;
  GameConfigure& store = GameConfigure::shared();
  const Value record = store.getPlayerPhalanxById(playerPhalanxId_);
  // The player's own hero must stand in the formation before it can be used; a formation without a
  // record gets the same message.
  if (playerPhalanxId_ == 0 || !record.is_object() || phalanx::slotOfRole(record, store.getPlayerRole()) == 0) {
    gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_main_role_in"));
    return;
  }
  activating_ = true;
  GameConnection::request("posActive", phalanxPidText(playerPhalanxId_), this, VX_SEL(PhalanxList::didUsePhalanx),
                          platform::Dict{{"posId", selectedPid_}, {"playerPhalanxId", playerPhalanxId_}});
}

void PhalanxList::usePhalanxButton(platform::Object* /*sender*/) { usePhalanxTapped(); }

void PhalanxList::didUsePhalanx(const Value& reply, const Value& arg) {
  // Cleared before the reply is judged, so that a refused request can be tried again.
  activating_ = false;
  if (phalanxListInt(reply, "s") != 1 || !arg.is_object()) return;
  gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_use_ok"));
  // The ids come from the request's argument, since another row may have been selected while it
  // was under way.
  GameConfigure::shared().updatePlayerPosId(phalanxListInt(arg, "playerPhalanxId"));
  setActiveWithPhalanxId(phalanxListInt(arg, "posId"));
  setSelectedWithPhalanxId(phalanxListInt(arg, "posId"));
}

// What is passed on is the formation id, not the record's id, in spite of the name; each caller
// here does so.
void PhalanxList::updateFatherByPlayerPhalanxId(std::int32_t formationId) {
  if (delegate_) delegate_->updatePanelByPlayerPhalanxId(formationId);
}

void PhalanxList::showPhalanxWithId(std::int32_t formationId) {
  playerPhalanxId_ = recordIdOf(formationId);
  phalanxId_ = formationId;
  setSelectedWithPhalanxId(formationId);
  updateFatherByPlayerPhalanxId(formationId);
}

// Shows an owned formation that cannot rise further, and otherwise asks before upgrading or
// learning. The ids are stored before the requesting_ test, so they can change while a request
// waits; the reply handlers therefore set them again from their argument.
void PhalanxList::clickPhalanxWithId(std::int32_t formationId) {
  playerPhalanxId_ = recordIdOf(formationId);
  phalanxId_ = formationId;
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  const Value record = GameConfigure::shared().getPlayerPhalanxByPhalanxId(formationId);
  if (record.is_object()) {
    const Value next = levelupRow(record);
    if (!next.is_object()) {
      showPhalanxWithId(formationId);
      return;
    }
    if (requesting_) return;
    // Only the id moves here. The rows' highlight follows when the question is cancelled, money is
    // short or an upgrade is applied.
    selectedPid_ = formationId;
    // Kept for levelupPhalanx, which compares it with the player's money when the question is
    // confirmed.
    cost_ = phalanxListInt(next, "coin1");
    const std::string text = gameui::localizedFormat(
        "phalanx_upgrade", {static_cast<long long>(cost_), platform::stringValue(platform::get(next, "info"))});
    if (alerts) {
      // The delegate is cast to a node for the alert; the cast gives null when there is no
      // delegate or it is not a node.
      alerts->showMessage(text, this, VX_SEL(PhalanxList::levelupPhalanx), VX_SEL(PhalanxList::cancelLevelupPhalanx),
                          dynamic_cast<VxNode*>(delegate_));
    }
    return;
  }
  if (requesting_) return;
  const Value first = phalanxLevelRow(formationId, 1);
  cost_ = phalanxListInt(first, "coin1");
  const std::string text = gameui::localizedFormat(
      "phalanx_study", {static_cast<long long>(cost_), platform::stringValue(platform::get(first, "info"))});
  if (alerts) alerts->showMessage(text, this, VX_SEL(PhalanxList::studyPhalanx), {}, dynamic_cast<VxNode*>(delegate_));
}

bool PhalanxList::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (phalanx::touchLock() || !touch) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  // A phone's rows are drawn at 1.2, wider than the layer's own 72 points, so touches count up to
  // 86.4 across. The height is not stretched.
  const float k = gameui::onPad() ? 1.0f : 1.2f;
  const CGSize size = contentSize();
  if (at.x < 0 || at.y < 0 || at.x > size.width * k || at.y > size.height) return false;
  phalanx::setTouchLock(true);
  touching_ = true;
  return true;
}

void PhalanxList::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  phalanx::setTouchLock(false);
  touching_ = false;
  if (!layerList_ || !touch) return;
  const CGPoint at = layerList_->convertTouchToNodeSpace(touch);
  // The copy holds a reference to each row while the handlers below call out to the delegate.
  const std::vector<Ref<PhalanxInfoMenu>> entries = entries_;
  for (const Ref<PhalanxInfoMenu>& entry : entries) {
    const CGRect box = entry->boundingBox();
    if (at.x < box.origin.x || at.y < box.origin.y || at.x > box.origin.x + box.size.width ||
        at.y > box.origin.y + box.size.height)
      continue;
    const std::int32_t formationId = entry->tag();
    // A row to be learned reacts over its whole area; one that can rise asks only when its mark's
    // corner is hit, and shows the formation elsewhere.
    if (entry->studyShown()) {
      clickPhalanxWithId(formationId);
    } else if (entry->levelupShown()) {
      const bool pad = gameui::onPad();
      const float s = pad ? 1.0f : entry->scaleX();
      // Measured from the row's lower left corner in list points, so a phone's figures are scaled
      // with the row: at 1.2 the corner spans 37.2 to 82.8 across and 2.4 to 44.4 up.
      const CGRect button = pad ? CGRect{{62, 4}, {76, 35}} : CGRect{{31 * s, 2 * s}, {38 * s, 35 * s}};
      const float x = at.x - box.origin.x, y = at.y - box.origin.y;
      const bool inside = x >= button.origin.x && y >= button.origin.y && x <= button.origin.x + button.size.width &&
                          y <= button.origin.y + button.size.height;
      if (inside) {
        clickPhalanxWithId(formationId);
      } else {
        showPhalanxWithId(formationId);
      }
    } else {
      showPhalanxWithId(formationId);
    }
    return;
  }
}

void PhalanxList::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  phalanx::setTouchLock(false);
  touching_ = false;
}

void PhalanxList::levelupPhalanx() {
  if (requesting_) return;
  GameConfigure& store = GameConfigure::shared();
  // Short of money, the formation is still shown and selected, as after a cancel.
  if (store.getPlayerMoney() < cost_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_upgrade_no_money"));
    updateFatherByPlayerPhalanxId(phalanxId_);
    setSelectedWithPhalanxId(phalanxId_);
    return;
  }
  const Value record = store.getPlayerPhalanxByPhalanxId(phalanxId_);
  if (!record.is_object()) return;
  requesting_ = true;
  // The current level is sent, and didLevelup stores that level plus one: sent at 3, stored as 4.
  GameConnection::request("posUpgrade", phalanxPidText(playerPhalanxId_), this, VX_SEL(PhalanxList::didLevelup),
                          platform::Dict{{"posId", phalanxId_}, {"level", phalanxListInt(record, "level")}});
}

void PhalanxList::cancelLevelupPhalanx() {
  updateFatherByPlayerPhalanxId(phalanxId_);
  setSelectedWithPhalanxId(phalanxId_);
}

void PhalanxList::didLevelup(const Value& reply, const Value& arg) {
  requesting_ = false;
  if (phalanxListInt(reply, "s") != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value& d = platform::get(reply, "d");
  // A reply without data changes nothing in the store or the rows, though the success message
  // still appears.
  if (!d.is_null()) {
    // The formation the request was for, whatever was tapped since.
    const std::int32_t formationId = phalanxListInt(arg, "posId");
    GameConfigure& store = GameConfigure::shared();
    // The store comes first: the delegate call and updateByPhalanxId below follow the new level,
    // and the latter reads it from there.
    store.updatePlayerPhalanxWithId(formationId, phalanxListInt(arg, "level") + 1);
    store.updatePlayerMoney(phalanxListInt(d, "coin1"));
    phalanxId_ = formationId;
    playerPhalanxId_ = recordIdOf(formationId);
    updateFatherByPlayerPhalanxId(formationId);
    setSelectedWithPhalanxId(formationId);
    updateByPhalanxId(formationId);
  }
  gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_upgrade_ok"));
}

void PhalanxList::studyPhalanx() {
  if (requesting_) return;
  GameConfigure& store = GameConfigure::shared();
  if (store.getPlayerMoney() < cost_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_study_no_money"));
    return;
  }
  requesting_ = true;
  const std::int32_t playerId = phalanxListInt(Value(store.getPlayerInfo()), "id");
  // There is no record yet, so the pid text carries the formation id here.
  GameConnection::request("posStudy", phalanxPidText(phalanxId_), this, VX_SEL(PhalanxList::didStudy),
                          platform::Dict{{"pid", playerId}, {"posId", phalanxId_}});
}

void PhalanxList::didStudy(const Value& reply, const Value& arg) {
  requesting_ = false;
  if (phalanxListInt(reply, "s") != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value& d = platform::get(reply, "d");
  if (d.is_null()) return;
  // "pid" has two meanings: in the reply it is the new record's id, in the request and the stored
  // record it is the player's id.
  platform::Dict record{{"id", phalanxListInt(d, "pid")},
                        {"pid", phalanxListInt(arg, "pid")},
                        {"posId", phalanxListInt(arg, "posId")},
                        {"level", 1}};
  // Each slot key is present from the start, with 0 in it.
  for (int slot = 1; slot <= phalanx::kSlotCount; ++slot) record[phalanx::slotKey(slot)] = 0;
  GameConfigure& store = GameConfigure::shared();
  store.addPlayerPhalanx(Value(record));
  store.updatePlayerMoney(phalanxListInt(d, "coin1"));
  // The formation the request was for, whatever was tapped since.
  const std::int32_t formationId = phalanxListInt(arg, "posId");
  phalanxId_ = formationId;
  playerPhalanxId_ = phalanxListInt(d, "pid");
  setSelectedWithPhalanxId(formationId);
  // Needs the record added above: the row loses its learn mark, its title goes from level 0 to 1,
  // and the level-up mark shows if level 2 is already open.
  updateByPhalanxId(formationId);
  updateFatherByPlayerPhalanxId(formationId);
  gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_study_ok"));
}
