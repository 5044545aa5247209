#pragma once
// What an accelerometer tells its delegate: one reading at a time.

#include "platform/foundation/Object.h"

// One reading: acceleration along each axis in units of gravity, and the
// clock time at which it was taken.
struct VxAcceleration {
  double x = 0;
  double y = 0;
  double z = 0;
  double timestamp = 0;
};

class VxAccelerometerDelegate {
 public:
  virtual ~VxAccelerometerDelegate() = default;
  // Optional; nothing by default.
  virtual void accelerometer(platform::Object* accelerometer, const VxAcceleration& acceleration) {
    (void)accelerometer;
    (void)acceleration;
  }

 protected:
  VxAccelerometerDelegate() = default;
  VxAccelerometerDelegate(const VxAccelerometerDelegate&) = default;
  VxAccelerometerDelegate& operator=(const VxAccelerometerDelegate&) = default;
};
