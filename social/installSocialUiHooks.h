#pragma once
// Starts keeping the chat history (the alert queue's system lines land
// there) and registers the social windows with the window host: types 16,
// 17, 21, 28 (the rankings on list 3, counted as type 21), 30 and 31; fills
// the world's mail hooks (the store's start, stop and counts, the HUD's mail
// column).

#include <utility>
#include <vector>

#include "ui/Window.h"

// The folder's window makers by window type, as the installer registers them.
std::vector<gameui::Window::TypedPanelMaker> socialWindowMakers();

void installSocialUiHooks();
