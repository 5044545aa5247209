/*
 * Chains the engraving errand through callbacks: the reply decides whether to walk, the arrival
 * sets a short timer, and the timer opens the window. Each callback first checks that the action
 * is still the current one.
 */
#include "guild/UnionActionEngrave.h"

#include "guild/UnionManager.h"
#include "net/GameConnection.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/RoleManager.h"

void UnionActionEngrave::action() {
  GameConnection::request("allyGraveEnter", "", this, VX_SEL(UnionActionEngrave::didGetAllyEngrave));
}

void UnionActionEngrave::didGetAllyEngrave(const platform::Value& reply, const platform::Value&) {
  // A reply that comes back after the guild map has dropped the action.
  if (!isCurrent()) return;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    stop();
    return;
  }
  const platform::Value& data = platform::get(reply, "d");
  // Both counts must be used up to end here: with gn1 at 0 and gn2 at 2 the walk still starts.
  if (platform::intValue(platform::get(data, "gn1")) < 1 &&
      platform::intValue(platform::get(data, "gn2")) < 1) {
    gameui::ShowItem::showItemAct(gameui::localizedText("union_manager_finish"));
    return;
  }
  doAction();
}

void UnionActionEngrave::doAction() {
  const CGPoint spot = getActionPointByType(kActionNumber);
  RoleManager* roles = RoleManager::existing();
  if (spot.x <= 0 || spot.y <= 0 || !roles) {
    stop();
    return;
  }
  roles->movePlayerTo(spot, this, VX_SEL(UnionActionEngrave::didMoveToTargetPoint));
}

void UnionActionEngrave::didMoveToTargetPoint() {
  if (!isCurrent()) return;
  // performLater skips the step if the action stops or goes in between, which keeps the captured
  // this valid.
  performLater(kOpenDelay, [this] {
    if (UnionManager::existing()) openWindow();
  });
}

void UnionActionEngrave::openWindow() {
  if (gameui::Window* windows = gameui::Window::shared()) windows->showWindow(kWindowType);
}
