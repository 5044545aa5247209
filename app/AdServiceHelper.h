#pragma once
// The hook for advertising conversion tracking, one shared instance. The game
// scene asks it to send once when it enters; this build sends nothing.

#include "platform/foundation/Object.h"

class AdServiceHelper : public platform::Object {
 public:
  // The helper, made on first call.
  static AdServiceHelper* shared();
  // Releases it.
  static void stopAll();
  // Whether one exists now (for tests).
  static bool exists();

  void sendTracking() { doSendTracking(); }

 private:
  // Nothing is sent anywhere.
  void doSendTracking() {}
};
