/*
 * Builds and runs the window where the player looks at a hero's weapon, upgrades it, resets it and
 * switches its skill. Choosing a card in the column sets idSelect_, and updatePanel then redraws
 * the name, values, picture, buttons and runes from the GameConfigure store and the GameDB rows.
 * Upgrade, reset and skill switch each go out as a GameConnection request and share the
 * requesting_ flag, so one waits at a time. A successful reply is written to the store first and
 * drawn afterwards, because the drawing code reads only the store. setRoleID has to be called
 * before the window enters, and the choice is forgotten when it leaves.
 */
#include "heroes/Weapon.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxLayerColor.h"
#include "heroes/frameCentring.h"
#include "net/GameConnection.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/ClickAnimation.h"
#include "ui/InfoAlert.h"
#include "ui/MessageAlert.h"
#include "ui/MessageBox.h"
#include "ui/RichTextLayout.h"
#include "ui/RoleCard.h"
#include "ui/ShowItem.h"
#include "ui/SpiritIconViewerContent.h"
#include "ui/StringSprite.h"
#include "ui/WeaponViewerContent.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

using platform::Value;

constexpr const char* kWeaponFont = "Verdana-Bold";
constexpr _vxColor3B kWeaponCaptionColour{238, 228, 206};
constexpr _vxColor3B kWeaponGoldColour{235, 180, 70};
constexpr _vxColor3B kWeaponBlueColour{78, 142, 202};
constexpr _vxColor3B kWeaponEffectColour{253, 238, 130};
// The draw order inside the window: field and background at 0, cards and weapon picture at 1, then
// the labels, the menu over them, and the upgrade and skill effects on top.
constexpr int kWeaponMenuZ = 10;
constexpr int kWeaponLabelZ = 3;
constexpr int kWeaponEffectZ = 99;
// The pad's dark field, under the weapon and its column of values.
constexpr CGRect kWeaponPadField{{129, 18}, {720, 490}};
// The room the frame's help and close buttons keep from the field.
constexpr float kWeaponFrameButtonClear = 4;

// The callers below read 0 as "no value" for ids and skills, and stop there.
std::int32_t weaponInt(const Value& row, const char* key) { return platform::intValue(platform::get(row, key)); }

// The role id chosen before the window opened; cleared when it leaves.
std::int32_t& weaponShownRoleId() {
  // The static lives outside any window, so setRoleID works before a Weapon exists. 0 means no
  // choice, and reload then selects the first card.
  static std::int32_t roleId = 0;
  return roleId;
}

Ref<GameDB> weaponDB() { return GameDB::shared(); }



// Cuts out each occurrence of part, going on from the place of the last cut. An empty part must
// return early: it is found at every position and erasing it removes nothing, so the loop would
// not end. Text that joins up across a cut is not searched again: "aabb" without "ab" gives "ab".
std::string weaponWithout(std::string text, const std::string& part) {
  if (part.empty()) return text;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
  return text;
}

// The hero record of a role and its static role row; null when either is
// missing.
struct WeaponHero {
  Value record, role;
  bool ok() const { return record.is_object() && role.is_object(); }
};

// The static row is looked up only when the player owns the hero, so role stays null whenever
// record is null. Callers that need only the player's own data test record alone; those that read
// the static row test ok().
WeaponHero weaponHero(std::int32_t roleId) {
  WeaponHero hero;
  if (roleId == 0) return hero;
  hero.record = GameConfigure::shared().getPlayerRoleFromListById(roleId);
  if (!hero.record.is_object()) return hero;
  if (Ref<GameDB> db = weaponDB()) hero.role = db->getRoleInfo(roleId);
  return hero;
}

// The labels may be null when their creation failed, so the text is set only on one that exists.
void weaponSetText(VxLabelTTF* label, const std::string& text) {
  if (label) label->setString(text);
}

}  // namespace


// Withdraws the requests made with this window as their target, so that a late reply is not
// delivered to a destroyed object. onExit does the same when the window leaves the normal way.
Weapon::~Weapon() { GameConnection::freeRequest(this); }

void Weapon::setRoleID(std::int32_t roleId) { weaponShownRoleId() = roleId; }
std::int32_t Weapon::roleID() { return weaponShownRoleId(); }

// The item is looked up by its tag at each use and not kept, because resetMenu replaces the whole
// menu whenever a hero is drawn. The result is null when there is no menu or no such item.
VxMenuItem* Weapon::upgradeItem() const {
  return menu_ ? dynamic_cast<VxMenuItem*>(menu_->getChildByTag(kUpgradeTag)) : nullptr;
}
VxMenuItem* Weapon::resetItem() const {
  return menu_ ? dynamic_cast<VxMenuItem*>(menu_->getChildByTag(kResetTag)) : nullptr;
}

// Sizes are given for the pad; on a phone the label is drawn at half scale, so size 16 shows as 8
// points. The window holds the label as a child, so a caller whose text never changes may drop the
// returned reference. The result can be null.
Ref<VxLabelTTF> Weapon::addLabel(const std::string& text, float size, CGPoint at, CGPoint anchor, int z) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kWeaponFont, size);
  if (!label) return label;
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  if (!gameui::onPad()) label->setScale(0.5f);
  addChild(label, z);
  return label;
}

// The order matters: buildWindow makes the labels that drawing a hero fills, reload makes the
// column of cards, and only then can the frame be centred on the field and the cards together.
void Weapon::onEnter() {
  WindowComponent::onEnter();
  mArmLevel_ = 0;
  requesting_ = false;
  buildWindow();
  reload();
  // The pad's frame is of another size than the layout's: it stands
  // centred on the field and the column of heroes beside it, its help and
  // close buttons clear of the field.
  if (gameui::onPad()) {
    std::vector<CGRect> parts{kWeaponPadField};
    if (cards_) parts.push_back(cards_->boundingBox());
    heroesCentreFrameOnParts(*this, parts, kWeaponFrameButtonClear);
  }
  updateTrain();
  // The guide's pointer waits one second. onExit stops all actions, so it does not run on a window
  // that has left before that.
  runAction(VxSequence::actions(VxDelayTime::actionWithDuration(1.0f),
                                VxCallFunc::actionWithTarget(this, VX_SEL(Weapon::delayShowUPGRADEbtn))));
}

// Makes the parts that stay for the window's whole life. The value labels start empty and are
// filled by updatePanel and updateEffects; only the menu is built again later.
void Weapon::buildWindow() {
  const bool pad = gameui::onPad();
  if (Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{74, 51, 21, 255})) {
    box->setContentSize(pad ? kWeaponPadField.size : CGSize{417.5f, 272.5f});
    box->setPosition(pad ? kWeaponPadField.origin : CGPoint{102.5f, 17.5f});
    addChild(box, 0);
  }
  if (Ref<VxSprite> back = VxSprite::spriteWithFile("images/ui/panel/p7.jpg")) {
    back->setAnchorPoint(CGPoint{0, 0});
    if (pad) {
      back->setPosition(CGPoint{133, 25});
    } else {
      back->setPosition(CGPoint{103.5f, 18.5f});
      const CGSize size = back->contentSize();
      // The picture is stretched to 415 by 270 points whatever its own size, so an 830 by 540
      // picture gets the scale 0.5 both ways. A size of zero would divide by zero and is left
      // unscaled.
      if (size.width > 0 && size.height > 0) {
        back->setScaleX(415 / size.width);
        back->setScaleY(270 / size.height);
      }
    }
    addChild(back, 0);
  }
  const char* captions[] = {"weapon_host", "weapon_skill", "weapon_property", "weapon_next_effect"};
  // The next level's lines stand high enough to end clear of the reset
  // button under them (the values above are one column).
  const CGPoint padAt[] = {{640, 415}, {640, 391}, {640, 367}, {640, 190}};
  const CGPoint phoneAt[] = {{410, 237}, {410, 224}, {410, 211}, {410, 126}};
  for (int k = 0; k < 4; ++k) {
    if (Ref<VxLabelTTF> caption =
            addLabel(gameui::localizedText(captions[k]), 16, pad ? padAt[k] : phoneAt[k], CGPoint{0, 0.5f}, 2)) {
      caption->setColor(kWeaponCaptionColour);
    }
  }
  // Gives the window its buttons even when no card can be selected; updatePanel builds them anew
  // for each hero.
  resetMenu();

  armName_ = addLabel("", 22, pad ? CGPoint{730, 460} : CGPoint{455, 270}, CGPoint{0.5f, 0.5f}, kWeaponLabelZ);
  if (armName_) armName_->setColor(kWeaponGoldColour);
  // On a phone the caption's letters may be raised to 9 points in a window
  // fitted to the 480-point screen: the name starts past them.
  armHost_ = addLabel("", pad ? 18 : 22, pad ? CGPoint{720, 415} : CGPoint{456, 237}, CGPoint{0, 0.5f},
                      kWeaponLabelZ);
  if (armHost_) armHost_->setColor(kWeaponBlueColour);
  // Makes an empty text block hung by its top left corner, so that added lines grow downwards from
  // a fixed top. At the phone's half scale a box 300 wide takes 150 points.
  auto boxed = [&](CGSize box, CGPoint padPoint, CGPoint phonePoint) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", kWeaponFont, 15, box, 0, 0);
    if (!label) return label;
    label->setColor(kWeaponEffectColour);
    label->setAnchorPoint(CGPoint{0, 1});
    label->setPosition(pad ? padPoint : phonePoint);
    if (!pad) label->setScale(0.5f);
    addChild(label, kWeaponLabelZ);
    return label;
  };
  effects_ = boxed(CGSize{300, 300}, CGPoint{640, 352}, CGPoint{410, 201});
  perEffects_ = boxed(CGSize{300, 300}, CGPoint{750, 352}, CGPoint{465, 201});
  // On a phone the letters are raised to stay readable and the column is
  // narrow: the next level's lines start under the caption, as the values
  // do, so that the widest ("伤害加成：+24.0%") ends inside the column's rim.
  nextEffect_ = boxed(pad ? CGSize{300, 100} : CGSize{300, 140}, CGPoint{680, 177}, CGPoint{410, 117});
  // This label and trainNeed_ share the place by the upgrade button. Both start hidden, and
  // updatePanel shows at most one of them: the missing player level or the training cost.
  levelNeed_ = addLabel("", 16, pad ? CGPoint{400, 72} : CGPoint{270, 61}, CGPoint{0.5f, 0.5f}, kWeaponLabelZ);
  if (levelNeed_) {
    levelNeed_->setColor(kWeaponCaptionColour);
    levelNeed_->setVisible(false);
  }
  trainNeed_ = addLabel("", 16, pad ? CGPoint{400, 94} : CGPoint{265, 62}, CGPoint{0.5f, 0.5f}, kWeaponLabelZ);
  if (trainNeed_) trainNeed_->setVisible(false);
}

// Looks the button up when the delay ends, because the menu may have been rebuilt since onEnter.
// The step started here is ended by a successful upgrade or by closing the window.
void Weapon::delayShowUPGRADEbtn() {
  VxMenuItem* item = upgradeItem();
  if (!item) return;
  if (Intro* intro = Intro::share()) intro->runIntroTager(item, kIntroStep);
}

// Forgets the chosen role, so that the next opening without setRoleID starts on the first card.
// The requests are withdrawn here, so no reply would clear requesting_; it has to be cleared by
// hand or a window entered again would refuse to send.
void Weapon::onExit() {
  weaponShownRoleId() = 0;
  skillBack_ = nullptr;
  skillBackGoldTips_ = nullptr;
  requesting_ = false;
  stopAllActions();
  GameConnection::freeRequest(this);
  WindowComponent::onExit();
}

// Closing ends the guide's step just as a successful upgrade does, so the guide does not stay on a
// button that is gone.
void Weapon::closeWindow() {
  WindowComponent::closeWindow();
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(kIntroStep);
}

// Both fixed buttons call this and are told apart by their tags. An upgrade passes three gates, in
// this order: no request waiting, the local check of level and training, and a hero record with an
// id.
void Weapon::menuCallbackBack(platform::Object* sender) {
  auto* item = dynamic_cast<VxMenuItem*>(sender);
  if (!item) return;
  if (item->tag() == kResetTag) {
    handleSkillBack();
    return;
  }
  if (item->tag() != kUpgradeTag) return;
  // The item is disabled while its request waits, and enabled again on
  // every way out.
  item->setIsEnabled(false);
  // The waiting request may also be a reset or a skill switch, since the three share the flag.
  if (requesting_) {
    item->setIsEnabled(true);
    return;
  }
  // Every code below kUpgradeOk is a refusal, so a new refusal code must be lower than kUpgradeOk
  // too. A code without a text of its own gets the general failure message.
  const std::int32_t check = checkArmUpgrade(idSelect_);
  if (check < kUpgradeOk) {
    const char* key = check == kUpgradeLevelLow   ? "weapon_level_low"
                      : check == kUpgradeTrainLow ? "weapon_train_low"
                                                  : "weapon_upgrade_fail";
    gameui::ShowItem::showItemAct(gameui::localizedText(key));
    item->setIsEnabled(true);
    return;
  }
  const WeaponHero hero = weaponHero(idSelect_);
  // idSelect_ is a role id, while the requests take the "id" of the player's own hero record. The
  // two must not be swapped.
  const std::int32_t heroId = hero.record.is_object() ? weaponInt(hero.record, "id") : 0;
  if (heroId == 0) {
    item->setIsEnabled(true);
    return;
  }
  armUpgrade(heroId);
  // armUpgrade sets requesting_ when it sends. If it did, the button stays disabled until
  // didArmUpgrade enables it; if not, no reply will come and it is enabled here.
  if (!requesting_) item->setIsEnabled(true);
}

// Judges the step to the next level by the experience row of armLevel + 1. No such row means the
// weapon cannot go higher and gives kUpgradeNoData. The player's level is tested before the
// training: with a weapon at 4, row 5 asking for level 30 and 500 training, a player at level 28
// with 100 training gets kUpgradeLevelLow.
std::int32_t Weapon::checkArmUpgrade(std::int32_t roleId) {
  const WeaponHero hero = weaponHero(roleId);
  Ref<GameDB> db = weaponDB();
  if (!hero.ok() || !db) return kUpgradeNoData;
  const Value next = db->getArmExpInfo(weaponInt(hero.record, "armLevel") + 1);
  if (!next.is_object()) return kUpgradeNoData;
  GameConfigure& store = GameConfigure::shared();
  if (store.getPlayerLevel() < weaponInt(next, "limit")) return kUpgradeLevelLow;
  if (store.getPlayerTrain() < weaponInt(next, "exp")) return kUpgradeTrainLow;
  return kUpgradeOk;
}

// Adds up what the levels cost: row l holds the price of reaching level l, so both ends count and
// a missing row adds nothing. With prices of 100, 200 and 300 for levels 1 to 3, level 3 gives
// 600. The sum is only shown in the confirmation; the request does not send it.
std::int32_t Weapon::resetRefund(std::int32_t level) {
  Ref<GameDB> db = weaponDB();
  if (!db) return 0;
  std::int64_t total = 0;
  for (std::int32_t l = 0; l <= level; ++l) {
    const Value row = db->getArmExpInfo(l);
    if (row.is_object()) total += weaponInt(row, "exp");
  }
  // The sum runs in 64 bits and is held to the 32-bit range at the end, so large prices cannot
  // wrap round to a negative figure.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

// Asks before resetting: the alert states the training given back, and its confirmation calls
// doSkillBack. From weapon level 5 the alert also carries a tick box for the paid kind of reset.
void Weapon::handleSkillBack() {
  if (idSelect_ == 0) return;
  const WeaponHero hero = weaponHero(idSelect_);
  if (!hero.record.is_object()) return;
  const std::int32_t level = weaponInt(hero.record, "armLevel");
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  if (!alerts) return;
  // Drops the tick box of an earlier alert. Without this, a reset of a weapon below level 5, whose
  // alert has no box, could still read the old tick and be sent as the paid kind.
  skillBack_ = nullptr;
  skillBackGoldTips_ = nullptr;
  gameui::MessageAlert* alert =
      alerts->showMessage(gameui::localizedFormat("weapon_get_train", {static_cast<long long>(resetRefund(level))}),
                          this, VX_SEL(Weapon::doSkillBack), {}, parent());
  if (!alert || level < 5) return;

  const bool pad = gameui::onPad();
  // The price shown is five for each weapon level: 40 at level 8.
  const std::string text = gameui::localizedFormat("weapon_spend_get", {static_cast<long long>(5LL * level)});
  Ref<gameui::StringSprite> label = gameui::StringSprite::create(
      text, std::string(kWeaponFont), colorHexString(packItemColor(_vxColor3B{255, 241, 207})), CGSize{350, 100}, 22, 30, true);
  const CGSize textSize = label ? label->contentSize() : CGSize{350, 30};
  // The confirmation may outlive the window.
  platform::WeakRef<Weapon> self(this);
  Ref<VxSimpleButton> button = VxSimpleButton::spriteWithSize(textSize, [self] {
    if (Ref<Weapon> window = self.lock()) window->selectGoldSkillBack();
  });
  Ref<VxNode> tips = VxNode::node();
  if (!button || !tips) return;
  button->setAnchorPoint(CGPoint{0, 0.5f});
  button->setPosition(pad ? CGPoint{40, 137} : CGPoint{20, 68.5f});
  button->setPriority(INT32_MIN);
  // The picture of the option and its invisible button are two children of the alert. They share
  // size, anchor and position, so that a tap on the text or the box reaches the button; move one
  // and the other has to follow.
  tips->setContentSize(textSize);
  tips->setAnchorPoint(button->anchorPoint());
  tips->setPosition(button->position());
  if (label) {
    label->setAnchorPoint(CGPoint{0, 0});
    label->setPosition(pad ? CGPoint{25, 0} : CGPoint{12.5f, 0});
    tips->addChild(label);
  }
  const CGPoint boxAt = pad ? CGPoint{6, 11} : CGPoint{3, 5.5f};
  if (Ref<VxSprite> box = VxSprite::spriteWithFile("images/ui/button/bt_toggle01.png")) {
    box->setPosition(boxAt);
    tips->addChild(box);
  }
  // The tick is a node even when its picture is missing, so that ticking
  // still counts.
  Ref<VxNode> tick = VxSprite::spriteWithFile("images/ui/button/bt_toggle02.png");
  if (!tick) tick = VxNode::node();
  if (tick) {
    tick->setPosition(boxAt);
    tick->setVisible(false);
    tips->addChild(tick, 1, kGoldTickTag);
  }
  alert->addChild(tips);
  alert->addChild(button);
  // Kept so that selectGoldSkillBack can turn the tick and doSkillBack can read it once the player
  // confirms.
  skillBackGoldTips_ = tips;
  skillBack_ = button;
}

// The tick's visibility is itself the choice; no separate flag has to be kept in step with it.
void Weapon::selectGoldSkillBack() {
  if (!skillBackGoldTips_) return;
  if (VxNode* tick = skillBackGoldTips_->getChildByTag(kGoldTickTag)) tick->setVisible(!tick->visible());
}

// Runs on the alert's confirmation and reads the hero again from idSelect_. Type 2 is sent when
// the option was ticked, type 1 when it was not or was never offered.
void Weapon::doSkillBack() {
  const WeaponHero hero = weaponHero(idSelect_);
  const std::int32_t heroId = hero.record.is_object() ? weaponInt(hero.record, "id") : 0;
  if (heroId == 0) return;
  VxNode* tick = skillBackGoldTips_ ? skillBackGoldTips_->getChildByTag(kGoldTickTag) : nullptr;
  armDegrade(heroId, tick && tick->visible() ? 2 : 1);
}

// Builds the column with one card for each team member, in the team's order, and selects one. The
// role set by setRoleID wins; when it is 0 or not in the team, the first card is taken. An empty
// team selects nothing.
void Weapon::reload() {
  if (cards_) cards_->removeFromParentAndCleanup(true);
  cards_ = nullptr;
  const bool pad = gameui::onPad();
  Ref<VxLayerList> list = VxLayerList::listWith(VxLayerList::kColumn, CGPoint{0, 0}, pad ? 5 : 2.5f, pad ? 4 : 2);
  if (!list) return;
  list->setDelegate(this);
  list->setIsDownward(true);
  const std::int32_t wanted = weaponShownRoleId();
  gameui::RoleCard* first = nullptr;
  gameui::RoleCard* chosen = nullptr;
  for (std::int32_t roleId : GameConfigure::shared().getTeamMember()) {
    Ref<gameui::RoleCard> card = gameui::RoleCard::create(2);
    if (!card) continue;
    card->initFormID(roleId);
    list->addChild(card);
    if (!first) first = card.get();
    if (!chosen && wanted > 0 && roleId == wanted) chosen = card.get();
  }
  // The list's height is known only after the cards are in. Its position is counted from the
  // window's top: on a pad, a window 560 high and a list 400 high put it at y 95.
  const float h = contentSize().height, listH = list->contentSize().height;
  // On the pad the column keeps the selected card's rim (2.8 points past the
  // card) clear of the field.
  list->setPosition(pad ? CGPoint{31, h - 65 - listH} : CGPoint{52.5f, h - 30.85f - listH});
  // Must be set before a card is selected, because selectedEvent ignores events from any list
  // other than cards_.
  cards_ = list;
  addChild(list, 1, kCardsTag);
  if (chosen) {
    list->setSelected(chosen);
  } else if (first) {
    list->setSelected(first);
  }
}

// A chosen card becomes the hero that the buttons, requests and replies work on through idSelect_,
// and the panel is redrawn for it.
void Weapon::selectedEvent(VxLayerList* list, VxListItem* item) {
  if (list != cards_.get()) return;
  auto* card = dynamic_cast<gameui::RoleCard*>(item);
  if (!card) return;
  idSelect_ = card->RoleID();
  updatePanel(idSelect_);
}

// Throws the menu away and makes it anew with the reset and upgrade buttons. The runes and the
// skill name are items of this menu, so their pointers are dropped with it; updateRune and
// updatePanel put them back for the hero shown.
void Weapon::resetMenu() {
  if (menu_) menu_->removeFromParentAndCleanup(true);
  menu_ = nullptr;
  btSk1_ = nullptr;
  btSk2_ = nullptr;
  skillName_ = nullptr;
  const bool pad = gameui::onPad();
  menu_ = VxMenu::node();
  if (!menu_) return;
  menu_->setIgnoreAnchorPointForPosition(true);
  menu_->setPosition(CGPoint{0, 0});
  addChild(menu_, kWeaponMenuZ);
  const std::string reset = "images/ui/button/bts_get_exp";
  Ref<VxMenuItemSprite> resetItem = VxMenuItemSprite::itemWithNormalSprite(
      VxSprite::spriteWithFile(reset + "_1.png"), VxSprite::spriteWithFile(reset + "_2.png"),
      VxSprite::spriteWithFile(reset + "_3.png"), this, VX_SEL(Weapon::menuCallbackBack));
  if (resetItem) {
    resetItem->setTag(kResetTag);
    // Inside the field's text column, clear of its rim.
    resetItem->setPosition(pad ? CGPoint{788, 56} : CGPoint{478, 41});
    if (!pad) resetItem->setScale(1.5f);
    menu_->addChild(resetItem);
  }
  const std::string upgrade = "images/ui/button/bt_upgrade";
  Ref<VxMenuItemImage> upgradeItem = VxMenuItemImage::itemWithNormalImage(
      upgrade + "_1.png", upgrade + "_2.png", this, VX_SEL(Weapon::menuCallbackBack));
  if (upgradeItem) {
    upgradeItem->setTag(kUpgradeTag);
    upgradeItem->setPosition(pad ? CGPoint{400, 56} : CGPoint{270, 38});
    if (!pad) upgradeItem->setScale(1.3f);
    menu_->addChild(upgradeItem);
  }
}

// Redraws the window for one role from the store and the static rows. It runs when a card is
// selected and after each successful reply. The menu is rebuilt first, so that no rune or skill
// name of the previous hero is left to tap, even when the method returns early for want of data.
void Weapon::updatePanel(std::int32_t roleId) {
  resetMenu();
  const WeaponHero hero = weaponHero(roleId);
  Ref<GameDB> db = weaponDB();
  if (!hero.ok() || !db || weaponInt(hero.record, "rid") == 0) return;
  const std::int32_t armId = weaponInt(hero.role, "armId");
  if (armId == 0) return;
  GameConfigure& store = GameConfigure::shared();
  const bool pad = gameui::onPad();
  const std::int32_t level = weaponInt(hero.record, "armLevel");
  const std::int32_t active = weaponInt(hero.record, "sk");
  // Remembers the level the runes were drawn for; handleRune compares it with the record.
  mArmLevel_ = level;
  const bool mainRole = roleId == store.getPlayerRole();

  const Value arm = db->getArmInfo(armId);
  if (arm.is_object()) {
    const std::string name = platform::stringValue(platform::get(arm, "name"));
    if (!name.empty()) {
      // An unimproved weapon shows its bare name; from level 1 the name is put together with the
      // level.
      weaponSetText(armName_.get(), level < 1 ? name
                                              : gameui::localizedFormat("weapon_rank",
                                                                        {name, static_cast<long long>(level)}));
    }
    // For a role of quality 1 the listed effects stop at level 10: a weapon at 12 shows the values
    // of row 10 and compares them with row 11. The other parts of the panel go on using the real
    // level.
    updateEffects(armId, weaponInt(hero.role, "quality") == 1 && level > 10 ? 10 : level);
    // The main role's weapon picture depends on the equipment worn: "eq2" gives the player's
    // piece, its "eid" the equipment row, and that row's "sid" the set. -1 stands for no set,
    // which is also what the other heroes get.
    if (mainRole) {
      const std::int32_t bodyId = weaponInt(hero.record, "eq2");
      std::int32_t setId = -1;
      if (bodyId >= 1) {
        const Value piece = store.getPlayerEquipInfoById(bodyId);
        const Value row = db->getEquipmentInfo(weaponInt(piece, "eid"));
        setId = row.is_object() ? weaponInt(row, "sid") : -1;
      }
      updateWeapon(roleId, setId);
    } else {
      updateWeapon(roleId, -1);
    }

    VxMenuItem* upgrade = upgradeItem();
    const Value nextRow = db->getArmLevelInfo(armId, level + 1);
    const Value nextExp = db->getArmExpInfo(level + 1);
    // A next level needs both a row of effects and a row of costs. When either is missing the
    // weapon is at its top, and the button and both notes are hidden.
    if (!nextRow.is_object() || !nextExp.is_object()) {
      if (upgrade) upgrade->setVisible(false);
      if (trainNeed_) trainNeed_->setVisible(false);
      if (levelNeed_) levelNeed_->setVisible(false);
    } else if (store.getPlayerLevel() < weaponInt(nextExp, "limit")) {
      if (upgrade) upgrade->setVisible(false);
      if (trainNeed_) trainNeed_->setVisible(false);
      if (levelNeed_) {
        levelNeed_->setString(
            gameui::localizedFormat("weapon_need_level", {static_cast<long long>(weaponInt(nextExp, "limit"))}));
        levelNeed_->setVisible(true);
      }
    } else {
      const std::int32_t need = weaponInt(nextExp, "exp");
      if (trainNeed_) {
        trainNeed_->setString(gameui::localizedFormat("weapon_need_train", {static_cast<long long>(need)}));
        // Too little training does not hide the button: the cost turns red, and a tap is answered
        // by the check in menuCallbackBack. With a cost of 500, a player with 300 sees it in red.
        trainNeed_->setColor(store.getPlayerTrain() < need ? _vxColor3B{255, 0, 0} : kWeaponCaptionColour);
        trainNeed_->setVisible(true);
      }
      if (upgrade) upgrade->setVisible(true);
      if (levelNeed_) levelNeed_->setVisible(false);
    }
    // At level 0 there is nothing to give back.
    if (VxMenuItem* reset = resetItem()) reset->setIsEnabled(level > 0);
    updateRune(active, weaponInt(arm, "sk1"), weaponInt(arm, "sk2"), level);
  }

  if (armHost_) {
    armHost_->setColor(itemQualityColor(store.getRoleQualityWithRid(roleId)));
    // The main role goes by the player's own name, the others by the name in their static row.
    armHost_->setString(mainRole ? store.getPlayerName() : platform::stringValue(platform::get(hero.role, "name")));
  }

  const Value skill = db->getSkillInfo(weaponInt(hero.role, "sk2"));
  const std::string skillName = platform::stringValue(platform::get(skill, "name"));
  // Without a named skill skillName_ stays null, and showSKWithPosint then shows no text for the
  // runes either.
  if (!skill.is_object() || skillName.empty() || !menu_) return;
  const float fontSize = pad ? 18 : 28;
  Ref<VxLabelTTF> normalText = VxLabelTTF::labelWithString(skillName, kWeaponFont, fontSize);
  Ref<VxLabelTTF> selectedText = VxLabelTTF::labelWithString(skillName, kWeaponFont, fontSize);
  if (!normalText || !selectedText) return;
  normalText->setColor(kWeaponBlueColour);
  selectedText->setColor(kWeaponBlueColour);
  // The normal look: the name over a line along its bottom edge.
  const CGSize textSize = normalText->contentSize();
  Ref<VxNode> normal = VxNode::node();
  normal->setContentSize(textSize);
  normalText->setAnchorPoint(CGPoint{0, 0});
  normal->addChild(normalText, 1);
  if (Ref<VxLayerColor> line = VxLayerColor::layerWithColor(_vxColor4B{78, 142, 202, 255}, textSize.width, 2)) {
    line->setPosition(CGPoint{0, 0});
    normal->addChild(line, 0);
  }
  skillName_ = VxMenuItemSprite::itemWithNormalSprite(normal, selectedText, this, VX_SEL(Weapon::skillNameBackCall));
  if (!skillName_) return;
  const CGSize size = skillName_->contentSize();
  if (pad) {
    // The x is worked out from the width, so that names of different lengths start at the same
    // left edge: a name 100 wide has its middle at 770 and begins at 720.
    skillName_->setPosition(CGPoint{720 + size.width / 2, 391});
  } else {
    skillName_->setScale(0.4f);
    // The item is drawn at 0.4 of its size, so its height is doubled to leave a finger more to
    // hit: a name 30 high would take 12 points, and takes 24.
    skillName_->setContentSize(CGSize{size.width, 2 * size.height});
    skillName_->setPosition(CGPoint{444 + size.width / 4, 231});
  }
  menu_->addChild(skillName_, 3);
}

// Writes the texts for a weapon at a level and for the level after it. Properties without a
// positive value get no line. A missing row for the level leaves the current texts empty; a
// missing next row leaves hasNext false, which updateEffects reads as the top level.
Weapon::EffectTexts Weapon::effectTexts(std::int32_t armId, std::int32_t level) {
  EffectTexts out;
  Ref<GameDB> db = weaponDB();
  if (armId == 0 || !db) return out;
  const std::vector<gameui::PropertyLabel> properties = gameui::propertyLabels(gameui::kPropertyCount);
  const std::string ratio = gameui::localizedText("weapon_ratio");
  std::map<std::string, double> shown;
  const Value row = db->getArmLevelInfo(armId, level);
  if (row.is_object()) {
    for (const gameui::PropertyLabel& p : properties) {
      const double v = platform::doubleValue(platform::get(row, p.key));
      if (!(v > 0)) continue;
      const std::string name = weaponWithout(p.name, ratio);
      if (p.percent) {
        out.percent += fmt::format("{}：{:.1f}%\n", name, v);
      } else {
        out.plain += fmt::format("{}：{:.0f}\n", name, v);
      }
      // Kept under the full name and not the shortened one just printed, so that two properties
      // differing only by the ratio word are not taken for one in the comparison below.
      shown[p.name] = v;
    }
  }
  const Value next = db->getArmLevelInfo(armId, level + 1);
  if (!next.is_object()) return out;
  out.hasNext = true;
  // Lists what the next level changes, giving the new value and not the difference: 20.0% now and
  // 24.0% next prints "+24.0%". A property not shown at this level gets a full-width plus sign,
  // one that rises a plain one, and one that stays equal or falls gets no line.
  for (const gameui::PropertyLabel& p : properties) {
    const double d = platform::doubleValue(platform::get(next, p.key));
    if (!(d > 0)) continue;
    const auto known = shown.find(p.name);
    if (known == shown.end()) {
      out.next += p.percent ? fmt::format("{}：＋{:.1f}%\n", p.name, d) : fmt::format("{}：＋{:.0f}\n", p.name, d);
      shown[p.name] = d;
    } else if (d > known->second) {
      out.next += p.percent ? fmt::format("{}：+{:.1f}%\n", p.name, d) : fmt::format("{}：+{:.0f}\n", p.name, d);
      known->second = d;
    } else if (d == known->second) {
      shown.erase(known);
    }
  }
  return out;
}

void Weapon::updateEffects(std::int32_t armId, std::int32_t level) {
  if (armId == 0) return;
  const EffectTexts texts = effectTexts(armId, level);
  // Both lists always follow the hero shown, so that a hero without plain
  // values shows none of the previous hero's. The stats panel leaves no room
  // for two columns side by side ("伤害加成：20.0%" ran past its border): the
  // percentages go under the plain values.
  weaponSetText(effects_.get(), texts.plain + texts.percent);
  weaponSetText(perEffects_.get(), std::string());
  if (!texts.hasNext) {
    weaponSetText(nextEffect_.get(), gameui::localizedText("weapon_skill_top"));
  } else if (!texts.next.empty()) {
    weaponSetText(nextEffect_.get(), texts.next);
  } else {
    // The next level exists but raises no value. After 2 and 5 come levels 3 and 6, where
    // updateRune begins to show the first and then both skills, so the text announces a skill
    // there.
    weaponSetText(nextEffect_.get(),
                  level == 2 || level == 5 ? gameui::localizedText("weapon_activation_skill") : std::string());
  }
}

// Roles 2, 4 and 6 use the weapon pictures of 1, 3 and 5; any other id is its own picture id.
std::int32_t Weapon::pictureIdForRole(std::int32_t roleId) {
  return roleId == 2 || roleId == 4 || roleId == 6 ? roleId - 1 : roleId;
}

// Replaces the weapon's picture. When the new one cannot be made the place stays empty, so the
// previous hero's weapon is not left standing.
void Weapon::updateWeapon(std::int32_t roleId, std::int32_t setId) {
  if (weapon_) weapon_->removeFromParentAndCleanup(true);
  weapon_ = nullptr;
  Ref<gameui::WeaponViewerContent> picture = gameui::WeaponViewerContent::create(pictureIdForRole(roleId), setId);
  if (!picture) return;
  const bool pad = gameui::onPad();
  picture->setAnchorPoint(CGPoint{0.5f, 1});
  picture->setPosition(pad ? CGPoint{400, 260} : CGPoint{270, 155});
  addChild(picture, 1);
  const float rise = pad ? 5 : 2.5f;
  // The picture floats: 1.5 seconds up and 1.5 seconds down by the same distance, without end.
  // Both moves must stay equal, or it would drift away a little with each round.
  picture->runAction(VxRepeatForever::actionWithAction(
      boost::dynamic_pointer_cast<VxActionInterval>(VxSequence::actions(VxMoveBy::actionWithDuration(1.5f, CGPoint{0, rise}),
                                           VxMoveBy::actionWithDuration(1.5f, CGPoint{0, -rise})))));
  weapon_ = picture;
}

// Shows the weapon's skills as far as its level opens them. Below 3 there is none; from 3 to 5 the
// first one, if it is the active one; from 6 both, the active one in look 1 and the other in look
// 2. So at level 7 with sk2 active, the first rune has look 2 and the second look 1. An active
// skill that is neither of the two shows no rune.
void Weapon::updateRune(std::int32_t active, std::int32_t sk1, std::int32_t sk2, std::int32_t level) {
  if (sk1 == 0 || sk2 == 0 || !menu_) return;
  if (btSk1_) btSk1_->removeFromParentAndCleanup(true);
  if (btSk2_) btSk2_->removeFromParentAndCleanup(true);
  btSk1_ = nullptr;
  btSk2_ = nullptr;
  const bool pad = gameui::onPad();
  auto rune = [&](const Ref<VxNode>& normal, const Ref<VxNode>& selected, int tag, CGPoint padAt, CGPoint phoneAt) {
    Ref<VxMenuItemSprite> item =
        VxMenuItemSprite::itemWithNormalSprite(normal, selected, this, VX_SEL(Weapon::handleRune));
    if (!item) return item;
    item->setTag(tag);
    item->setPosition(pad ? padAt : phoneAt);
    if (!pad) item->setScale(1.2f);
    menu_->addChild(item, 10);
    return item;
  };
  auto look = [](std::int32_t skill, std::int32_t index) -> Ref<VxNode> {
    return gameui::SpiritIconViewerContent::create(skill, index);
  };
  if (level >= 3 && level <= 5 && active == sk1) {
    btSk1_ = rune(look(sk1, 1), look(sk1, 2), kRune1Tag, CGPoint{300, 138}, CGPoint{200, 70});
  } else if (level >= 6 && (active == sk1 || active == sk2)) {
    btSk1_ = rune(look(sk1, active == sk1 ? 1 : 2), nullptr, kRune1Tag, CGPoint{300, 138}, CGPoint{200, 70});
    btSk2_ = rune(look(sk2, active == sk2 ? 1 : 2), nullptr, kRune2Tag, CGPoint{500, 138}, CGPoint{330, 70});
  }
}

void Weapon::handleRune(platform::Object* sender) {
  auto* item = dynamic_cast<VxMenuItem*>(sender);
  if (!item) return;
  const WeaponHero hero = weaponHero(idSelect_);
  if (!hero.record.is_object()) return;
  const std::int32_t level = weaponInt(hero.record, "armLevel");
  // The record has changed since the runes were drawn, so what the player tapped may no longer
  // match the weapon.
  if (level != mArmLevel_) return;
  const int tag = item->tag();
  // Repeats the thresholds of updateRune: below level 6 only the first rune counts, and only from
  // level 3. The two places have to be changed together.
  if (level < 6 && (tag != kRune1Tag || level < 3)) return;
  // From level 6 a tap does two things: it asks to switch the skill, and it opens the text of the
  // tapped one. Below that there is nothing to switch to.
  if (level >= 6) activeSkill(idSelect_, tag == kRune1Tag ? 1 : 2);
  const bool pad = gameui::onPad();
  const CGPoint at = item->position();
  showSKWithPosint(CGPoint{at.x, at.y + (pad ? 50.0f : 25.0f)}, pad ? CGPoint{0.5f, 0} : CGPoint{0.25f, 0},
                   tag == kRune1Tag ? 1 : 2);
}

// The two skills take turns: the request names the one that is not active now. Nothing is sent
// when the weapon lacks either skill or none is active yet, and the panel changes only when
// didArmSkill gets the reply.
void Weapon::activeSkill(std::int32_t roleId, std::int32_t rune) {
  if (rune != 1 && rune != 2) return;
  const WeaponHero hero = weaponHero(roleId);
  Ref<GameDB> db = weaponDB();
  if (!hero.ok() || !db) return;
  const Value arm = db->getArmInfo(weaponInt(hero.role, "armId"));
  const std::int32_t heroId = weaponInt(hero.record, "id"), active = weaponInt(hero.record, "sk");
  const std::int32_t sk1 = weaponInt(arm, "sk1"), sk2 = weaponInt(arm, "sk2");
  if (heroId == 0 || active == 0 || sk1 == 0 || sk2 == 0) return;
  if (active == sk1) {
    armSkill(heroId, sk2);
  } else if (active == sk2) {
    armSkill(heroId, sk1);
  }
}

// Builds the marked-up text of the skill box. Types 1 and 2 describe the weapon's first or second
// skill. Type 0 describes the role's fixed skill, followed by the active weapon skill and the
// damage line when there are any. Other types and missing data give an empty text.
std::string Weapon::skillInfoText(std::int32_t roleId, std::int32_t type) {
  const WeaponHero hero = weaponHero(roleId);
  Ref<GameDB> db = weaponDB();
  if (!hero.ok() || !db) return {};
  const std::int32_t armId = weaponInt(hero.role, "armId");
  const Value arm = db->getArmInfo(armId);
  const std::string colour = colorHexString(packItemColor(_vxColor3B{235, 180, 70}));
  const long long f = gameui::onPad() ? 16 : 20;
  // Names and texts from the skill rows cannot open a row, segment or field.
  auto skillText = [&](std::int32_t id, const char* key) {
    return gameui::markupEscape(platform::stringValue(platform::get(db->getSkillInfo(id), key)));
  };
  if (type == 1 || type == 2) {
    const std::int32_t id = weaponInt(arm, type == 1 ? "sk1" : "sk2");
    return gameui::localizedFormat("weapon_change_skill", {skillText(id, "name"), colour, f}) + "|" +
           skillText(id, "info") + "*";
  }
  if (type != 0) return {};
  std::string text = gameui::localizedFormat("weapon_fix_skill", {colour, f, skillText(weaponInt(hero.role, "sk2"), "info")});
  const std::int32_t active = weaponInt(hero.record, "sk");
  // The active skill is described only when it belongs to this weapon; any other id is left out.
  if (active != 0 && (active == weaponInt(arm, "sk1") || active == weaponInt(arm, "sk2"))) {
    text += "|" + gameui::localizedFormat("weapon_change_skill", {skillText(active, "name"), colour, f}) + "|" +
            skillText(active, "info") + "*^10*";
  }
  // The damage line follows the weapon the hero owns, at its record's level.
  const double hurt =
      platform::doubleValue(platform::get(db->getArmLevelInfo(armId, weaponInt(hero.record, "armLevel")), "hurt_p"));
  if (hurt > 0) text += gameui::localizedFormat("weapon_skill_hurt", {colour, hurt});
  return text;
}

// Opens the box with a skill's text at the given point. The anchor says which part of the box lies
// on that point: the runes pass a bottom edge so that it opens upwards, the skill name a top edge
// so that it hangs below.
void Weapon::showSKWithPosint(CGPoint point, CGPoint anchor, std::int32_t type) {
  removeChildByTag(kSkillInfoTag, true);
  if (!skillName_ || !GameConfigure::shared().getPlayerRoleFromListById(idSelect_).is_object()) return;
  const bool pad = gameui::onPad();
  const int f = pad ? 16 : 20;
  Ref<gameui::StringSprite> text =
      gameui::StringSprite::create(skillInfoText(idSelect_, type), std::string(kWeaponFont), std::string("#EBE2D0"),
                                   CGSize{pad ? 135.0f : 300.0f, 0}, f, f + 4, true);
  if (!text) return;
  if (!pad) point.x -= type == 0 ? 35 : 32;
  const float margin = pad ? 18 : 9;
  gameui::InfoAlert::show(nullptr, text, this, point, anchor, CGSize{margin, margin});
}

void Weapon::skillNameBackCall(platform::Object* /*sender*/) {
  if (!skillName_) return;
  const CGPoint at = skillName_->position();
  showSKWithPosint(CGPoint{at.x, at.y - (gameui::onPad() ? 20.0f : 10.0f)}, CGPoint{0.5f, 1}, 0);
}

void Weapon::updateTrain() { updateTrain(GameConfigure::shared().getPlayerTrain()); }

// The first call makes the label and later calls only change its text, so it can be called after
// each reply without adding labels.
void Weapon::updateTrain(std::int32_t train) {
  const std::string text = gameui::localizedFormat("weapon_train", {static_cast<long long>(train)});
  if (!trainInfo_) {
    trainInfo_ = addLabel(text, 22, gameui::onPad() ? CGPoint{142, 492} : CGPoint{121, 281}, CGPoint{0, 1}, 4);
    if (trainInfo_) trainInfo_->setColor(kWeaponGoldColour);
    return;
  }
  trainInfo_->setString(text);
}

// requesting_ is set before the request goes out, so that even a reply handled during the call
// would find it set and clear it. It blocks all three requests until a reply comes or the window
// leaves.
void Weapon::armUpgrade(std::int32_t heroId) {
  if (heroId == 0 || requesting_) return;
  requesting_ = true;
  GameConnection::request("armUpgrade", fmt::format("rid::{}", heroId), this, VX_SEL(Weapon::didArmUpgrade));
}

// The hero and level come from the reply and not from idSelect_, because the player may have
// chosen another card while the request waited. The panel is still redrawn for the card chosen
// now.
void Weapon::didArmUpgrade(const Value& reply, const Value& /*arg*/) {
  requesting_ = false;
  const Value& d = platform::get(reply, "d");
  if (weaponInt(reply, "s") == 1 && d.is_object()) {
    GameConfigure& store = GameConfigure::shared();
    const std::int32_t heroId = weaponInt(d, "rid"), level = weaponInt(d, "armLevel");
    store.updatePlayerTrain(weaponInt(d, "train"));
    store.updateArmLevel(heroId, level);
    // Level 3 opens the first weapon skill. It must be made active before updatePanel, since
    // updateRune shows the first rune at this level only when its skill is the active one.
    if (level == 3) store.activePlayerRoleSkillWithType(heroId, 1);
    updateTrain();
    updatePanel(idSelect_);
    const bool pad = gameui::onPad();
    const float h = contentSize().height;
    const CGPoint at = pad ? CGPoint{400, h / 2 + 100} : CGPoint{265, h / 2 + 70};
    gameui::ClickAnimation::showInLayer(this, kWeaponEffectZ, kSuccessTag, nullptr, at,
                                        "images/animations/uiupsucces/", false);
    gameui::ClickAnimation::showSpriteInLayer(this, kWeaponEffectZ, nullptr, at, at,
                                              std::string("images/ui/panel/weapon_ok.png"), false);
    if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(kIntroStep);
  } else {
    gameui::ShowItem::showItemAct(gameui::localizedText("weapon_upgrade_fail"));
  }
  // The item is looked up again because updatePanel has replaced the menu on success. After a
  // failure it is still the one that menuCallbackBack disabled.
  if (VxMenuItem* item = upgradeItem()) item->setIsEnabled(true);
}

// Sends the reset of a hero's weapon. Type 1 is the plain reset and type 2 the paid one chosen
// with the tick; any other type is refused here.
void Weapon::armDegrade(std::int32_t heroId, std::int32_t type) {
  if (heroId == 0 || (type != 1 && type != 2) || requesting_) return;
  requesting_ = true;
  GameConnection::request("skillBack", fmt::format("rid::{}|type::{}", heroId, type), this,
                          VX_SEL(Weapon::didArmDegrade));
}

void Weapon::didArmDegrade(const Value& reply, const Value& /*arg*/) {
  requesting_ = false;
  // A refusal shows the reply's own message "m" and leaves the store and the panel as they were.
  if (weaponInt(reply, "s") != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value& d = platform::get(reply, "d");
  if (!d.is_object()) return;
  GameConfigure& store = GameConfigure::shared();
  const std::int32_t heroId = weaponInt(d, "rid");
  // The weapon goes back to level 0 with no active skill, so the redraw shows no rune and disables
  // the reset button. The store takes in the whole reply before updateTrain reads the training
  // from it.
  store.updateArmLevel(heroId, 0);
  store.activePlayerRoleSkillWithType(heroId, 0);
  store.updatePackage(d);
  updatePanel(idSelect_);
  updateTrain();
}

void Weapon::armSkill(std::int32_t heroId, std::int32_t skillId) {
  if (heroId == 0 || skillId == 0 || requesting_) return;
  requesting_ = true;
  GameConnection::request("armSkill", fmt::format("rid::{}|sid::{}", heroId, skillId), this,
                          VX_SEL(Weapon::didArmSkill));
}

// A refused switch changes nothing and gives no message. On success the new skill is stored first,
// so that updatePanel draws the runes with their looks exchanged; what follows only serves the
// floating message and may stop early.
void Weapon::didArmSkill(const Value& reply, const Value& /*arg*/) {
  requesting_ = false;
  const Value& d = platform::get(reply, "d");
  if (weaponInt(reply, "s") != 1 || !d.is_object()) return;
  const std::int32_t sid = weaponInt(d, "sid");
  GameConfigure::shared().activePlayerRoleSkillWithId(weaponInt(d, "rid"), sid);
  updatePanel(idSelect_);
  Ref<GameDB> db = weaponDB();
  if (sid < 1 || !db) return;
  const std::string name = platform::stringValue(platform::get(db->getSkillInfo(sid), "name"));
  if (name.empty()) return;
  const bool pad = gameui::onPad();
  Ref<VxLabelTTF> label =
      VxLabelTTF::labelWithString(gameui::localizedFormat("weapon_activation_skill_2", {name}), kWeaponFont, 20);
  if (!label) return;
  if (!pad) label->setScale(0.5f);
  const float h = contentSize().height;
  const CGPoint at = pad ? CGPoint{400, h / 2 + 100} : CGPoint{271, h / 2 + 70};
  gameui::ClickAnimation::showSpriteInLayer(this, kWeaponEffectZ, nullptr, at, at, Ref<VxSprite>(label), false);
}
