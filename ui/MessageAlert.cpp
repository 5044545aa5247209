/*
 * Builds an alert's nodes from its fields on entry and turns the player's answer into calls on the
 * target. The setters have to run before entry, since nothing already built is updated by them. A
 * box takes a place in the touch dispatcher and switches the map's touches off, and onExit undoes
 * both; a bubble does neither and is driven by one action sequence. Both buttons and that sequence
 * finish in endShowMessageAlert, which empties the texts and takes the alert away.
 */
#include "ui/MessageAlert.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/GameHooks.h"
#include "ui/RichTextLayout.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"

namespace gameui {
namespace {

constexpr const char* kFont = "Verdana-Bold";
constexpr _vxColor3B kTextColour{255, 241, 207};
constexpr _vxColor3B kTipsColour{237, 228, 205};
// Buttons (and the toggle) are drawn larger on a phone.
constexpr float kPhoneButtonScale = 1.3f;

}  // namespace

Ref<MessageAlert> MessageAlert::node() { return makeNode<MessageAlert>(); }

// Looked up by tag at each call instead of being held, so it is null until buildToggle has added
// the toggle and again once the children are removed.
VxMenuItemToggle* MessageAlert::toggle() const {
  VxNode* menu = getChildByTag(kMenuTag);
  return menu ? dynamic_cast<VxMenuItemToggle*>(menu->getChildByTag(kToggleTag)) : nullptr;
}

void MessageAlert::onEnter() {
  // Whatever an earlier entry built goes: the alert is built from its fields.
  removeAllChildrenWithCleanup(true);
  // These references would keep the removed nodes alive, and a cancel button from an earlier entry
  // would still be reported after the type became kTypeError.
  frame_ = nullptr;
  okButton_ = nullptr;
  cancelButton_ = nullptr;
  GameAlert::onEnter();
  // Any other value, the default 0 included, gets the box.
  if (type_ == kTypeTimed) {
    buildBubble();
  } else {
    buildBox();
  }
}

void MessageAlert::addMessage(CGSize viewSize) {
  if (message_.empty() || !frame_) return;
  auto text = StringSprite::create(message_, std::string(kFont), hexStringFromColor(kTextColour), viewSize,
                                   22, 30, true);
  if (!text) return;
  const CGSize frameSize = frame_->contentSize();
  if (type_ == kTypeTimed) {
    text->setAnchorPoint(CGPoint{0.5f, 0.5f});
    text->setPosition(CGPoint{frameSize.width / 2, frameSize.height / 2});
  } else {
    // Anchored at its top middle, the text hangs from the frame's upper edge and grows downwards
    // with its length.
    text->setAnchorPoint(CGPoint{0.5f, 1});
    text->setPosition(CGPoint{frameSize.width / 2, frameSize.height - (onPad() ? 17.5f : 8.75f)});
  }
  frame_->addChild(text);
}

void MessageAlert::buildBubble() {
  const bool pad = onPad();
  frame_ =
      StretchingImg::stretchingImg(kFrameImage, pad ? 488 : 244, pad ? 114 : 57, pad ? 8 : 4, pad ? 8 : 4);
  if (frame_) {
    const CGSize size = frame_->contentSize();
    setContentSize(size);
    frame_->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(frame_);
  }
  addMessage(CGSize{400, 100});
  // A stay that is no number or below zero counts as none.
  const float stay = std::isfinite(delay_) ? std::max(delay_, 0.0f) : 0.0f;
  // A sequence left from an earlier entry could otherwise run beside the new one and dismiss the
  // alert too early.
  stopAllActions();
  // A delay of 2 dismisses the alert after 0.1 + 0.05 + 2 + 0.05 = 2.2 seconds.
  runAction(VxSequence::actions(
      VxScaleTo::actionWithDuration(0.1f, 1.2f), VxScaleTo::actionWithDuration(0.05f, 1.0f),
      VxDelayTime::actionWithDuration(stay), VxScaleTo::actionWithDuration(0.05f, 0.3f),
      VxCallFunc::actionWithTarget(this, VX_SEL(MessageAlert::endShowMessageAlert))));
}

void MessageAlert::buildBox() {
  const bool pad = onPad();
  // The flag keeps a second entry from adding the delegate twice, and onExit removes only what was
  // added here.
  if (!registered_) {
    if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
      touches->addTargetedDelegate(this, kTouchPriority, true);
      registered_ = true;
    }
  }

  frame_ =
      StretchingImg::stretchingImg(kFrameImage, pad ? 558 : 279, pad ? 274 : 137, pad ? 8 : 4, pad ? 8 : 4);
  CGSize size{};
  if (frame_) {
    size = frame_->contentSize();
    setContentSize(size);
    frame_->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(frame_);
  }
  addMessage(CGSize{488, 114});

  if (frame_) {
    if (auto line = VxSprite::spriteWithFile(kLineImage)) {
      const float lineWidth = line->contentSize().width;
      // Wanted width over the image's own: on a phone a 279 wide image gets 0.5. An image without
      // width keeps its scale, as the division would fail.
      if (lineWidth > 0) line->setScale((pad ? 558.0f : 139.5f) / lineWidth);
      line->setPosition(CGPoint{size.width / 2, size.height - (pad ? 180.0f : 90.0f)});
      frame_->addChild(line);
    }
  }

  okButton_ = VxSimpleButton::spriteWithFile(kOkImage, kOkPressedImage, this, VX_SEL(MessageAlert::selectOK));
  if (okButton_) {
    okButton_->setPriority(kButtonPriority);
    // With the anchor at the bottom middle, the y below is the button's lower edge, and the phone
    // scale grows it upwards and evenly to both sides.
    okButton_->setAnchorPoint(CGPoint{0.5f, 0});
    if (!pad) okButton_->setScale(kPhoneButtonScale);
    addChild(okButton_);
  }
  if (type_ == kTypeError) {
    if (okButton_) okButton_->setPosition(CGPoint{size.width / 2, pad ? 20.0f : 10.0f});
  } else {
    cancelButton_ = VxSimpleButton::spriteWithFile(kCancelImage, kCancelPressedImage, this,
                                                   VX_SEL(MessageAlert::selectN0));
    if (cancelButton_) {
      cancelButton_->setPriority(kButtonPriority);
      cancelButton_->setAnchorPoint(CGPoint{0.5f, 0});
      addChild(cancelButton_);
    }
    const float okWidth = okButton_ ? okButton_->contentSize().width : 0;
    const float cancelWidth = cancelButton_ ? cancelButton_->contentSize().width : 0;
    if (pad) {
      // The content is drawn unscaled here. A 60 wide button has its middle 30 + 10 = 40 left of
      // the centre, so its inner edge is 10 away and the gap between the two is 20.
      if (okButton_) okButton_->setPosition(CGPoint{size.width / 2 - okWidth / 2 - 10, 20});
      if (cancelButton_) cancelButton_->setPosition(CGPoint{size.width / 2 + cancelWidth / 2 + 10, 20});
    } else {
      // Both drawn at the raised scale: each stands out from the middle by
      // its drawn half width and half the gap.
      const float okScale = okButton_ ? okButton_->scale() : kPhoneButtonScale;
      if (cancelButton_) cancelButton_->setScale(okScale);
      // A 40 wide button at 1.3 has its middle 26 + 5 = 31 left of the centre, which leaves 5 to
      // its inner edge.
      if (okButton_) okButton_->setPosition(CGPoint{size.width / 2 - okWidth * okScale / 2 - 5, 10});
      if (cancelButton_)
        cancelButton_->setPosition(CGPoint{size.width / 2 + cancelWidth * okScale / 2 + 5, 10});
    }
  }

  if (gameHooks().mapExists()) gameHooks().setMapTouchEnabled(false);

  if (hasToggle()) buildToggle();
}

void MessageAlert::buildToggle() {
  const bool pad = onPad();
  auto menu = VxMenu::node();
  if (!menu) return;
  // Puts the menu's origin on the alert's, so the toggle's position below can be given in the
  // alert's own coordinates.
  menu->setIgnoreAnchorPointForPosition(true);
  menu->setAnchorPoint(CGPoint{0, 0});
  menu->setPosition(CGPoint{0, 0});
  addChild(menu, kMenuZ, kMenuTag);

  auto unticked = VxSprite::spriteWithFile(kUntickedImage);
  // The ticked state is the same empty box with the tick laid over its middle, so both states
  // match in size. Without the tick image both look alike, but the toggle still works.
  auto ticked = VxSprite::spriteWithFile(kUntickedImage);
  auto tick = VxSprite::spriteWithFile(kTickImage);
  if (!unticked || !ticked) return;
  if (tick) {
    const CGSize box = ticked->contentSize();
    tick->setPosition(CGPoint{box.width / 2, box.height / 2});
    ticked->addChild(tick);
  }
  // Each state needs a label of its own, because a node can have only one parent.
  for (VxSprite* box : {unticked.get(), ticked.get()}) {
    auto label = VxLabelTTF::labelWithString(recordTips_, kFont, pad ? 15.0f : 8.0f);
    if (!label) continue;
    label->setColor(kTipsColour);
    const CGSize boxSize = box->contentSize();
    const CGSize labelSize = label->contentSize();
    label->setPosition(CGPoint{boxSize.width + labelSize.width / 2, boxSize.height / 2});
    box->addChild(label);
    // The box's size takes in the label as well: a 20 x 20 box with a 100 x 12 label becomes 120 x
    // 20.
    box->setContentSize(CGSize{boxSize.width + labelSize.width, std::max(boxSize.height, labelSize.height)});
  }
  // The order sets the meaning of the index, 0 unticked and 1 ticked, which updateRecord and the
  // preselection below rely on.
  auto toggle = VxMenuItemToggle::itemWithTarget(this, VX_SEL(MessageAlert::updateRecord),
                                                 {VxMenuItemSprite::itemWithNormalSprite(unticked, nullptr),
                                                  VxMenuItemSprite::itemWithNormalSprite(ticked, nullptr)});
  if (!toggle) return;
  menu->addChild(toggle, 0, kToggleTag);
  if (!pad) toggle->setScale(kPhoneButtonScale);
  const CGSize size = frame_ ? frame_->contentSize() : contentSize();
  toggle->setPosition(CGPoint{size.width / 2, size.height - (pad ? 160.0f : 80.0f)});

  // Each entry starts from the stored setting; a change made with the toggle reaches the store
  // only through selectOK.
  bRecord_ = platform::boolValue(gameHooks().playerSetting(recordKey_));
  if (bRecord_) toggle->setSelectedIndex(1);
}

void MessageAlert::onExit() {
  // The type has to be the one the alert entered with, since it decides whether there is a
  // registration and a map switch to undo.
  if (type_ != kTypeTimed) {
    if (registered_) {
      if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
      registered_ = false;
    }
    if (gameHooks().isInGame()) gameHooks().setMapTouchEnabled(true);
  }
  GameAlert::onExit();
}

void MessageAlert::selectOK(platform::Object* /*sender*/) {
  // The call may dismiss or push the alert aside; it stays alive until done.
  Ref<MessageAlert> self(this);
  // Copied before the call, which may dismiss the alert: endShowMessageAlert clears the key and
  // the tips, and hasToggle() would then be false and nothing stored.
  const bool store = hasToggle();
  const std::string key = recordKey_;
  const bool remember = bRecord_;
  sendCall();
  // An unticked toggle is stored too, so false replaces an earlier true.
  if (store) gameHooks().recordPlayerSetting(key, platform::Value(remember));
  endShowMessageAlert();
}

void MessageAlert::selectN0(platform::Object* /*sender*/) {
  Ref<MessageAlert> self(this);
  // The toggle's state is not stored on this path. Without a selector or a target the alert is
  // just dismissed.
  if (canel_) {
    if (platform::Object* receiver = target()) canel_(receiver);
  }
  endShowMessageAlert();
}

void MessageAlert::endShowMessageAlert() {
  // The bubble's sequence calls this directly, and leaving the parent may drop the last other
  // reference while the method still runs.
  Ref<MessageAlert> self(this);
  // With the texts gone, the same object entering again would show an empty frame and no toggle
  // until its fields are set anew.
  message_.clear();
  recordKey_.clear();
  recordTips_.clear();
  if (isUrgent_) {
    removeFromParentAndCleanup(true);
  } else {
    remove();
  }
}

void MessageAlert::updateRecord(platform::Object* sender) {
  if (auto* item = dynamic_cast<VxMenuItemToggle*>(sender)) bRecord_ = item->selectedIndex() == 1;
}

bool MessageAlert::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void MessageAlert::vxTouchMoved(VxTouch* /*touch*/, VxEvent* /*event*/) {}

void MessageAlert::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  Ref<VxMenu> menu(dynamic_cast<VxMenu*>(getChildByTag(kMenuTag)));
  // The menu gets its began only now, at the release, so what counts is where the finger lifts and
  // not where it went down. Its ended follows only if it claimed the touch.
  if (menu && menu->vxTouchBegan(touch, event)) menu->vxTouchEnded(touch, event);
}

CGRect MessageAlert::rect() const {
  const CGSize size = contentSize();
  return CGRect{{-size.width / 2, -size.height / 2}, size};
}

bool MessageAlert::containsTouchLocation(VxTouch* touch) {
  if (!touch) return false;
  // The point is relative to the anchor, as rect() is. A 100 x 60 alert anchored at its centre
  // covers -50 to 50 across and -30 to 30 up, edges included.
  const CGPoint at = convertTouchToNodeSpaceAR(touch);
  const CGRect area = rect();
  return at.x >= area.origin.x && at.x <= area.origin.x + area.size.width && at.y >= area.origin.y &&
         at.y <= area.origin.y + area.size.height;
}

}  // namespace gameui
