#pragma once
// The HUD's chat strip, as far as the HUD root and the world layer need it
// until the strip itself is built: a layer that knows whether it is open and
// whether its input field shows. It draws nothing yet.

#include "engine/input/VxLayer.h"

class LowerLeftChat : public VxLayer {
 public:
  static Ref<LowerLeftChat> node() { return makeNode<LowerLeftChat>(); }
  // The strip of the current HUD; null when the HUD has none.
  static LowerLeftChat* share();

  void EventOpenChat(VxNode* sender) {
    (void)sender;
    open_ = true;
  }
  void EventCloseChat(VxNode* sender) {
    (void)sender;
    open_ = false;
  }
  bool isOpen() const { return open_; }

  void showInputTextField() { inputShown_ = true; }
  void hideInputTextField() { inputShown_ = false; }
  bool isInputTextFieldShown() const { return inputShown_; }

 private:
  bool open_ = false;
  bool inputShown_ = true;
};
