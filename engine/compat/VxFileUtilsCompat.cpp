/*
 * Forwards each call, arguments unchanged, to the shared VxFileUtils object, which is asked for
 * anew every time, so no state is kept here.
 */
#include "engine/compat/VxFileUtilsCompat.h"

std::string vxFullPathFromRelativePath(const std::string& relPath) {
  return VxFileUtils::sharedFileUtils()->fullPathFromRelativePath(relPath);
}

// The pointer is handed on as it is; nothing is written to it here.
std::string vxFullPathFromRelativePath(const std::string& relPath, vxResolutionType* type) {
  return VxFileUtils::sharedFileUtils()->fullPathFromRelativePath(relPath, type);
}

std::string vxRemoveSuffixFromFile(const std::string& path) {
  return VxFileUtils::sharedFileUtils()->removeSuffixFromFile(path);
}

// The three existence checks differ only in the variant they ask for.
bool vxIPhoneRetinaDisplayFileExistsAtPath(const std::string& relPath) {
  return VxFileUtils::sharedFileUtils()->iPhoneRetinaDisplayFileExistsAtPath(relPath);
}

bool vxIPadFileExistsAtPath(const std::string& relPath) {
  return VxFileUtils::sharedFileUtils()->iPadFileExistsAtPath(relPath);
}

bool vxIPadRetinaDisplayFileExistsAtPath(const std::string& relPath) {
  return VxFileUtils::sharedFileUtils()->iPadRetinaDisplayFileExistsAtPath(relPath);
}
