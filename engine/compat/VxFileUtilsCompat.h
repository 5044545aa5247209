#pragma once
// The older class-level form of VxFileUtils' fullPathFromRelativePath, which
// game code calls. C++ cannot give a static member the name and parameters of
// an instance member, so the class-level form is this function.

#include <string>

// Exactly VxFileUtils::sharedFileUtils()->fullPathFromRelativePath(relPath):
// the full path of the resource, the name unchanged when it is found nowhere,
// "" for a refused name.
std::string vxFullPathFromRelativePath(const std::string& relPath);
