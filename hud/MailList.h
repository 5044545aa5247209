#pragma once
// The HUD's mail-button column, as far as the HUD root needs it until the
// column itself is built: a transparent colour layer 720 by 60 points (on
// both devices) that knows whether it was asked to show its buttons and
// whether the function bar last asked it to stand above the bar (the bar
// unfolded) or to come down (the bar folded).

#include "engine/input/VxLayerColor.h"

class MailList : public VxLayerColor {
 public:
  static constexpr float kWidth = 720;
  static constexpr float kHeight = 60;

  static Ref<MailList> node() { return makeNode<MailList>(); }
  bool init() override { return initWithColor(_vxColor4B{0, 0, 0, 0}, kWidth, kHeight); }

  void showMailList() { shown_ = true; }
  bool isMailListShown() const { return shown_; }

  void moveTop() { raised_ = true; }
  void moveDown() { raised_ = false; }
  bool isRaised() const { return raised_; }

 private:
  bool shown_ = false;
  bool raised_ = false;
};
