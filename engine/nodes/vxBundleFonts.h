#pragma once
// Font files shipped in the application bundle, registered with the font
// layer on first use so that labels can name them.

#include <string>

// Resolves `fileName` (a ".ttf" name) through the file utilities and, when the
// file lies inside the application bundle, registers it with the font layer
// the first time; later calls for the same file do nothing more. Answers
// whether the file is registered. Files outside the bundle (a search path
// such as the download folder) are never registered.
bool vxRegisterBundleFont(const std::string& fileName);
