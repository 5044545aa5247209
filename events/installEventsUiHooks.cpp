/*
 * Connects the event windows to the code that opens or calls them, by filling tables of callbacks
 * in the window host, the daily rows, the world, the activity panel and the code entry. It runs as
 * one pass of assignments, so running it again sets the same entries anew. The callbacks capture
 * nothing and look up their panel, manager or store when called, so they hold no window alive.
 */
#include "events/installEventsUiHooks.h"

#include "engine/actions/VxMoveBy.h"
#include "events/ActivityEDLogin.h"
#include "events/ActivityEDcheck.h"
#include "events/ActivityKey.h"
#include "events/ActivityPanel.h"
#include "events/ActivityViewerContent.h"
#include "events/AlertActivity.h"
#include "events/Businessman.h"
#include "events/DailyItem.h"
#include "events/DailyPanel.h"
#include "events/ExchangePanel.h"
#include "events/GameActivity.h"
#include "events/ExchangeParts.h"
#include "events/SuccessLog.h"
#include "events/SuccessView.h"
#include "minigames/CashCowManager.h"
#include "minigames/FishingManager.h"
#include "ui/Window.h"
#include "world/WorldHooks.h"

std::vector<gameui::Window::TypedPanelMaker> eventsWindowMakers() {
  return {
      gameui::Window::framedPanel<DailyPanel>(),    gameui::Window::framedPanel<Businessman>(),
      gameui::Window::framedPanel<ExchangePanel>(), gameui::Window::framedPanel<ActivityPanel>(),
      gameui::Window::framedPanel<AlertActivity>(), gameui::Window::layerPanel<SuccessLog>(),
  };
}

void installEventsUiHooks() {
  gameui::Window::setPanelMakers(eventsWindowMakers());
  ExchangePanel::setParts(vipTopUpParts());
  // The daily rows' ways into the mini-games.
  DailyItem::Entries& entries = DailyItem::entries();
  entries.enterFishing = [] { FishingManager::enterFishing(); };
  // The world's hook is read at the tap, not here, so it may be set after this installer has run;
  // while it is unset the tap does nothing.
  entries.showFoodHall = [] {
    if (const auto& show = gameworld::worldHooks().showFoodHall) show();
  };
  entries.isCashCowOpen = [] { return CashCowManager::checkOpenSystem(); };
  gameworld::WorldHooks& world = gameworld::worldHooks();
  world.checkStartActivity = [] { GameActivity::shared()->checkStartActivity(); };
  world.stopActivity = [] { GameActivity::stopAll(); };
  world.checkMaxHasLuckTime = [] { GameActivity::shared()->checkLevelLuck(); };
  GameActivity::setLuckCheck(&ActivityEDLogin::checkMaxhasLuckTime);
  ActivityPanel::contents().luckDraw = [] { return Ref<VxNode>(ActivityEDLogin::node()); };
  ActivityPanel::contents().signIn = [] { return Ref<VxNode>(ActivityEDcheck::node()); };
  // Making this view also sends "achiEnter", so each call costs a request. The view begins with
  // the daily list until setAchievementType says otherwise.
  ActivityPanel::contents().achievements = [](CGSize size) {
    return Ref<VxNode>(SuccessView::viewWithDimension(size.width, size.height));
  };
  ActivityPanel::contents().setAchievementType = [](VxNode& view, int listType) {
    // A node of another class is left alone. Setting the type draws nothing by itself: the list
    // changes at the view's next entry or refresh.
    if (auto* list = dynamic_cast<SuccessView*>(&view)) list->setType(listType);
  };
  // The server's activities as banners: a tap that is done with one closes
  // the window; the code entry's keyboard ends at a touch elsewhere.
  ActivityPanel::contents().banner = [](const platform::Value& record, ActivityPanel& panel) {
    Ref<ActivityViewerContent> banner = ActivityViewerContent::create(record);
    // A record that gives no banner comes back as an empty reference, which the caller must
    // expect.
    if (banner) {
      banner->setTarget(&panel, VX_SEL(gameui::WindowComponent::closeWindow));
      banner->setAnchorPoint(CGPoint{0.5f, 0.5f});
    }
    return Ref<VxNode>(banner);
  };
  ActivityPanel::contents().hideKeyboard = [](VxNode& banner) { ActivityViewerContent::hideKeyboard(&banner); };
  // The activity window follows the code entry's keyboard.
  ActivityKey::WindowMover& mover = ActivityKey::windowMover();
  mover.holds = [](VxNode& entry) {
    ActivityPanel* panel = ActivityPanel::shared();
    // Climbs from the entry's parent towards the root and answers true when the open activity
    // window is among the ancestors. With no such window open the loop does not run and the answer
    // is false, so an entry shown elsewhere does not move it.
    for (VxNode* node = entry.parent(); panel && node; node = node->parent()) {
      if (node == panel) return true;
    }
    return false;
  };
  mover.shift = [](float dy) {
    if (ActivityPanel* panel = ActivityPanel::shared()) {
      // The move is relative, so the caller has to undo it with the opposite amount: a shift of
      // 120 needs a later one of -120 to bring the window back.
      panel->runAction(VxMoveBy::actionWithDuration(ActivityKey::kSlideSeconds, CGPoint{0, dy}));
    }
  };
  mover.moveTop = [](bool up) {
    if (ActivityPanel* panel = ActivityPanel::shared()) panel->moveTop(up);
  };
}
