#include "social/installSocialUiHooks.h"

#include "social/ChatPanel.h"
#include "social/ListenChatData.h"
#include "social/MailViewer.h"
#include "social/RankPanel.h"
#include "social/RewardPanel.h"
#include "social/SocialityPanel.h"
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

void installSocialUiHooks() {
  ListenChatData::shared();
  registerLayer<MailViewer>();
  registerWindow<RewardPanel>();
  registerWindow<RankPanel>();
  registerWindow<SocialityPanel>();
  registerLayer<ChatPanel>();
  gameui::Window::setPanelMaker(RankPanel::kOtherWindowType, []() -> Ref<VxNode> {
    Ref<RankPanel> panel = RankPanel::node();
    if (!panel) return nullptr;
    panel->setDefaultType(RankPanel::kOtherDefaultType);
    panel->setWindowType(RankPanel::kWindowType);
    return panel;
  });
}
