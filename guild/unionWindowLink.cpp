#include "guild/unionWindowLink.h"

#include "data/GameConfigure.h"
#include "guild/UnionPanel.h"
#include "ui/Window.h"

namespace unionwindow {

VxNode* window() { return UnionPanel::instance(); }

platform::Value recordValue(std::string_view key) {
  if (!window()) return {};
  // The window merges its record into the player's guild record.
  const platform::Value ally = GameConfigure::shared().getPlayerAlly();
  return platform::get(ally, key);
}

int ownDuty() { return platform::intValue(recordValue("duty")); }

CGPoint touchPoint() { return CGPoint{0, 0}; }

void updateBaseInfo() {}

void hideNoticeDialog() {}

void close() {
  if (gameui::Window* host = gameui::Window::shared()) host->removeWindow(UnionPanel::kWindowType);
}

}  // namespace unionwindow
