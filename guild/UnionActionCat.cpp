/*
 * Chains the money cat's errand, each step begun by the callback of the one before: the request's
 * reply checks what is left and starts the walk, and the walk's arrival opens the window.
 */
#include "guild/UnionActionCat.h"

#include "net/GameConnection.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/RoleManager.h"

void UnionActionCat::action() {
  GameConnection::request("allyCatEnter", "", this, VX_SEL(UnionActionCat::didGetAllyCat));
}

void UnionActionCat::didGetAllyCat(const platform::Value& reply, const platform::Value&) {
  // A reply that comes back after the guild map has dropped the action.
  if (!isCurrent()) return;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    stop();
    return;
  }
  if (platform::intValue(platform::get(platform::get(reply, "d"), "cn")) < 1) {
    gameui::ShowItem::showItemAct(gameui::localizedText("union_manager_finish"));
    return;
  }
  doAction();
}

void UnionActionCat::doAction() {
  const CGPoint spot = getActionPointByType(kActionNumber);
  RoleManager* roles = RoleManager::existing();
  // A missing spot comes back as (-1, -1) and fails here, as does a real spot lying on either
  // axis.
  if (spot.x <= 0 || spot.y <= 0 || !roles) {
    stop();
    return;
  }
  roles->movePlayerTo(spot, this, VX_SEL(UnionActionCat::didMoveToTargetPoint));
}

void UnionActionCat::didMoveToTargetPoint() {
  // The errand may have been dropped during the walk; its window must not open then.
  if (!isCurrent()) return;
  if (gameui::Window* windows = gameui::Window::shared()) windows->showWindow(kWindowType);
}
