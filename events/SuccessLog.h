#pragma once
// The achievement log (window type 33, a plain layer): the finished lasting
// achievements with their rewards and finishing times, one log row each in
// a scrolling column inside a framed box under the title, and a close
// button. The lines are given before the window opens (addSuccessLog) and
// freed when it leaves.

#include <vector>

#include "engine/input/VxLayer.h"
#include "events/SuccessHelper.h"

class SuccessLog : public VxLayer {
 public:
  static constexpr int kWindowType = 33;
  static constexpr int kPanelTag = 8754;
  // The "no data" line of a log without a line, in the box's middle.
  static constexpr int kEmptyTag = 8755;
  static constexpr const char* kBackgroundImage = "images/ui/panel/p5.png";
  static constexpr const char* kTitleImage = "images/ui/success/log_5.png";

  static Ref<SuccessLog> node() { return makeNode<SuccessLog>(); }

  // Keeps a copy of the lines for the next window.
  static void addSuccessLog(const std::vector<SuccessLogLine>& lines);
  static void freeSuccessLog();
  static const std::vector<SuccessLogLine>& keptLines();

  void onEnter() override;
  void onExit() override;
  void showLogs();
  void closeWindowTapped(platform::Object* sender);

  // The framed box (x, y, width, height) on this device.
  static CGRect box();
};
