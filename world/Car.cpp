/*
 * Runs the mount window: it lists the rows of the "car" table, stands the player's figure on the
 * chosen mount and sends the ride, dismount and exchange requests. onEnter rebuilds the whole view
 * and resets the selection; a tap in the list then goes through selectCarCallBack to selectRow,
 * which refreshes the buttons and the figures. Requests share the requesting_ flag, which keeps a
 * second one from starting until didRequest has the reply. That handler changes the player's store
 * first and redraws from it afterwards, because the buttons and the item counts are read from the
 * store.
 */
#include "world/Car.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/actions/VxMoveTo.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/CarIconViewerContent.h"
#include "ui/CarNameViewContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

using platform::Dict;
using platform::Value;

namespace {

constexpr const char* kCarFont = "Verdana-Bold";

float carByDevice(float pad, float phone) { return gameui::onPad() ? pad : phone; }

std::int32_t carRowInt(const Dict& row, std::string_view key) {
  return platform::intValue(platform::get(row, key));
}

// The stand's heights: the player's feet with and without a mount under him.
float carStandHeight(bool onCar) { return onCar ? carByDevice(330, 165) : carByDevice(300, 150); }

// Shows a button and lets it take taps, or hides it or shows it disabled.
void carButtonState(VxSimpleButton* button, bool shown, bool usable) {
  if (!button) return;
  button->setVisible(shown);
  button->setInvalid(!usable);
  // Without a disabled picture setInvalid leaves the button enabled.
  button->setIsEnabled(usable);
}

}  // namespace

// Requests carry a bare pointer to this window as their receiver, so they are detached before the
// object goes.
Car::~Car() { GameConnection::freeRequest(this); }

// ---- Texts ----

std::vector<Dict> Car::sortedCarRows() {
  std::vector<Dict> rows;
  const Ref<GameDB> db = GameDB::shared();
  const GameRecord table = db ? db->readDB("car") : nullptr;
  if (!table) return rows;
  for (const auto& entry : *table) {
    // Entries that are not objects are skipped, so callers can read each row as a dictionary.
    if (entry.value().is_object()) rows.push_back(entry.value().get_object());
  }
  // Rows with equal ids keep the order they had in the table.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Dict& a, const Dict& b) { return carRowInt(a, "id") < carRowInt(b, "id"); });
  return rows;
}

// Joins one localized piece per cost, coins first and the item last. A row with coin1 0, coin2 50
// and count 3 gives the car_spend_coin2 text for 50 followed by the car_spend text for 3 of the
// item; a row with no amount of 1 or more gives an empty string.
std::string Car::priceText(const Value& row) {
  std::string text;
  for (const char* coin : {"coin1", "coin2", "coin3"}) {
    const std::int32_t amount = platform::intValue(platform::get(row, coin));
    if (amount >= 1)
      text += gameui::localizedFormat(fmt::format("car_spend_{}", coin), {static_cast<long long>(amount)});
  }
  const std::int32_t count = platform::intValue(platform::get(row, "count"));
  if (count >= 1) {
    const std::int32_t useId = platform::intValue(platform::get(row, "useId"));
    const Ref<GameDB> db = GameDB::shared();
    const std::string name = db ? platform::stringValue(platform::get(db->getItemInfo(useId), "name")) : "";
    text += gameui::localizedFormat("car_spend", {name, static_cast<long long>(count)});
  }
  return text;
}

// On a phone each "#16#" marker becomes "#20#", so "a#16#b" turns into "a#20#b"; on a pad the text
// passes through unchanged.
std::string Car::descriptionFor(const std::string& info, bool pad) {
  if (pad) return info;
  std::string text = info;
  constexpr std::string_view from = "#16#", to = "#20#";
  // The search resumes behind the inserted marker, so replaced text is not scanned again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// ---- Owned and ridden mounts ----

std::int32_t Car::getMyCarPackageId(std::int32_t carId) {
  for (const Value& entry : GameConfigure::shared().getPlayerCarList()) {
    if (platform::intValue(platform::get(entry, "cid")) == carId) {
      return platform::intValue(platform::get(entry, "id"));
    }
  }
  return -1;
}

// Values below 1 become -1, so "riding nothing" cannot equal the 0 that selectedCarId gives when
// nothing is selected.
std::int32_t Car::getMyPackageCarId() {
  const std::int32_t car = platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "car"));
  return car < 1 ? -1 : car;
}

std::int32_t Car::selectedCarId() const { return currenSelectCar_ ? carRowInt(*currenSelectCar_, "id") : 0; }

// Does nothing while there is no role manager or no player on the map; 0 takes the mount away, as
// after a dismount.
void Car::updateMapSprite(std::int32_t carId) {
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) player->updateCar(carId);
}

// Covers a carDo reply that arrives after the window has let go of its requests: the map figure is
// still updated. It relies on the "pcid" key that sendCarDo puts in the argument, and tests that
// the key is present rather than its value, so a dismount with pcid 0 passes too.
void Car::installOrphanedReplyHook() {
  GameConnectionHelper::setAppliedHook([](std::string_view action, const Value&, const Value& arg) {
    if (action == "carDo" && arg.is_object() && arg.get_object().contains("pcid")) {
      updateMapSprite(platform::intValue(platform::get(arg, "pcid")));
    }
  });
}

// ---- Layout ----

Ref<VxSimpleButton> Car::actionButton(const std::string& base, int tag) {
  Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(base + "1.png", base + "2.png", base + "3.png",
                                                              this, VX_SEL(Car::byAndBuyCarCallBack));
  // Without its pictures the action gets a blank button of a fixed size. That one is made without
  // a receiver, which is why target and call are set again below for both kinds.
  if (!button) button = VxSimpleButton::spriteWithSize(CGSize{carByDevice(120, 60), carByDevice(50, 25)}, {});
  button->setTag(tag);
  button->setTarget(this);
  button->setCall(VX_SEL(Car::byAndBuyCarCallBack));
  if (!gameui::onPad()) button->setScale(1.3f);
  // All three action buttons stand on this same spot; configTwoButton leaves one of them visible.
  button->setPosition(CGPoint{contentSize().width / 2, carByDevice(120, 60)});
  addChild(button, 7);
  return button;
}

// The order of the steps matters. The item strip must exist before countItem2425 hangs labels on
// it, playerOffset_ must be read before showRole places the stand, and carlist_ must be filled
// before creatCarList. creatCarList may select the ridden mount and raise the player, so it
// follows showPlayerOnCar(false), and configTwoButton comes last to see that selection.
void Car::onEnter() {
  WindowComponent::onEnter();
  // Nodes from an earlier entry are removed first; otherwise a window entered twice would carry
  // two backgrounds.
  for (const Ref<VxNode>& node : built_) node->removeFromParentAndCleanup(true);
  built_.clear();
  const bool pad = gameui::onPad();
  const float width = contentSize().width, height = contentSize().height;
  if (pad) {
    if (VxSimpleButton* close = closeButton()) close->setPosition(CGPoint{width - 40, height - 40});
  }
  auto keep = [this](Ref<VxNode> node, int z) {
    if (!node) return;
    addChild(node, z);
    built_.push_back(std::move(node));
  };
  if (Ref<VxSprite> bg =
          VxSprite::spriteWithFile(pad ? "images/ui/car/bg1.jpg" : "images/ui/wback/bg1.jpg")) {
    bg->setPosition(CGPoint{width / 2, height / 2 - carByDevice(23, 8)});
    keep(bg, 0);
  }
  if (Ref<VxSprite> select =
          VxSprite::spriteWithFile(pad ? "images/ui/car/select_bg.png" : "images/ui/wback/select_bg.png")) {
    select->setPosition(CGPoint{width / 2, carByDevice(200, 100)});
    keep(select, 1);
  }
  for (Ref<VxSimpleButton>* button : {&btn_ByCar_, &btn_BuyCar_, &btn_OutCar_}) {
    if (*button) (*button)->removeFromParentAndCleanup(true);
  }
  btn_ByCar_ = actionButton("images/ui/car/bycar", kRideTag);
  btn_BuyCar_ = actionButton("images/ui/car/buycar", kBuyTag);
  btn_OutCar_ = actionButton("images/ui/car/outcar", kDismountTag);

  // Removing the strip takes its icons and count labels off the window with it.
  if (bg_payitem_) bg_payitem_->removeFromParentAndCleanup(true);
  bg_payitem_ =
      VxSprite::spriteWithFile(pad ? "images/ui/car/bg_payitem.png" : "images/ui/wback/bg_payitem.png");
  // An empty node stands in for a missing picture, so the icons and labels below still have a
  // parent.
  if (!bg_payitem_) bg_payitem_ = VxSprite::node();
  // The strip stands on the meadow, clear of its lower edge.
  bg_payitem_->setPosition(pad ? CGPoint{152, 74} : CGPoint{124, 37});
  addChild(bg_payitem_, 2);
  int index = 0;
  for (std::int32_t itemId : {kItemA, kItemB}) {
    Ref<gameui::ItemIconViewerContent> icon = gameui::ItemIconViewerContent::create(itemId);
    if (!icon) continue;
    icon->setAnchorPoint(CGPoint{0, 0});
    if (pad) {
      icon->setPosition(CGPoint{index == 0 ? 0.0f : 100.0f, 0});
      icon->setScale(0.7f);
    } else {
      icon->setPosition(index == 0 ? CGPoint{-icon->contentSize().width / 2, -3} : CGPoint{50, -2});
    }
    bg_payitem_->addChild(icon);
    ++index;
  }

  const GameConfigure& store = GameConfigure::shared();
  const Ref<GameDB> db = GameDB::shared();
  playerOffset_ =
      db ? platform::intValue(platform::get(db->getRoleInfo(store.getPlayerRole()), "offset")) : 0;
  carlist_ = sortedCarRows();
  currenSelectCar_.reset();
  requesting_ = false;
  pcid_ = 0;

  showRole();
  showPlayerOnCar(false);
  countItem2425();
  creatCarList();
  configTwoButton();
}

void Car::onExit() {
  // Replies still on their way go to the applier of orphaned replies.
  GameConnection::freeRequest(this);
  requesting_ = false;
  WindowComponent::onExit();
}

void Car::showRole() {
  if (playerStand_) playerStand_->removeFromParentAndCleanup(true);
  // The stored role is only the fallback: when the player has a figure on the map, its role and
  // suit are used, so the window shows the same look.
  std::int32_t roleId = GameConfigure::shared().getPlayerRole();
  std::int32_t suitId = 0;
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* sprite = roles->player()) {
      roleId = sprite->role_id();
      suitId = sprite->suit_id();
    }
  }
  // The figure stands at the origin of a node that carries it to its place,
  // so that the placeholder shown while its frames load stands there too.
  playerStand_ = VxNode::node();
  // The role's offset lowers the stand, by half as much on a phone: an offset of 20 gives 300 - 20
  // = 280 on a pad and 150 - 10 = 140 on a phone.
  playerStand_->setPosition(CGPoint{
      contentSize().width / 2, carStandHeight(false) - carByDevice(static_cast<float>(playerOffset_),
                                                                   static_cast<float>(playerOffset_) / 2)});
  addChild(playerStand_, kPlayerZ);
  player_ = AnimationRole::node();
  player_->setRoleId(roleId);
  player_->setSuitId(suitId);
  player_->setRoleDir(5);
  player_->setRoleAction(AnimationRole::kStand);
  player_->setAnchorPoint(CGPoint{0.5f, 0});
  playerStand_->addChild(player_);
  player_->showRole();
}

// Slides the stand to its height with or without a mount, using the same offset as showRole. With
// an offset of 20 on a pad it moves between 280 and 310.
void Car::showPlayerOnCar(bool onCar) {
  if (!playerStand_) return;
  const CGPoint to{contentSize().width / 2,
                   carStandHeight(onCar) -
                       carByDevice(static_cast<float>(playerOffset_), static_cast<float>(playerOffset_) / 2)};
  // A slide still running is stopped first, so that two moves never pull the stand to different
  // heights; the latest call wins.
  playerStand_->stopAllActions();
  playerStand_->runAction(VxMoveTo::actionWithDuration(kStepTime, to));
}

// Recounts the two payment items from the player's stacks and replaces their labels. It has to run
// again whenever the package changes, as didRequest does after an exchange.
void Car::countItem2425() {
  count24_ = count25_ = 0;
  for (const Value& stack : GameConfigure::shared().getPlayerItemByType(kItemStackType)) {
    const std::int32_t iid = platform::intValue(platform::get(stack, "iid"));
    const std::int64_t count = platform::intValue(platform::get(stack, "count"));
    std::int32_t* total = iid == kItemA ? &count24_ : iid == kItemB ? &count25_ : nullptr;
    // The sum is made in 64 bits and clamped before it is narrowed, so many large stacks stop at
    // the 32-bit limit instead of wrapping. Stacks of 99 and 5 give 104.
    if (total)
      *total = static_cast<std::int32_t>(std::clamp<std::int64_t>(*total + count, INT32_MIN, INT32_MAX));
  }
  for (Ref<gameui::StringSprite>* label : {&label24_, &label25_}) {
    if (*label) (*label)->removeFromParentAndCleanup(true);
    label->reset();
  }
  if (!bg_payitem_) return;
  const bool pad = gameui::onPad();
  auto make = [&](std::int32_t count, CGPoint at) {
    Ref<gameui::StringSprite> label =
        gameui::StringSprite::create(fmt::format("x {}", count), std::string(kCarFont), std::string("ffeb7b"),
                                     pad ? CGSize{500, 10} : CGSize{500, 20}, pad ? 14 : kPhoneCountSize,
                                     pad ? 15 : kPhoneCountSize, true);
    if (!label) return label;
    label->setAnchorPoint(CGPoint{0, 0});
    label->setPosition(at);
    bg_payitem_->addChild(label, 1);
    return label;
  };
  label24_ = make(count24_, pad ? CGPoint{40, 5} : CGPoint{15, 2.5f});
  label25_ = make(count25_, pad ? CGPoint{140, 5} : CGPoint{77.5f, 2.5f});
}

void Car::creatCarList() {
  if (panel_) panel_->removeFromParentAndCleanup(true);
  panel_.reset();
  listButtons_.clear();
  const bool pad = gameui::onPad();
  const float step = carByDevice(100, 50);
  const float side = carByDevice(63, 31.5f);
  const std::int32_t ridden = getMyPackageCarId();
  Ref<VxNode> strip = VxNode::node();
  // The strip is as wide as its rows need: 5 mounts on a pad make 500 points, seen through a view
  // of 300.
  strip->setContentSize(CGSize{step * static_cast<float>(carlist_.size()), carByDevice(84, 42)});
  std::optional<Dict> ridingRow;
  for (std::size_t i = 0; i < carlist_.size(); ++i) {
    const Dict& row = carlist_[i];
    const std::int32_t id = carRowInt(row, "id");
    Ref<VxSprite> frame =
        VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}.png", carRowInt(row, "quality")));
    // A row without a quality picture still gets a frame of the icon's size, because the button is
    // placed by the frame's content size.
    if (!frame) {
      frame = VxSprite::node();
      frame->setContentSize(CGSize{side, side});
    }
    frame->setAnchorPoint(CGPoint{0, 0});
    frame->setPosition(CGPoint{step * static_cast<float>(i), 0});
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithSize(CGSize{side, side}, {});
    if (Ref<gameui::CarIconViewerContent> icon = gameui::CarIconViewerContent::create(id)) {
      icon->setPosition(CGPoint{side / 2, side / 2});
      button->addChild(icon);
    }
    // The tag carries the mount id, not the list index; selectCarCallBack and listButton find
    // their mount by it.
    button->setTag(id);
    button->setTarget(this);
    button->setCall(VX_SEL(Car::selectCarCallBack));
    button->setPosition(CGPoint{frame->contentSize().width / 2, frame->contentSize().height / 2});
    frame->addChild(button);
    strip->addChild(frame);
    listButtons_.push_back(button);
    // The row is only remembered here and shown after the panel is built. The test above 0 keeps
    // the -1 of "riding nothing" from matching a row.
    if (id == ridden && ridden > 0) ridingRow = row;
  }
  panel_ = VxPanel::panelWithContent(strip, pad ? CGSize{300, 84} : CGSize{150, 42});
  if (panel_) {
    // On the pad the view stands in the middle of the strip laid across the
    // window (at x 150 it stood 80 points left of it, in a window 760 wide).
    panel_->setPosition(pad ? CGPoint{contentSize().width / 2 - 150, 160} : CGPoint{218, 80});
    panel_->showHorzScrollBar(VxPanel::kScrollBarImage);
    addChild(panel_, 3);
  }
  // The ridden mount becomes the selection without going through selectRow, so its figure appears
  // but no name or description is created for it.
  if (ridingRow) {
    currenSelectCar_ = *ridingRow;
    showCar();
  }
}

VxSimpleButton* Car::listButton(std::int32_t carId) const {
  for (const Ref<VxSimpleButton>& button : listButtons_) {
    if (button->tag() == carId) return button.get();
  }
  return nullptr;
}

bool Car::checkIsInLayer(VxNode* button) const {
  if (!button || !panel_ || !button->parent()) return false;
  // The button's position is relative to its frame, so it goes through world space before it can
  // be compared in the panel's coordinates. The borders count as outside: on a pad x must lie
  // strictly between 0 and 300.
  const CGPoint world = button->parent()->convertToWorldSpace(button->position());
  const CGPoint local =
      panel_->content() ? panel_->content()->convertToNodeSpace(world) : panel_->convertToNodeSpace(world);
  const CGSize view = gameui::onPad() ? CGSize{300, 84} : CGSize{150, 42};
  return local.x > 0 && local.x < view.width && local.y > 0 && local.y < view.height;
}

void Car::selectCarCallBack(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button || !checkIsInLayer(button)) return;
  // The row of the button's mount id, wherever it stands in the list.
  const auto found = std::find_if(carlist_.begin(), carlist_.end(),
                                  [&](const Dict& row) { return carRowInt(row, "id") == button->tag(); });
  if (found == carlist_.end()) return;
  selectRow(*found);
}

// Makes a copy of the row the selection, then rebuilds the title, the buttons and the mount figure
// from it.
void Car::selectRow(const Dict& row) {
  if (carTitleName_) carTitleName_->removeFromParentAndCleanup(true);
  carTitleName_.reset();
  // The description is a child of the title, so it left the window with it and only the reference
  // needs dropping.
  description_.reset();
  currenSelectCar_ = row;
  const bool pad = gameui::onPad();
  const std::int32_t id = carRowInt(row, "id");
  const float height = contentSize().height;
  Ref<gameui::CarNameViewContent> name = gameui::CarNameViewContent::create(id);
  if (name) {
    name->setAnchorPoint(CGPoint{0, 0});
    name->setPosition(CGPoint{80, height - carByDevice(150, 75)});
    description_ = gameui::StringSprite::create(
        descriptionFor(platform::stringValue(platform::get(row, "info")), pad), std::string(kCarFont),
        std::string("ffffff"), CGSize{200, 20}, 14, 20, true);
    if (description_) {
      description_->setAnchorPoint(CGPoint{0, 0});
      const float h = description_->contentSize().height;
      // Places the text below the name. With a text height of 60, a pad gives y = -10 - 60 = -70;
      // a phone with a name height of 20 gives -30 - 20 - 12 = -62.
      description_->setPosition(pad ? CGPoint{0, -10 - h}
                                    : CGPoint{0, -h / 2 - name->contentSize().height - 12});
      name->addChild(description_);
    }
    addChild(name, 4);
    carTitleName_ = name;
  }
  configTwoButton();
  showCar();
}

void Car::removeCarFigure() {
  if (cvc_) cvc_->removeFromParentAndCleanup(true);
  cvc_.reset();
}

// Replaces the mount figure with the selected one and raises the player onto it. With nothing
// selected the old figure is just removed and the player stays where he is.
void Car::showCar() {
  removeCarFigure();
  if (!currenSelectCar_) return;
  cvc_ = gameui::CarViewerContent::node();
  cvc_->loadTargetCar(carRowInt(*currenSelectCar_, "id"), 5, 1);
  const float high = static_cast<float>(cvc_->inSkyHigh());
  // The mount's own height value lowers it from the riding height: 40 gives 330 - 40 = 290 on a
  // pad and 165 - 20 = 145 on a phone.
  cvc_->setPosition(CGPoint{contentSize().width / 2, carStandHeight(true) - carByDevice(high, high / 2)});
  addChild(cvc_, kCarZ);
  showPlayerOnCar(true);
}

// Shows exactly one of the three actions, from the selection, the owned entries and the ridden
// mount: ride for an owned mount that is not ridden, dismount for the ridden one, buy otherwise.
// With nothing selected owned is -1, so the buy button shows but is disabled. Call it after any
// change to these or to requesting_.
void Car::configTwoButton() {
  const std::int32_t selected = selectedCarId();
  const std::int32_t owned = currenSelectCar_ ? getMyCarPackageId(selected) : -1;
  const std::int32_t ridden = getMyPackageCarId();
  const bool exchangeable = currenSelectCar_ && carRowInt(*currenSelectCar_, "isExchange") != 0;
  // While a request waits for its reply the shown button takes no taps.
  const bool free = !requesting_;
  for (VxSimpleButton* button : {btn_ByCar_.get(), btn_BuyCar_.get(), btn_OutCar_.get()}) {
    if (button) button->setPosition(CGPoint{contentSize().width / 2, carByDevice(120, 60)});
  }
  if (owned != -1 && selected != ridden) {
    carButtonState(btn_ByCar_.get(), true, free);
    carButtonState(btn_OutCar_.get(), false, false);
    carButtonState(btn_BuyCar_.get(), false, false);
  } else if (owned != -1) {
    carButtonState(btn_OutCar_.get(), true, free);
    carButtonState(btn_ByCar_.get(), false, false);
    carButtonState(btn_BuyCar_.get(), false, false);
  } else {
    carButtonState(btn_BuyCar_.get(), true, free && exchangeable);
    carButtonState(btn_ByCar_.get(), false, false);
    carButtonState(btn_OutCar_.get(), false, false);
  }
}

// ---- Actions and replies ----

void Car::sendCarDo(std::int32_t cid) {
  // The flag is set before the buttons are refreshed, since configTwoButton reads it to disable
  // the visible one.
  requesting_ = true;
  configTwoButton();
  // The request names the player's entry id, while the argument keeps the mount id in pcid_, which
  // the caller must set beforehand. didRequest gets that argument back and learns from it which
  // mount was asked for.
  GameConnection::request("carDo", fmt::format("cid::{}", cid), this, VX_SEL(Car::didRequest),
                          Dict{{"action", "carDo"}, {"pcid", pcid_}});
}

void Car::byAndBuyCarCallBack(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button || !currenSelectCar_ || requesting_) return;
  switch (button->tag()) {
    case kRideTag: {
      // Ownership is looked up again at the tap, so -1 is never sent as an entry id.
      const std::int32_t entry = getMyCarPackageId(selectedCarId());
      if (entry == -1) return;
      pcid_ = selectedCarId();
      sendCarDo(entry);
      return;
    }
    case kBuyTag: {
      if (carRowInt(*currenSelectCar_, "isExchange") == 0) return;
      const std::string text = gameui::localizedFormat(
          "car_change", {priceText(Value(*currenSelectCar_)),
                         platform::stringValue(platform::get(*currenSelectCar_, "name"))});
      // Nothing is requested yet; the exchange goes out from makeSureCallBack once the player
      // confirms.
      gameui::AlertManager::shared()->showMessage(text, this, VX_SEL(Car::makeSureCallBack), {});
      return;
    }
    case kDismountTag:
      // A mount id of 0 marks a dismount, both in the request and in the argument that didRequest
      // reads.
      pcid_ = 0;
      sendCarDo(0);
      return;
    default:
      return;
  }
}

void Car::makeSureCallBack() {
  // The confirmation arrives some time after the tap, so the selection, a pending request and the
  // window still being on stage are checked anew.
  if (!currenSelectCar_ || requesting_ || !isRunning()) return;
  const std::int32_t id = selectedCarId();
  requesting_ = true;
  configTwoButton();
  // Unlike carDo, the exchange sends the mount id itself, as the player has no entry for it yet.
  GameConnection::request("carExchange", fmt::format("cid::{}", id), this, VX_SEL(Car::didRequest),
                          Dict{{"action", "carExchange"}, {"cid", id}});
}

void Car::didRequest(const Value& reply, const Value& arg) {
  // Cleared before any branch, so that each configTwoButton call below can enable its button
  // again.
  requesting_ = false;
  const std::string action = platform::stringValue(platform::get(arg, "action"));
  // Anything but 1 in "s" is a refusal: its message is shown, and selection, figures and store
  // stay as they were.
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    configTwoButton();
    return;
  }
  if (action == "carExchange") {
    // The package is updated before the recount and the buttons, which both read the store.
    GameConfigure::shared().updatePackage(platform::get(reply, "d"));
    countItem2425();
    configTwoButton();
    return;
  }
  if (action != "carDo") {
    configTwoButton();
    return;
  }
  // The mount comes from the argument sent along with the request, not from the reply.
  const std::int32_t mount = platform::intValue(platform::get(arg, "pcid"));
  if (mount != 0) {
    showPlayerOnCar(true);
    gameui::ShowItem::showItemAct(gameui::localizedText("car_sit"));
  } else {
    removeCarFigure();
    // Dropping the selection leaves configTwoButton with nothing owned, so after a dismount the
    // disabled buy button shows until a mount is picked.
    currenSelectCar_.reset();
    showPlayerOnCar(false);
    gameui::ShowItem::showItemAct(gameui::localizedText("car_demount"));
  }
  // The store must know the new mount before configTwoButton compares it with the selection; only
  // then does ride give way to dismount.
  GameConfigure::shared().setPlayerCar(Value(mount));
  configTwoButton();
  updateMapSprite(mount);
}
