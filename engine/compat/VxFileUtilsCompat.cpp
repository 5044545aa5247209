#include "engine/compat/VxFileUtilsCompat.h"

#include "engine/support/VxFileUtils.h"

std::string vxFullPathFromRelativePath(const std::string& relPath) {
  return VxFileUtils::sharedFileUtils()->fullPathFromRelativePath(relPath);
}
