#pragma once
// The modal message box of the alert queue: a framed rich-text message with
// an OK button, a cancel button for most types, and for the remembered
// confirmation a toggle that stops the question from being asked again
// (stored per player under the alert's key). While it is on screen it takes
// every touch and the map takes none. The timed type is a small bubble that
// pops up, stays `delay` seconds and shrinks away without buttons.
//
// Everything on screen is built on entry from the fields, so an alert that a
// window pushed aside (its children removed) comes back as it was.

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "ui/GameAlert.h"

class VxMenu;
class VxMenuItemToggle;
class VxSimpleButton;
class VxTouch;

namespace gameui {

class MessageAlert : public GameAlert, public VxTouchOneByOneDelegate {
 public:
  // Types. 11, 12 and 13 look the same (OK and cancel); they differ in the
  // selectors their maker sets.
  static constexpr std::int32_t kTypeTimed = 10;
  static constexpr std::int32_t kTypeConfirm = 11;
  static constexpr std::int32_t kTypeCancel = 12;
  static constexpr std::int32_t kTypeConfirmCancel = 13;
  static constexpr std::int32_t kTypeRemember = 14;
  static constexpr std::int32_t kTypeError = 15;

  // The alert is asked after its buttons and before everything else.
  static constexpr std::int32_t kButtonPriority = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int32_t kTouchPriority = std::numeric_limits<std::int32_t>::min() + 1;
  // The toggle's menu and the toggle in it.
  static constexpr int kMenuTag = 888;
  static constexpr int kMenuZ = 10;
  static constexpr int kToggleTag = 130;

  static constexpr const char* kFrameImage = "images/ui/bound.png";
  static constexpr const char* kLineImage = "images/ui/alert/line.png";
  static constexpr const char* kOkImage = "images/ui/alert/bt_ok_1.png";
  static constexpr const char* kOkPressedImage = "images/ui/alert/bt_ok_2.png";
  static constexpr const char* kCancelImage = "images/ui/alert/bt_cancel_1.png";
  static constexpr const char* kCancelPressedImage = "images/ui/alert/bt_cancel_2.png";
  static constexpr const char* kUntickedImage = "images/ui/button/bt_toggle01.png";
  static constexpr const char* kTickImage = "images/ui/button/bt_toggle02.png";

  static Ref<MessageAlert> node();

  // Builds the alert from its fields (the bubble also starts its animation).
  void onEnter() override;
  // Leaves the touch dispatcher and gives the map its touches back (all but
  // the bubble), then the base's exit.
  void onExit() override;

  // The buttons' calls: the OK button sends `call` (and, for the remember
  // type, stores the toggle under the key), the cancel button sends `canel`;
  // both then dismiss the alert.
  void selectOK(platform::Object* sender);
  void selectN0(platform::Object* sender);
  // Dismissed: an urgent alert leaves its parent, any other goes through the
  // queue (the next alert 1.0 s later).
  void endShowMessageAlert();
  // The toggle's call: ticked (index 1) or not.
  void updateRecord(platform::Object* toggle);

  // Claims every touch (the buttons are asked first); on release the touch
  // goes to the toggle's menu.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // (-width / 2, -height / 2, width, height): the alert's area around its
  // anchor.
  CGRect rect() const;
  bool containsTouchLocation(VxTouch* touch);

  // An empty message leaves the frame empty.
  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  const Call& canel() const { return canel_; }
  void setCanel(const Call& cancel) { canel_ = cancel; }
  float delay() const { return delay_; }
  void setDelay(float seconds) { delay_ = seconds; }
  const std::string& recordKey() const { return recordKey_; }
  void setRecordKey(std::string key) { recordKey_ = std::move(key); }
  const std::string& recordTips() const { return recordTips_; }
  void setRecordTips(std::string tips) { recordTips_ = std::move(tips); }
  bool isUrgent() const { return isUrgent_; }
  void setIsUrgent(bool urgent) { isUrgent_ = urgent; }

  // What the last entry built (null before, or when the type has none).
  VxSprite* frame() const { return frame_.get(); }
  VxSimpleButton* okButton() const { return okButton_.get(); }
  VxSimpleButton* cancelButton() const { return cancelButton_.get(); }
  VxMenuItemToggle* toggle() const;

 private:
  void buildBubble();
  void buildBox();
  void buildToggle();
  // The message as rich text of that size (pad points) in the frame.
  void addMessage(CGSize viewSize);
  bool hasToggle() const { return type_ == kTypeRemember && !recordTips_.empty() && !recordKey_.empty(); }

  std::string message_;
  std::int32_t type_ = 0;
  Call canel_;
  float delay_ = 0;
  std::string recordKey_;
  std::string recordTips_;
  bool bRecord_ = false;
  bool isUrgent_ = false;

  Ref<VxSprite> frame_;
  Ref<VxSimpleButton> okButton_;
  Ref<VxSimpleButton> cancelButton_;
  bool registered_ = false;
};

}  // namespace gameui
