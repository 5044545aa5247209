#include "events/installEventsUiHooks.h"

#include "events/ActivityPanel.h"
#include "events/AlertActivity.h"
#include "events/Businessman.h"
#include "events/DailyPanel.h"
#include "events/ExchangePanel.h"
#include "events/SuccessLog.h"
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

// A window that is a plain layer made with `node`.
template <class Panel>
std::pair<int, gameui::Window::PanelMaker> layer() {
  return {Panel::kWindowType, []() -> Ref<VxNode> { return Panel::node(); }};
}

}  // namespace

std::vector<std::pair<int, gameui::Window::PanelMaker>> eventsWindowMakers() {
  return {
      window<DailyPanel>(),    window<Businessman>(),   window<ExchangePanel>(),
      window<ActivityPanel>(), window<AlertActivity>(), layer<SuccessLog>(),
  };
}

void installEventsUiHooks() {
  for (auto& [type, maker] : eventsWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
