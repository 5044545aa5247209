#pragma once
// A mail column for the HUD's tests: a transparent layer of the column's size
// that registers itself as the column while on the stage and notes what the
// HUD asks of it (how often it laid its buttons out, whether the function bar
// last raised or lowered it).

#include "engine/input/VxLayerColor.h"
#include "hud/MailColumn.h"

namespace vxtest {

class RecordingMailColumn : public VxLayerColor, public MailColumn {
 public:
  static Ref<RecordingMailColumn> node() { return makeNode<RecordingMailColumn>(); }
  bool init() override { return initWithColor(_vxColor4B{0, 0, 0, 0}, kWidth, kHeight); }
  void onEnter() override {
    VxLayerColor::onEnter();
    MailColumn::setShared(this, this);
  }
  void onExit() override {
    MailColumn::clearShared(this);
    VxLayerColor::onExit();
  }

  void showMailList() override { ++layouts; }
  void moveTop() override { raised = true; }
  void moveDown() override { raised = false; }

  int layouts = 0;
  bool raised = false;
};

}  // namespace vxtest
