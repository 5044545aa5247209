#pragma once
// The contract of a node that draws with a blend function of its own.

#include "engine/support/vxTypes.h"

class VxBlendProtocol {
 public:
  virtual ~VxBlendProtocol() = default;
  virtual _vxBlendFunc blendFunc() const = 0;
  virtual void setBlendFunc(const _vxBlendFunc& blendFunc) = 0;

 protected:
  VxBlendProtocol() = default;
  VxBlendProtocol(const VxBlendProtocol&) = default;
  VxBlendProtocol& operator=(const VxBlendProtocol&) = default;
};
