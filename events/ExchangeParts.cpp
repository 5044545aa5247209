/*
 * Supplies the window's parts for the VIP detail and the package list. Each function works on the
 * window or detail node it is given and keeps nothing here: the list is found again by its tag,
 * and the first-recharge state is read anew at each call.
 */
#include "events/ExchangeParts.h"

#include "data/GameConfigure.h"
#include "events/ExchangeDetail.h"
#include "events/ExchangeItem.h"
#include "events/ExchangeManager.h"
#include "platform/foundation/WeakRef.h"
#include "ui/uiDevice.h"

namespace {

// The list's corner in the window: on a phone moved by the window's phone
// offset, then halved.
CGPoint vipListCorner() {
  if (gameui::onPad()) return CGPoint{27, 20};
  const float offsetX = gameui::onTallPhone() ? 150 : 126;
  // A phone that is not tall gets ((27 + 126) / 2, 70 / 2) = (76.5, 35); a tall one gets x = 88.5.
  return CGPoint{(27 + offsetX) / 2, (20 + 50) / 2};
}

void vipShowList(ExchangePanel& panel) {
  std::int32_t selected = 0;
  Ref<ExchangeManager> list = ExchangeManager::buildList(
      panel.goodsList(), GameConfigure::shared().checkPlayerIsFirstRecharge(), &selected);
  // Leaving before the removal keeps the old list and its cells in place when no new one is built.
  if (!list) return;
  panel.removeChildByTag(ExchangeManager::kListTag, true);
  panel.itemList().clear();
  for (ExchangeItem* cell : list->cells()) panel.itemList().emplace_back(cell);
  list->setPosition(vipListCorner());
  // The window holds the list as a child, so a strong reference here would close a cycle.
  list->setSelectCall([window = platform::WeakRef<ExchangePanel>(&panel)](std::int32_t gid) {
    if (Ref<ExchangePanel> open = window.lock()) open->setSelectGoodsId(gid);
  });
  panel.setSelectGoodsId(selected);
  panel.addChild(list, 1);
}

}  // namespace

ExchangePanel::Parts vipTopUpParts() {
  ExchangePanel::Parts parts;
  parts.makeDetail = [](ExchangePanel&) -> Ref<VxNode> { return ExchangeDetail::node(); };
  parts.updateDetail = [](VxNode& detail) {
    if (auto* vip = dynamic_cast<ExchangeDetail*>(&detail)) vip->updateDetail();
  };
  parts.showList = vipShowList;
  parts.updateListWithStatus = [](ExchangePanel& panel) {
    if (auto* list = dynamic_cast<ExchangeManager*>(panel.getChildByTag(ExchangeManager::kListTag))) {
      list->updateListWithStatus(GameConfigure::shared().checkPlayerIsFirstRecharge());
    }
  };
  return parts;
}
