#pragma once
// The world map, as far as the game scene asks it for now. The world map is
// not built yet: no switch between two maps travels over it, so every map
// switch loads the target map directly.

#include <cstdint>

class WorldMap {
 public:
  // Whether the switch from `currentMapId` to `mapId` shows the world-map
  // travel instead of loading: never yet.
  static bool checkShowWorldMap(std::int32_t mapId, std::int32_t currentMapId) {
    (void)mapId;
    (void)currentMapId;
    return false;
  }
  static void stopAll() {}
};
