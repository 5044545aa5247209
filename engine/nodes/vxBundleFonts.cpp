#include "engine/nodes/vxBundleFonts.h"

#include "engine/support/VxFileUtils.h"
#include "platform/text/FontRasterizer.h"

bool vxRegisterBundleFont(const std::string& fileName) {
  const auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(fileName);
  if (!path) return false;
  // The font layer refuses files outside the bundle and registers each file once.
  return platform::FontRasterizer::shared().registerFontFile(*path);
}
