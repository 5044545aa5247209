/*
 * Connects the UI toolkit, the world and the dungeons to the guild through small callbacks. Guild
 * state is looked up when a callback runs, not at installation, so the answers follow later
 * changes.
 */
#include "guild/installGuildUiHooks.h"

#include "dungeons/DungeonsGuildLink.h"
#include "guild/UnionManager.h"
#include "guild/UnionCat.h"
#include "guild/UnionEngrave.h"
#include "guild/UnionPanel.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "world/WorldHooks.h"

std::vector<gameui::Window::TypedPanelMaker> guildWindowMakers() {
  return {
      gameui::Window::framedPanel<UnionEngrave>(),
      gameui::Window::framedPanel<UnionCat>(),
  };
}

void installGuildUiHooks() {
  gameui::gameHooks().isUnionPracticeSetupOpen = [] { return UnionPracticeConfigTeam::isOpen(); };
  gameworld::worldHooks().isUnionPracticeShown = [] { return UnionPracticeConfigTeam::isOpen(); };
  // The guild window opens itself through start(), so it gets an opener here and has no entry in
  // guildWindowMakers().
  gameui::Window::setPanelOpener(UnionPanel::kWindowType, [] { UnionPanel::start(); });
  gameui::Window::setPanelMakers(guildWindowMakers());

  auto& link = gamedungeons::guildLink();
  link.isMember = [] { return UnionManager::checkIsUnionMember(); };
  link.showGuildWindow = [] { UnionPanel::share(); };
  link.isPracticeTeamOpen = [] { return UnionPracticeConfigTeam::isOpen(); };
  link.guildWindow = []() -> VxNode* { return UnionPanel::share(); };
}
