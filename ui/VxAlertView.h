#pragma once
// A modal alert drawn with engine nodes: a dimmed screen, a box with a title,
// a message and a row of buttons (the cancel button first, at index 0, then
// the others from 1). While it shows, it claims every touch before any other
// handler; a tap on a button dismisses the alert and tells the delegate the
// button's index. The delegate is not held: it is referred to weakly and
// checked before every call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/input/VxLayerColor.h"
#include "platform/foundation/WeakRef.h"

class VxAlertView;

class VxAlertViewDelegate {
 public:
  virtual ~VxAlertViewDelegate() = default;
  // alertView:clickedButtonAtIndex:
  virtual void alertViewClickedButtonAtIndex(VxAlertView* /*alertView*/, std::int32_t /*buttonIndex*/) {}
  // alertView:didDismissWithButtonIndex:
  virtual void alertView(VxAlertView* /*alertView*/, std::int32_t /*buttonIndex*/) {}
};

class VxAlertView : public VxLayerColor {
 public:
  // Before every other handler, the engine's menus included.
  static constexpr std::int32_t kPriority = -2147483647;
  static constexpr int kZ = 2147483646;

  VxAlertView() = default;

  // The delegate is a platform::Object that is a VxAlertViewDelegate (or
  // null); buttons without a title are left out.
  static Ref<VxAlertView> alertWithTitle(const std::string& title, const std::string& message,
                                         platform::Object* delegate,
                                         const std::optional<std::string>& cancelButtonTitle,
                                         const std::vector<std::string>& otherButtonTitles);

  // On the running scene at kZ, laid out for the window; false without a
  // running scene. Showing again changes nothing.
  bool show();
  // Leaves the screen, then tells the delegate (clicked first when it came
  // from a tap, then dismissed).
  void dismissWithClickedButtonIndex(std::int32_t buttonIndex, bool animated);

  bool isVisibleAlert() const { return shown_; }
  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  std::int32_t numberOfButtons() const { return static_cast<std::int32_t>(buttons_.size()); }
  const std::string& buttonTitleAtIndex(std::int32_t index) const;
  std::int32_t cancelButtonIndex() const { return hasCancel_ ? 0 : -1; }
  // The centre of a button in GL points (for a tap), (0, 0) out of range.
  CGPoint buttonCenter(std::int32_t index) const;
  VxAlertViewDelegate* delegate() const;

  // The alerts showing now, oldest first.
  static std::vector<VxAlertView*> visibleAlerts();

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

 private:
  void layout();
  std::int32_t buttonAt(CGPoint gl) const;

  std::string title_;
  std::string message_;
  std::vector<std::string> buttons_;
  bool hasCancel_ = false;
  platform::WeakRef<platform::Object> delegate_;
  std::vector<CGRect> buttonRects_;  // in GL points
  std::int32_t pressed_ = -1;
  bool shown_ = false;
};
