#pragma once
// Fills the quests' part of the UI toolkit's hooks (the dialogue flag, the
// running quest step), gives the alert queue its NPC and quest alerts and
// registers the quest window (type 5) with the window host.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> questWindowMakers();

void installQuestUiHooks();
