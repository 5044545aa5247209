#pragma once
// Registers the item subsystem's windows with the window host: types 4, 11,
// 35 and 39.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> itemsWindowMakers();

void installItemsUiHooks();
