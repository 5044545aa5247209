#include "events/installEventsUiHooks.h"

#include "events/ActivityPanel.h"
#include "events/AlertActivity.h"
#include "events/Businessman.h"
#include "events/DailyPanel.h"
#include "events/ExchangePanel.h"
#include "events/SuccessLog.h"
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

// The maker of a window that is a plain layer.
template <class Panel>
void registerLayer() {
  gameui::Window::setPanelMaker(Panel::kWindowType, []() -> Ref<VxNode> { return Panel::node(); });
}

}  // namespace

void installEventsUiHooks() {
  registerWindow<DailyPanel>();
  registerWindow<Businessman>();
  registerWindow<ExchangePanel>();
  registerWindow<ActivityPanel>();
  registerWindow<AlertActivity>();
  registerLayer<SuccessLog>();
}
