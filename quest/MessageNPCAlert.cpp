#include "quest/MessageNPCAlert.h"

#include "ui/localizedFormat.h"

std::vector<FramedAlert::Button> MessageNPCAlert::makeButtons() {
  std::vector<Button> buttons{{gameui::localizedText("questalert_ok"), [this] { send(call()); }}};
  if (cancel_) buttons.push_back({gameui::localizedText("questalert_cancel"), [this] { send(cancel_); }});
  return buttons;
}
