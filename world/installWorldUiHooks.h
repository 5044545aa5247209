#pragma once
// Fills the world's part of the UI toolkit's hooks (the game scene, the map
// layer, the player's walk, the tutorial, the static rows the viewers read)
// and registers the mounts window
// (type 24) with the window host, whose orphaned "carDo" replies still change
// the map sprite's mount.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> worldWindowMakers();

void installWorldUiHooks();
