/*
 * Runs the sacrifice window, where free or paid offerings may yield tiger or dragon seals.
 * Entering builds the controls and asks the server for the day's counts; a tap is checked,
 * confirmed if it costs ingots and sent, and the reply is stored before an animation leads to the
 * result and the refreshed panel. Two flags guard this path: isBusy_ blocks taps for a fixed time,
 * isSending_ lasts until the reply or the exit. freeCount_ and goldCount_ decide which button
 * shows.
 */
#include "heroes/SacrificePanel.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"

namespace {

using platform::Value;

constexpr const char* kSacrificeFont = "Verdana-Bold";
constexpr _vxColor3B kSacrificeSealColour{0xEB, 0xB4, 0x46};
constexpr _vxColor3B kSacrificeInfoColour{0xFE, 0xEC, 0x82};
constexpr float kSacrificePhoneButtonScale = 1.5f;
constexpr float kSacrificePhoneLabelScale = 0.7f;
// Half the height of the fields' lower parts (the shrine below the wall that
// reaches up under the caption): the lower edges lie this far under the
// centres the pad's at h / 2 - 23, the phone's at h / 2 - 8.
constexpr float kSacrificePadFieldHalf = 280;
constexpr float kSacrificePhoneFieldHalf = 136;
// The phone's buttons stand this far above the field's lower edge.
constexpr float kSacrificePhoneButtonRaise = 6;
// The pillars painted on the field: their inner edges stand this far in from
// the field's sides (the pad's, the phone's), and the recruit button keeps
// this gap from the left one.
constexpr float kSacrificePadPillarInner = 52;
constexpr float kSacrificePhonePillarInner = 31;
constexpr float kSacrificePillarGap = 4;
// The gap between a seal's name and its count.
constexpr float kSacrificeNameGap = 6;
constexpr int kSacrificeRecruitWindowType = 10;

constexpr const char* kSacrificeTigerStampKey = "sacrifice_tiger_stamp";
constexpr const char* kSacrificeDragonStampKey = "sacrifice_dragon_stamp";

// The seal is looked up by its localised name, so the text under the key must equal the item's
// name for the count, the icon and the message to work.
std::int32_t sacrificeSealIdOf(const char* key) {
  return GameConfigure::shared().getItemIdByName(gameui::localizedText(key));
}

// Ids below 1 stand for a seal that was not found, and count as none held.
std::int32_t sacrificeSealCountOf(std::int32_t itemId) {
  return itemId < 1 ? 0 : GameConfigure::shared().getPlayerItemCountByIid(itemId);
}

}  // namespace

// Requests name this object as their target, so they are released before it goes, also when onExit
// did not run.
SacrificePanel::~SacrificePanel() { GameConnection::freeRequest(this); }

std::int32_t SacrificePanel::tigerSealId() { return sacrificeSealIdOf(kSacrificeTigerStampKey); }
std::int32_t SacrificePanel::dragonSealId() { return sacrificeSealIdOf(kSacrificeDragonStampKey); }

std::string SacrificePanel::animationFolder(int kind) {
  return fmt::format("images/animations/seal/{}/", kind);
}

void SacrificePanel::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // The timer that clears isBusy_ is cancelled by onExit, so leaving right after a tap would
  // otherwise keep the buttons dead at the next entry.
  isBusy_ = false;
  isSending_ = false;
  buildWindow();
  // The buttons stay hidden until the day's counts arrive.
  GameConnection::request("enterFete", platform::Dict{}, this, VX_SEL(SacrificePanel::didEnterFete));
}

void SacrificePanel::onExit() {
  // A reply still due is given up here, and with it the call that would clear isSending_; hence
  // the reset below.
  GameConnection::freeRequest(this);
  unscheduleAllSelectors();
  isSending_ = false;
  WindowComponent::onExit();
}

// Both buttons share one handler, which tells them apart by the tag. They start hidden, and
// updatePanel shows the one that applies. If the item cannot be made, null is returned and the
// callers skip it.
Ref<VxMenuItemSprite> SacrificePanel::makeSealButton(const std::string& base, int tag) {
  Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(
      VxSprite::spriteWithFile(base + "_1.png"), VxSprite::spriteWithFile(base + "_2.png"), this,
      VX_SEL(SacrificePanel::getSealTapped));
  if (!item) return item;
  item->setTag(tag);
  item->setVisible(false);
  return item;
}

void SacrificePanel::buildWindow() {
  // The window is built anew at each entry.
  for (Ref<VxNode> old : {Ref<VxNode>(tigerLabel_), Ref<VxNode>(dragonLabel_), Ref<VxNode>(tigerName_),
                          Ref<VxNode>(dragonName_), Ref<VxNode>(buttonInfo_), Ref<VxNode>(menu_),
                          Ref<VxNode>(recruitButton_)}) {
    if (old) old->removeFromParentAndCleanup(true);
  }
  // No member holds the animation viewer, so it is found by its tag.
  removeChildByTag(kAnimationTag, true);
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  const float w = size.width, h = size.height;

  // The phone's field: its lower edge is where the buttons stand.
  float fieldBottom = h / 2 - 8 - kSacrificePhoneFieldHalf;
  // The left pillar's inner edge, in the window's points.
  float pillarInner = pad ? kSacrificePadPillarInner : kSacrificePhonePillarInner;
  if (Ref<VxSprite> back =
          VxSprite::spriteWithFile(pad ? "images/ui/panel/p9.jpg" : "images/ui/wback/p9_iphone.jpg")) {
    // Turns the pillar's distance from the picture's side into window points: a window 568 wide
    // with a picture 500 wide adds 34 to the phone's 31, giving 65. Without a picture the distance
    // counts from the window's own side.
    pillarInner += w / 2 - back->contentSize().width / 2;
    // The field's lower edge stays put; a taller picture reaches up under the
    // caption.
    const float bottom = pad ? h / 2 - 23 - kSacrificePadFieldHalf : fieldBottom;
    // The centre is worked out from the lower edge, so pictures of different heights share that
    // edge. On a phone window 320 high it is 160 - 8 - 136 = 16.
    back->setPosition(CGPoint{w / 2, bottom + back->contentSize().height / 2});
    addChild(back, 0);
  }
  // Both animations play at this point; replaceAnimation reads it, so it must be set before a seal
  // is fetched.
  sealPoint_ = pad ? CGPoint{w / 2 + 8, h / 2 - 14} : CGPoint{w / 2 + 4.5f, h / 2 + 2.39f};
  {
    const Ref<GameDB> db = GameDB::shared();
    const GameRecord config = db ? db->getGlobalConfig() : nullptr;
    // Read anew at each entry; getSealTapped uses it for the balance check and for the price in
    // the question.
    costCoin_ = config ? platform::intValue(platform::get(*config, "feteCoin2Num")) : 0;
  }

  // The seal icons and their counts.
  auto sealIcon = [this](std::int32_t itemId) -> Ref<VxNode> {
    Ref<VxNode> icon;
    if (itemId >= 1) icon = gameui::ItemIconViewerContent::create(itemId);
    // An empty node takes the place of a missing icon, so the layout below can position it without
    // a null test.
    if (!icon) icon = VxNode::node();
    addChild(icon, 1);
    return icon;
  };
  auto sealLabel = [this](const std::string& text, const _vxColor3B& colour) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kSacrificeFont, 16);
    if (!label) return label;
    label->setColor(colour);
    // Anchored at the left middle, so a longer text grows to the right and a count can start where
    // its name ends.
    label->setAnchorPoint(CGPoint{0, 0.5f});
    addChild(label, 1);
    return label;
  };
  Ref<VxNode> tigerIcon = sealIcon(tigerSealId());
  Ref<VxNode> dragonIcon = sealIcon(dragonSealId());
  tigerName_ = sealLabel(gameui::localizedText(kSacrificeTigerStampKey), kSacrificeInfoColour);
  dragonName_ = sealLabel(gameui::localizedText(kSacrificeDragonStampKey), kSacrificeInfoColour);
  tigerLabel_ = sealLabel("0", kSacrificeSealColour);
  dragonLabel_ = sealLabel("0", kSacrificeSealColour);
  if (pad) {
    tigerIcon->setPosition(CGPoint{w / 2 - 357, h / 2 + 140});
    dragonIcon->setPosition(CGPoint{w / 2 - 357, h / 2 + 37});
    if (tigerName_) tigerName_->setPosition(CGPoint{w / 2 - 310, h / 2 + 143});
    if (dragonName_) dragonName_->setPosition(CGPoint{w / 2 - 310, h / 2 + 40});
  } else {
    // The phone's window is laid out for 568 points and fitted whole to the
    // 480-point screen, so one layout serves both phones.
    float frameY = 0;
    float previousHalf = 0;
    const Ref<VxNode> icons[] = {tigerIcon, dragonIcon};
    const Ref<VxLabelTTF> labels[] = {tigerLabel_, dragonLabel_};
    const Ref<VxLabelTTF> names[] = {tigerName_, dragonName_};
    for (int k = 0; k < 2; ++k) {
      Ref<VxSprite> frame = VxSprite::spriteWithFile("images/ui/wback/pic_iphone.png");
      const CGSize frameSize = frame ? frame->contentSize() : CGSize{};
      // Frames are stacked from the top with 10 points between them. With h = 320 and frames 60
      // high, the first centre is 320 - 30 - 30 = 260 and the second 260 - 30 - 30 - 10 = 190. A
      // missing picture counts as size zero, and the rest is still placed.
      frameY = k == 0 ? h - 30 - frameSize.height / 2 : frameY - previousHalf - frameSize.height / 2 - 10;
      previousHalf = frameSize.height / 2;
      constexpr float frameX = 94;
      if (frame) {
        frame->setPosition(CGPoint{frameX, frameY});
        addChild(frame, 0);
      }
      const CGSize iconSize = icons[k]->contentSize();
      // Puts the icon's left edge 10 points in from the frame's, whatever the icon's width.
      icons[k]->setPosition(CGPoint{frameX - frameSize.width / 2 + 10 + iconSize.width / 2, frameY});
      if (names[k]) {
        names[k]->setPosition(CGPoint{frameX - frameSize.width / 2 + 50, frameY + 2.5f});
        names[k]->setScale(kSacrificePhoneLabelScale);
      }
      if (labels[k]) labels[k]->setScale(kSacrificePhoneLabelScale);
    }
  }
  // Each count follows its seal's name.
  for (const auto& [name, count] :
       {std::pair{tigerName_.get(), tigerLabel_.get()}, std::pair{dragonName_.get(), dragonLabel_.get()}}) {
    if (!name || !count) continue;
    const float gap = pad ? kSacrificeNameGap : kSacrificeNameGap * kSacrificePhoneLabelScale;
    // contentSize ignores the scale, so the width is multiplied by it. On the phone, a name at x =
    // 60 and 100 wide gives 60 + 70 + 4.2 = 134.2. This has to run after the names are placed and
    // scaled.
    count->setPosition(
        CGPoint{name->position().x + name->contentSize().width * name->scaleX() + gap, name->position().y});
  }

  freeItem_ = makeSealButton("images/ui/button/bt_pray", kFreeTag);
  goldItem_ = makeSealButton("images/ui/button/bt_gold_pray", kGoldTag);
  // On the phone the buttons stand on the field, inside the window's frame.
  const auto phoneButtonY = [fieldBottom](const VxNode& button) {
    // Uses the phone's button scale directly, so it holds whether or not the button is scaled yet.
    // A button 30 high over an edge at 16 gets its centre at 16 + 6 + 22.5 = 44.5.
    return fieldBottom + kSacrificePhoneButtonRaise +
           button.contentSize().height * kSacrificePhoneButtonScale / 2;
  };
  // Both buttons stand at the same x, and on the pad at the same point, since updatePanel shows at
  // most one of them.
  for (VxMenuItemSprite* item : {freeItem_.get(), goldItem_.get()}) {
    if (!item) continue;
    if (pad) {
      item->setPosition(CGPoint{w / 2 + 8, h / 2 - 180});
    } else {
      item->setScale(kSacrificePhoneButtonScale);
      item->setPosition(CGPoint{w / 2 + 4, phoneButtonY(*item)});
    }
  }
  menu_ = VxMenu::node();
  if (menu_) {
    menu_->setIgnoreAnchorPointForPosition(true);
    menu_->setPosition(CGPoint{0, 0});
    if (freeItem_) menu_->addChild(freeItem_);
    if (goldItem_) menu_->addChild(goldItem_);
    addChild(menu_, 2);
  }

  buttonInfo_ = VxLabelTTF::labelWithString("", kSacrificeFont, 14);
  if (buttonInfo_) {
    buttonInfo_->setColor(kSacrificeInfoColour);
    if (pad) {
      buttonInfo_->setPosition(CGPoint{w / 2 + 200, h / 2 - 180});
    } else {
      buttonInfo_->setPosition(CGPoint{w / 2 + 130, h / 2 - 108});
      buttonInfo_->setScale(kSacrificePhoneLabelScale);
    }
    addChild(buttonInfo_, 1);
  }

  recruitButton_ = VxSimpleButton::spriteWithFile("images/ui/button/bt_torecruit_1.png",
                                                  "images/ui/button/bt_torecruit_2.png", this,
                                                  VX_SEL(SacrificePanel::doToRecruit));
  if (recruitButton_) {
    // It stands on the field just right of the left pillar.
    if (!pad) recruitButton_->setScale(kSacrificePhoneButtonScale);
    // Reads the scale set just above, so the scaling must come first for the button's left edge to
    // keep its gap from the pillar.
    const float x = pillarInner + kSacrificePillarGap +
                    recruitButton_->contentSize().width * recruitButton_->scaleX() / 2;
    recruitButton_->setPosition(CGPoint{x, pad ? 71 : phoneButtonY(*recruitButton_)});
    addChild(recruitButton_, 2);
  }
}

// A failed or malformed reply changes nothing, so the buttons stay hidden and no sacrifice can be
// tapped.
void SacrificePanel::didEnterFete(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const Value& data = platform::get(reply, "d");
  if (!data.is_object()) return;
  freeCount_ = platform::intValue(platform::get(data, "num1"));
  goldCount_ = platform::intValue(platform::get(data, "num2"));
  updatePanel();
}

// Free offerings go first: with 2 free and 3 paid only the free button shows, with 0 and 3 only
// the paid one, with 0 and 0 neither. The seal counts are read from the player's package each
// time, so it must be updated before this runs.
void SacrificePanel::updatePanel() {
  if (buttonInfo_) {
    buttonInfo_->setString(
        freeCount_ >= 1
            ? gameui::localizedFormat("sacrifice_free_count", {static_cast<long long>(freeCount_)})
            : gameui::localizedFormat("sacrifice_yuanbao_count", {static_cast<long long>(goldCount_)}));
  }
  if (freeItem_) freeItem_->setVisible(freeCount_ > 0);
  if (goldItem_) goldItem_->setVisible(freeCount_ <= 0 && goldCount_ > 0);
  if (tigerLabel_) tigerLabel_->setString(std::to_string(sacrificeSealCountOf(tigerSealId())));
  if (dragonLabel_) dragonLabel_->setString(std::to_string(sacrificeSealCountOf(dragonSealId())));
}

void SacrificePanel::getSealTapped(platform::Object* sender) {
  if (isBusy_ || isSending_) return;
  // Set before the checks, so a refused tap also blocks the next one for kBusySeconds and its
  // message cannot be piled up by quick tapping.
  isBusy_ = true;
  scheduleOnce(VX_SEL(SacrificePanel::setButtonBusy), kBusySeconds);
  if (freeCount_ <= 0 && goldCount_ <= 0) {
    gameui::ShowItem::showItemAct(gameui::localizedText("sacrifice_full"));
    return;
  }
  auto* item = dynamic_cast<VxNode*>(sender);
  const int tag = item ? item->tag() : 0;
  if (tag == kFreeTag) {
    getSealEventByType(true);
  } else if (tag == kGoldTag) {
    const platform::Dict player = GameConfigure::shared().getPlayerInfo();
    // The two balances are added in 64 bits, as their sum may pass the 32-bit range.
    const std::int64_t ingots =
        static_cast<std::int64_t>(platform::intValue(platform::get(player, "coin2"))) +
        platform::intValue(platform::get(player, "coin3"));
    if (ingots < costCoin_) {
      gameui::ShowItem::showItemAct(gameui::localizedText("sacrifice_no_yuanbao"));
      return;
    }
    // A set record under kRemindKey skips the question. The alert is given the same key, which
    // ties its setting to this test.
    if (platform::boolValue(GameConfigure::shared().getPlayerRecord(kRemindKey))) {
      confirmUseGold();
      return;
    }
    gameui::AlertManager::shared()->showMessageWithSettingFormFather(
        gameui::localizedFormat("sacrifice_spend", {static_cast<long long>(costCoin_)}), this,
        VX_SEL(SacrificePanel::confirmUseGold), {}, kRemindKey, {}, this);
  }
}

// Called directly or by the alert. An answer may come after isBusy_ has run out, which leaves
// isSending_ as the guard against a second request.
void SacrificePanel::confirmUseGold() { getSealEventByType(false); }

void SacrificePanel::getSealEventByType(bool free) {
  // One sacrifice waits at a time: a confirmation answered after another
  // went out sends nothing.
  if (isSending_) return;
  isSending_ = true;
  // Type 1 is the free offering and 2 the paid one. The isFree entry comes back as the reply's
  // argument and tells didGetSeal which count to lower.
  GameConnection::request("fete", fmt::format("type::{}", free ? 1 : 2), this,
                          VX_SEL(SacrificePanel::didGetSeal),
                          platform::Dict{{"isFree", free ? "YES" : "NO"}});
}

void SacrificePanel::didGetSeal(const Value& reply, const Value& arg) {
  // Cleared before the status is looked at, so the player can try again after a refusal as well.
  isSending_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value& data = platform::get(reply, "d");
  if (!data.is_object()) return;
  GameConfigure& store = GameConfigure::shared();
  if (const Ref<GameDB> db = GameDB::shared()) {
    const int act = platform::intValue(
        platform::get(db->getFeteRateInfo(platform::intValue(platform::get(data, "frid"))), "act"));
    // An act outside the range leaves the type as it was. The test needs kTigerSeal to be the
    // lowest and kMultiple the highest of the result values.
    if (act >= kTigerSeal && act <= kMultiple) currentSealType_ = act;
  }
  // The count of the seal the result names, whatever else the delta changes.
  currentSealCount_ = 0;
  // Results that name no single seal give -1, and the count then stays 0.
  const std::int32_t sealId = currentSealType_ == kTigerSeal    ? tigerSealId()
                              : currentSealType_ == kDragonSeal ? dragonSealId()
                                                                : -1;
  if (sealId >= 1) {
    // The change is taken before updatePackage stores the reply; keep this order, as both calls
    // work on the same store.
    currentSealCount_ =
        platform::intValue(platform::get(store.getItemUpdateData(data), std::to_string(sealId)));
  }
  store.updatePackage(data);
  showSealAnimation(platform::stringValue(platform::get(arg, "isFree")) == "YES");
}

// Removes the old viewer first, so at most one plays at a time. Null means that no viewer could be
// made; callers must allow for it.
Ref<VxSprite> SacrificePanel::replaceAnimation() {
  removeChildByTag(kAnimationTag, true);
  Ref<AnimationViewer> viewer = AnimationViewer::node();
  if (!viewer) return nullptr;
  viewer->setPosition(sealPoint_);
  if (!gameui::onPad()) viewer->setScale(kPhoneAnimationScale);
  addChild(viewer, 1, kAnimationTag);
  return viewer;
}

void SacrificePanel::showSealAnimation(bool free) {
  Ref<VxSprite> node = replaceAnimation();
  auto* viewer = dynamic_cast<AnimationViewer*>(node.get());
  const AnimationViewer::Frames frames =
      AnimationViewer::loadFileByFileFullPath(animationFolder(kSacrificeAnimation), "%d.png");
  // The count is lowered here without asking the server again, and is kept from going below zero.
  // The label and the seal counts still show the old numbers until getSeal calls updatePanel, so
  // the result is not given away during the animation.
  std::int32_t& left = free ? freeCount_ : goldCount_;
  left = std::max(0, left - 1);
  // With nothing left the buttons go at once; otherwise they stay until the result shows.
  if (freeCount_ <= 0 && goldCount_ <= 0) {
    if (freeItem_) freeItem_->setVisible(false);
    if (goldItem_) goldItem_->setVisible(false);
  }
  if (!viewer || frames.size() < 2) {
    // Nothing to play: the result shows at once.
    getSeal();
    return;
  }
  // getSeal runs when the frames are through, and it replaces this viewer with the one for the
  // result.
  viewer->playAnimation(frames, kFrameSeconds,
                        VxCallFunc::actionWithTarget(this, VX_SEL(SacrificePanel::getSeal)));
}

void SacrificePanel::getSeal() {
  Ref<VxSprite> node = replaceAnimation();
  if (auto* viewer = dynamic_cast<AnimationViewer*>(node.get())) {
    // The result's own value names the folder, so the seal type values and the folder numbers must
    // stay in step.
    viewer->playAnimation(
        AnimationViewer::loadFileByFileFullPath(animationFolder(currentSealType_), "%d.png"), kFrameSeconds);
  }
  if (currentSealType_ == kTigerSeal) {
    showMessageWithName(gameui::localizedText(kSacrificeTigerStampKey), currentSealCount_);
  } else if (currentSealType_ == kDragonSeal) {
    showMessageWithName(gameui::localizedText(kSacrificeDragonStampKey), currentSealCount_);
  } else if (currentSealType_ == kNothing) {
    gameui::ShowItem::showItemAct(gameui::localizedText("sacrifice_nothing"));
  } else if (currentSealType_ == kMultiple) {
    gameui::ShowItem::showItemAct(gameui::localizedText("sacrifice_multiple"));
  }
  // Comes last: the seals, the remaining count and the fitting button change together with the
  // result message.
  updatePanel();
}

// Goes from the name to the item id and its row, whose quality gives the colour. An unknown name
// or a missing row shows no message. The name is escaped because the text is read as markup.
void SacrificePanel::showMessageWithName(const std::string& name, std::int32_t count) {
  const std::int32_t itemId = GameConfigure::shared().getItemIdByName(name);
  const Ref<GameDB> db = GameDB::shared();
  if (itemId < 1 || !db) return;
  const Value row = db->getItemInfo(itemId);
  if (!row.is_object()) return;
  const std::int32_t quality = platform::intValue(platform::get(row, "quality"));
  gameui::ShowItem::showItemAct(gameui::localizedFormat(
      "sacrifice_get",
      {gameui::markupEscape(name), itemQualityHexString(quality), static_cast<long long>(count)}));
}

void SacrificePanel::setButtonBusy(float /*dt*/) { isBusy_ = false; }

// Only the short pause after a tap holds this back, not a request still under way; leaving the
// window then gives that request up in onExit.
void SacrificePanel::doToRecruit(platform::Object* /*sender*/) {
  if (isBusy_) return;
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kSacrificeRecruitWindowType);
}
