/*
 * Exercises UserDefaults against real files in temporary folders, often by writing through one
 * object and reading back through a second one on the same path. A lookup is answered by a stored
 * value first and then by a registered default, and registered defaults stay out of the file. The
 * failure tests cover a rename that does not succeed, a leftover temporary file and unreadable
 * content; the last good data or the damaged bytes must still be on disk afterwards.
 */
#include "platform/foundation/UserDefaults.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/FileLocations.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Returns the name of each entry in the folder, so a stray temporary file shows up as well. Sorted
// because directory_iterator promises no order.
std::vector<std::string> defaultsFilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each round wraps the value in one more list: depth 0 is plain 1, depth 2 is [[1]].
Value nested(std::size_t depth) {
  Value v = 1;
  for (std::size_t i = 0; i < depth; ++i) v = List{v};
  return v;
}

// Defaults whose saves fail at the final rename while `failing` is set.
class FailingDefaults : public UserDefaults {
 public:
  using UserDefaults::UserDefaults;
  // Matters only after construction: members are set after the base constructor has run, and
  // during that constructor a call to replaceFile reaches the base version.
  bool failing = true;

 protected:
  bool replaceFile(const fs::path& temporary, const fs::path& target) override {
    if (failing) return false;
    return UserDefaults::replaceFile(temporary, target);
  }
};

class UserDefaultsTest : public ::testing::Test {
 protected:
  vxtest::TempDir dir;
  // Must be declared after dir, from which it is built. The fixture does not make the Preferences
  // folder, so saving has to.
  fs::path file = dir / "Preferences" / "defaults.json";
};

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
  // The explicit length keeps the bytes after the embedded zero. FF and FE are not valid UTF-8, so
  // a string need not be well-formed text to survive the file.
  const std::string rawBytes("\xff\xfe\x00 raw", 7);
  {
    UserDefaults defaults(file);
    defaults.setString("currentUser", "player one");
    defaults.setInteger("fight_speed_3", -2);
    defaults.setBool("qy_use3g", true);
    defaults.setFloat("qy_music_bg", 0.75f);
    defaults.setDouble("ratio", 1.0 / 3.0);
    defaults.setObject("uids", List{101, 202});
    defaults.setObject("server", Dict{{"id", 7}, {"name", "东方"}});
    defaults.setString("raw", rawBytes);
    EXPECT_TRUE(defaults.setObject("deepest", nested(UserDefaults::kMaxDepth)));
  }
  UserDefaults again(file);
  EXPECT_EQ(again.stringForKey("currentUser"), "player one");
  EXPECT_EQ(again.integerForKey("fight_speed_3"), -2);
  EXPECT_TRUE(again.boolForKey("qy_use3g"));
  EXPECT_EQ(again.floatForKey("qy_music_bg"), 0.75f);
  EXPECT_EQ(again.doubleForKey("ratio"), 1.0 / 3.0);
  EXPECT_EQ(again.arrayForKey("uids"), (List{101, 202}));
  EXPECT_EQ(again.dictionaryForKey("server"), (Dict{{"id", 7}, {"name", "东方"}}));
  EXPECT_EQ(again.stringForKey("raw"), rawBytes);
  EXPECT_EQ(again.objectForKey("deepest"), nested(UserDefaults::kMaxDepth));

  struct stat info{};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, TypedGettersCoerce) {
  UserDefaults defaults(file);
  defaults.setObject("int", 42);
  defaults.setObject("double", 2.5);
  defaults.setObject("bool", true);
  defaults.setObject("text", "12abc");
  defaults.setObject("dict", Dict{{"a", 1}});
  defaults.setObject("list", List{1});

  // The getters give an answer for whatever is stored. A convertible value is converted, such as
  // "12abc" to 12 and 2.5 to 2; an unsuitable kind or a missing key gives the zero or empty value
  // of the requested type.
  EXPECT_EQ(defaults.stringForKey("int"), "42");
  EXPECT_EQ(defaults.stringForKey("double"), "2.5");
  EXPECT_EQ(defaults.stringForKey("bool"), "1");
  EXPECT_EQ(defaults.stringForKey("dict"), "");
  EXPECT_EQ(defaults.stringForKey("missing"), "");
  EXPECT_EQ(defaults.integerForKey("text"), 12);
  EXPECT_EQ(defaults.integerForKey("double"), 2);
  EXPECT_EQ(defaults.integerForKey("missing"), 0);
  EXPECT_TRUE(defaults.boolForKey("int"));
  EXPECT_FALSE(defaults.boolForKey("missing"));
  EXPECT_EQ(defaults.doubleForKey("text"), 12.0);
  EXPECT_TRUE(defaults.dictionaryForKey("list").empty());
  EXPECT_TRUE(defaults.arrayForKey("dict").empty());
  EXPECT_TRUE(defaults.objectForKey("missing").is_null());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerButAreNotSaved) {
  {
    UserDefaults defaults(file);
    defaults.registerDefaults(Dict{{"qy_music_bg", 1}, {"qy_version", "1.0"}});
    // Registrations merge key by key: qy_version is replaced, while qy_music_bg from the first
    // call remains.
    defaults.registerDefaults(Dict{{"qy_version", "1.1"}});
    EXPECT_EQ(defaults.integerForKey("qy_music_bg"), 1);
    EXPECT_EQ(defaults.stringForKey("qy_version"), "1.1");

    // A stored 0 must hide the registered 1, so the lookup goes by the presence of the key and not
    // by its value.
    defaults.setInteger("qy_music_bg", 0);
    EXPECT_EQ(defaults.integerForKey("qy_music_bg"), 0);
    defaults.removeObjectForKey("qy_music_bg");
    EXPECT_EQ(defaults.integerForKey("qy_music_bg"), 1);  // the registered value again
    defaults.setString("currentServer", "s1");
    defaults.setObject("currentServer", nullptr);          // null removes
    EXPECT_TRUE(defaults.objectForKey("currentServer").is_null());
    defaults.setString("kept", "yes");
  }
  UserDefaults again(file);
  EXPECT_TRUE(again.objectForKey("qy_version").is_null());
  EXPECT_TRUE(again.objectForKey("qy_music_bg").is_null());
  EXPECT_TRUE(again.objectForKey("currentServer").is_null());
  EXPECT_EQ(again.stringForKey("kept"), "yes");
}

TEST_F(UserDefaultsTest, BundleDefaultsFileIsRegisteredAndABadOneRefused) {
  UserDefaults defaults(file);
  vxtest::writeFile(dir / "good.json", R"({"GameReplyKey": "0123456789abcdef", "limit": 5})");
  vxtest::writeFile(dir / "list.json", R"(["GameReplyKey"])");
  vxtest::writeFile(dir / "broken.json", R"({"limit": 9,)");
  defaults.registerBundleDefaults(dir / "good.json");
  // These three come after the good file, so they also show that a refused file leaves earlier
  // registrations alone: limit stays 5 and does not become 9.
  defaults.registerBundleDefaults(dir / "missing.json");
  defaults.registerBundleDefaults(dir / "list.json");
  defaults.registerBundleDefaults(dir / "broken.json");
  EXPECT_EQ(defaults.stringForKey("GameReplyKey"), "0123456789abcdef");
  EXPECT_EQ(defaults.integerForKey("limit"), 5);
  // Changes a stored value while registered ones are in memory, which is when they could slip into
  // the file.
  defaults.setInteger("limit", 6);
  UserDefaults again(file);
  EXPECT_TRUE(again.objectForKey("GameReplyKey").is_null());  // registered, never saved
}

TEST_F(UserDefaultsTest, LeftoverTemporaryFileDoesNotDisturbStartUp) {
  {
    UserDefaults defaults(file);
    defaults.setInteger("a", 1);
  }
  // Imitates a save cut off before its rename. The next start must neither read the 9 nor leave
  // this file lying there.
  vxtest::writeFile(file.parent_path() / "defaults.json.tmp-Ab12Cd", "{\"a\": 9, half written");
  UserDefaults again(file);
  EXPECT_EQ(again.integerForKey("a"), 1);
  EXPECT_EQ(defaultsFilesIn(file.parent_path()), std::vector<std::string>{"defaults.json"});
}

TEST_F(UserDefaultsTest, FailedSaveKeepsTheOldFileAndIsRetried) {
  {
    UserDefaults defaults(file);
    defaults.setInteger("a", 1);
  }
  const std::string saved = vxtest::readFile(file);

  FailingDefaults failing(file);
  ::testing::internal::CaptureStderr();
  failing.setInteger("a", 2);
  failing.setInteger("b", 3);
  const std::string report = ::testing::internal::GetCapturedStderr();

  // Reported once, the change kept in memory, the old file whole and alone.
  EXPECT_NE(report.find("could not save"), std::string::npos);
  // The first and the last match are at the same place, so two failed saves in a row printed the
  // message once.
  EXPECT_EQ(report.find("could not save"), report.rfind("could not save"));
  EXPECT_EQ(failing.integerForKey("a"), 2);
  EXPECT_EQ(vxtest::readFile(file), saved);
  EXPECT_EQ(UserDefaults(file).integerForKey("a"), 1);
  EXPECT_EQ(defaultsFilesIn(file.parent_path()), std::vector<std::string>{"defaults.json"});
  EXPECT_FALSE(failing.synchronize());

  failing.failing = false;
  // No setter runs after the failures, so synchronize itself must know that changes are pending
  // and write both a and b.
  EXPECT_TRUE(failing.synchronize());
  UserDefaults again(file);
  EXPECT_EQ(again.integerForKey("a"), 2);
  EXPECT_EQ(again.integerForKey("b"), 3);
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndStartUpGoesOn) {
  // Two rows are valid JSON whose top level is not an object, and an empty file counts as corrupt
  // too. The length 7 keeps the zero byte inside the last row.
  const std::string contents[] = {"{\"a\": 1,", "[1, 2]", "", "\"text\"", std::string("{\"a\":\0}", 7)};
  for (const auto& content : contents) {
    SCOPED_TRACE(content);
    vxtest::TempDir folder;
    const auto path = folder / "defaults.json";
    vxtest::writeFile(path, content);

    ::testing::internal::CaptureStderr();
    UserDefaults defaults(path);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("set aside"), std::string::npos);
    EXPECT_TRUE(defaults.objectForKey("a").is_null());

    const auto names = defaultsFilesIn(folder.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("defaults.json.corrupt-"));
    EXPECT_EQ(vxtest::readFile(folder / names[0]), content);

    defaults.setInteger("a", 5);
    // Read while defaults is still alive, so the setter must have saved before it returned.
    EXPECT_EQ(UserDefaults(path).integerForKey("a"), 5);
  }
}

TEST_F(UserDefaultsTest, RefusesValuesNestedTooDeeply) {
  UserDefaults defaults(file);
  ::testing::internal::CaptureStderr();
  // Standard error is captured here without checking its text, which keeps it out of the test
  // output.
  EXPECT_FALSE(defaults.setObject("deep", nested(UserDefaults::kMaxDepth + 1)));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(defaults.objectForKey("deep").is_null());
  defaults.setInteger("after", 1);
  EXPECT_EQ(UserDefaults(file).integerForKey("after"), 1);
}

TEST_F(UserDefaultsTest, ConcurrentChangesAreAllSaved) {
  {
    UserDefaults defaults(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&defaults, t] {
        for (int i = 0; i < 20; ++i) {
          // The threads write separate keys, and the value encodes both numbers: k3_7 holds 307. A
          // save by one thread must not drop keys set by another.
          defaults.setInteger("k" + std::to_string(t) + "_" + std::to_string(i), t * 100 + i);
          (void)defaults.integerForKey("k0_0");
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }
  UserDefaults again(file);
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(again.integerForKey("k" + std::to_string(t) + "_" + std::to_string(i)), t * 100 + i);
    }
  }
}

TEST_F(UserDefaultsTest, StandardFileLivesInTheLibraryFolder) {
  vxtest::ScopedHome home;
  // The locations object is shared by the whole process, so it is reset once the temporary home is
  // in place and again at the end, to keep this folder out of later tests.
  FileLocations::shared().reset();
  EXPECT_EQ(UserDefaults::standardFile(), home.path() / "Library" / "Preferences" / "defaults.json");
  FileLocations::shared().reset();
}

}  // namespace
}  // namespace platform
