#pragma once
// Registers the event and shop windows with the window host: types 19, 20,
// 26, 27, 33 and 41.

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> eventsWindowMakers();

void installEventsUiHooks();
