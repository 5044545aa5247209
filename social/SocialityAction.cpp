/*
 * Builds a column of buttons for one player and carries out the one that is pressed. The type
 * chooses a list of action codes; on first entering the scene each code becomes a button whose tag
 * is the code, so a press can be traced back to its action through the tag alone. doAction() hands
 * that tag to perform(), which passes the work to the chat, the pasteboard or SocialHelper, and
 * then hides the menu. The type must be set before the first entry, while the name and the
 * player's id are read at the press and may change between uses.
 */
#include "social/SocialityAction.h"

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/app/Pasteboard.h"
#include "social/ChatPanelBase.h"
#include "social/SocialHelper.h"
#include "ui/MessageBox.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor4B kActionBorder{83, 57, 32, 255};
constexpr _vxColor3B kActionText{238, 228, 207};
constexpr _vxColor3B kActionPressedText{238, 180, 70};

// A face of a menu button: a node of the button's size with the label (and,
// pressed, the highlight) centred on it.
Ref<VxNode> actionFace(int code, CGSize size, bool pressed) {
  const bool pad = gameui::onPad();
  Ref<VxNode> face = VxNode::node();
  face->setContentSize(size);
  face->setAnchorPoint(CGPoint{0.5f, 0.5f});
  const CGPoint centre{size.width / 2, size.height / 2};
  if (pressed) {
    if (Ref<VxSprite> light = VxSprite::spriteWithFile(SocialityAction::kPressedImage)) {
      const CGSize picture = light->contentSize();
      // On a phone the highlight is stretched to the button's size; a picture without width or
      // height is left alone, as it would divide by zero. On a pad it keeps its own size.
      if (!pad && picture.width > 0 && picture.height > 0) {
        light->setScaleX(size.width / picture.width);
        light->setScaleY(size.height / picture.height);
      }
      light->setPosition(centre);
      face->addChild(light);
    }
  }
  // The label lies at z 1, over the highlight, and both share the face's centre.
  if (Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(
          gameui::localizedText(SocialityAction::actionKey(code)), "Verdana-Bold", pad ? 14.0f : 10.0f)) {
    label->setColor(pressed ? kActionPressedText : kActionText);
    label->setPosition(centre);
    face->addChild(label, 1);
  }
  return face;
}

}  // namespace

bool SocialityAction::init() {
  if (!VxLayer::init()) return false;
  type_ = 1;
  return true;
}

// The order of the codes is the order of the buttons from top to bottom, and their number sets the
// menu's height. A type that is not 1, 2 or 3 gets the full list.
std::vector<int> SocialityAction::actionListOfType(int type) {
  switch (type) {
    case 1:
      return {kPrivateChat, kCopyName, kCheckInfo, kBlackList, kDelFriend};
    case 2:
      return {kPrivateChat, kAddFriend, kCopyName, kCheckInfo, kBlackList};
    case 3:
      return {kDelBlacklist};
    default:
      return {kPrivateChat, kAddFriend, kCopyName, kCheckInfo, kBlackList, kDelFriend, kDelBlacklist};
  }
}

std::vector<int> SocialityAction::getActionList() const { return actionListOfType(type_); }

std::string SocialityAction::actionKey(int code) {
  switch (code) {
    case kPrivateChat:
      return "sociality_action_private";
    case kAddFriend:
      return "sociality_action_add_friend";
    case kCopyName:
      return "sociality_action_copy_name";
    case kCheckInfo:
      return "sociality_action_check_info";
    case kBlackList:
      return "sociality_action_black_list";
    case kDelFriend:
      return "sociality_action_del_friend";
    case kDelBlacklist:
      return "sociality_action_del_blacklist";
    default:
      return {};
  }
}

// The height is two margins, a row for each button and 2 points for the border. Five buttons on a
// pad give 5 + 5 + 165 + 2 = 177, on a phone 2.5 + 2.5 + 100 + 2 = 107.
CGSize SocialityAction::menuSize(int buttons) {
  if (gameui::onPad()) return CGSize{96, 5 + 5 + 33.0f * static_cast<float>(buttons) + 2};
  return CGSize{54, 2.5f + 2.5f + 20.0f * static_cast<float>(buttons) + 2};
}

// Null before the menu has first entered the scene, and for a code that its type does not offer.
VxSimpleButton* SocialityAction::button(int code) const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(code));
}

// The buttons are made from the type as it is now. A later setType() changes what getActionList()
// returns but not the buttons, because built_ stops a second build when the menu enters again.
void SocialityAction::onEnter() {
  VxLayer::onEnter();
  if (built_) return;
  built_ = true;
  const bool pad = gameui::onPad();
  const std::vector<int> codes = getActionList();
  const CGSize size = menuSize(static_cast<int>(codes.size()));
  setContentSize(size);
  if (Ref<gameui::MessageBox> frame = gameui::MessageBox::create(CGPoint{0, 0}, kActionBorder)) {
    frame->setContentSize(size);
    addChild(frame, 0, kBackgroundTag);
  }
  const CGSize buttonSize = pad ? CGSize{94, 33} : CGSize{52, 20};
  for (std::size_t i = 1; i <= codes.size(); ++i) {
    const int code = codes[i - 1];
    Ref<VxSimpleButton> item = VxSimpleButton::node();
    if (!item) continue;
    item->setAnchorPoint(CGPoint{0, 0});
    item->setTag(code);
    item->setContentSize(buttonSize);
    const float step = static_cast<float>(i);
    // The position is the button's lower left corner, so counting from 1 leaves room for the first
    // button below the top margin. With five buttons on a pad the corners run from 177 - 6 - 33 =
    // 138 down to 177 - 6 - 165 = 6.
    item->setPosition(pad ? CGPoint{1, size.height - 1 - 5 - 33 * step}
                          : CGPoint{1, size.height - 1 - 2.5f - 20 * step});
    item->setPriority(kButtonPriority);
    // A row of a column: pressed, it lights up in place.
    item->setTouchScale(1.0f);
    item->setTarget(this);
    item->setCall(VX_SEL(SocialityAction::doAction));
    item->setNormalSprite(actionFace(code, buttonSize, false));
    item->setSelectSprite(actionFace(code, buttonSize, true));
    // A menu hidden before it enters the scene had no buttons to hide then, so they take over its
    // state here.
    item->setVisible(visible());
    addChild(item, 1);
  }
}

// The buttons carry a visibility flag of their own that is kept equal to the menu's; the frame's
// flag is left as it is. Before the first child is added there is no child list to walk.
void SocialityAction::setVisible(bool shown) {
  VxLayer::setVisible(shown);
  if (!children()) return;
  for (std::uint32_t i = 0; i < children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(children()->objectAtIndex(i));
    if (child && child->tag() != kBackgroundTag) child->setVisible(shown);
  }
}

// An unset player id stays 0, and for that SocialHelper sends no request. Adding to and taking off
// the blacklist, like adding and deleting a friend, give their result later through SocialHelper's
// notifications, not here.
void SocialityAction::perform(int code) {
  switch (code) {
    case kPrivateChat:
      ChatPanelBase::sendPrivateChannle(name_, pid_);
      break;
    case kAddFriend:
      SocialHelper::shared()->socialAction(pid_, SocialHelper::kAddFriend);
      break;
    case kCopyName:
      platform::Pasteboard::general().setString(name_);
      break;
    case kCheckInfo:
      SocialHelper::shared()->socialGetInfo(pid_, name_);
      break;
    case kBlackList:
      SocialHelper::shared()->socialAction(pid_, SocialHelper::kAddBlack);
      break;
    case kDelFriend:
      SocialHelper::shared()->socialAction(pid_, SocialHelper::kDelFriend);
      break;
    case kDelBlacklist:
      SocialHelper::shared()->socialAction(pid_, SocialHelper::kDelBlack);
      break;
    default:
      break;
  }
}

// The action runs first and the menu hides after it, so the object must outlast perform(). A
// sender that is no node carries no code, and the menu just hides.
void SocialityAction::doAction(platform::Object* sender) {
  auto* pressed = dynamic_cast<VxNode*>(sender);
  // The action may close the window that holds the menu (the other player's
  // panel opens as a window).
  const Ref<SocialityAction> keep(this);
  if (pressed) perform(pressed->tag());
  setVisible(false);
}
