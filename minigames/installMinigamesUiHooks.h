#pragma once
// Registers the mini-games' windows with the window host: types 23 and 38.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> minigamesWindowMakers();

void installMinigamesUiHooks();
