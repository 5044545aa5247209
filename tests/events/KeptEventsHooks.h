#pragma once
// What the events' installer (installEventsUiHooks) and their window makers
// set process-wide, kept as a fixture found it and put back after its test.
// A fixture that installs either holds one as a member.

#include "events/ActivityKey.h"
#include "events/ActivityPanel.h"
#include "events/DailyItem.h"
#include "events/ExchangePanel.h"
#include "events/GameActivity.h"
#include "events/installEventsUiHooks.h"
#include "tests/support/KeptGlobals.h"
#include "world/WorldHooks.h"

namespace eventstest {

class KeptEventsHooks : public vxtest::KeptGlobals {
 public:
  KeptEventsHooks() {
    keepPanelMakers(eventsWindowMakers());
    onRestore([saved = ExchangePanel::parts()] { ExchangePanel::setParts(saved); });
    keep(DailyItem::entries());
    keep(gameworld::worldHooks());
    onRestore([saved = GameActivity::luckCheck()] { GameActivity::setLuckCheck(saved); });
    keep(ActivityPanel::contents());
    keep(ActivityKey::windowMover());
  }
};

}  // namespace eventstest
