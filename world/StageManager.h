#pragma once
// Stages and monsters on the map, as far as the game scene and the world
// layer ask them for now. No stage is built yet: there is no stage data to
// clean, check or run, so every call does nothing.

class StageManager {
 public:
  static void cleanStageMapData() {}
  static void checkStageOnInit() {}
  static void checkStageRunOnMap() {}
  static void stopAll() {}
};
