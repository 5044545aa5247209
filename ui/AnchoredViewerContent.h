// The base of the loaders whose picture takes the loader's anchor point.
#pragma once

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class AnchoredViewerContent : public BaseLoaderViewerContent {
 public:
  void setAnchorPoint(const CGPoint& point) override;

 protected:
  Ref<VxSprite> picture_;
};

}  // namespace gameui
