#pragma once
// The mining game's entry, as far as it is built: the anvil's get-ore button
// asks to enter. A player at or above the level of the setting
// "mineEnterLevel" would be taken to the mining map (map 1001), which this
// client does not have yet, so a toast says the mine is not open; a player
// below it is asked to confirm with the text of "mining_input", and OK ends
// the game (stopAll).
//
// Main thread only.

#include <cstdint>

#include "platform/foundation/Object.h"

class MiningManager : public platform::Object {
 public:
  static constexpr std::int32_t kMiningMapId = 1001;
  static constexpr const char* kEnterLevelKey = "mineEnterLevel";

  // The manager, made on first use.
  static MiningManager* shared();
  // The manager when it exists.
  static MiningManager* existing();
  // Ends the game and forgets the manager.
  static void stopAll();

  static void enterMining();
  // The level the setting names; 0 without the setting.
  static std::int32_t enterLevel();

  // The confirmation's OK.
  void confirmMiningInput();
};
