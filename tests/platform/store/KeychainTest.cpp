/*
 * Exercises a store of values keyed by service and account that persists to one JSON file. Most
 * tests write through one Keychain and read back through a second one opened on the same path, so
 * the answer has to come from disk rather than memory. The protected replaceFile step is the point
 * where tests step in: a subclass counts the renames or makes them fail, which shows exactly when
 * a change reaches the file. Batches hold that rename back until the outermost one ends or
 * commits. The fixture starts each test without the store's folder, so a test that needs something
 * already there has to put it there first.
 */
#include "platform/store/Keychain.h"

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

// Gives 0 when the path can't be examined, which matches neither 0700 nor 0600, so a missing file
// fails the comparison instead of passing unseen.
unsigned permissions(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  // Drops the file type bits but keeps set-id and sticky along with the nine access bits, so 0700
  // means those exact bits and no others.
  return info.st_mode & 07777;
}

// Directory iteration has no defined order, so the names are sorted to let tests compare whole
// lists. A folder that does not exist makes the iterator throw.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Counts the saves that reach the final rename, and fails them while
// `failing` is set.
class CountingKeychain : public Keychain {
 public:
  using Keychain::Keychain;
  // A plain int, so read it only when no other thread can be saving. It counts attempts: it goes
  // up before the base class does the rename.
  int renames = 0;
  bool failing = false;

 protected:
  // The failing branch returns without touching the temporary file, so removing that file is left
  // to the caller. AFailedSaveKeepsTheChangeAndIsRetried checks that this happens.
  bool replaceFile(const fs::path& temporary, const fs::path& target) override {
    if (failing) return false;
    ++renames;
    return Keychain::replaceFile(temporary, target);
  }
};

class KeychainTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, and each path is built from the one
  // before it, so these three can't be reordered.
  vxtest::TempDir dir;
  fs::path folder = dir / "Keychain";
  fs::path file = folder / "keychain.json";
};

struct Item {
  std::string service;
  std::string account;
  std::string value;
};

// Items that a store joining service and account into one text, or keeping
// values as text, would mix up or damage.
const std::vector<Item>& oddItems() {
  // The bar and colon rows come in pairs that join to the same text: "a|b" with "c" and "a" with
  // "b|c" both give "a|b|c". The strings with raw bytes pass their length, since the binary value
  // starts with a NUL and would otherwise be cut to nothing.
  static const std::vector<Item> items = {
      {"org.vexgame.client.info", "3f0c2a1b9d8e7f6a5b4c3d2e1f0a9b8c", "eyJtYWNhZGRyZXNzIjoiIn0="},
      {"com.service.game_db", "", "empty account"},
      {"", "", "empty service and account"},
      {"a|b", "c", "bar in the service"},
      {"a", "b|c", "bar in the account"},
      {"a:b", "c", "colon in the service"},
      {"a", "b:c", "colon in the account"},
      {"服务", "账户 ✓", "unicode"},
      {"quotes \" and \\ slashes", "line\nbreak\ttab", "escapes"},
      {"com.service.game", std::string("\xff\xfe raw", 6), "bytes that are not UTF-8 in the account"},
      {"binary", "value", std::string("\0\x01\xff\x80 nul inside", 15)},
      {"empty", "value", ""},
  };
  return items;
}

TEST_F(KeychainTest, ItemsSurviveARestart) {
  {
    // The inner scope destroys this keychain before the second one opens the file, so nothing is
    // left pending when it is read.
    Keychain keychain(file);
    for (const auto& item : oddItems()) EXPECT_TRUE(keychain.set(item.service, item.account, item.value));
    EXPECT_TRUE(keychain.set("com.service.game", "replaced", "old"));
    EXPECT_TRUE(keychain.set("com.service.game", "replaced", "new"));
  }
  Keychain again(file);
  for (const auto& item : oddItems()) {
    SCOPED_TRACE(item.value);
    EXPECT_EQ(again.find(item.service, item.account), item.value);
  }
  EXPECT_EQ(again.find("com.service.game", "replaced"), "new");
  EXPECT_EQ(again.find("a", "bc"), std::nullopt);
  // The text that both bar items would share if their keys were joined. Finding anything here
  // would mean the two parts are not kept apart.
  EXPECT_EQ(again.find("a|b|c", ""), std::nullopt);
  EXPECT_EQ(again.find("com.service.game", "missing"), std::nullopt);
}

TEST_F(KeychainTest, NothingIsReadOrCreatedBeforeFirstUse) {
  Keychain keychain(file);
  EXPECT_FALSE(fs::exists(folder));
  // A lookup needs the stored items, yet with no file it has to answer "not found" without leaving
  // an empty file behind.
  EXPECT_EQ(keychain.find("s", "a"), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(KeychainTest, FileIsTheOwnersAloneInAFolderOfTheOwnersAlone) {
  Keychain keychain(file);
  ASSERT_TRUE(keychain.set("s", "a", "secret"));
  EXPECT_EQ(permissions(folder), 0700u);
  EXPECT_EQ(permissions(file), 0600u);
}

TEST_F(KeychainTest, LooserFolderAndFileAreNarrowedOnFirstUse) {
  {
    Keychain keychain(file);
    ASSERT_TRUE(keychain.set("s", "a", "secret"));
  }
  // chmod sets the mode exactly, whatever the umask, so the loosened state is the same on each
  // machine.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

  Keychain again(file);
  // A lookup alone has to tighten both modes. No set() follows that could have rewritten the file
  // with the right ones.
  EXPECT_EQ(again.find("s", "a"), "secret");
  EXPECT_EQ(permissions(folder), 0700u);
  EXPECT_EQ(permissions(file), 0600u);
}

TEST_F(KeychainTest, LooserExistingFolderIsNarrowedWhenTheFirstItemIsSaved) {
  fs::create_directories(folder);
  // Set separately because the mode create_directories gives is reduced by the umask.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  Keychain keychain(file);
  ASSERT_TRUE(keychain.set("s", "a", "secret"));
  EXPECT_EQ(permissions(folder), 0700u);
  EXPECT_EQ(permissions(file), 0600u);
}

TEST_F(KeychainTest, EveryChangeOutsideABatchIsSavedAtOnce) {
  CountingKeychain keychain(file);
  keychain.set("s", "a", "1");
  keychain.set("s", "b", "2");
  EXPECT_EQ(keychain.renames, 2);
  keychain.set("s", "a", "1");  // the same value: nothing to save
  EXPECT_EQ(keychain.renames, 2);
  EXPECT_TRUE(keychain.remove("s", "b"));
  EXPECT_EQ(keychain.renames, 3);
  // Removing an absent item returns false and must not rewrite the file, so the count stays at 3.
  EXPECT_FALSE(keychain.remove("s", "b"));
  EXPECT_EQ(keychain.renames, 3);
}

TEST_F(KeychainTest, AThousandItemsInOneBatchAreOneAtomicRewrite) {
  CountingKeychain keychain(file);
  ASSERT_TRUE(keychain.set("before", "batch", "kept"));
  ASSERT_EQ(keychain.renames, 1);
  // The bytes from the save before the batch. The file must still equal them after 1000 sets and a
  // remove, which rules out partial writes as well as renames.
  const std::string savedBefore = vxtest::readFile(file);
  const auto nameOf = [](int i) { return "file__role_level_" + std::to_string(i); };
  {
    Keychain::Batch batch(keychain);
    for (int i = 0; i < 1000; ++i) {
      EXPECT_TRUE(keychain.set("com.service.game_db", nameOf(i), "password" + std::to_string(i)));
    }
    EXPECT_TRUE(keychain.remove("before", "batch"));
    // Changes answer at once but are not on disk yet.
    EXPECT_EQ(keychain.find("com.service.game_db", nameOf(999)), "password999");
    // The removal shows in memory while the file still holds the item.
    EXPECT_EQ(keychain.find("before", "batch"), std::nullopt);
    EXPECT_EQ(keychain.renames, 1);
    EXPECT_EQ(vxtest::readFile(file), savedBefore);
    // All 1001 changes go out in one replacement, taking the count from 1 to 2.
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(keychain.renames, 2);
  }
  EXPECT_EQ(keychain.renames, 2);  // the batch's end after commit() saves nothing more
  // A single name also shows that the save left no temporary file in the folder.
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"keychain.json"});

  Keychain again(file);
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(again.find("com.service.game_db", nameOf(i)), "password" + std::to_string(i));
  EXPECT_EQ(again.find("before", "batch"), std::nullopt);
}

TEST_F(KeychainTest, NestedBatchesSaveOnceWhenTheOutermostEnds) {
  CountingKeychain keychain(file);
  // Opened by hand rather than through Batch, so that the inner Batch below closes first and the
  // result of the outer endBatch() can be checked.
  keychain.beginBatch();
  keychain.set("s", "outer", "1");
  {
    Keychain::Batch inner(keychain);
    keychain.set("s", "inner", "2");
  }
  // The inner batch has ended, but one level is still open, so neither change has been saved.
  EXPECT_EQ(keychain.renames, 0);
  EXPECT_TRUE(keychain.endBatch());
  EXPECT_EQ(keychain.renames, 1);

  // A batch without changes writes nothing; an unmatched end is harmless.
  { Keychain::Batch empty(keychain); }
  EXPECT_TRUE(keychain.endBatch());
  EXPECT_EQ(keychain.renames, 1);
  // Saved at once, so the extra endBatch() above did not upset the nesting count for later
  // changes.
  keychain.set("s", "after", "3");
  EXPECT_EQ(keychain.renames, 2);
}

TEST_F(KeychainTest, ABatchLeftOpenIsSavedByTheDestructor) {
  {
    Keychain keychain(file);
    // No endBatch() follows: the pending item can reach the disk only while the keychain is being
    // destroyed.
    keychain.beginBatch();
    keychain.set("s", "a", "secret");
  }
  EXPECT_EQ(Keychain(file).find("s", "a"), "secret");
}

TEST_F(KeychainTest, ChangesFromSeveralThreadsInOneBatchAreAllSaved) {
  CountingKeychain keychain(file);
  {
    Keychain::Batch batch(keychain);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // t is captured by value because the loop changes it while the threads run.
      threads.emplace_back([&keychain, t] {
        for (int i = 0; i < 100; ++i) {
          // Values are unique across threads because i stays below 1000: thread 3 with i = 99
          // stores "3099". An item saved under the wrong key would show up on reading back.
          keychain.set("thread" + std::to_string(t), std::to_string(i), std::to_string(t * 1000 + i));
        }
      });
    }
    // The joins must come before the batch goes out of scope. A set() made after its end would
    // save by itself and push the count above 1.
    for (auto& thread : threads) thread.join();
  }
  EXPECT_EQ(keychain.renames, 1);
  Keychain again(file);
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 100; ++i) {
      EXPECT_EQ(again.find("thread" + std::to_string(t), std::to_string(i)), std::to_string(t * 1000 + i));
    }
  }
}

TEST_F(KeychainTest, RemovedItemsStayRemovedAfterARestart) {
  {
    Keychain keychain(file);
    keychain.set("com.service.game", "name", "abc");
    keychain.set("com.service.game", "password", "def");
    EXPECT_TRUE(keychain.remove("com.service.game", "name"));
    EXPECT_FALSE(keychain.remove("com.service.game", "name"));
    EXPECT_FALSE(keychain.remove("com.service.game", "never stored"));
    EXPECT_EQ(keychain.find("com.service.game", "name"), std::nullopt);
  }
  Keychain again(file);
  EXPECT_EQ(again.find("com.service.game", "name"), std::nullopt);
  EXPECT_EQ(again.find("com.service.game", "password"), "def");
}

TEST_F(KeychainTest, AFailedSaveKeepsTheChangeAndIsRetried) {
  {
    CountingKeychain keychain(file);
    keychain.failing = true;
    // Captures the log of both failing calls together, so the line count below covers the pair.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(keychain.set("s", "first", "secret-one"));
    EXPECT_FALSE(keychain.set("s", "second", "secret-two"));
    const std::string log = testing::internal::GetCapturedStderr();
    // Two failed saves in a row produce one log line, not one each.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // Both values start with "secret", so this one search shows that neither was written to the
    // log.
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    // false from set() means "not saved", not "not stored": the value still answers from memory.
    EXPECT_EQ(keychain.find("s", "first"), "secret-one");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{});  // no temporary file left behind

    keychain.failing = false;
    // The next successful save carries the two earlier items too, so one rename puts all three on
    // disk.
    EXPECT_TRUE(keychain.set("s", "third", "secret-three"));
    EXPECT_EQ(keychain.renames, 1);
  }
  Keychain again(file);
  EXPECT_EQ(again.find("s", "first"), "secret-one");
  EXPECT_EQ(again.find("s", "second"), "secret-two");
  EXPECT_EQ(again.find("s", "third"), "secret-three");
}

TEST_F(KeychainTest, AChangeWhoseSaveFailedIsSavedByTheDestructor) {
  {
    CountingKeychain keychain(file);
    keychain.failing = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(keychain.set("s", "a", "secret"));
    // Ends the capture and discards the text. GoogleTest allows only one stderr capture at a time.
    testing::internal::GetCapturedStderr();
    // A virtual call made while ~Keychain runs reaches Keychain::replaceFile, not the override,
    // because the derived part is already gone. Such a save never shows in `renames`, so the
    // result is checked by reading the file.
    keychain.failing = false;
  }
  EXPECT_EQ(Keychain(file).find("s", "a"), "secret");
}

TEST_F(KeychainTest, ACorruptFileIsSetAsideAndTheKeychainStartsEmpty) {
  // A well-formed item placed inside many of the broken files. A loader that salvaged the good
  // parts would find it, and the lookup of "s" and "a" would no longer come back empty.
  const std::string item = R"({"service":"s","account":"a","value":"aHVudGVyMg=="})";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not JSON", "hunter2 {"},
      {"cut short", R"({"format":1,"items":[)" + item},
      {"an array", "[" + item + "]"},
      {"no format", R"({"items":[)" + item + "]}"},
      {"another format", R"({"format":2,"items":[)" + item + "]}"},
      {"format as text", R"({"format":"1","items":[)" + item + "]}"},
      {"no items", R"({"format":1})"},
      {"items not a list", R"({"format":1,"items":{}})"},
      {"an item not an object", R"({"format":1,"items":[)" + item + R"(,"hunter2"]})"},
      {"no account", R"({"format":1,"items":[{"service":"s","value":"aHVudGVyMg=="}]})"},
      {"a number for a value", R"({"format":1,"items":[{"service":"s","account":"a","value":7}]})"},
      {"a value not base64", R"({"format":1,"items":[{"service":"s","account":"b","value":"hunter2"}]})"},
      {"an item twice", R"({"format":1,"items":[)" + item + "," + item + "]}"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    // A new folder for each case, so the count of one file below refers to this case alone.
    vxtest::TempDir caseDir;
    const fs::path caseFile = caseDir / "keychain.json";
    vxtest::writeFile(caseFile, content);

    Keychain keychain(caseFile);
    testing::internal::CaptureStderr();
    // The lookup triggers the load, which rejects the file as a whole and answers as an empty
    // store.
    EXPECT_EQ(keychain.find("s", "a"), std::nullopt);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;

    const auto names = filesIn(caseDir.path());
    // One entry means the bad file was moved, not copied. It is an ASSERT because names[0] is read
    // next.
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].starts_with("keychain.json.corrupt-")) << names[0];
    // The set-aside file keeps its bytes unchanged, so its contents can still be recovered by
    // hand.
    EXPECT_EQ(vxtest::readFile(caseDir.path() / names[0]), content);

    // The keychain works on: a new file holds the new item only.
    EXPECT_TRUE(keychain.set("s", "b", "new"));
    EXPECT_EQ(Keychain(caseFile).find("s", "b"), "new");
    EXPECT_EQ(Keychain(caseFile).find("s", "a"), std::nullopt);
  }
}

TEST_F(KeychainTest, AFolderInPlaceOfTheFileIsSetAside) {
  // Creates a directory at the very path where the store expects its file.
  fs::create_directories(file);
  Keychain keychain(file);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(keychain.set("s", "a", "secret"));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Keychain(file).find("s", "a"), "secret");
  // The directory that was moved away and the new file.
  EXPECT_EQ(filesIn(folder).size(), 2u);
}

TEST_F(KeychainTest, TemporaryFilesOfAnInterruptedSaveAreRemoved) {
  vxtest::writeFile(folder / "keychain.json.tmp-Ab3dE9", "half a file");
  vxtest::writeFile(folder / "other.json.tmp-Ab3dE9", "someone else's");
  Keychain keychain(file);
  EXPECT_EQ(keychain.find("s", "a"), std::nullopt);
  // Only leftovers named after this keychain's own file are cleared; another file's temporary
  // stays. The lookup also created no keychain.json.
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"other.json.tmp-Ab3dE9"});
}

TEST(KeychainStandardFileTest, LivesInTheLibraryFolder) {
  vxtest::ScopedHome home;
  // Comes after the home has been switched, so the path is worked out from the new home and not
  // from one used earlier.
  FileLocations::shared().reset();
  EXPECT_EQ(Keychain::standardFile(), home.path() / "Library" / "Keychain" / "keychain.json");
  FileLocations::shared().reset();
}

}  // namespace
}  // namespace platform
