/*
 * Checks that the older free functions for finding files give the same answers as the shared
 * file-utils object. Both tests point that object's bundle at a temporary home, write small files
 * there and run a list of names through both forms. A few fixed expectations follow, since two
 * forms that fail alike would still agree. The shared object outlives a test, so the previous
 * bundle is put back and the cached entries are purged at the end.
 */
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

  // An existing file, a missing one, a path that climbs out of the bundle and the empty name: the
  // forms must agree on misses too.
  for (const char* name : {"maps/a-m.map", "maps/b-m.map", "../a-m.map", ""}) {
    EXPECT_EQ(vxFullPathFromRelativePath(name), files->fullPathFromRelativePath(name)) << name;
  }
  EXPECT_EQ(vxFullPathFromRelativePath("maps/a-m.map"), (home.path() / "maps/a-m.map").string());

  files->setBundle(previousBundle);
  files->purgeCachedEntries();
  platform::FileLocations::shared().reset();
}

TEST(VxFileUtilsCompatTest, ClassLevelFormsAnswerWhatTheSharedObjectDoes) {
  vxtest::ScopedHome home;
  platform::FileLocations::shared().reset();
  auto* files = VxFileUtils::sharedFileUtils();
  const auto previousBundle = files->bundle();
  files->setBundle(home.path());
  files->purgeCachedEntries();
  for (const char* name : {"a.png", "a-hd.png", "b-ipad.png", "c-ipadhd.png"})
    vxtest::writeFile(home.path() / name, "x");

  for (const char* name : {"a.png", "b.png", "c.png", "a-hd.png", "missing.png", "../a.png", ""}) {
    // Both types start as unknown, so a form that leaves its type unset is caught when the other
    // sets it.
    vxResolutionType olderType = kVxResolutionUnknown;
    vxResolutionType currentType = kVxResolutionUnknown;
    EXPECT_EQ(vxFullPathFromRelativePath(name, &olderType),
              files->fullPathFromRelativePath(name, &currentType))
        << name;
    EXPECT_EQ(olderType, currentType) << name;
    EXPECT_EQ(vxRemoveSuffixFromFile(name), files->removeSuffixFromFile(name)) << name;
    EXPECT_EQ(vxIPhoneRetinaDisplayFileExistsAtPath(name), files->iPhoneRetinaDisplayFileExistsAtPath(name))
        << name;
    EXPECT_EQ(vxIPadFileExistsAtPath(name), files->iPadFileExistsAtPath(name)) << name;
    EXPECT_EQ(vxIPadRetinaDisplayFileExistsAtPath(name), files->iPadRetinaDisplayFileExistsAtPath(name))
        << name;
  }
  EXPECT_TRUE(vxIPhoneRetinaDisplayFileExistsAtPath("a.png"));
  EXPECT_TRUE(vxIPadFileExistsAtPath("b.png"));
  EXPECT_TRUE(vxIPadRetinaDisplayFileExistsAtPath("c.png"));

  // The older class-level setter changes the shared object's phone retina suffix.
  vxtest::writeFile(home.path() / "d-x2.png", "x");
  VxFileUtils::setRetinaDisplaySuffix("-x2");
  EXPECT_TRUE(files->iPhoneRetinaDisplayFileExistsAtPath("d.png"));
  // a-hd.png is still on disk, but the lookup now wants a-x2.png.
  EXPECT_FALSE(files->iPhoneRetinaDisplayFileExistsAtPath("a.png"));
  // The suffix stays with the shared object, so it goes back before other tests look for files.
  VxFileUtils::setRetinaDisplaySuffix("-hd");
  EXPECT_TRUE(files->iPhoneRetinaDisplayFileExistsAtPath("a.png"));

  files->setBundle(previousBundle);
  files->purgeCachedEntries();
  platform::FileLocations::shared().reset();
}

}  // namespace
