#pragma once
// Fills start-up's part of the UI toolkit's hooks (the start screen, the
// loading screen and the on-demand resources) and registers the settings
// window (type 14) with the window host. It also points the resource loader
// at the server list's "res_url" each time a list arrives, and shows the
// loader's progress on the loading screen.

#include <string>
#include <utility>
#include <vector>

#include "ui/GameHooks.h"
#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> appWindowMakers();

void installAppUiHooks();

// The hooks' request: a GameLoaderHelper for the path (a pack to unpack when
// `unzip`), tagged with the type, calling `call` on `target`, queued on the
// shared loader.
Ref<gameui::ResourceRequest> requestAppResource(const std::string& relativePath, bool unzip, int type,
                                                platform::Object* target, const platform::Selector<>& call);
