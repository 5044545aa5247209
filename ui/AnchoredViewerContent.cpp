/*
 * Hands an anchor change on to the loader's picture once there is one.
 */
#include "ui/AnchoredViewerContent.h"

namespace gameui {

void AnchoredViewerContent::setAnchorPoint(const CGPoint& point) {
  BaseLoaderViewerContent::setAnchorPoint(point);
  if (picture_) picture_->setAnchorPoint(point);
}

}  // namespace gameui
