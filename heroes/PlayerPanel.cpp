#include "heroes/PlayerPanel.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/RoleCard.h"
#include "ui/VxLayerList.h"
#include "items/EquipmentTray.h"
#include "items/ItemDescribetion.h"
#include "items/ItemManager.h"
#include "items/ItemSizer.h"
#include "items/ItemTray.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/WeakRef.h"
#include "ui/MessageBox.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

platform::WeakRef<PlayerPanel>& playerPanelInstance() {
  static platform::WeakRef<PlayerPanel> panel;
  return panel;
}

// Sees every touch begin before any handler can swallow it, claims none:
// the panel learns where the last touch began and closes its pop-up.
class PlayerPanelTouchWatch : public platform::Object, public VxTouchOneByOneDelegate {
 public:
  std::function<void(VxTouch*)> onBegan;
  bool vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) override {
    if (onBegan) onBegan(touch);
    return false;
  }
};


}  // namespace

PlayerPanel::PlayerPanel() = default;

PlayerPanel::~PlayerPanel() {
  HeroPanelLink::clearShared(this);
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
}

PlayerPanel* PlayerPanel::shared() { return playerPanelInstance().lock().get(); }

bool PlayerPanel::onPadLayout() const { return gameui::onPad(); }

void PlayerPanel::onEnter() {
  gameui::WindowComponent::onEnter();
  playerPanelInstance() = this;
  HeroPanelLink::setShared(this, this);
  PlayerDataHelper::start();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  if (!touchWatch_) {
    Ref<PlayerPanelTouchWatch> watch = make<PlayerPanelTouchWatch>();
    platform::WeakRef<PlayerPanel> self(this);
    watch->onBegan = [self](VxTouch* touch) {
      if (Ref<PlayerPanel> panel = self.lock()) panel->touchBeganAnywhere(touch);
    };
    touchWatch_ = watch;
  }
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(dynamic_cast<VxTouchOneByOneDelegate*>(touchWatch_.get()), kWatchPriority, false);
  GameConnection::addPost(kConnPost_request_showInfo, this, VX_SEL(PlayerPanel::showInfo));
  GameConnection::addPost(kPlayerDataHelper_Event_Update_Power, this, VX_SEL(PlayerPanel::powerUpdated));
  if (!built_) {
    built_ = true;
    buildRoleColumn();
    showEquipmentTabs();
    showPackage();
    buildButtons();
  }
  // A list forgets its delegate when it leaves the stage.
  if (roleList_) roleList_->setDelegate(this);
  selectRole(roleId_);
  updateCapacity();
}

void PlayerPanel::onExit() {
  GameConnection::removePostTarget(this);
  // Replies still on their way go to the link's applier of the record.
  GameConnection::freeRequest(this);
  isRequesting_ = false;
  HeroPanelLink::clearShared(this);
  if (playerPanelInstance().lock().get() == this) playerPanelInstance().reset();
  setTouchEnabled(false);
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(touchWatch_.get());
  PlayerDataHelper::stopAll();
  gameui::WindowComponent::onExit();
}

void PlayerPanel::touchBeganAnywhere(VxTouch* touch) {
  lastTouchPoint_ = touch->locationInGL();
  if (VxNode* popup = getChildByTag(kDescribetionTag)) {
    const CGPoint p = popup->convertTouchToNodeSpace(touch);
    const CGSize size = popup->contentSize();
    if (!(p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height))
      removeChildByTag(kDescribetionTag, true);
  }
}

// ---- Content.

void PlayerPanel::showPackage() {
  const bool pad = onPadLayout();
  if (!bag_) {
    bag_ = ItemManager::create(pad ? CGSize{276, 368} : CGSize{138, 184});
    if (bag_) {
      bag_->setPosition(pad ? CGPoint{kBagX * 2, kBagY * 2} : CGPoint{kBagX, kBagY});
      addChild(bag_, kBagZ);
    }
  }
  if (!sizer_) {
    sizer_ = ItemSizer::node();
    if (sizer_) {
      sizer_->setAnchorPoint(CGPoint{1, 0.5f});
      const float right = (pad ? kBagX * 2 : kBagX) + (bag_ ? bag_->contentSize().width : 0);
      const float top = (pad ? kBagY * 2 : kBagY) + (bag_ ? bag_->contentSize().height : 0);
      sizer_->setPosition(CGPoint{right, top + (pad ? 24.0f : 12.0f)});
      addChild(sizer_, kTopZ);
      sizer_->setTarget(this);
      sizer_->setCall(VX_SEL(PlayerPanel::updatePackage));
      sizer_->setSelectIndex(1);
    }
  }
}

void PlayerPanel::updatePackage(std::int32_t index) {
  // A button action under way keeps its bag.
  if (isRequesting_) {
    if (sizer_) {
      sizer_->setTarget(this);
      sizer_->setCall(VX_SEL(PlayerPanel::updatePackage));
    }
    return;
  }
  if (bag_) bag_->updateContainerWithType(index - 1);
  if (sizer_) {
    sizer_->setTarget(this);
    sizer_->setCall(VX_SEL(PlayerPanel::updatePackage));
  }
  setMarkModel(false);
  updateCapacity();
}

void PlayerPanel::showEquipmentTabs() {
  if (!trays_.empty()) return;
  const bool pad = onPadLayout();
  // Parts 1 to 3 in the left column, 4 to 6 in the right one, top down.
  for (std::int32_t part = 1; part <= 6; ++part) {
    Ref<EquipmentTray> tray = EquipmentTray::node();
    if (!tray) continue;
    tray->setPart(part);
    if (!pad) tray->setScale(kPhoneSlotScale);
    const int column = part <= 3 ? 0 : 1;
    const float row = static_cast<float>((part - 1) % 3);
    const float x = pad ? 215.0f + 105.0f * column : 130.0f + 75.0f * column;
    const float y = pad ? 520.0f - 120.0f * row : 230.0f - 60.0f * row;
    tray->setPosition(CGPoint{x, y});
    addChild(tray, kSlotZ, kFirstSlotTag + part);
    trays_.push_back(tray);
  }
}

EquipmentTray* PlayerPanel::equipmentTray(std::int32_t part) const {
  return dynamic_cast<EquipmentTray*>(getChildByTag(kFirstSlotTag + part));
}

void PlayerPanel::updateEquipments(std::int32_t rid) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  for (std::int32_t part = 1; part <= 6; ++part) {
    if (EquipmentTray* tray = equipmentTray(part)) {
      tray->updateWithDictionary(rid, helper ? helper->getEquipForRole(rid, part - 1) : Value());
    }
  }
}

void PlayerPanel::buildRoleColumn() {
  roleIds_ = GameConfigure::shared().getTeamMember();
  const bool pad = onPadLayout();
  roleList_ = VxLayerList::listWith(VxLayerList::kColumn, pad ? CGPoint{0, 10} : CGPoint{0, 5}, 0,
                                    pad ? 8 : 4);
  if (!roleList_) return;
  roleList_->setIsDownward(true);
  for (std::int32_t rid : roleIds_) {
    Ref<gameui::RoleCard> card = gameui::RoleCard::create(2);
    if (!card) continue;
    card->initFormID(rid);
    roleList_->addChild(card);
  }
  const CGSize listSize = roleList_->contentSize();
  const float top = pad ? 610.0f : 270.0f;
  roleList_->setPosition(CGPoint{pad ? 55.0f : 55.0f, top - listSize.height});
  addChild(roleList_, kButtonZ);
}

gameui::RoleCard* PlayerPanel::roleCard(std::int32_t rid) const {
  if (!roleList_ || !roleList_->children()) return nullptr;
  for (std::uint32_t i = 0; i < roleList_->children()->count(); ++i) {
    auto* card = dynamic_cast<gameui::RoleCard*>(roleList_->children()->objectAtIndex(i));
    if (card && card->RoleID() == rid) return card;
  }
  return nullptr;
}

void PlayerPanel::selectedEvent(VxLayerList* /*list*/, VxListItem* item) {
  auto* card = dynamic_cast<gameui::RoleCard*>(item);
  if (card && card->RoleID() != roleId_) selectRole(card->RoleID());
}

void PlayerPanel::selectRole(std::int32_t rid) {
  const bool known = std::find(roleIds_.begin(), roleIds_.end(), rid) != roleIds_.end();
  if (!known) {
    const bool wanted = std::find(roleIds_.begin(), roleIds_.end(), showRole_) != roleIds_.end();
    rid = wanted ? showRole_ : (roleIds_.empty() ? 0 : roleIds_.front());
  }
  roleId_ = rid;
  removeChildByTag(kDescribetionTag, true);
  updateEquipments(roleId_);
  if (gameui::RoleCard* card = roleCard(roleId_)) {
    if (!card->isSelect()) roleList_->setSelected(card);
  }
}

void PlayerPanel::updateCapacity() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const std::string text = gameui::localizedFormat(
      "player_package_capacity", {static_cast<long long>(helper->getPackageAmount()),
                                  static_cast<long long>(helper->getTotalPackageAmount())});
  const bool pad = onPadLayout();
  if (!capacity_) {
    capacity_ = VxLabelTTF::labelWithString(text, "Verdana-Bold", pad ? 20 : 10);
    if (!capacity_) return;
    capacity_->setAnchorPoint(CGPoint{0, 0.5f});
    capacity_->setPosition(pad ? CGPoint{kBagX * 2, 60} : CGPoint{kBagX, 30});
    addChild(capacity_, kButtonZ);
    return;
  }
  capacity_->setString(text);
}

void PlayerPanel::buildButtons() {
  const bool pad = onPadLayout();
  const auto add = [&](const char* const images[2], platform::Selector<platform::Object*> call, CGPoint at) {
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(images[0], images[1], this, call);
    if (!button) return button;
    button->setPosition(at);
    addChild(button, kButtonZ);
    return button;
  };
  // Batch sale in a column right of the bag, synthesis under the slots.
  markButton_ = add(kMarkImages, VX_SEL(PlayerPanel::doMarkModel), pad ? CGPoint{895, 260} : CGPoint{490, 130});
  sellButton_ = add(kSellImages, VX_SEL(PlayerPanel::doSellAll), pad ? CGPoint{895, 200} : CGPoint{490, 100});
  synthesizeButton_ =
      add(kSynthesizeImages, VX_SEL(PlayerPanel::doSynthesize), pad ? CGPoint{267, 150} : CGPoint{167.5f, 50});
  if (sellButton_) sellButton_->setVisible(false);
}

void PlayerPanel::doMarkModel(platform::Object* /*sender*/) { setMarkModel(!isMarkModel()); }

void PlayerPanel::setMarkModel(bool on) {
  if (bag_) {
    if (!on) bag_->freeSelect();
    bag_->openMarketModel(on);
  }
  if (!on) {
    if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->cleanupBatchData();
  }
  if (markButton_) markButton_->setSelected(on);
  if (sellButton_) sellButton_->setVisible(on);
}

void PlayerPanel::doSellAll(platform::Object* /*sender*/) { requestSellWithDescribetion(); }

void PlayerPanel::doSynthesize(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kSynthesizeWindowType);
}

void PlayerPanel::showInfo(const platform::Notification& note) {
  const std::int32_t id = platform::intValue(platform::get(note.value, "id"));
  const std::int32_t type = platform::intValue(platform::get(note.value, "type"));
  removeChildByTag(kDescribetionTag, true);
  Ref<ItemDescribetion> popup = ItemDescribetion::showDescribetion(id, type);
  if (!popup) return;
  addChild(popup, kTopZ, kDescribetionTag);  // builds its content, which sets its height
  const bool pad = onPadLayout();
  const float scale = pad ? 2 : 1;
  const float bagX = kBagX * scale, bagY = kBagY * scale, cell = kCell * scale;
  CGPoint p{bagX, bagY};
  if (lastTouchPoint_) p = convertToNodeSpace(*lastTouchPoint_);
  const CGSize size = popup->contentSize();
  popup->setPosition(CGPoint{bagX + cell * std::trunc((p.x - bagX) / cell) - size.width,
                             bagY + cell * std::trunc((p.y - bagY) / cell) - size.height / 2});
  popup->keepInsideWindow();
}

void PlayerPanel::powerUpdated(const platform::Notification& /*note*/) { updateEquipments(roleId_); }

void PlayerPanel::requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part) {
  if (ueid < 1) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  EquipmentTray* tray = equipmentTray(part);
  if (!helper || !tray) return;
  const std::optional<std::string> text = helper->getEquipDescribe(ueid, roleId_);
  if (!text) return;
  removeChildByTag(kDescribetionTag, true);
  Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{}, _vxColor4B{204, 125, 14, 168});
  Ref<gameui::StringSprite> label = gameui::StringSprite::create(
      *text, std::string("Verdana-Bold"), std::string("#ffffff"), CGSize{240, 400}, 16, 18, true);
  if (!box || !label) return;
  const float margin = onPadLayout() ? 10 : 5;
  const CGSize textSize = label->contentSize();
  box->setContentSize(CGSize{textSize.width + 2 * margin, textSize.height + 2 * margin});
  label->setPosition(CGPoint{margin + textSize.width / 2, margin + textSize.height / 2});
  box->addChild(label);
  const CGRect slot = tray->boundingBox();
  const float y = slot.origin.y + slot.size.height / 2 - box->contentSize().height / 2;
  // Inside the panel, top edge first.
  const float highest = contentSize().height - box->contentSize().height;
  box->setPosition(CGPoint{slot.origin.x + slot.size.width + margin, std::max(0.0f, std::min(y, highest))});
  addChild(box, kTopZ, kDescribetionTag);
}
