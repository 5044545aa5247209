/*
 * Pins down how the platform path helpers split, join and vet path strings. One table is run
 * through four splitting functions, so a row shows what they make of the same input. Joining is
 * then tested alone and as the inverse of splitting. The last three tests cover the name checks,
 * whose rules differ: a relative name may hold folders, a single file name may not, and the parent
 * check looks only for a component that is exactly two dots.
 */
#include "platform/foundation/PathNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// One path taken apart four ways. The rows cover trailing separators, the
// root, runs of separators, dot files, a dot in a folder name, double
// extensions and a trailing dot.
struct SplitCase {
  std::string path;
  std::string last;
  std::string folder;
  std::string extension;
  std::string withoutExtension;
};
// Trailing separators are dropped before anything is cut, so "a.png/" still has the extension
// "png". The folder loses the run of separators in front of the last name ("dir//b.png" gives
// "dir"), while the path without its extension keeps that run ("dir//b"). A dot that starts the
// name begins no extension, and a dot that ends it stays in place.
const std::vector<SplitCase> kSplitCases = {
    {"", "", "", "", ""},
    {"/", "/", "/", "", "/"},
    {"//", "/", "/", "", "/"},
    {"a", "a", "", "", "a"},
    {"a.png", "a.png", "", "png", "a"},
    {"/a.png", "a.png", "/", "png", "/a"},
    {"//a", "a", "/", "", "//a"},
    {"/tmp/", "tmp", "/", "", "/tmp"},
    {"dir/sub/b.png", "b.png", "dir/sub", "png", "dir/sub/b"},
    {"dir/sub/", "sub", "dir", "", "dir/sub"},
    {"dir//b.png", "b.png", "dir", "png", "dir//b"},
    {"scratch///", "scratch", "", "", "scratch"},
    {"a.png/", "a.png", "", "png", "a"},
    {"map.pvr.gz", "map.pvr.gz", "", "gz", "map.pvr"},
    {"a..png", "a..png", "", "png", "a."},
    {"a.", "a.", "", "", "a."},
    {".hidden", ".hidden", "", "", ".hidden"},
    {"dir/.hidden", ".hidden", "dir", "", "dir/.hidden"},
    {".hidden.png", ".hidden.png", "", "png", ".hidden"},
    {"..", "..", "", "", ".."},
    {"a/b.c/d", "d", "a/b.c", "", "a/b.c/d"},
    {"a.b/", "a.b", "", "b", "a"},
};

TEST(PathNamesTest, SplitsAPathIntoFolderNameAndExtension) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE("path \"" + c.path + "\"");
    EXPECT_EQ(platform::lastPathComponent(c.path), c.last);
    EXPECT_EQ(platform::deletingLastPathComponent(c.path), c.folder);
    EXPECT_EQ(platform::pathExtension(c.path), c.extension);
    EXPECT_EQ(platform::deletingPathExtension(c.path), c.withoutExtension);
  }
}

// Separators on both sides of the seam become one, so "a//" and "//b.png" give "a/b.png". With an
// empty component the folder comes back unchanged, trailing separator included.
TEST(PathNamesTest, JoinsWithOneSeparator) {
  struct Case {
    std::string path, component, joined;
  };
  const Case cases[] = {
      {"", "", ""},
      {"", "b.png", "b.png"},
      {"", "/b.png", "/b.png"},  // an empty folder leaves the name alone
      {"a", "", "a"},
      {"a/", "", "a/"},
      {"a", "b.png", "a/b.png"},
      {"a/", "b.png", "a/b.png"},
      {"a//", "//b.png", "a/b.png"},
      {"/", "b.png", "/b.png"},
      {"/", "/b.png", "/b.png"},
      {"a", "sub/b.png", "a/sub/b.png"},
      {"a", "x//y/", "a/x//y/"},  // the component is kept as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::appendingPathComponent(c.path, c.component), c.joined)
        << "\"" << c.path << "\" + \"" << c.component << "\"";
  }
  EXPECT_EQ(platform::appendingPathExtension("a/b", "png"), "a/b.png");
  // The dot is added even after a name that ends in one. This is the inverse of the splitting
  // rows, where "a..png" gives "a." and "png".
  EXPECT_EQ(platform::appendingPathExtension("a/b.", "png"), "a/b..png");
  EXPECT_EQ(platform::appendingPathExtension("a/b", ""), "a/b");
}

TEST(PathNamesTest, TakingApartAndJoiningAgainGivesThePathBack) {
  // The paths here have no doubled or trailing separators, because splitting drops those:
  // "dir//b.png" would come back as "dir/b.png".
  for (const char* path : {"dir/sub/b.png", "/b.png", "a/b.c/d.e", "map.pvr.gz"}) {
    const std::string folder = platform::deletingLastPathComponent(path);
    const std::string name = platform::lastPathComponent(path);
    EXPECT_EQ(platform::appendingPathComponent(folder, name), path);
    EXPECT_EQ(platform::appendingPathExtension(platform::deletingPathExtension(path),
                                               platform::pathExtension(path)),
              path);
  }
}

TEST(PathNamesTest, RelativeNamesFromOutsideAreChecked) {
  // The s suffix keeps the bytes after an embedded NUL. Without it "a\0b" would shrink to "a",
  // which is an accepted name.
  const std::string refused[] = {
      "",       "/etc/passwd", "//x",       "~",      "~/x.png", "~user/x", "..",  "../x.png",
      "a/../b", "a/..",        "a/../../b", "./../x", "a/b/..",  "a\0b"s,   "\0"s, "a.png\0.txt"s,
  };
  for (const std::string& name : refused) {
    EXPECT_FALSE(platform::isAcceptableRelativeName(name)) << name;
  }
  // Two dots are refused only as a whole component, and a tilde only at the start. A backslash
  // counts as an ordinary character here, so "a\\..\\b" is one odd name.
  const std::string accepted[] = {"a",    "a/b.png", "./a",   "a/", "a//b", "...", "..hidden",
                                  "a..b", "a/..b",   "a/b..", "a~", "a/~b", ".",   "a\\..\\b"};
  for (const std::string& name : accepted) {
    EXPECT_TRUE(platform::isAcceptableRelativeName(name)) << name;
  }
}

TEST(PathNamesTest, SingleNamesFromDataAreChecked) {
  // Stricter than the relative check: a backslash is refused like a slash, and two dots in a row
  // are refused anywhere, so "a..b" and "..hidden" fail here though they pass there.
  const std::string refused[] = {"", "/town", "a/b", "a\\b", "..", "a..b", "..hidden", "town\0.png"s, "\0"s};
  for (const std::string& name : refused) {
    EXPECT_FALSE(platform::isSafeFileName(name)) << name;
  }
  for (const char* name : {"town01", "tiles.png", "a.b", ".x", "~x", "青石镇"}) {
    EXPECT_TRUE(platform::isSafeFileName(name)) << name;
  }
}

TEST(PathNamesTest, ParentComponentsAreFoundAnywhere) {
  for (const char* path : {"..", "/..", "../a", "a/..", "/a/../b", "a//..//b"}) {
    EXPECT_TRUE(platform::hasParentComponent(path)) << path;
  }
  for (const char* path : {"", "/", "a", "/a/b", "...", "a../b", "a/..b", ". ./x"}) {
    EXPECT_FALSE(platform::hasParentComponent(path)) << path;
  }
}

}  // namespace
