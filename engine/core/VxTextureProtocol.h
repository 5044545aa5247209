#pragma once
// The contract of a node that draws with a texture of its own (sprites, batch
// nodes, atlas nodes, particle systems), together with its blend function.

#include "engine/core/VxBlendProtocol.h"
#include "platform/foundation/Object.h"

class VxTexture2D;

class VxTextureProtocol : public VxBlendProtocol {
 public:
  virtual VxTexture2D* texture() const = 0;
  virtual void setTexture(const Ref<VxTexture2D>& texture) = 0;

 protected:
  VxTextureProtocol() = default;
  VxTextureProtocol(const VxTextureProtocol&) = default;
  VxTextureProtocol& operator=(const VxTextureProtocol&) = default;
};
