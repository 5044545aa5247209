#include "items/installItemsUiHooks.h"

#include "items/HammerPanel.h"
#include "items/ItemSynthesize.h"
#include "items/JewelBuy.h"
#include "items/JewelPanel.h"
#include "ui/Window.h"

namespace {

// A window made with `node` that takes its window type.
template <class Panel>
std::pair<int, gameui::Window::PanelMaker> window() {
  return {Panel::kWindowType, []() -> Ref<VxNode> {
            Ref<Panel> panel = Panel::node();
            if (panel) panel->setWindowType(Panel::kWindowType);
            return panel;
          }};
}

}  // namespace

std::vector<std::pair<int, gameui::Window::PanelMaker>> itemsWindowMakers() {
  return {
      window<ItemSynthesize>(),
      window<HammerPanel>(),
      window<JewelPanel>(),
      window<JewelBuy>(),
  };
}

void installItemsUiHooks() {
  for (auto& [type, maker] : itemsWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
