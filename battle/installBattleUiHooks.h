#pragma once
// Fills the battle's part of the UI toolkit's hooks: whether a battle runs.

void installBattleUiHooks();
