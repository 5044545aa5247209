#pragma once
// Fills start-up's part of the UI toolkit's hooks (the start screen and the
// loading screen) and registers the settings window (type 14) with the
// window host.

void installAppUiHooks();
