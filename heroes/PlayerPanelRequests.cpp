// The hero panel's equipment, bag and team requests and their replies.

#include <algorithm>
#include <cmath>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/PlayerPanel.h"
#include "items/EquipmentTray.h"
#include "items/ItemManager.h"
#include "items/ItemTray.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/MessageBox.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

std::int32_t playerPanelIntOf(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

bool playerPanelSucceeded(const Value& reply) {
  return playerPanelIntOf(reply, "s") == 1 && platform::get(reply, "d").is_object();
}

void playerPanelShowRefusal(const Value& reply) {
  const Value& code = platform::get(reply, "m");
  if (!code.is_null()) gameui::ShowItem::showErrorAct(code);
}

// A granted reply's changes to the bag: the items of `rewardKind` it adds
// are shown as received, then the bag takes them. The reply's "d".
const Value& playerPanelStorePackage(const Value& reply, std::int32_t rewardKind) {
  const Value& d = platform::get(reply, "d");
  GameConfigure& store = GameConfigure::shared();
  if (const std::optional<List> received = store.getPackageAddData(d, rewardKind))
    gameui::AlertManager::shared()->showReceiveItemWithArray(*received);
  store.updatePackage(d);
  return d;
}

// A node's box in world points.
CGRect playerPanelWorldBox(VxNode* node) {
  const CGSize size = node->contentSize();
  const CGPoint a = node->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = node->convertToWorldSpace(CGPoint{size.width, size.height});
  return CGRect{CGPoint{std::min(a.x, b.x), std::min(a.y, b.y)},
                CGSize{std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

// The worn piece's tooltip beside the bag's pop-up, for the two to be read
// side by side: when they would overlap, the tooltip moves the least way
// (to the pop-up's left or right, else under or over it) that clears the
// pop-up by a point and keeps it on the screen. Where no way does, it stays;
// false then.
bool playerPanelClearOfPopup(VxNode* tooltip, VxNode* popup) {
  VxNode* holder = tooltip->parent();
  const CGSize screen = gameui::windowSize();
  if (!holder || screen.width <= 0 || screen.height <= 0) return false;
  const CGRect t = playerPanelWorldBox(tooltip);
  const CGRect p = playerPanelWorldBox(popup);
  const bool apart = t.origin.x >= p.origin.x + p.size.width || p.origin.x >= t.origin.x + t.size.width ||
                     t.origin.y >= p.origin.y + p.size.height || p.origin.y >= t.origin.y + t.size.height;
  if (apart) return true;
  const auto onScreen = [&](float x, float y) {
    return x >= 0 && y >= 0 && x + t.size.width <= screen.width && y + t.size.height <= screen.height;
  };
  // A point between the two, so that their borders do not merge.
  constexpr float gap = 1;
  const CGPoint ways[] = {{p.origin.x - t.size.width - gap, t.origin.y},
                          {p.origin.x + p.size.width + gap, t.origin.y},
                          {t.origin.x, p.origin.y - t.size.height - gap},
                          {t.origin.x, p.origin.y + p.size.height + gap}};
  const CGPoint* best = nullptr;
  float bestMove = 0;
  for (const CGPoint& way : ways) {
    if (!onScreen(way.x, way.y)) continue;
    const float move = std::fabs(way.x - t.origin.x) + std::fabs(way.y - t.origin.y);
    if (!best || move < bestMove) {
      best = &way;
      bestMove = move;
    }
  }
  if (!best) return false;
  const CGPoint from = holder->convertToNodeSpace(t.origin);
  const CGPoint to = holder->convertToNodeSpace(*best);
  const CGPoint at = tooltip->position();
  tooltip->setPosition(CGPoint{at.x + to.x - from.x, at.y + to.y - from.y});
  return true;
}

// The box reckons its width a full square a character, which leaves a blank
// band right of rows of digits and Latin letters: narrowed to its widest row
// and the margin it keeps on the left. Never widened; true when it narrowed.
bool playerPanelNarrowToRows(gameui::MessageBox* box) {
  if (!box->children()) return false;
  float right = 0;
  for (std::size_t i = 0; i < box->children()->count(); ++i) {
    auto* label = dynamic_cast<VxLabelTTF*>(box->children()->objectAtIndex(i));
    if (!label || !label->visible() || label->string().empty()) continue;
    // Each segment's label has the reckoned cell; its letters take what the
    // same text at the same size takes without one.
    Ref<VxLabelTTF> letters = VxLabelTTF::labelWithString(label->string(), label->fontName(), label->fontSize());
    if (!letters) continue;
    const CGRect b = label->boundingBox();
    right = std::max(right, b.origin.x + std::min(b.size.width, letters->contentSize().width * label->scaleX()));
  }
  const CGSize size = box->contentSize();
  const float width = std::ceil(right + box->offset().x);
  if (right <= 0 || width >= size.width) return false;
  box->setContentSize(CGSize{width, size.height});
  return true;
}

// Static item kinds the panel uses: chips merge, chests open, level-bound
// gifts open from their level.
constexpr std::int32_t kPanelChipKind = 3;
constexpr std::int32_t kPanelChestKind = 4;
constexpr std::int32_t kPanelLevelBoundKind = 7;

}  // namespace

bool PlayerPanel::sendRequest(const char* action, const Dict& data, GameReplyCall call, Dict arg) {
  if (isSend_) return false;
  isSend_ = true;
  GameConnection::request(action, data, this, std::move(call), std::move(arg));
  return true;
}

std::int32_t PlayerPanel::shownHeroId() const {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  return helper ? helper->getUserRoleId(roleId_) : 0;
}

bool PlayerPanel::isMarkModel() const { return bag_ && bag_->isMarkModel(); }

void PlayerPanel::wearEquipment(std::int32_t ueid) {
  const Dict wear{{"id", ueid}, {"rid", shownHeroId()}};
  sendRequest("wearEq", wear, VX_SEL(PlayerPanel::didEquipment), wear);
}

void PlayerPanel::equipmentMove(const Dict& move) {
  sendRequest("eqMove", move, VX_SEL(PlayerPanel::didEquipmentMove), move);
}

// ---- Wearing, moving, taking off.

bool PlayerPanel::requestShiftWithTouch(CGPoint worldPoint, std::int32_t ueid) {
  if (ueid < 1 || isMarkModel()) return false;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return false;
  for (std::int32_t part = 1; part <= 6; ++part) {
    EquipmentTray* tray = equipmentTray(part);
    if (!tray || !tray->parent()) continue;
    // The slot's centre and half its width, both on the screen.
    const CGPoint centre = tray->parent()->convertToWorldSpace(tray->position());
    const CGSize size = tray->contentSize();
    const CGPoint middle = tray->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
    const CGPoint edge = tray->convertToWorldSpace(CGPoint{size.width, size.height / 2});
    const float half = std::fabs(edge.x - middle.x);
    if (std::hypot(worldPoint.x - centre.x, worldPoint.y - centre.y) > half) continue;
    // The level comes before the part: a piece above the player's level is
    // refused on any slot.
    if (!helper->checkEquipmentCanKitUp(ueid)) {
      gameui::ShowItem::showItemAct(gameui::localizedText("error_level_reach"));
      return false;
    }
    if (helper->getEquipmentPart(ueid) != tray->part()) continue;
    // Taken only when the request went out; while another waits the piece
    // goes back to its cell.
    if (isSend_) return false;
    wearEquipment(ueid);
    return true;
  }
  return false;
}

void PlayerPanel::requestShiftWithDescribetion(std::int32_t ueid) {
  if (ueid < 1) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  // The same level check as a drop on a slot.
  if (!helper->checkEquipmentCanKitUp(ueid)) {
    gameui::ShowItem::showItemAct(gameui::localizedText("error_level_reach"));
    return;
  }
  wearEquipment(ueid);
}

void PlayerPanel::requestShiftWithPart(std::int32_t part, const Dict& advice) {
  const Value& action = platform::get(advice, "action");
  if (!action.is_number()) return;
  const std::int32_t advised = playerPanelIntOf(platform::get(advice, "data"), "id");
  if (advised < 1) return;
  switch (platform::intValue(action)) {
    case 1:
      wearEquipment(advised);
      return;
    case 2: {
      // The piece the confirmation priced, else the one worn on that part.
      std::int32_t worn = playerPanelIntOf(advice, "eid1");
      if (worn < 1) {
        PlayerDataHelper* helper = PlayerDataHelper::shared();
        worn = helper ? helper->getEquipIdForRole(roleId_, part - 1) : 0;
      }
      if (worn < 1) return;
      equipmentMove(Dict{{"rid", shownHeroId()}, {"eid1", worn}, {"eid2", advised}});
      return;
    }
    default:
      return;
  }
}

void PlayerPanel::requestShiftWithPart(std::int32_t part, std::int32_t /*role*/, const Dict& advice) {
  requestShiftWithPart(part, advice);
}

void PlayerPanel::takeOffEquipment(const Dict& piece) {
  if (isSend_) return;
  // A piece taken off into a full bag would lie beyond its last page, where
  // the player never sees it: it stays worn.
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (helper && helper->getPackageAmount() >= helper->getTotalPackageAmount()) {
    gameui::ShowItem::showItemAct(gameui::localizedText("player_package_full"));
    return;
  }
  sendRequest("tackOffEq", piece, VX_SEL(PlayerPanel::didTakeOffEquipment), piece);
}

void PlayerPanel::requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part) {
  if (ueid < 1 || !msgMgr_) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const std::optional<std::string> text = helper->getEquipDescribe(ueid, roleId_);
  if (!text) return;
  msgMgr_->message(*text);
  const CGPoint slot = equipmentSlotPosition(part);
  const bool left = part <= 3;
  const auto placeBesideSlot = [&] {
    const CGSize box = msgMgr_->contentSize();
    if (onPadLayout()) {
      msgMgr_->setPosition(left ? CGPoint{slot.x + 50, slot.y - box.height / 2}
                                : CGPoint{slot.x - 50 - box.width, slot.y - box.height / 2});
    } else {
      msgMgr_->setPosition(left ? CGPoint{slot.x - box.width / 4 + 30, slot.y - box.height / 2}
                                : CGPoint{slot.x - 3 * box.width / 4 - 30, slot.y - box.height / 2});
    }
  };
  placeBesideSlot();
  if (VxNode* popup = getChildByTag(kDescribetionTag); popup && popup->visible()) {
    // A long description (a set's rows) beside the pop-up on the narrow
    // phone finds no place clear of it at the box's reckoned width; at the
    // width its rows take it does.
    if (!playerPanelClearOfPopup(msgMgr_.get(), popup) && playerPanelNarrowToRows(msgMgr_.get())) {
      placeBesideSlot();
      playerPanelClearOfPopup(msgMgr_.get(), popup);
    }
  }
  msgMgr_->setVisible(true);
}

// ---- Items and sale.

void PlayerPanel::doUseItem(std::int32_t id, std::int32_t slotType) {
  if (slotType != 3) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  switch (helper->getItemType(id)) {
    case kPanelChipKind:
      if (helper->getItemCountById(id) < kChipsToMerge) {
        gameui::ShowItem::showItemAct(gameui::localizedText("player_no_chip"));
        return;
      }
      sendRequest("useItem", Dict{{"id", id}}, VX_SEL(PlayerPanel::didUserItem), Dict{{"id", id}});
      return;
    case kPanelLevelBoundKind:
      if (!helper->checkCanUseItem(id)) {
        gameui::ShowItem::showItemAct(gameui::localizedText("player_level_low"));
        return;
      }
      [[fallthrough]];
    case kPanelChestKind:
      sendRequest("useItem", Dict{{"id", id}}, VX_SEL(PlayerPanel::didReceiveAward), Dict{{"id", id}});
      return;
    default:
      return;
  }
}

void PlayerPanel::requestSellWithDescribetion() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const std::int32_t count = helper->checkBatchSell();
  if (count < 1) {
    helper->cleanupBatchData();
    return;
  }
  gameui::AlertManager::shared()->showMessage(
      gameui::localizedFormat("player_select_sure", {static_cast<long long>(count)}), this,
      VX_SEL(PlayerPanel::batckSellItems), VX_SEL(PlayerPanel::doCanelBatchs));
}

void PlayerPanel::batckSellItems() {
  // However it ends, the panel takes buttons again.
  setButtonEnabled(false);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper || isSend_) return;
  // Only the kinds marked; the reply drops what was sent, not what the list
  // holds by then.
  Dict sale;
  for (const char* key : {"equip", "fate", "item"}) {
    const List& ids = platform::listValue(platform::get(helper->batchs(), key));
    if (!ids.empty()) sale[key] = ids;
  }
  if (sale.empty()) return;
  sendRequest("sellAll", sale, VX_SEL(PlayerPanel::didBatckSellItems), sale);
}

void PlayerPanel::memberForLeave() {
  if (isSend_) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const std::int32_t heroId = playerPanelIntOf(helper->getRole(roleId_), "id");
  if (heroId < 1) return;
  isSend_ = true;
  GameConnection::request("roleLeave", "rid::" + std::to_string(heroId), this, VX_SEL(PlayerPanel::didLeave),
                          Dict{{"rid", heroId}});
}

// ---- Replies.

void PlayerPanel::swapInBag(std::int32_t wornId, std::int32_t offId) {
  if (!bag_) return;
  ItemTray* slot = bag_->eventForDeleteItemTray(wornId, 1);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (offId < 1 || !helper) return;
  const Value off = helper->getEquipmentById(offId);
  if (!off.is_object()) return;
  if (slot) {
    slot->addItem(off, 1);
  } else {
    bag_->eventForAddEquipment(off);
  }
}

void PlayerPanel::didEquipment(const Value& reply, const Value& /*arg*/) {
  isSend_ = false;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!playerPanelSucceeded(reply) || !helper) return;
  const Value& d = platform::get(reply, "d");
  const std::int32_t on = playerPanelIntOf(d, "id");
  const std::int32_t off = playerPanelIntOf(d, "uid");
  helper->doEquipmentAction(playerPanelIntOf(d, "rid"), off, on);
  updateEquipments(roleId_);
  helper->updateAllPower();
  swapInBag(on, off);
  updatePackageAmount();
}

void PlayerPanel::didEquipmentMove(const Value& reply, const Value& arg) {
  isSend_ = false;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!playerPanelSucceeded(reply) || !helper) return;
  const Value& d = platform::get(reply, "d");
  const std::int32_t eid1 = playerPanelIntOf(d, "eid1");
  const std::int32_t eid2 = playerPanelIntOf(d, "eid2");
  if (platform::get(d, "coin1").is_number()) GameConfigure::shared().updatePlayerMoney(playerPanelIntOf(d, "coin1"));
  helper->doEquipmentMoveLevel(eid1, eid2);
  helper->doEquipmentAction(playerPanelIntOf(arg, "rid"), eid1, eid2);
  updateEquipments(roleId_);
  helper->updateAllPower();
  swapInBag(eid2, eid1);
  updatePackageAmount();
}

void PlayerPanel::didTakeOffEquipment(const Value& reply, const Value& arg) {
  isSend_ = false;
  if (playerPanelIntOf(reply, "s") != 1) {
    playerPanelShowRefusal(reply);
    return;
  }
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!platform::get(reply, "d").is_object() || !helper) return;
  const std::int32_t id = playerPanelIntOf(arg, "id");
  helper->doEquipmentAction(playerPanelIntOf(arg, "rid"), id, 0);
  updateEquipments(roleId_);
  helper->updateAllPower();
  if (bag_) bag_->eventForAddEquipment(helper->getEquipmentById(id));
  updatePackageAmount();
}

void PlayerPanel::didBatckSellItems(const Value& reply, const Value& arg) {
  isSend_ = false;
  if (!playerPanelSucceeded(reply)) return;
  playerPanelStorePackage(reply, GameConfigure::kRewardAll);
  if (PlayerDataHelper* helper = PlayerDataHelper::shared())
    helper->updateDataByBatchEnd(platform::dictValue(arg));
  updatePackage(filterIndex());
}

void PlayerPanel::didReceiveAward(const Value& reply, const Value& /*arg*/) {
  isSend_ = false;
  if (!playerPanelSucceeded(reply)) {
    playerPanelShowRefusal(reply);
    return;
  }
  const Value& d = playerPanelStorePackage(reply, GameConfigure::kRewardAll);
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->updateALL(d);
  updatePackage(filterIndex());
}

void PlayerPanel::didUserItem(const Value& reply, const Value& /*arg*/) {
  isSend_ = false;
  if (!playerPanelSucceeded(reply)) {
    playerPanelShowRefusal(reply);
    return;
  }
  const Value& d = playerPanelStorePackage(reply, GameConfigure::kRewardEquipment);
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) {
    const List& made = platform::listValue(platform::get(d, "equip"));
    if (!made.empty()) helper->addEquipmentWithData(made.front());
    if (platform::get(d, "delIids").is_array())
      helper->removeItemsWithArray(platform::listValue(platform::get(d, "delIids")));
    if (platform::get(d, "item").is_array())
      helper->updateItemsWithArray(platform::listValue(platform::get(d, "item")));
  }
  updatePackage(filterIndex());
}

void PlayerPanel::didLeave(const Value& reply, const Value& /*arg*/) {
  isSend_ = false;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!playerPanelSucceeded(reply) || !helper) return;
  const std::int32_t heroId = playerPanelIntOf(platform::get(reply, "d"), "rid");
  const std::int32_t rid = playerPanelIntOf(helper->getRoleById(heroId), "rid");
  helper->fallOut(heroId);
  GameConfigure::shared().removeTeamMember(heroId);
  deleteRoleTab(rid);
  // The team is smaller: its power is another.
  helper->updateAllPower();
}
