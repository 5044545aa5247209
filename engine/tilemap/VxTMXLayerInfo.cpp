// Layer record: frees the GID array it owns.
#include "engine/tilemap/VxTMXLayerInfo.h"

#include <cstdlib>

VxTMXLayerInfo::~VxTMXLayerInfo() {
  if (ownTiles_ && tiles_) std::free(tiles_);
}
