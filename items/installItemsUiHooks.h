#pragma once
// Registers the item subsystem's windows with the window host: types 4, 11,
// 35 and 39.

void installItemsUiHooks();
