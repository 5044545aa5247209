#pragma once
// Fills the player-data part of the UI toolkit's hooks: error texts, item
// rows and rule texts from the static data (GameDB), and the per-player
// settings and the chapter flag from the player-state store (GameConfigure).

#include "platform/foundation/Object.h"

class GameConfigure;
class GameDB;

// Over the shared instances, looked up at each call.
void installDataUiHooks();
// Over the given ones, which the hooks hold.
void installDataUiHooks(const Ref<GameDB>& db, const Ref<GameConfigure>& store);
