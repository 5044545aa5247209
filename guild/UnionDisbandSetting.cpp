/*
 * Lets a guild leader or vice leader pick a new duty for one member and sends the change to the
 * server. showWithID fills in the member and adds the dialog to the guild window; entering the
 * scene then builds one toggle for each duty that the player's own duty and the guild's level
 * allow. A tap moves the single mark, kept in selectIndex_, and the OK button asks for
 * confirmation before changeDuty sends the request. The open dialog is known through one weak
 * reference, which is cleared whenever it closes. The node tree owns the dialog, so closing means
 * removing it from its parent.
 */
#include "guild/UnionDisbandSetting.h"

#include <fmt/format.h>

#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "guild/UnionMember.h"
#include "guild/unionDuty.h"
#include "guild/unionInk.h"
#include "guild/unionWindowLink.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

// Weak, so that it never keeps a removed dialog alive; it simply locks to null once the dialog is
// gone.
platform::WeakRef<UnionDisbandSetting>& currentDutyDialog() {
  static platform::WeakRef<UnionDisbandSetting> current;
  return current;
}

// The marked entry's ink: gold, where the others are white on the dark
// frame (a mark in the text itself would read as part of the name).
constexpr _vxColor3B kMarkedDutyInk{255, 204, 51};

// An entry face: the duty's name, in gold when marked. A sprite item, which
// does not animate: a face that a toggle swaps out keeps no action running.
Ref<VxMenuItem> unionDutyFace(const std::string& name, bool marked) {
  const float size = gameui::onPad() ? 22.0f : 11.0f;
  Ref<VxLabelTTF> normal = VxLabelTTF::labelWithString(name, "Verdana-Bold", size);
  // Each state needs a label of its own, because a node can have only one parent.
  Ref<VxLabelTTF> pressed = VxLabelTTF::labelWithString(name, "Verdana-Bold", size);
  if (!normal || !pressed) return nullptr;
  if (marked) {
    normal->setColor(kMarkedDutyInk);
    pressed->setColor(kMarkedDutyInk);
  }
  return VxMenuItemSprite::itemWithNormalSprite(normal, pressed);
}

}  // namespace

bool UnionDisbandMenu::init() {
  if (!VxMenu::init()) return false;
  setTouchPriority(kPriority);
  return true;
}

// The pointer is borrowed: it is good while the window holds the dialog, and null when none is
// open.
UnionDisbandSetting* UnionDisbandSetting::current() { return currentDutyDialog().lock().get(); }

void UnionDisbandSetting::showWithID(std::int32_t memberId, const std::string& name, std::int32_t duty) {
  unionwindow::hideNoticeDialog();
  VxNode* window = unionwindow::window();
  if (!window) return;
  // The open dialog is closed only after a window has been found, so a call without a window
  // leaves it as it was.
  hide();
  Ref<UnionDisbandSetting> dialog = node();
  if (!dialog) return;
  dialog->setMemberID(memberId);
  dialog->setPlayerName(name);
  dialog->setPlayerDuty(duty);
  // The member's data and this reference are set before addChild, because adding to a running
  // window enters the dialog at once and build reads the name and duty.
  currentDutyDialog() = dialog;
  window->addChild(dialog, kZ);
}

void UnionDisbandSetting::hide() {
  // The strong reference is taken before the weak one is cleared, so the dialog lasts through its
  // own removal, and onExit already finds that it is no longer the current one.
  Ref<UnionDisbandSetting> dialog = currentDutyDialog().lock();
  currentDutyDialog() = platform::WeakRef<UnionDisbandSetting>();
  if (dialog) dialog->removeFromParentAndCleanup(true);
}

bool UnionDisbandSetting::levelOffers(const Value& levelRow, int duty) {
  if (!levelRow.is_object()) return false;
  // The level row holds one number for each duty, under a key made from it: duty 3 reads "dt3Num".
  // Zero or less means the level has no place for that duty.
  return platform::intValue(platform::get(levelRow, fmt::format("dt{}Num", duty))) > 0;
}

std::vector<int> UnionDisbandSetting::offeredDuties(int ownDuty, const Value& levelRow) {
  std::vector<int> duties;
  // A leader gives every duty, his own among them (a hand-over); a vice
  // leader those below the leader; nobody else any.
  int first = 0;
  if (ownDuty == kUnionLeaderDuty) first = kUnionLeaderDuty;
  if (ownDuty == kUnionViceDuty) first = kUnionViceDuty;
  // Zero marks a player who may not give duties, and the result stays empty.
  if (first == 0) return duties;
  // A larger number is a lower rank, so counting up from the first duty reaches all those below
  // it. A duty the level does not offer is skipped, and the result stays in ascending order, which
  // build relies on for the layout.
  for (int duty = first; duty <= kUnionLowestDuty; ++duty) {
    if (levelOffers(levelRow, duty)) duties.push_back(duty);
  }
  return duties;
}

std::vector<int> UnionDisbandSetting::getStringArrayWithDuty(int ownDuty) {
  const Value level = unionwindow::recordValue("level");
  // Without a known guild level no duty is offered, and the dialog comes up without entries.
  if (level.is_null()) return {};
  Ref<GameDB> db = GameDB::shared();
  if (!db) return {};
  return offeredDuties(ownDuty, db->getAllyLevel(platform::int64Value(level)));
}

// Requests name this object as their target, so they are released before it goes, even if it never
// left a scene.
UnionDisbandSetting::~UnionDisbandSetting() { GameConnection::freeRequest(this); }

void UnionDisbandSetting::onEnter() {
  VxLayer::onEnter();
  // Built on the first entry rather than in init, because the layout needs the parent's size. The
  // flag keeps a second entry from adding every part again.
  if (!built_) {
    built_ = true;
    build();
  }
  setTouchEnabled(true);
}

void UnionDisbandSetting::onExit() {
  GameConnection::freeRequest(this);
  // Cleared along with the request, or a dialog entered again would refuse to send.
  isSending_ = false;
  // Another dialog may have taken the place already, and its reference must stay.
  if (current() == this) currentDutyDialog() = platform::WeakRef<UnionDisbandSetting>();
  setTouchEnabled(false);
  VxLayer::onExit();
}

void UnionDisbandSetting::registerWithTouchDispatcher() {
  // The last argument makes the handler swallow what it claims. As vxTouchBegan claims every
  // touch, none reaches handlers that come after it.
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kPriority, true);
}

bool UnionDisbandSetting::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void UnionDisbandSetting::build() {
  const bool pad = gameui::onPad();
  const float k = pad ? 1.0f : 0.5f;

  menu_ = UnionDisbandMenu::node();
  if (menu_) {
    menu_->setPosition(CGPoint{0, 0});
    addChild(menu_, 3);
  }

  const CGSize windowSize = parent() ? parent()->contentSize() : CGSize{};
  setPosition(CGPoint{windowSize.width / 2, windowSize.height / 2 - 15 * k});
  // The whole screen dimmed under the dialog, which is the framed box alone:
  // no second window frame over the window's own. On the short phone the
  // window's title and buttons stand outside its box, so the shade spans the
  // screen rather than the window.
  const CGSize screen = VxDirector::sharedDirector()->winSize();
  // Converted after setPosition, since the result depends on where the dialog stands. The two
  // corners give the shade's place and size in the dialog's own space.
  const CGPoint low = convertToNodeSpace(CGPoint{0, 0});
  const CGPoint high = convertToNodeSpace(CGPoint{screen.width, screen.height});
  if (Ref<VxLayerColor> dim =
          VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 150}, high.x - low.x, high.y - low.y)) {
    dim->setPosition(low);
    addChild(dim, -1);
  }
  // The frame's box about the dialog's origin, 30 points (pad) below it.
  const CGSize size{400 * k, 480 * k};
  // The pad gives a top of 210 and a bottom of -270, the phone 105 and -135. The title and close
  // button hang from the top, and the OK and cancel buttons stand on the bottom.
  const float top = size.height / 2 - 30 * k;
  const float bottom = -size.height / 2 - 30 * k;
  setContentSize(size);
  if (Ref<VxSprite> frame =
          StretchingImg::stretchingImg(kFrame, pad ? 400 : 200, pad ? 480 : 240, pad ? 8 : 4, pad ? 8 : 4)) {
    frame->setAnchorPoint(CGPoint{0.5f, 0.5f});
    frame->setPosition(CGPoint{0, -30 * k});
    addChild(frame, 1);
  }
  if (Ref<VxLabelTTF> title = VxLabelTTF::labelWithString(gameui::localizedText("union_member_change_duty"),
                                                          "Verdana-Bold", 24 * k)) {
    title->setColor(kUnionLightInk);
    title->setPosition(CGPoint{0, top - 28 * k});
    addChild(title, 2);
  }
  const VxSimpleButton::Call close("doClose", [](platform::Object* target, platform::Object* sender) {
    if (auto* dialog = dynamic_cast<UnionDisbandSetting*>(target)) dialog->doClose(sender);
  });
  if (Ref<VxSimpleButton> closer = VxSimpleButton::spriteWithFile("images/ui/button/bt_close.png", "", this,
                                                                  close, UnionDisbandMenu::kPriority)) {
    // In the frame's top right corner.
    const CGSize button = closer->contentSize();
    // The button is placed by its middle, so half its size is added to the 12 point margin. A 40
    // point button on the pad stands at x = 200 - 12 - 20 = 168 and y = 210 - 12 - 20 = 178.
    closer->setPosition(
        CGPoint{size.width / 2 - 12 * k - button.width / 2, top - 12 * k - button.height / 2});
    addChild(closer, 4);
  }

  // The entries, bottom up in duty order.
  entries_.clear();
  // Counts the toggles really made, so one that fails leaves no gap in the column and the count
  // stays equal to the place in entries_.
  int index = 0;
  for (int duty : getStringArrayWithDuty(unionwindow::ownDuty())) {
    const std::string name = unionDutyName(duty);
    // The order of the faces matters: selectWithIndex uses 0 for the plain one and 1 for the
    // marked one.
    Ref<VxMenuItemToggle> toggle =
        VxMenuItemToggle::itemWithTarget(this, VX_SEL(UnionDisbandSetting::menuCallbackBack),
                                         {unionDutyFace(name, false), unionDutyFace(name, true)});
    if (!toggle) continue;
    // Below the title.
    toggle->setPosition(CGPoint{10 * k, 33 * k * static_cast<float>(index) - 30 * k});
    // The tag carries the duty, and getIndexWithTag uses it to find the entry again after a tap.
    // On the pad the first three toggles stand at y = -30, 3 and 36.
    if (menu_) menu_->addChild(toggle, 0, duty + kTagBase);
    Ref<UnionArrayNode> entry = UnionArrayNode::node();
    entry->setBtt_toggle(toggle);
    entry->setDutyName(name);
    entry->setDuty(duty);
    entries_.push_back(entry);
    ++index;
  }
  // Reset first, so that selectWithIndex does not unmark an entry by an index from before. The
  // member's present duty is then marked, or none if it is not among those offered.
  selectIndex_ = -1;
  selectWithIndex(getIndexWithDuty(playerDuty_));

  if (!playerName_.empty()) {
    if (Ref<VxLabelTTF> name = VxLabelTTF::labelWithString(playerName_, "Verdana-Bold", 20 * k)) {
      name->setColor(_vxColor3B{255, 255, 0});
      name->setPosition(CGPoint{-100 * k, -100 * k});
      addChild(name, 2);
    }
  }

  // Inside the frame, along its bottom.
  auto button = [&](const char* normal, const char* selected, const VxMenuItem::Action& call, float x) {
    Ref<VxMenuItemImage> item = VxMenuItemImage::itemWithNormalImage(normal, selected, this, call);
    if (!item || !menu_) return;
    // With a 60 point picture on the pad the middle comes to -270 + 20 + 30 = -220, which leaves
    // 20 points free above the frame's lower edge.
    item->setPosition(CGPoint{x, bottom + 20 * k + item->contentSize().height / 2});
    menu_->addChild(item, 1);
  };
  button("images/ui/button/bt_ok_1.png", "images/ui/button/bt_ok_2.png",
         VX_SEL(UnionDisbandSetting::menuCallbackForYes), -size.width / 4);
  button("images/ui/button/bt_cancel_1.png", "images/ui/button/bt_cancel_2.png",
         VX_SEL(UnionDisbandSetting::doClose), size.width / 4);
}

int UnionDisbandSetting::getDutyWithIndex(int index) const {
  // Zero stands for no choice, as with selectIndex_ at -1; changeDuty tests the duty before
  // anything is sent.
  if (index < 0 || index >= static_cast<int>(entries_.size())) return 0;
  return entries_[static_cast<std::size_t>(index)]->duty();
}

int UnionDisbandSetting::getIndexWithDuty(int duty) const {
  if (!isUnionDuty(duty)) return -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->duty() == duty) return static_cast<int>(i);
  }
  return -1;
}

int UnionDisbandSetting::getIndexWithTag(int tag) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const VxMenuItemToggle* toggle = entries_[i]->btt_toggle();
    if (toggle && toggle->tag() == tag) return static_cast<int>(i);
  }
  return -1;
}

// Moves the mark by taking it from the old entry and then giving it to the new one. The order
// matters when both are the same: a tap flips the toggle by itself, and setting 1 last keeps the
// chosen entry marked instead of switching it off.
void UnionDisbandSetting::selectWithIndex(int index) {
  const int count = static_cast<int>(entries_.size());
  if (selectIndex_ >= 0 && selectIndex_ < count) {
    if (VxMenuItemToggle* old = entries_[static_cast<std::size_t>(selectIndex_)]->btt_toggle()) {
      old->setSelectedIndex(0);
    }
  }
  if (index < 0 || index >= count) return;
  selectIndex_ = index;
  if (VxMenuItemToggle* chosen = entries_[static_cast<std::size_t>(index)]->btt_toggle())
    chosen->setSelectedIndex(1);
}

void UnionDisbandSetting::menuCallbackBack(platform::Object* toggle) {
  auto* item = dynamic_cast<VxNode*>(toggle);
  // The tapped toggle is known only by its tag, which leads back to its place in entries_.
  if (item) selectWithIndex(getIndexWithTag(item->tag()));
}

void UnionDisbandSetting::menuCallbackForYes(platform::Object* /*sender*/) {
  // Without a name there is nobody to ask about, and while a change waits for its answer a second
  // one is not offered.
  if (playerName_.empty() || isSending_) return;
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  if (!alerts) return;
  // The message is laid out as markup, so the player's name is escaped to keep its characters from
  // being read as tags. Nothing is sent yet; changeDuty runs when the alert is confirmed.
  alerts->showMessage(gameui::localizedFormat(
                          "union_setting_sure_change_duty",
                          {gameui::markupEscape(playerName_), unionDutyName(getDutyWithIndex(selectIndex_))}),
                      this, VX_SEL(UnionDisbandSetting::changeDuty), {});
}

void UnionDisbandSetting::changeDuty() {
  // The alert hands nothing over, so the duty comes from the mark as it stands at the
  // confirmation. An invalid duty or a member id of zero or less sends nothing.
  const int duty = getDutyWithIndex(selectIndex_);
  if (isUnionDuty(duty) && memberId_ > 0) confirmSetWithDuty(duty, memberId_);
}

void UnionDisbandSetting::confirmSetWithDuty(std::int32_t duty, std::int32_t playerId) {
  if (isSending_) return;
  // Set before the request goes out, so a second call finds it. For player 42 and duty 3 the
  // arguments read "pid::42|duty::3".
  isSending_ = true;
  GameConnection::request("allyCDuty", fmt::format("pid::{}|duty::{}", playerId, duty), this,
                          VX_SEL(UnionDisbandSetting::didconfirmSetMember));
}

void UnionDisbandSetting::didconfirmSetMember(const Value& reply, const Value& /*arg*/) {
  // Cleared for either outcome: after a failure the dialog stays open with its mark, and the
  // player can try again.
  isSending_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  // The member page shows the duties, so it is loaded anew if one is open.
  if (UnionMember* page = UnionMember::getUnionMember()) page->reload();
  gameui::ShowItem::showItemAct(gameui::localizedText("union_setting_ok"));
  // This dialog closes, whichever the class knows.
  const Ref<UnionDisbandSetting> keep(this);
  // The local reference holds the dialog until the function ends, since the removal may drop the
  // last other one.
  if (current() == this) currentDutyDialog() = platform::WeakRef<UnionDisbandSetting>();
  removeFromParentAndCleanup(true);
}

// Serves both the close button in the corner and the cancel button, and changes nothing on the
// server.
void UnionDisbandSetting::doClose(platform::Object* /*sender*/) {
  const Ref<UnionDisbandSetting> keep(this);
  // Cleared before the removal, so that current() no longer gives a dialog that is closing. A
  // newer dialog's reference is left alone.
  if (current() == this) currentDutyDialog() = platform::WeakRef<UnionDisbandSetting>();
  removeFromParentAndCleanup(true);
}
