#pragma once
// A tracking hook that keeps itself alive while it tracks: `tracking` puts it
// in a class-level list (made on first use), `over` takes it out and drops the
// list once it is empty. Nothing in the game makes one, and it sends nothing.

#include <cstddef>

#include "platform/foundation/Object.h"

class AdTracking : public platform::Object {
 public:
  void tracking();
  void over();

  // How many track now, and whether the list exists (for tests).
  static std::size_t trackingCount();
  static bool hasTrackingList();
};
