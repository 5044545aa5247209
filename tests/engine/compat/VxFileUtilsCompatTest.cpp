#include "engine/compat/VxFileUtilsCompat.h"

#include <gtest/gtest.h>

#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileLocations.h"
#include "tests/support/TempDir.h"

namespace {

TEST(VxFileUtilsCompatTest, ClassLevelFullPathFromRelativePathAnswersWhatTheSharedObjectDoes) {
  vxtest::ScopedHome home;
  platform::FileLocations::shared().reset();
  auto* files = VxFileUtils::sharedFileUtils();
  const auto previousBundle = files->bundle();
  files->setBundle(home.path());
  vxtest::writeFile(home.path() / "maps/a-m.map", "x");

  for (const char* name : {"maps/a-m.map", "maps/b-m.map", "../a-m.map", ""}) {
    EXPECT_EQ(vxFullPathFromRelativePath(name), files->fullPathFromRelativePath(name)) << name;
  }
  EXPECT_EQ(vxFullPathFromRelativePath("maps/a-m.map"), (home.path() / "maps/a-m.map").string());

  files->setBundle(previousBundle);
  files->purgeCachedEntries();
  platform::FileLocations::shared().reset();
}

}  // namespace
