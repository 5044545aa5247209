#pragma once
// Registers the event and shop windows with the window host: types 19, 20,
// 26, 27, 33 and 41.

void installEventsUiHooks();
