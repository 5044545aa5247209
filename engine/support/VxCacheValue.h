#pragma once
// One entry of the file utilities' full-path cache: the resolved path and the
// resolution variant it came from.

#include <string>
#include <utility>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxCacheValue : public platform::Object {
 public:
  VxCacheValue() = default;

  // Stores both through the setters.
  virtual bool initWithFullPath(std::string fullpath, vxResolutionType resolutionType);

  const std::string& fullpath() const { return fullpath_; }
  void setFullpath(std::string fullpath) { fullpath_ = std::move(fullpath); }
  vxResolutionType resolutionType() const { return resolutionType_; }
  void setResolutionType(vxResolutionType type) { resolutionType_ = type; }

 private:
  std::string fullpath_;
  vxResolutionType resolutionType_ = kVxResolutionUnknown;
};
