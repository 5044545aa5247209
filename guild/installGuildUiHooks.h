#pragma once
// Fills the guild's part of the UI toolkit's and the world's hooks (whether the practice team
// screen is open) and registers the union windows with the window host:
// types 22 and 32, and the union window (type 13), which adds itself.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> guildWindowMakers();

void installGuildUiHooks();
