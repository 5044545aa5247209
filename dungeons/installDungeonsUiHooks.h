#pragma once
// Fills the dungeons' part of the UI toolkit's hooks (whether the arena is
// open) and registers the time-box and arena windows (types 15 and 25), both
// plain layers, with the window host.
// Fills the world hooks of the guild boss (start, stop, the check after each
// map load, the function bar's touch rule) and of the world boss's start
// banner (the check after each map load).

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> dungeonsWindowMakers();

void installDungeonsUiHooks();
