/*
 * Resolves resource paths through the shared file utilities, leaving resolution variants aside.
 */
#include "engine/sound/VaUtilities.h"

#include "engine/support/VxFileUtils.h"

std::string VaUtilities::fullPathFromRelativePath(const std::string& relPath) {
  return VxFileUtils::sharedFileUtils()->fullPathFromRelativePathIgnoringResolutions(relPath);
}
