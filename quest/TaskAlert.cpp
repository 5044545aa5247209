#include "quest/TaskAlert.h"

#include "ui/localizedFormat.h"

bool TaskAlert::init() {
  if (!FramedAlert::init()) return false;
  setText(gameui::localizedText("questalert_task"));
  return true;
}

std::vector<FramedAlert::Button> TaskAlert::makeButtons() {
  return {{gameui::localizedText("questalert_ok"), [this] { send(call()); }}};
}
