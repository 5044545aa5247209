#include "social/installSocialUiHooks.h"

#include "social/ChatPanel.h"
#include "social/ListenChatData.h"
#include "social/MailViewer.h"
#include "social/RankPanel.h"
#include "social/RewardPanel.h"
#include "social/SocialityPanel.h"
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

std::vector<std::pair<int, gameui::Window::PanelMaker>> socialWindowMakers() {
  return {
      layer<MailViewer>(),
      window<RewardPanel>(),
      window<RankPanel>(),
      window<SocialityPanel>(),
      layer<ChatPanel>(),
      {RankPanel::kOtherWindowType,
       []() -> Ref<VxNode> {
         Ref<RankPanel> panel = RankPanel::node();
         if (!panel) return nullptr;
         panel->setDefaultType(RankPanel::kOtherDefaultType);
         panel->setWindowType(RankPanel::kWindowType);
         return panel;
       }},
  };
}

void installSocialUiHooks() {
  ListenChatData::shared();
  for (auto& [type, maker] : socialWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
