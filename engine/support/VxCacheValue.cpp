/*
 * Fills a cache entry through its setters and reports success.
 */
#include "engine/support/VxCacheValue.h"

bool VxCacheValue::initWithFullPath(std::string fullpath, vxResolutionType resolutionType) {
  setFullpath(std::move(fullpath));
  setResolutionType(resolutionType);
  return true;
}
