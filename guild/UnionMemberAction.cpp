/*
 * Offers the actions on one guild member and carries out the one tapped. The player's own duty
 * settles the entries during init, before the member is known; the name and id follow, and
 * entering the scene then disables entries on the player's own row, so the id must be set before
 * the menu is added. An entry's tag is its code, and a single tap handler switches on it to reach
 * the chat, the social helper, the duty setting or the kick question. A confirmed kick goes
 * through the newest members page, which sends it and reloads its rows.
 */
#include "guild/UnionMemberAction.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "data/GameConfigure.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "guild/UnionDisbandSetting.h"
#include "guild/UnionMember.h"
#include "guild/unionDuty.h"
#include "guild/unionWindowLink.h"
#include "social/ChatPanelBase.h"
#include "social/SocialHelper.h"
#include "ui/AlertManager.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor3B kUnionActionText{237, 229, 207};
constexpr _vxColor3B kUnionActionPressedText{235, 180, 69};
// The menu's ground: opaque, since it opens over the rows' texts, which read
// through a see-through one between its entries.
constexpr _vxColor4B kUnionActionGround{24, 18, 12, 255};

// The heights equal the step in getPosArrayWithLength, so neighbouring entries touch without
// overlapping; the two have to change together.
CGSize unionActionButtonSize() { return gameui::onPad() ? CGSize{92, 35} : CGSize{58, 20}; }

// An entry's face: a node of the button's size with the text (and, pressed,
// the highlight) centred on it.
Ref<VxNode> unionActionFace(int code, bool pressed) {
  const CGSize size = unionActionButtonSize();
  Ref<VxSprite> face = VxSprite::node();
  if (!face) return nullptr;
  // The face has no picture of its own to take a size from, so it is given the button's.
  face->setContentSize(size);
  const CGPoint centre{size.width / 2, size.height / 2};
  if (pressed) {
    if (Ref<VxSprite> light = VxSprite::spriteWithFile(UnionMemberAction::kPressedImage)) {
      const CGSize picture = light->contentSize();
      // A picture without a size would make the scale a division by zero.
      if (picture.width > 0 && picture.height > 0) {
        light->setScaleX(size.width / picture.width);
        light->setScaleY(size.height / picture.height);
      }
      light->setPosition(centre);
      face->addChild(light, 0);
    }
  }
  const std::string key = UnionMemberAction::entryKey(code);
  if (Ref<VxLabelTTF> label =
          VxLabelTTF::labelWithString(key.empty() ? std::string() : gameui::localizedText(key),
                                      "Verdana-Bold", gameui::onPad() ? 14.0f : 10.0f)) {
    label->setColor(pressed ? kUnionActionPressedText : kUnionActionText);
    label->setPosition(centre);
    face->addChild(label, 1);
  }
  return face;
}

}  // namespace

// The member's duty is not set here and stays 0 until setDuty. Without that call a player of duty
// 2 would be told by changeDuty that he lacks the power, since 0 is below 2.
Ref<UnionMemberAction> UnionMemberAction::memberAction(const std::string& name, std::int32_t pid) {
  Ref<UnionMemberAction> menu = node();
  if (!menu) return nullptr;
  menu->setPlayerName(name);
  menu->setPlayerId(pid);
  return menu;
}

// The order matters: init pairs the first code with the highest offset, so codes added later stand
// lower in the menu.
std::vector<int> UnionMemberAction::getStringArrayWithDuty(int duty) {
  // Talking to, befriending and looking at a member need no right.
  std::vector<int> codes{kPrivateChat, kAddFriend, kCheckInfo};
  if (unionHasRight(duty, "change")) codes.push_back(kChangeDuty);
  if (unionHasRight(duty, "kick")) codes.push_back(kKick);
  return codes;
}

std::string UnionMemberAction::entryKey(int code) {
  switch (code) {
    case kPrivateChat:
      return "union_member_private";
    case kAddFriend:
      return "union_member_add_friend";
    case kCheckInfo:
      return "union_member_check_info";
    case kChangeDuty:
      return "union_member_change_duty";
    case kKick:
      return "union_member_kick";
    default:
      return {};
  }
}

std::vector<float> UnionMemberAction::getPosArrayWithLength(int n) {
  const float step = gameui::onPad() ? 35.0f : 20.0f;
  std::vector<float> offsets;
  // Counts down because y grows upwards: five entries on a pad give 140, 105, 70, 35 and 0.
  for (int i = n - 1; i >= 0; --i) offsets.push_back(step * static_cast<float>(i));
  return offsets;
}

CGSize UnionMemberAction::menuSize(int n) {
  // The base size is that of four entries, so three give -1 and a smaller menu: 105 high on a pad,
  // 62.5 on a phone.
  const auto more = static_cast<float>(n - 4);
  if (gameui::onPad()) return CGSize{95, 140 + 35 * more};
  return CGSize{60, 82.5f + 20 * more};
}

bool UnionMemberAction::init() {
  // Read once, when the menu is made; a duty that changes later shows in the next menu. The codes
  // come first because their count sets the size.
  codes_ = getStringArrayWithDuty(unionwindow::ownDuty());
  const int n = static_cast<int>(codes_.size());
  const CGSize size = menuSize(n);
  if (!initWithColor(kUnionActionGround, size.width, size.height)) return false;

  menu_ = VxMenu::node();
  if (!menu_) return false;
  // Leaves room for the outline: on a phone the 58 wide buttons sit in a 60 wide menu with a point
  // on each side.
  menu_->setPosition(CGPoint{1, 1});
  const CGSize button = unionActionButtonSize();
  const std::vector<float> offsets = getPosArrayWithLength(n);
  for (int i = 0; i < n; ++i) {
    const int code = codes_[static_cast<std::size_t>(i)];
    Ref<VxMenuItemSprite> item =
        VxMenuItemSprite::itemWithNormalSprite(unionActionFace(code, false), unionActionFace(code, true),
                                               this, VX_SEL(UnionMemberAction::memberActionTapped));
    // The offset goes by i, so an entry that could not be made leaves its place empty and the
    // others where they belong.
    if (!item) continue;
    // Half a button is added because the offsets are lower edges. Three entries on a phone stand
    // at y 50, 30 and 10.
    item->setPosition(CGPoint{button.width / 2, button.height / 2 + offsets[static_cast<std::size_t>(i)]});
    menu_->addChild(item, 0, code);
  }
  addChild(menu_, 1);
  return true;
}

VxMenuItem* UnionMemberAction::entry(int code) const {
  return menu_ ? dynamic_cast<VxMenuItem*>(menu_->getChildByTag(code)) : nullptr;
}

void UnionMemberAction::onEnter() {
  VxLayerColor::onEnter();
  // On the player's own row only looking and changing the duty answer.
  const std::int32_t self = platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "id"));
  if (playerId_ == self) {
    for (int code : {kPrivateChat, kAddFriend, kKick}) {
      // A duty without the "kick" right has no such entry, and the lookup gives null.
      if (VxMenuItem* item = entry(code)) item->setIsEnabled(false);
    }
  }
  setTouchEnabled(true);
}

void UnionMemberAction::onExit() {
  setTouchEnabled(false);
  VxLayerColor::onExit();
}

void UnionMemberAction::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kCloserPriority, false);
  }
}

bool UnionMemberAction::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // Goes by tag, since the members page's hidden instance runs this handler too and has to close
  // the open menu, not itself. The removal may release this very menu, so no member is used after
  // it.
  if (VxNode* window = unionwindow::window()) window->removeChildByTag(kMenuTag, true);
  return false;
}

void UnionMemberAction::draw() {
  VxLayerColor::draw();
  // The outline follows the ground, which would otherwise cover it. Line width is shared GL state,
  // so it is set at each draw.
  glLineWidth(1);
  vxPrimSetColorB(165, 125, 61, 255);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void UnionMemberAction::memberActionTapped(platform::Object* item) {
  // The action may close the guild window that holds the menu.
  const Ref<UnionMemberAction> keep(this);
  auto* entryItem = dynamic_cast<VxNode*>(item);
  // A sender that is no node counts as 0, which no entry uses; the menu then just hides.
  switch (entryItem ? entryItem->tag() : 0) {
    case kPrivateChat:
      ChatPanelBase::sendPrivateChannle(playerName_, playerId_);
      unionwindow::close();
      break;
    case kAddFriend:
      SocialHelper::shared()->socialAction(playerId_, SocialHelper::kAddFriend);
      break;
    case kCheckInfo:
      SocialHelper::shared()->socialGetInfo(playerId_, playerName_);
      break;
    case kChangeDuty:
      changeDuty();
      break;
    case kKick:
      if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
        alerts->showMessage(
            gameui::localizedFormat("union_member_sure_kick", {gameui::markupEscape(playerName_)}), this,
            VX_SEL(UnionMemberAction::confirmDelMember), {});
      }
      break;
    default:
      break;
  }
  setVisible(false);
}

void UnionMemberAction::changeDuty() {
  if (!unionwindow::window()) return;
  // Asked again rather than taken from init, so a duty that changed while the menu was open
  // counts.
  const int own = unionwindow::ownDuty();
  if (!isUnionDuty(own)) return;
  // A lower number is a higher rank. With an own duty of 2, a member of duty 1 is refused, while
  // those of 2 and 3 go on to the setting.
  if (duty_ < own) {
    gameui::ShowItem::showItemAct(gameui::localizedText("union_member_no_power"));
    return;
  }
  UnionDisbandSetting::showWithID(playerId_, playerName_, duty_);
}

void UnionMemberAction::confirmDelMember() {
  // The question may be answered after the page has gone; then nothing is sent.
  if (UnionMember* page = UnionMember::getUnionMember()) page->kickMember(playerId_);
}
