/*
 * Builds the list of makers for the four framed item panels and hands it to the window host, so a
 * further item window needs its entry in itemsWindowMakers.
 */
#include "items/installItemsUiHooks.h"

#include "items/HammerPanel.h"
#include "items/ItemSynthesize.h"
#include "items/JewelBuy.h"
#include "items/JewelPanel.h"
#include "ui/Window.h"

std::vector<gameui::Window::TypedPanelMaker> itemsWindowMakers() {
  return {
      gameui::Window::framedPanel<ItemSynthesize>(),
      gameui::Window::framedPanel<HammerPanel>(),
      gameui::Window::framedPanel<JewelPanel>(),
      gameui::Window::framedPanel<JewelBuy>(),
  };
}

void installItemsUiHooks() { gameui::Window::setPanelMakers(itemsWindowMakers()); }
