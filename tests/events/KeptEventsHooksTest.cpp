// The guard of the events' fixtures: whatever the events' installer sets
// process-wide is back as it was once the guard goes, so that a test that
// installs them leaves none to the next (a sign-in test once found the luck
// draw's tab made by an earlier layout test).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/ActivityKey.h"
#include "events/ActivityPanel.h"
#include "events/DailyItem.h"
#include "events/ExchangePanel.h"
#include "events/GameActivity.h"
#include "events/installEventsUiHooks.h"
#include "tests/events/KeptEventsHooks.h"
#include "ui/Window.h"
#include "world/WorldHooks.h"

namespace eventstest {
namespace {

// Which of the installer's settings are filled, one letter a setting.
std::string filled() {
  const ActivityContents& contents = ActivityPanel::contents();
  const ActivityKey::WindowMover& mover = ActivityKey::windowMover();
  const DailyItem::Entries& entries = DailyItem::entries();
  const gameworld::WorldHooks& world = gameworld::worldHooks();
  const std::vector<bool> set{
      bool(gameui::Window::panelMaker(ActivityPanel::kWindowType)),
      bool(gameui::Window::panelMaker(ExchangePanel::kWindowType)),
      bool(ExchangePanel::parts().makeDetail),
      bool(entries.enterFishing),
      bool(entries.isCashCowOpen),
      bool(world.checkStartActivity),
      bool(world.stopActivity),
      bool(GameActivity::luckCheck()),
      bool(contents.luckDraw),
      bool(contents.signIn),
      bool(contents.banner),
      bool(mover.holds),
      bool(mover.moveTop),
  };
  std::string out;
  for (bool b : set) out += b ? 'y' : 'n';
  return out;
}

TEST(KeptEventsHooksTest, WhatTheInstallerSetsIsBackAsItWasOnceTheGuardGoes) {
  const std::string before = filled();
  {
    KeptEventsHooks kept;
    installEventsUiHooks();
    EXPECT_EQ(filled(), std::string(before.size(), 'y')) << "the installer fills every setting looked at";
  }
  EXPECT_EQ(filled(), before);
}

}  // namespace
}  // namespace eventstest
