// The hero panel's bag and equipment requests and their replies.

#include <cmath>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "heroes/PlayerPanel.h"
#include "items/EquipmentTray.h"
#include "items/ItemManager.h"
#include "items/ItemTray.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

std::int32_t playerPanelIntOf(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

// Static item types the panel uses: chips merge, chests open, gifts are got.
constexpr std::int32_t kPanelChipType = 3;
constexpr std::int32_t kPanelChestType = 4;
constexpr std::int32_t kPanelGiftType = 7;

}  // namespace

bool PlayerPanel::sendRequest(const char* action, const Dict& data, GameReplyCall call, Dict arg) {
  if (isRequesting_) return false;
  isRequesting_ = true;
  GameConnection::request(action, data, this, std::move(call), std::move(arg));
  return true;
}

std::int32_t PlayerPanel::shownHeroId() const {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  return helper ? helper->getUserRoleId(roleId_) : 0;
}

void PlayerPanel::showRefusal(const Value& reply) {
  const Value& code = platform::get(reply, "m");
  if (!code.is_null()) gameui::ShowItem::showErrorAct(code);
}

bool PlayerPanel::isMarkModel() const { return bag_ && bag_->isMarkModel(); }

bool PlayerPanel::requestShiftWithTouch(CGPoint worldPoint, std::int32_t ueid) {
  if (ueid < 1 || isMarkModel() || isRequesting_) return false;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return false;
  for (std::int32_t part = 1; part <= 6; ++part) {
    EquipmentTray* tray = equipmentTray(part);
    if (!tray) continue;
    const CGSize size = tray->contentSize();
    const CGPoint centre = tray->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
    const CGPoint corner = tray->convertToWorldSpace(CGPoint{size.width, size.height / 2});
    const float half = std::fabs(corner.x - centre.x);
    if (std::hypot(worldPoint.x - centre.x, worldPoint.y - centre.y) > half) continue;
    if (!helper->checkEquipmentCanKitUp(ueid)) {
      gameui::ShowItem::showItemAct(gameui::localizedText("error_level_reach"));
      return false;
    }
    if (helper->getEquipmentPart(ueid) != tray->part()) continue;
    return sendRequest("wearEq", Dict{{"id", ueid}, {"rid", shownHeroId()}}, VX_SEL(PlayerPanel::didEquipment));
  }
  return false;
}

void PlayerPanel::requestShiftWithDescribetion(std::int32_t ueid) {
  if (ueid < 1) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  // The same check as a drop on the slot: a piece above the player's level
  // is refused here, not sent.
  if (!helper->checkEquipmentCanKitUp(ueid)) {
    gameui::ShowItem::showItemAct(gameui::localizedText("error_level_reach"));
    return;
  }
  sendRequest("wearEq", Dict{{"id", ueid}, {"rid", shownHeroId()}}, VX_SEL(PlayerPanel::didEquipment));
}

void PlayerPanel::requestShiftWithPart(std::int32_t part, const Dict& advice) {
  const std::int32_t action = playerPanelIntOf(advice, "action");
  const std::int32_t advised = playerPanelIntOf(platform::get(advice, "data"), "id");
  if (advised < 1) return;
  if (action == 1) {
    sendRequest("wearEq", Dict{{"id", advised}, {"rid", shownHeroId()}}, VX_SEL(PlayerPanel::didEquipment));
  } else if (action == 2) {
    // The piece the confirmation priced, else the one worn now.
    std::int32_t worn = playerPanelIntOf(advice, "eid1");
    if (worn < 1) {
      PlayerDataHelper* helper = PlayerDataHelper::shared();
      worn = helper ? helper->getEquipIdForRole(roleId_, part - 1) : 0;
    }
    if (worn < 1) return;
    const std::int32_t heroId = shownHeroId();
    sendRequest("eqMove", Dict{{"rid", heroId}, {"eid1", worn}, {"eid2", advised}},
                VX_SEL(PlayerPanel::didEquipmentMove), Dict{{"rid", heroId}});
  }
}

void PlayerPanel::takeOffEquipment(const Dict& piece) {
  // A piece taken off into a full bag would lie beyond its last page, where
  // the player never sees it: it stays worn.
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!isRequesting_ && helper && helper->getPackageAmount() >= helper->getTotalPackageAmount()) {
    gameui::ShowItem::showItemAct(gameui::localizedText("player_package_full"));
    return;
  }
  sendRequest("tackOffEq", piece, VX_SEL(PlayerPanel::didTakeOffEquipment), piece);
}

void PlayerPanel::doUseItem(std::int32_t id, std::int32_t slotType) {
  if (slotType != 3) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const std::int32_t itemType = helper->getItemType(id);
  switch (itemType) {
    case kPanelGiftType:
      if (!helper->checkCanUseItem(id)) {
        gameui::ShowItem::showItemAct(gameui::localizedText("player_level_low"));
        return;
      }
      break;
    case kPanelChestType:
      break;
    case kPanelChipType:
      if (helper->getItemCountById(id) < kChipsToMerge) {
        gameui::ShowItem::showItemAct(gameui::localizedText("player_no_chip"));
        return;
      }
      break;
    default:
      return;
  }
  sendRequest("useItem", Dict{{"id", id}}, VX_SEL(PlayerPanel::didUseItem), Dict{{"type", itemType}});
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
      VX_SEL(PlayerPanel::confirmSell), VX_SEL(PlayerPanel::cancelSell));
}

void PlayerPanel::confirmSell() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper || isRequesting_) return;
  Dict selection;
  for (const char* key : {"equip", "fate", "item"})
    selection[key] = platform::listValue(platform::get(helper->batchs(), key));
  sendRequest("sellAll", selection, VX_SEL(PlayerPanel::didSellAll));
}

void PlayerPanel::cancelSell() {
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->cleanupBatchData();
  if (bag_) bag_->freeSelect();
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
  isRequesting_ = false;
  const Value& d = platform::get(reply, "d");
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (playerPanelIntOf(reply, "s") != 1 || !d.is_object()) {
    showRefusal(reply);
    return;
  }
  if (!helper) return;
  const std::int32_t on = playerPanelIntOf(d, "id");
  const std::int32_t off = playerPanelIntOf(d, "uid");
  helper->doEquipmentAction(playerPanelIntOf(d, "rid"), off, on);
  updateEquipments(roleId_);
  helper->updateAllPower();
  swapInBag(on, off);
  updateCapacity();
}

void PlayerPanel::didEquipmentMove(const Value& reply, const Value& arg) {
  isRequesting_ = false;
  const Value& d = platform::get(reply, "d");
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (playerPanelIntOf(reply, "s") != 1 || !d.is_object()) {
    showRefusal(reply);
    return;
  }
  if (!helper) return;
  const std::int32_t eid1 = playerPanelIntOf(d, "eid1");
  const std::int32_t eid2 = playerPanelIntOf(d, "eid2");
  if (platform::get(d, "coin1").is_number()) GameConfigure::shared().updatePlayerMoney(playerPanelIntOf(d, "coin1"));
  helper->doEquipmentMoveLevel(eid1, eid2);
  helper->doEquipmentAction(playerPanelIntOf(arg, "rid"), eid1, eid2);
  updateEquipments(roleId_);
  helper->updateAllPower();
  swapInBag(eid2, eid1);
  updateCapacity();
}

void PlayerPanel::didTakeOffEquipment(const Value& reply, const Value& arg) {
  isRequesting_ = false;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (playerPanelIntOf(reply, "s") != 1 || !platform::get(reply, "d").is_object()) {
    showRefusal(reply);
    return;
  }
  if (!helper) return;
  const std::int32_t id = playerPanelIntOf(arg, "id");
  helper->doEquipmentAction(playerPanelIntOf(arg, "rid"), id, 0);
  updateEquipments(roleId_);
  helper->updateAllPower();
  if (bag_) bag_->eventForAddEquipment(helper->getEquipmentById(id));
  updateCapacity();
}

void PlayerPanel::didUseItem(const Value& reply, const Value& /*arg*/) {
  isRequesting_ = false;
  const Value& d = platform::get(reply, "d");
  if (playerPanelIntOf(reply, "s") != 1 || !d.is_object()) {
    showRefusal(reply);
    return;
  }
  GameConfigure& store = GameConfigure::shared();
  const std::optional<List> received = store.getPackageAddData(d);
  store.updatePackage(d);
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->updateALL(d);
  if (received) gameui::AlertManager::shared()->showReceiveItemWithArray(*received);
  if (bag_) bag_->updateContainerWithType(bag_->showType());
  setMarkModel(false);
  updateCapacity();
}

void PlayerPanel::didSellAll(const Value& reply, const Value& /*arg*/) {
  isRequesting_ = false;
  const Value& d = platform::get(reply, "d");
  if (playerPanelIntOf(reply, "s") != 1 || !d.is_object()) {
    showRefusal(reply);
    return;
  }
  GameConfigure& store = GameConfigure::shared();
  const std::optional<List> received = store.getPackageAddData(d);
  store.updatePackage(d);
  if (received) gameui::AlertManager::shared()->showReceiveItemWithArray(*received);
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->updateDataByBatchEnd();
  if (bag_) bag_->updateContainerWithType(bag_->showType());
  setMarkModel(false);
  updateCapacity();
}
