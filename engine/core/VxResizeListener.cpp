/*
 * Walks up the parents and stops at the first listener, which decides whether to pass the news on.
 */
#include "engine/core/VxResizeListener.h"

#include "engine/core/VxNode.h"

void vxTellResized(VxNode* node, VxNode* from) {
  if (!node) return;
  for (VxNode* above = (from ? from : node)->parent(); above; above = above->parent()) {
    if (auto* listener = dynamic_cast<VxResizeListener*>(above)) {
      listener->descendantResized(node);
      return;
    }
  }
}
