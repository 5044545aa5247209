#include "items/installItemsUiHooks.h"

#include "items/HammerPanel.h"
#include "items/ItemSynthesize.h"
#include "items/JewelBuy.h"
#include "items/JewelPanel.h"
#include "ui/Window.h"

namespace {

// The maker of a window that is made with `node` and takes its type.
template <class Panel>
void registerWindow() {
  gameui::Window::setPanelMaker(Panel::kWindowType, []() -> Ref<VxNode> {
    Ref<Panel> panel = Panel::node();
    if (panel) panel->setWindowType(Panel::kWindowType);
    return panel;
  });
}

}  // namespace

void installItemsUiHooks() {
  registerWindow<ItemSynthesize>();
  registerWindow<HammerPanel>();
  registerWindow<JewelPanel>();
  registerWindow<JewelBuy>();
}
