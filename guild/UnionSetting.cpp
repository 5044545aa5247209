/*
 * Edits the guild's notice and introduction in a dialog laid over the guild panel. The pictures
 * and buttons are nodes, but the two text views lie on the screen in view coordinates, so
 * viewFrame works out their place from the dialog's and they are added, moved and removed
 * alongside it. Opening needs a panel with a guild record, from which build fills the texts. A
 * save sends both texts, and the successful reply hands them to the panel and closes the dialog;
 * isChange_ and saving_ decide whether a tap on save sends at all.
 */
#include "guild/UnionSetting.h"

#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "guild/UnionPanel.h"
#include "guild/unionInk.h"
#include "net/GameConnection.h"
#include "platform/app/Application.h"
#include "platform/foundation/WeakRef.h"
#include "social/ChatPanelBase.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Weak, so the panel's child list decides how long the dialog lives and current gives null once it
// is gone.
platform::WeakRef<UnionSetting> openUnionSetting;

// Shared by the dialog's move and the text views' frames, which must take equally long to stay
// together.
constexpr float kUnionSettingMoveTime = 0.25f;

// The views' rectangles in the dialog's space: top-left corner and size.
struct UnionSettingBox {
  // An offset from the dialog's position with y upwards; the size extends down from it. The pad's
  // notice box therefore covers heights 165 to 5, and its introduction box -40 to -200.
  CGPoint topLeft;
  CGSize size;
};

UnionSettingBox unionSettingNoticeBox() {
  return gameui::onPad() ? UnionSettingBox{{-190, 165}, {380, 160}} : UnionSettingBox{{-95, 75}, {190, 80}};
}

UnionSettingBox unionSettingIntroBox() {
  return gameui::onPad() ? UnionSettingBox{{-190, -40}, {380, 160}}
                         : UnionSettingBox{{-95, -27.5f}, {190, 80}};
}

}  // namespace

void UnionSetting::show() {
  hide();
  UnionPanel* panel = UnionPanel::getUnionPanel();
  if (!panel) return;
  Ref<UnionSetting> dialog = node();
  if (!dialog) return;
  // Set before addChild, since onEnter can run inside it and clears this reference when there is
  // nothing to edit; setting it afterwards would bring back a dialog already removed.
  openUnionSetting = dialog;
  panel->addChild(dialog, UnionPanel::kDialogZ);
}

void UnionSetting::hide() {
  Ref<UnionSetting> dialog = openUnionSetting.lock();
  // Cleared before the removal, so current is already null while the dialog leaves; the local
  // reference keeps the object alive until then.
  openUnionSetting.reset();
  if (dialog) dialog->removeFromParentAndCleanup(true);
}

// Forgets the dialog without removing it from its parent.
void UnionSetting::setStaticUnionSettingNil() { openUnionSetting.reset(); }

UnionSetting* UnionSetting::current() { return openUnionSetting.lock().get(); }

bool UnionSetting::acceptsReplacement(std::string_view replacement) {
  return !ChatPanelBase::refusesReplacement(replacement);
}

UnionSetting::~UnionSetting() {
  for (const Ref<VxTextView>& view : {postInput_, infoInput_}) {
    if (view) view->removeFromSuperview();
  }
}

bool UnionSetting::init() {
  if (!VxLayer::init()) return false;
  // With no size of its own, the layer's children are placed around its position, which is why the
  // layout uses offsets on both sides of zero.
  setContentSize(CGSize{0, 0});
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  return true;
}

// A touch that reaches the layer itself ends editing, and returning true with swallowing on keeps
// it from the panel underneath.
bool UnionSetting::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  Ref<UnionSetting> keep(this);
  for (const Ref<VxTextView>& view : {postInput_, infoInput_}) {
    if (view) view->resignFirstResponder();
  }
  return true;
}

CGPoint UnionSetting::restingPosition() const {
  const VxNode* window = parent();
  const CGSize size = window ? window->contentSize() : CGSize{0, 0};
  // Just under the window's middle; on the pad no lower, or the frame's
  // bottom meets the window's bottom border.
  return CGPoint{size.width / 2, size.height / 2 - (gameui::onPad() ? 1.0f : 7.5f)};
}

void UnionSetting::onEnter() {
  VxLayer::onEnter();
  const UnionPanel* panel = dynamic_cast<UnionPanel*>(parent());
  if (!panel || !panel->hasInfo()) {
    // Nothing to edit without a guild record.
    Ref<UnionSetting> keep(this);
    // Cleared only when it points here, so a newer dialog's reference survives.
    if (current() == this) openUnionSetting.reset();
    removeFromParentAndCleanup(true);
    return;
  }
  // Built on the first entry and not in init, because the layout needs the parent's size and
  // record. A later entry keeps the typed texts and only puts the views back.
  if (!postInput_) build();
  cover_.cover(this);
  for (const Ref<VxTextView>& view : {postInput_, infoInput_}) {
    if (view) view->addToView();
  }
}

void UnionSetting::onExit() {
  // A save still under way: the reply applier stores the texts sent.
  GameConnection::freeRequest(this);
  // The freed request will not reach didSavePost, and a flag left up would make doSave ignore taps
  // if the dialog were shown again.
  saving_ = false;
  for (const Ref<VxTextView>& view : {postInput_, infoInput_}) {
    if (view) view->removeFromSuperview();
  }
  cover_.uncover();
  VxLayer::onExit();
}

// Takes the dialog's position as an argument so that moveForEditing can ask for the frame at a
// place the dialog has not reached yet.
CGRect UnionSetting::viewFrame(bool notice, CGPoint dialogAt) const {
  const UnionSettingBox box = notice ? unionSettingNoticeBox() : unionSettingIntroBox();
  const VxNode* window = parent();
  const CGPoint topLeft{dialogAt.x + box.topLeft.x, dialogAt.y + box.topLeft.y};
  const CGPoint bottomRight{topLeft.x + box.size.width, topLeft.y - box.size.height};
  CGPoint a = topLeft;
  CGPoint b = bottomRight;
  if (window) {
    // Converting both corners brings the window's scale into the size: at half scale a box 380
    // wide gives a view 190 wide.
    a = const_cast<VxNode*>(window)->convertToWorldSpace(topLeft);
    b = const_cast<VxNode*>(window)->convertToWorldSpace(bottomRight);
  }
  // GL points (origin bottom-left) to view points (origin top-left).
  const float height = VxDirector::sharedDirector()->winSize().height;
  // On a screen 768 high, a top edge at 549 and a bottom edge at 389 give y = 219 and height 160.
  return CGRect{{a.x, height - a.y}, {b.x - a.x, a.y - b.y}};
}

void UnionSetting::build() {
  const bool pad = gameui::onPad();
  const UnionPanel* panel = dynamic_cast<UnionPanel*>(parent());
  // Must come before the text views are made, as their frames are computed from position().
  setPosition(restingPosition());

  if (Ref<VxSprite> frame = StretchingImg::stretchingImg("images/ui/bound.png", pad ? 400 : 200,
                                                         pad ? 480 : 240, pad ? 8 : 4, pad ? 8 : 4)) {
    frame->setAnchorPoint(CGPoint{0.5f, 0.5f});
    frame->setPosition(pad ? CGPoint{0, -30} : CGPoint{0, -15});
    addChild(frame, 1);
  }
  closeButton_ = VxSimpleButton::spriteWithFile("images/ui/button/bt_close.png");
  if (closeButton_) {
    closeButton_->setTarget(this);
    closeButton_->setCall(VX_SEL(UnionSetting::doClose));
    closeButton_->setPriority(kCloseButtonPriority);
    closeButton_->setPosition(pad ? CGPoint{170, 240} : CGPoint{85, 120});
    addChild(closeButton_, 3);
  }
  saveButton_ =
      VxSimpleButton::spriteWithFile("images/ui/button/bts_pass_1.png", "images/ui/button/bts_pass_2.png");
  if (saveButton_) {
    saveButton_->setTarget(this);
    saveButton_->setCall(VX_SEL(UnionSetting::doSave));
    saveButton_->setPriority(kSaveButtonPriority);
    saveButton_->setPosition(pad ? CGPoint{0, -240} : CGPoint{0, -120});
    if (!pad) saveButton_->setScale(1.3f);
    addChild(saveButton_, 3);
  }
  struct Header {
    CGPoint at;
    const char* key;
  };
  const Header headers[] = {{pad ? CGPoint{0, 185} : CGPoint{0, 92.5f}, "union_setting_bulletin"},
                            {pad ? CGPoint{0, -20} : CGPoint{0, -10}, "union_setting_intro"}};
  for (const Header& header : headers) {
    Ref<VxSprite> bar = VxSprite::spriteWithFile("images/ui/panel/columnTop.png");
    if (!bar) continue;
    const CGSize image = bar->contentSize();
    // Stretches the bar to the width of the text boxes, so a picture 95 wide is scaled by 4 on the
    // pad and 2 on the phone; the test avoids dividing by zero.
    if (image.width > 0) bar->setScaleX((pad ? 380.0f : 190.0f) / image.width);
    bar->setScaleY(kUnionGoldBarThickening);
    bar->setPosition(header.at);
    addChild(bar, 2);
    // The same size on both devices would not fit the phone's bar: 15 there,
    // still readable.
    if (Ref<VxLabelFX> label = VxLabelFX::labelWithString(
            gameui::localizedText(header.key), "STHeitiTC-Medium", pad ? 20 : 15, CGSize{-1.5f, -1.5f}, 1)) {
      inkGoldBarHeading(*label);
      label->setPosition(header.at);
      addChild(label, 3);
    }
  }

  const platform::Value& record = panel ? panel->info() : platform::nullValue();
  postInput_ = VxTextView::viewWithFrame(viewFrame(true, position()));
  infoInput_ = VxTextView::viewWithFrame(viewFrame(false, position()));
  for (const Ref<VxTextView>& view : {postInput_, infoInput_}) {
    if (!view) continue;
    view->setFont("Verdana-Bold", pad ? 16 : 8);
    view->setBackgroundColor(_vxColor4B{0, 0, 0, 0});
    view->setTextColor(_vxColor3B{255, 255, 255});
    view->setDelegate(this);
  }
  if (postInput_) postInput_->setText(platform::stringValue(platform::get(record, "post")));
  if (infoInput_) infoInput_->setText(platform::stringValue(platform::get(record, "info")));
}

void UnionSetting::doClose(platform::Object* /*sender*/) {
  // hide closes whichever dialog is current, so one that is no longer current removes just itself.
  if (current() == this) {
    hide();
  } else {
    removeFromParentAndCleanup(true);
  }
}

void UnionSetting::doSave(platform::Object* /*sender*/) {
  if (saving_) return;
  Ref<UnionSetting> keep(this);
  // Untouched texts close the dialog without a request.
  if (!isChange_) {
    doClose(nullptr);
    return;
  }
  const std::string post = postInput_ ? postInput_->text() : std::string();
  const std::string info = infoInput_ ? infoInput_->text() : std::string();
  // The size counts bytes, not characters: in UTF-8 a Chinese character takes three. The message
  // therefore shows a figure of its own, and a text exactly at the limit passes.
  if (post.size() > kNoticeLimit) {
    gameui::ShowItem::showItemAct(
        gameui::localizedFormat("union_setting_bulletin_over", {static_cast<long long>(kNoticeLimitShown)}));
    return;
  }
  if (info.size() > kIntroLimit) {
    gameui::ShowItem::showItemAct(
        gameui::localizedFormat("union_setting_intro_over", {static_cast<long long>(kIntroLimitShown)}));
    return;
  }
  saving_ = true;
  // Sent as the request and also kept as its argument, so the reply stores what was sent even if
  // the views have been edited since.
  const platform::Dict texts{{"ct", post}, {"inf", info}};
  GameConnection::request("allyCPost", texts, this, VX_SEL(UnionSetting::didSavePost), texts);
}

void UnionSetting::didSavePost(const platform::Value& reply, const platform::Value& arg) {
  Ref<UnionSetting> keep(this);
  // Lowered for either outcome; isChange_ stays up, so after a refusal the next tap sends again.
  saving_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    // The dialog and its texts stay, to be saved again.
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  if (UnionPanel* panel = UnionPanel::getUnionPanel()) {
    panel->updatePost(platform::stringValue(platform::get(arg, "ct")),
                      platform::stringValue(platform::get(arg, "inf")));
  }
  doClose(nullptr);
}

bool UnionSetting::textView(VxTextView* view, NSRange /*range*/, const std::string& replacement) {
  // Deleting is allowed at any length, otherwise a text over the limit could not be shortened.
  if (replacement.empty()) return true;
  // Looks at the length before the change, so a single replacement may still pass the limit;
  // doSave makes the final check.
  if (!gameui::onPad() && view == infoInput_.get() && view->text().size() > kIntroLimit) return false;
  return acceptsReplacement(replacement);
}

// Never lowered again: typing a text back to what it was still counts as a change.
void UnionSetting::textViewDidChange(VxTextView* /*view*/) { isChange_ = true; }

void UnionSetting::textViewDidBeginEditing(VxTextView* view) { moveForEditing(view); }

void UnionSetting::textViewDidEndEditing(VxTextView* /*view*/) {
  for (const Ref<VxTextView>& other : {postInput_, infoInput_}) {
    // When the focus has passed to the other view the dialog stays raised; it sinks only when
    // neither is being edited.
    if (other && other->isFirstResponder()) return;
  }
  moveForEditing(nullptr);
}

void UnionSetting::moveForEditing(VxTextView* view) {
  // Only a keyboard on the screen covers the dialog.
  if (!platform::Application::shared().hasScreenKeyboard()) return;
  const bool pad = gameui::onPad();
  // Starts from the resting place and not from the current one, so switching between the views
  // does not add up the shifts.
  CGPoint target = restingPosition();
  if (view && view == postInput_.get()) target.y += pad ? 115 : 57.5f;
  // The introduction lies lower and needs the larger lift: on the pad its top goes from -40 to 225
  // above the resting place, the notice's from 165 to 280.
  if (view && view == infoInput_.get()) target.y += pad ? 265 : 112.5f;
  // A move still running would pull towards its old target against the new one.
  stopAllActions();
  runAction(VxMoveTo::actionWithDuration(kUnionSettingMoveTime, target));
  if (postInput_) postInput_->setFrame(viewFrame(true, target), kUnionSettingMoveTime);
  if (infoInput_) infoInput_->setFrame(viewFrame(false, target), kUnionSettingMoveTime);
}
