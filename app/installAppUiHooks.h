#pragma once
// Fills start-up's part of the UI toolkit's hooks (the start screen and the
// loading screen) and registers the settings window (type 14) with the
// window host.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> appWindowMakers();

void installAppUiHooks();
