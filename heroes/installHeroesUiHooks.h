#pragma once
// Registers the hero subsystem's windows with the window host: types 2, 6,
// 7, 8, 10 and 12, and the star-gazing window (type 9), which adds itself.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> heroesWindowMakers();

void installHeroesUiHooks();
