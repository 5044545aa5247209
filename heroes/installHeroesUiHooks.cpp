/*
 * Hands the window host a list of makers, one for each hero window that is built as a panel, and
 * an opener for GuanXingRoom, whose lambda returns nothing. The same installer gives the older bag
 * its probe into the character panel.
 */
#include "heroes/installHeroesUiHooks.h"

#include "heroes/CharactersPanel.h"
#include "heroes/GuanXing.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/PhalanxPanel.h"
#include "heroes/PlayerPanel.h"
#include "heroes/RecruitPanel.h"
#include "heroes/SacrificePanel.h"
#include "heroes/Weapon.h"
#include "items/CharacterPanelLink.h"
#include "ui/Window.h"

std::vector<gameui::Window::TypedPanelMaker> heroesWindowMakers() {
  return {
      gameui::Window::framedPanel<PlayerPanel>(),
      gameui::Window::framedPanel<PhalanxPanel>(),
      gameui::Window::framedPanel<Weapon>(),
      gameui::Window::framedPanel<RecruitPanel>(),
      gameui::Window::framedPanel<SacrificePanel>(),
      {GuanXing::kWindowType,
       []() -> Ref<VxNode> {
         Ref<GuanXing> panel = GuanXing::create();
         // The type is set here because this entry does not go through framedPanel; a failed
         // create is passed on as null.
         if (panel) panel->setWindowType(GuanXing::kWindowType);
         return panel;
       }},
  };
}

void installHeroesUiHooks() {
  // The older bag asks whether the older character panel is busy with equipment.
  CharacterPanelLink::setEquipingProbe(&CharactersPanel::charactersIsEquiping);
  gameui::Window::setPanelOpener(GuanXingRoom::kWindowType, [] { GuanXingRoom::create(); });
  gameui::Window::setPanelMakers(heroesWindowMakers());
}
