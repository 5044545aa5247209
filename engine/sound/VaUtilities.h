#pragma once
// Helpers of the sound engine.

#include <string>

#include "platform/foundation/Object.h"

class VaUtilities : public platform::Object {
 public:
  // The full path of a resource from the engine's file utilities, without
  // looking for device-suffix variants; "" when the path is refused.
  static std::string fullPathFromRelativePath(const std::string& relPath);
};
