#pragma once
// Stand-in for the sitting manager until sitting is built: the map manager
// and the game scene stop sitting on map changes and location updates. No
// one sits yet, so standing up only resets the sitting counters.

#include <cstdint>

#include "platform/foundation/Object.h"

class PlayerSitManager : public platform::Object {
 public:
  // The manager, made on first use.
  static PlayerSitManager* shared();
  static void stopAll();

  // Stands up: nothing while no one sits; the counters become 0.
  void stopSit();

  bool isInSitting() const { return isInSitting_; }
  // How often stopSit was called (tests read it).
  std::int32_t stopSitCount() const { return stopSitCount_; }

 private:
  bool isInSitting_ = false;
  std::int32_t stopSitCount_ = 0;
};
