/*
 * Joins the window's parts: a hero tab fills the equipment column, a piece chosen there sets the
 * ring, and jewels pass between bag and ring by server requests. An inlay starts in
 * requestShiftWithTouch and a removal in doTakeOffJewel; both go through the gemRequestPending_
 * gate. Only a reply with "s" equal to 1 changes anything: the possessions cache first, then the
 * bag and the ring. The parts are kept when the window is left and used again on the next entry,
 * while notifications, cache and request last from onEnter to onExit.
 */
#include "items/JewelPanel.h"

#include <algorithm>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/PlayerDataHelper.h"
#include "items/Accoutre.h"
#include "items/ActorAccoutre.h"
#include "items/JewelSlot.h"
#include "items/JewelTray.h"
#include "items/PlayerMember.h"
#include "items/jewelSettings.h"
#include "items/jewelWindowLayout.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"

namespace {

platform::WeakRef<JewelPanel>& jewelPanelInstance() {
  static platform::WeakRef<JewelPanel> panel;
  return panel;
}

std::int32_t jewelPanelInt(const platform::Value& dict, std::string_view key) {
  return playerhelper::intForKey(dict, key);
}

// A column as tall as six pieces one above the other (a hero wears six at
// most), so that a fully dressed hero's last piece shows whole and stays on
// the screen; the hero tabs take the same height, their tops level.
void jewelPanelFitColumn(gameui::WidgetTable& column) {
  const float cell = jewelwindow::scaled(Accoutre::kSide);
  const float gap = column.alignGap();
  const CGSize size = column.contentSize();
  // Six cells need seven gaps, one after each and one more: cells of 40 with gaps of 4 give 6 * 44
  // + 4 = 268. A column that is already taller keeps its height.
  column.setContentSize(CGSize{size.width, std::max(size.height, 6 * (cell + gap) + gap)});
}

}  // namespace

JewelPanel::JewelPanel() = default;

JewelPanel::~JewelPanel() {
  JewelDropTarget::clearShared(this);
  GameConnection::freeRequest(this);
  GameConnection::removePostTarget(this);
  // Cleared only while it names this window, so that a newer window's entry stays.
  if (jewelPanelInstance().lock().get() == this) jewelPanelInstance() = {};
}

JewelPanel* JewelPanel::shared() { return jewelPanelInstance().lock().get(); }

bool JewelPanel::init() {
  if (!WindowComponent::init()) return false;
  jewelPanelInstance() = platform::WeakRef<JewelPanel>(this);
  JewelDropTarget::setShared(this, this);
  return true;
}

void JewelPanel::onEnter() {
  WindowComponent::onEnter();
  // The window takes the touches that reach it, so that none falls through
  // to the map below.
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // The cache starts before the parts are made, since the tabs' call and the ring read their
  // pieces from it.
  PlayerDataHelper::start();
  // The column comes before the hero tabs: their call, showEquipmentBy, does nothing while there
  // is no column to fill.
  initAccoutreMgr();
  initMemberMgr();
  initJewelPackage();
  initSoltMgr();
  initButton();
  GameConnection::addPost(kPlayerDataHelper_Take_Off_Jewel, this, VX_SEL(JewelPanel::doTakeOffJewel));
  GameConnection::addPost(kConnPost_slot_move_start, this, VX_SEL(JewelPanel::slotMoveStart));
  GameConnection::addPost(kConnPost_slot_move_end, this, VX_SEL(JewelPanel::slotMoveEnd));
}

void JewelPanel::onExit() {
  GameConnection::removePostTarget(this);
  PlayerDataHelper::stopAll();
  // A gem reply still on its way is applied to the record without the window.
  GameConnection::freeRequest(this);
  // Once the request is let go, neither didGemInlay nor didGemRemove will clear the flag; left
  // set, it would block every gem request after the window is entered again.
  gemRequestPending_ = false;
  WindowComponent::onExit();
}

void JewelPanel::initAccoutreMgr() {
  if (accoutreMgr_) return;
  accoutreMgr_ = ActorAccoutre::defaultInstance(this, VX_SEL(JewelPanel::showJewelPanelBy));
  if (!accoutreMgr_) return;
  jewelPanelFitColumn(*accoutreMgr_);
  accoutreMgr_->setPosition(leftPartPoint(kAccoutreAt));
  addChild(accoutreMgr_, 0);
}

void JewelPanel::initMemberMgr() {
  if (memberMgr_) return;
  memberMgr_ = PlayerMember::defaultInstance(this, VX_SEL(JewelPanel::showEquipmentBy), startIndex_);
  if (!memberMgr_) return;
  jewelPanelFitColumn(*memberMgr_);
  memberMgr_->setPosition(leftPartPoint(kMemberAt));
  addChild(memberMgr_, 0);
}

void JewelPanel::initJewelPackage() {
  if (!itemMgr_) {
    const bool pad = gameui::onPad();
    itemMgr_ = ItemManager::create(pad ? CGSize{276, 368} : CGSize{138, 184});
    if (!itemMgr_) return;
    itemMgr_->setPosition(pad ? kPadBagAt : kPhoneBagAt);
    addChild(itemMgr_, 10);
  }
  // Runs on each entry, also for a bag kept from before, so that the bag is filled anew from the
  // cache.
  itemMgr_->updateContainerWithType(kJewelFilter);
}

void JewelPanel::initSoltMgr() {
  if (slotMgr_) return;
  slotMgr_ = JewelSlot::initWithType(1);
  if (!slotMgr_) return;
  slotMgr_->setPosition(leftPartPoint(kRingAt));
  addChild(slotMgr_, kRingZ);
}

CGPoint JewelPanel::buttonPoint(float padFromRight) const {
  const float width = contentSize().width;
  if (gameui::onPad()) return CGPoint{width - padFromRight, kPadButtonY};
  // A frame wider than the screen runs past both its sides.
  const float right = std::min(width, width / 2 + gameui::windowSize().width / 2);
  return CGPoint{right - jewelwindow::scaled(padFromRight), kPhoneButtonY};
}

CGPoint JewelPanel::leftPartPoint(CGPoint padPoint) const {
  float cut = 0;
  // For the same phone and frame the cut is 284 - 240 = 44, so the pad point (26, 32) becomes (13
  // + 44, 16). A frame no wider than the screen gives 0.
  if (!gameui::onPad()) cut = std::max(0.0f, contentSize().width / 2 - gameui::windowSize().width / 2);
  return CGPoint{jewelwindow::scaled(padPoint.x) + cut, jewelwindow::scaled(padPoint.y)};
}

void JewelPanel::initButton() {
  // The buttons are not kept in members; removing them by tag prevents a second pair on the next
  // entry.
  removeChildByTag(kUpgradeTag, true);
  removeChildByTag(kStoreTag, true);
  // The greyed look alone, and no answer to a press.
  if (Ref<VxSimpleButton> upgrade = VxSimpleButton::spriteWithFile(kUpgradeImage, "", nullptr,
                                                                   VxSimpleButton::Call(), kButtonPriority)) {
    upgrade->setTouchScale(1.0f);
    upgrade->setPosition(buttonPoint(kUpgradeFromRight));
    addChild(upgrade, 10, kUpgradeTag);
  }
  if (Ref<VxSimpleButton> store = VxSimpleButton::spriteWithFile(
          kStoreImage, kStoreSelectedImage, this, VX_SEL(JewelPanel::doOpenJewelStore), kButtonPriority)) {
    store->setDelayTime(1.0f);
    store->setPosition(buttonPoint(kStoreFromRight));
    addChild(store, 10, kStoreTag);
  }
}

void JewelPanel::doOpenJewelStore(platform::Object* /*sender*/) {
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kJewelShopWindow);
}

void JewelPanel::showEquipmentBy(std::int32_t roleId) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!accoutreMgr_) return;
  // Without the cache the column gets an empty list, so no other hero's pieces stay in it.
  accoutreMgr_->showAccoutre(helper ? helper->getEquipmentsEach(roleId) : platform::List{});
}

void JewelPanel::showJewelPanelBy(std::int32_t ueid) {
  // The column can call before onEnter has reached initSoltMgr, so the ring is made here if
  // needed.
  if (!slotMgr_) initSoltMgr();
  if (slotMgr_) slotMgr_->setPlayerEquipId(ueid);
}

void JewelPanel::doTakeOffJewel(const platform::Notification& note) {
  if (!note.value.is_object()) return;
  gemRemove(jewelPanelInt(note.value, "ueid"), jewelPanelInt(note.value, "ujid"),
            jewelPanelInt(note.value, "index"));
}

void JewelPanel::slotMoveStart(const platform::Notification& /*note*/) {
  // The ring and the bag both stand at z 10; a jewel dragged out of a slot is a descendant of the
  // ring, so the whole ring is raised to draw it over the bag.
  if (slotMgr_) reorderChild(slotMgr_, kRingDragZ);
}

void JewelPanel::slotMoveEnd(const platform::Notification& /*note*/) {
  if (slotMgr_) reorderChild(slotMgr_, kRingAfterDragZ);
}

bool JewelPanel::requestShiftWithTouch(CGPoint worldPoint, std::int32_t ujid) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (ujid < 1 || !slotMgr_ || !helper) return false;
  // Only open slots are found; a point over a closed slot, or beside the ring, gives -1.
  const std::int32_t index = slotMgr_->getIndexByPoint(worldPoint);
  if (index < 1) return false;
  const std::int32_t ueid = slotMgr_->playerEquipId();
  const platform::Dict gems = helper->getEquipmentGemById(ueid).value_or(platform::Dict{});
  // The piece's gems are keyed by slot number as text, so a jewel in slot 3 is found under "3". An
  // occupied slot refuses the drop; the player must take its jewel out first.
  if (gems.contains(std::to_string(index))) return false;
  const platform::Value jewel = helper->getJewelBy(ujid);
  // A jewel inlaid elsewhere is not in the bag: nothing is asked of the server.
  if (!jewel.is_object() || jewelPanelInt(jewel, "used") == 1) return false;
  const platform::Value gemRow = helper->getJewelInfoBy(jewelPanelInt(jewel, "gid"));
  const std::string parts = platform::stringValue(platform::get(gemRow, "parts"));
  if (!gemRow.is_object() || parts.empty()) return false;
  const platform::Value piece = helper->getEquipmentById(ueid);
  const platform::Value equipRow =
      piece.is_object() ? helper->getEquipInfoByEquipId(jewelPanelInt(piece, "eid")) : platform::Value();
  if (!equipRow.is_object()) return false;
  // The jewel's static row lists the parts it fits, and the piece's static row names its own part.
  // Both rows must exist before this point, so missing data ends silently and the toast appears
  // only for a real mismatch.
  if (jewelsettings::jewelPartsInclude(parts, jewelPanelInt(equipRow, "part"))) {
    gemInlay(ueid, ujid, index);
  } else {
    gameui::ShowItem::showItemAct(kWrongPartText);
  }
  return false;
}

void JewelPanel::gemInlay(std::int32_t ueid, std::int32_t ujid, std::int32_t index) {
  if (gemRequestPending_) return;
  gemRequestPending_ = true;
  // In the request "eid" and "gid" carry the ids of the owned piece and the owned jewel, whereas
  // in the cached records the same keys lead to the static rows. The dictionary also travels as
  // the argument, so the reply is applied to this piece even if the ring shows another by then.
  const platform::Dict data{{"eid", ueid}, {"gid", ujid}, {"index", index}};
  GameConnection::request("gemInlay", data, this, VX_SEL(JewelPanel::didGemInlay), data);
}

void JewelPanel::gemRemove(std::int32_t ueid, std::int32_t ujid, std::int32_t index) {
  if (gemRequestPending_) return;
  gemRequestPending_ = true;
  const platform::Dict data{{"eid", ueid}, {"index", index}};
  platform::Dict arg = data;
  // The server is sent only piece and slot; the jewel's id goes along in the argument, because
  // didGemRemove needs it to put the jewel back in the bag.
  arg["gid"] = ujid;
  GameConnection::request("gemRemove", data, this, VX_SEL(JewelPanel::didGemRemove), std::move(arg));
}

void JewelPanel::refreshRing() {
  if (slotMgr_) slotMgr_->updateWithPlayerEquipId(slotMgr_->playerEquipId());
}

void JewelPanel::didGemInlay(const platform::Value& reply, const platform::Value& arg) {
  // Cleared before the result is looked at, so that a refused request does not block the next one.
  gemRequestPending_ = false;
  if (jewelPanelInt(reply, "s") != 1) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) {
    // Without the cache the record itself takes the change.
    GameConnectionHelper::apply(GameConfigure::shared(), reply, arg);
    return;
  }
  const std::int32_t ujid = jewelPanelInt(arg, "gid");
  // The cache takes both changes, the jewel's status and the piece's slot, before the ring is
  // redrawn, because the ring draws its trays from the cache.
  helper->setJewelStatus(ujid, 1);
  helper->gemInlay(jewelPanelInt(arg, "eid"), ujid, jewelPanelInt(arg, "index"));
  if (itemMgr_) itemMgr_->eventForDeleteItemTray(ujid, kJewelSlotType);
  refreshRing();
}

void JewelPanel::didGemRemove(const platform::Value& reply, const platform::Value& arg) {
  gemRequestPending_ = false;
  if (jewelPanelInt(reply, "s") != 1) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) {
    GameConnectionHelper::apply(GameConfigure::shared(), reply, arg);
    return;
  }
  const std::int32_t ujid = jewelPanelInt(arg, "gid");
  helper->setJewelStatus(ujid, 0);
  helper->gemRemove(jewelPanelInt(arg, "eid"), jewelPanelInt(arg, "index"));
  // The record is fetched after its status was set to 0, so the bag receives the jewel as no
  // longer inlaid.
  if (itemMgr_) itemMgr_->eventForAddJewel(helper->getJewelBy(ujid));
  refreshRing();
}
