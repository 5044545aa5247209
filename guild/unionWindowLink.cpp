/*
 * Forwards the guild pages' calls to the guild window, looking the panel up afresh on each call so
 * that no pointer to it is kept here.
 */
#include "guild/unionWindowLink.h"

#include "guild/UnionPanel.h"
#include "guild/UnionSetting.h"
#include "ui/Window.h"

namespace unionwindow {

VxNode* window() { return UnionPanel::getUnionPanel(); }

platform::Value recordValue(std::string_view key) {
  const UnionPanel* panel = UnionPanel::getUnionPanel();
  // A panel may be open before it has its record; both cases read as null, which ownDuty then
  // turns into 0.
  if (!panel || !panel->hasInfo()) return {};
  return platform::get(panel->info(), key);
}

int ownDuty() { return platform::intValue(recordValue("duty")); }

CGPoint touchPoint() {
  const UnionPanel* panel = UnionPanel::getUnionPanel();
  return panel ? panel->touchPoint() : CGPoint{0, 0};
}

void updateBaseInfo() {
  if (UnionPanel* panel = UnionPanel::getUnionPanel()) panel->updateBaseInfo();
}

void hideNoticeDialog() { UnionSetting::hide(); }

void close() {
  if (gameui::Window* host = gameui::Window::shared()) host->removeWindow(UnionPanel::kWindowType);
}

}  // namespace unionwindow
