#pragma once
// The older class-level forms of VxFileUtils' operations, which game code
// calls. C++ cannot give a static member the name and parameters of an
// instance member, so each class-level form is a function here that sends the
// instance operation of the same name to VxFileUtils::sharedFileUtils() and
// answers its result.

#include <string>

#include "engine/support/VxFileUtils.h"

// Exactly VxFileUtils::sharedFileUtils()->fullPathFromRelativePath(relPath):
// the full path of the resource, the name unchanged when it is found nowhere,
// "" for a refused name.
std::string vxFullPathFromRelativePath(const std::string& relPath);
// The same; `type` (when given) receives the resolution type of the variant found.
std::string vxFullPathFromRelativePath(const std::string& relPath, vxResolutionType* type);
// The shared object's removeSuffixFromFile.
std::string vxRemoveSuffixFromFile(const std::string& path);
// The shared object's iPhoneRetinaDisplayFileExistsAtPath, iPadFileExistsAtPath
// and iPadRetinaDisplayFileExistsAtPath.
bool vxIPhoneRetinaDisplayFileExistsAtPath(const std::string& relPath);
bool vxIPadFileExistsAtPath(const std::string& relPath);
bool vxIPadRetinaDisplayFileExistsAtPath(const std::string& relPath);
