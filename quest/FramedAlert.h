#pragma once
// The look and touch handling the quest alerts share until the quest
// subsystem draws its own: a bordered frame with a line of text and a row of
// text buttons. While on the scene the alert claims every touch (it is
// modal); a tap on a button runs the button, a tap anywhere else runs
// `tappedOutside`. Either way the alert is dismissed with GameAlert::remove.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/GameAlert.h"

class FramedAlert : public gameui::GameAlert, public VxTouchOneByOneDelegate {
 public:
  static constexpr float kWidth = 280;
  static constexpr float kHeight = 140;
  static constexpr std::int32_t kTouchPriority = -2147483647;

  bool init() override;
  // Lays out the text and buttons, then registers for touches.
  void onEnter() override;
  void onExit() override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  const std::string& text() const { return text_; }
  // The buttons in the order laid out, left to right (for tests).
  std::vector<VxNode*> buttons() const;

 protected:
  using Action = std::function<void()>;
  struct Button {
    std::string title;
    Action action;
  };
  void setText(std::string text) { text_ = std::move(text); }
  // The buttons to lay out, left to right.
  virtual std::vector<Button> makeButtons() = 0;
  virtual void tappedOutside() = 0;
  // Sends `call` to the target when both are there.
  void send(const Call& call) const;

 private:
  void layout();
  // Runs `action`, then dismisses the alert.
  void finish(const Action& action);

  std::string text_;
  Ref<VxLabelTTF> label_;
  std::vector<std::pair<Ref<VxNode>, Action>> buttons_;
  bool registered_ = false;
  bool finished_ = false;
};
