/*
 * Connects the social windows to the game: a table pairs window types with functions that build
 * their panels, and the installer passes it to the window host and gives the world a hook that
 * stops the friends client.
 */
#include "social/installSocialUiHooks.h"

#include "social/ChatPanel.h"
#include "social/ListenChatData.h"
#include "social/MailViewer.h"
#include "social/RankPanel.h"
#include "social/RewardPanel.h"
#include "social/SocialHelper.h"
#include "social/SocialityPanel.h"
#include "ui/Window.h"
#include "world/WorldHooks.h"

std::vector<gameui::Window::TypedPanelMaker> socialWindowMakers() {
  return {
      gameui::Window::layerPanel<MailViewer>(),
      gameui::Window::framedPanel<RewardPanel>(),
      gameui::Window::framedPanel<RankPanel>(),
      gameui::Window::framedPanel<SocialityPanel>(),
      gameui::Window::layerPanel<ChatPanel>(),
      {RankPanel::kOtherWindowType,
       []() -> Ref<VxNode> {
         // The rankings panel again, opened on its other default list; it reports kWindowType, not
         // the type it was asked for by.
         Ref<RankPanel> panel = RankPanel::node();
         if (!panel) return nullptr;
         panel->setDefaultType(RankPanel::kOtherDefaultType);
         panel->setWindowType(RankPanel::kWindowType);
         return panel;
       }},
  };
}

void installSocialUiHooks() {
  ListenChatData::share();
  gameui::Window::setPanelMakers(socialWindowMakers());
  // The game's end drops the friends client with its stores.
  gameworld::worldHooks().stopSocial = [] { SocialHelper::stopAll(); };
}
