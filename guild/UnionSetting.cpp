#include "guild/UnionSetting.h"

#include "guild/UnionPanel.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxSimpleButton.h"

namespace {

platform::WeakRef<UnionSetting> openUnionSetting;

}  // namespace

void UnionSetting::show() {
  hide();
  UnionPanel* panel = UnionPanel::getUnionPanel();
  if (!panel) return;
  Ref<UnionSetting> dialog = node();
  if (!dialog) return;
  openUnionSetting = dialog;
  panel->addChild(dialog, UnionPanel::kDialogZ);
}

void UnionSetting::hide() {
  Ref<UnionSetting> dialog = openUnionSetting.lock();
  openUnionSetting.reset();
  if (dialog) dialog->removeFromParentAndCleanup(true);
}

void UnionSetting::setStaticUnionSettingNil() { openUnionSetting.reset(); }

UnionSetting* UnionSetting::current() { return openUnionSetting.lock().get(); }

bool UnionSetting::acceptsReplacement(std::string_view /*replacement*/) { return true; }

UnionSetting::~UnionSetting() = default;
bool UnionSetting::init() { return VxLayer::init(); }
void UnionSetting::onEnter() { VxLayer::onEnter(); }
void UnionSetting::onExit() { VxLayer::onExit(); }
bool UnionSetting::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }
void UnionSetting::doClose(platform::Object* /*sender*/) { hide(); }
void UnionSetting::doSave(platform::Object* /*sender*/) {}
void UnionSetting::didSavePost(const platform::Value& /*reply*/, const platform::Value& /*arg*/) {}
bool UnionSetting::textView(VxTextView* /*view*/, NSRange /*range*/, const std::string& /*replacement*/) {
  return true;
}
void UnionSetting::textViewDidChange(VxTextView* /*view*/) { isChange_ = true; }
void UnionSetting::textViewDidBeginEditing(VxTextView* /*view*/) {}
void UnionSetting::textViewDidEndEditing(VxTextView* /*view*/) {}
CGPoint UnionSetting::restingPosition() const { return CGPoint{0, 0}; }
void UnionSetting::build() {}
void UnionSetting::moveForEditing(VxTextView* /*view*/) {}
