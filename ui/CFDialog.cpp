/*
 * Builds a modal dialog in one of two forms and carries its button presses back to a target. Both
 * forms pass through init, which sets up the touch handling, and placeFrame, which sizes the
 * dialog to its frame. In the second form a button press reaches menuCallbackBack, which calls the
 * target's selector and then removes the dialog. Entering the scene tells the delegate and may
 * centre the dialog; leaving drops the delegate and the arguments, so they must be set again
 * before the dialog is reused.
 */
#include "ui/CFDialog.h"

#include <string>
#include <utility>

#include "engine/core/VxDirector.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/StretchingImg.h"
#include "ui/uiDevice.h"

namespace gameui {

namespace {

// The stem gets "_1.png" for the normal look and "_2.png" for the pressed one; without the normal
// image there is no button. The anchor makes `at` the middle of the button's left edge.
Ref<VxMenuItem> button(CFDialog* dialog, const std::string& stem, std::int32_t tag, CGPoint at) {
  auto normal = VxSprite::spriteWithFile(stem + "_1.png");
  auto pressed = VxSprite::spriteWithFile(stem + "_2.png");
  if (!normal) return nullptr;
  Ref<VxMenuItem> item = VxMenuItemSprite::itemWithNormalSprite(normal, pressed, nullptr, dialog,
                                                                VX_SEL(CFDialog::menuCallbackBack));
  if (!item) return nullptr;
  item->setTag(tag);
  item->setAnchorPoint(CGPoint{0, 0.5f});
  item->setPosition(at);
  return item;
}

}  // namespace

Ref<CFDialog> CFDialog::create(VxDialogDelegate* delegate, int background) {
  auto dialog = make<CFDialog>();
  return dialog->initWithDelegate(delegate, background) ? dialog : nullptr;
}

Ref<CFDialog> CFDialog::create(platform::Object* target, const Call& confirm, const Call& cancel,
                               std::optional<platform::Dict> args) {
  auto dialog = make<CFDialog>();
  if (!dialog->initWithTarget(target, confirm, cancel)) return nullptr;
  dialog->setArgs(std::move(args));
  return dialog;
}

bool CFDialog::init() {
  if (!VxLayerColor::init()) return false;
  takeTouches();
  return true;
}

void CFDialog::takeTouches() {
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
}

void CFDialog::placeFrame(const Ref<VxNode>& frame) {
  // Without a frame the dialog keeps the size it had and gains no child.
  if (!frame) return;
  const CGSize size = frame->contentSize();
  setContentSize(size);
  frame->setPosition(CGPoint{size.width / 2, size.height / 2});
  addChild(frame);
}

bool CFDialog::initWithDelegate(VxDialogDelegate* delegate, int background) {
  if (!init()) return false;
  menu_ = VxMenu::node();
  if (menu_) {
    menu_->setIgnoreAnchorPointForPosition(true);
    menu_->setPosition(CGPoint{0, 0});
    // The frame is added later at its default z, so the menu's highest possible z keeps the
    // buttons above it.
    addChild(menu_, kFirstFormMenuZ);
  }
  setDelegate(delegate);
  if (background == 1) {
    const bool pad = onPad();
    placeFrame(pad ? StretchingImg::stretchingImg(kBoundImage, 592, 298, 8, 8)
                   : StretchingImg::stretchingImg(kBoundImage, 296, 149, 4, 4));
  } else if (background == 0) {
    placeFrame(VxSprite::spriteWithFile(kPanelImage));
  }
  return true;
}

bool CFDialog::initWithTarget(platform::Object* target, const Call& confirm) {
  return initWithTarget(target, confirm, Call());
}

bool CFDialog::initWithTarget(platform::Object* target, const Call& confirm, const Call& cancel) {
  if (!init()) return false;
  target_ = target;
  confirmSelector_ = confirm;
  cancelSelector_ = cancel;
  placeFrame(VxSprite::spriteWithFile(kPanelImage));
  menu_ = VxMenu::menuWithArray({button(this, kOkImage, kOkTag, CGPoint{96, 50}),
                                 button(this, kCancelImage, kCancelTag, CGPoint{340, 50})});
  if (menu_) {
    menu_->setIgnoreAnchorPointForPosition(true);
    menu_->setPosition(CGPoint{0, 0});
    addChild(menu_, 1);
  }
  // The same box as the label below; setting another rectangle later does not move the label.
  contentRect_ = CGRect{{50, 90}, {483, 160}};
  auto label = VxLabelTTF::labelWithString("", "Verdana-Bold", 16, CGSize{483, 160}, 0);
  if (label) {
    label->setAnchorPoint(CGPoint{0, 1});
    label->setColor(_vxColor3B{237, 226, 205});
    // The anchor is the top left corner, so the box from 90 to 250 hangs from y 250.
    label->setPosition(CGPoint{50, 90 + 160});
    addChild(label);
    contentLabel_ = label;
  }
  return true;
}

bool CFDialog::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void CFDialog::menuCallbackBack(platform::Object* item) {
  // The target may let go of the dialog.
  Ref<CFDialog> self(this);
  auto* node = dynamic_cast<VxNode*>(item);
  // A sender that is not a node gets -1, which matches neither button; the dialog still closes.
  const std::int32_t tag = node ? node->tag() : -1;
  const platform::Dict* argument = args_ ? &*args_ : nullptr;
  if (tag == kOkTag) {
    if (auto receiver = target_.lock()) confirmSelector_(receiver.get(), argument);
  } else if (tag == kCancelTag) {
    // Without a cancel selector the button simply closes the dialog.
    if (cancelSelector_) {
      if (auto receiver = target_.lock()) cancelSelector_(receiver.get(), argument);
    }
  }
  // Reached even when the target is already gone, so a button press closes the dialog in any case.
  stopAllActions();
  removeFromParentAndCleanup(true);
}

void CFDialog::onEnter() {
  VxLayerColor::onEnter();
  Ref<CFDialog> self(this);
  Ref<platform::Object> held = delegate_.lock();
  // The delegate is told before the centring, so a size or centring flag it sets here counts for
  // this entry. The strong reference keeps it alive during the call.
  if (auto* told = dynamic_cast<VxDialogDelegate*>(held.get())) told->onDialogEnter(this);
  if (isCenterPoint_) {
    VxDirector* director = VxDirector::sharedDirector();
    if (!director) return;
    const CGSize window = director->winSize();
    const CGSize size = contentSize();
    const CGPoint goal{window.width / 2 - size.width / 2, window.height / 2 - size.height / 2};
    const CGPoint at = position();
    const CGPoint world = parent() ? parent()->convertToWorldSpace(at) : at;
    // Moves by the gap between goal and present world position: a window 480 wide and a dialog 296
    // wide give goal x 92; from world x 60 and local x 10 the new local x is 42. This holds while
    // the parents neither scale nor rotate.
    setPosition(CGPoint{goal.x - world.x + at.x, goal.y - world.y + at.y});
  }
}

void CFDialog::onExit() {
  VxLayerColor::onExit();
  args_.reset();
  delegate_.reset();
}

VxDialogDelegate* CFDialog::delegate() const {
  auto held = delegate_.lock();
  // The delegate lives on after the lock: something else holds it.
  return dynamic_cast<VxDialogDelegate*>(held.get());
}

// A delegate that is not a platform object casts to null and is therefore not told of the entry.
void CFDialog::setDelegate(VxDialogDelegate* delegate) {
  delegate_ = dynamic_cast<platform::Object*>(delegate);
}

// The label belongs to the child list, so this gives null once the label is gone; the pointer
// returned holds nothing.
VxLabelTTF* CFDialog::contentLabel() const { return contentLabel_.lock().get(); }

void CFDialog::setContentLabel(VxLabelTTF* label) { contentLabel_ = label; }

platform::Object* CFDialog::target() const { return target_.lock().get(); }

}  // namespace gameui
