/*
 * Connects the UI toolkit to the app's start screen, loading screen, sound and resource loader by
 * filling the shared hook table with small functions. The toolkit's resource requests go through
 * requestAppResource, which wraps them in a helper and queues it. Server-list notifications take
 * another path, through an observer that passes the new download root to the same loader. The
 * hooks look up their singletons when called, so installing them needs no running screen or sound
 * manager.
 */
#include "app/installAppUiHooks.h"

#include "app/GameLoaderHelper.h"
#include "app/GameLoading.h"
#include "app/GameResourceLoader.h"
#include "app/GameSoundManager.h"
#include "app/GameStart.h"
#include "app/SettingPanel.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

std::vector<gameui::Window::TypedPanelMaker> appWindowMakers() {
  return {
      gameui::Window::framedPanel<SettingPanel>(),
  };
}

namespace {

// Hands the server list's resource root to the loader whenever a list has
// loaded (the world scene's start does the same in the full game).
class ResourceRootObserver : public platform::Object {
 public:
  void serversInfoLoaded(const platform::Notification& /*note*/) {
    const std::string root =
        platform::stringValue(platform::get(GameConnection::share().serverInfo(), "res_url"));
    GameResourceLoader::shared()->setDownloadPath(root);
  }
};

}  // namespace

Ref<gameui::ResourceRequest> requestAppResource(const std::string& relativePath, bool unzip, int type,
                                                platform::Object* target, const platform::Selector<>& call) {
  Ref<GameLoaderHelper> helper = GameLoaderHelper::create(relativePath, unzip);
  helper->setType(type);
  helper->setTarget(target);
  helper->setCall(call);
  // Type, target and call are set before queueing, so the loader gets a helper that can already
  // report back.
  GameResourceLoader::shared()->downloadHelper(helper);
  return helper;
}

void installAppUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.isStartScreenOpen = [] { return GameStart::isOpen(); };
  hooks.isLoadingShowing = [] { return GameLoading::isShowing(); };
  hooks.playClick = [] {
    if (GameSoundManager* sound = GameSoundManager::shared()) sound->click();
  };
  hooks.resourcePath = [](int type, const std::string& name) {
    return GameResourceLoader::getFilePathByType(type, name);
  };
  hooks.requestResource = requestAppResource;

  // The static reference keeps the observer alive for later notifications. Removing it before
  // adding it keeps a repeated install from registering it twice.
  static Ref<ResourceRootObserver> rootObserver = make<ResourceRootObserver>();
  GameConnection::removePostTarget(rootObserver.get());
  GameConnection::addPost(kConnPost_getServersInfo, rootObserver.get(),
                          VX_SEL(ResourceRootObserver::serversInfoLoaded));
  GameResourceLoader::downloadPercentHandle([](double fraction) { GameLoading::downloadPercent(fraction); });

  gameui::Window::setPanelMakers(appWindowMakers());
}
