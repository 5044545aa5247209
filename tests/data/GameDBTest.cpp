#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"

#include "tests/data/DataTestSupport.h"
#include "tests/data/GameDBTestSupport.h"

namespace gamedbtest {
namespace {

namespace fs = std::filesystem;

// Every record name the sample set is stored under.
std::vector<std::string> sampleRecordNames() {
  std::vector<std::string> names;
  for (std::string_view table : GameDB::tableNames()) {
    const std::string name(table);
    if (!kGrouped.contains(name)) {
      names.push_back(name);
      continue;
    }
    const Value groups = *platform::parseJson(sampleTable(name));
    for (const auto& group : groups.get_object()) names.push_back(name + "_" + std::string(group.key()));
  }
  return names;
}

std::string bytesText(const platform::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
  return files;
}

TEST_F(GameDBTest, AFullUpdatePostsStartProgressReloadAndOverInOrder) {
  update();
  const auto& notes = recorder->notes;
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.front().name, kConnPost_updateDB_start);
  EXPECT_EQ(notes.back().name, kConnPost_updateDB_Over);

  // Per table: a post at the headers with 0, then one per chunk, the last
  // one at 1; tables in download order.
  std::vector<std::vector<double>> percents(GameDB::kTableCount);
  std::size_t i = 1;
  int lastIndex = 0;
  for (; i < notes.size() && notes[i].name == kConnPost_updateDB_progress; ++i) {
    const int index = platform::intValue(platform::get(notes[i].value, "index"));
    ASSERT_GE(index, lastIndex);
    ASSERT_LT(index, GameDB::kTableCount);
    EXPECT_EQ(platform::intValue(platform::get(notes[i].value, "total")), 60);
    percents[static_cast<std::size_t>(index)].push_back(
        platform::doubleValue(platform::get(notes[i].value, "percent")));
    lastIndex = index;
  }
  for (std::size_t table = 0; table < percents.size(); ++table) {
    const auto& steps = percents[table];
    ASSERT_GE(steps.size(), 2u) << GameDB::tableNames()[table];
    EXPECT_EQ(steps.front(), 0.0);
    EXPECT_EQ(steps.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  }
  // Then the reload: 0 before the first table, 1 to 60 after each, then Over.
  std::vector<int> reloads;
  for (; i + 1 < notes.size(); ++i) {
    ASSERT_EQ(notes[i].name, kConnPost_updateDB_reload);
    EXPECT_EQ(platform::intValue(platform::get(notes[i].value, "total")), 60);
    reloads.push_back(platform::intValue(platform::get(notes[i].value, "index")));
  }
  std::vector<int> expected(61);
  for (int n = 0; n <= 60; ++n) expected[static_cast<std::size_t>(n)] = n;
  EXPECT_EQ(reloads, expected);

  // The first table fetched is "role"; every table once.
  const auto requests = web.received();
  ASSERT_EQ(requests.size(), 60u);
  EXPECT_EQ(requests.front().path, std::string(kDbPath) + "/role");
  EXPECT_EQ(storedVersion(), 1);
  EXPECT_TRUE(filesIn(downloadDir()).empty());
  for (const std::string& name : sampleRecordNames()) EXPECT_TRUE(db->checkHasRecord(name)) << name;
}

TEST_F(GameDBTest, TheReloadSavesTheKeychainOnceAndWritesOneFilePerRecord) {
  update();
  // Two items per record, the version record's and the progress record's
  // included, in one rewrite.
  EXPECT_EQ(keychain->saves, 1);
  EXPECT_EQ(db->fileWrites(), sampleRecordNames().size() + 2);
  EXPECT_EQ(filesIn(recordDir()).size(), sampleRecordNames().size() + 2);
}

TEST_F(GameDBTest, AnEqualVersionPostsOverAndNothingElse) {
  update(4);
  recorder->notes.clear();
  const std::size_t fetched = web.received().size();
  EXPECT_FALSE(db->checkOutVersion(4));
  platform::RunLoop::main().runUntil([] { return false; }, 0.1);
  EXPECT_EQ(recorder->names(), std::vector<std::string>{std::string(kConnPost_updateDB_Over)});
  EXPECT_EQ(web.received().size(), fetched);
  // Another version downloads again, from the first table.
  update(5);
  EXPECT_EQ(web.received()[fetched].path, std::string(kDbPath) + "/role");
  EXPECT_EQ(storedVersion(), 5);
}

TEST_F(GameDBTest, TheGettersReadTheStoredTables) {
  update();
  // Rows by id: "007" is stored under "7", the later of two rows with one id wins.
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(7), "name")), "spy");
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(1), "name")), "swordsman again");
  EXPECT_TRUE(db->getRoleInfo(99).is_null());
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleByIndex(2), "name")), "archer");
  EXPECT_EQ(db->getRoleList()->size(), 3u);

  const Dict byIds = db->getRoleInfosByIds(List{3, 99});
  ASSERT_EQ(byIds.size(), 1u);
  EXPECT_TRUE(byIds.contains("3"));
  EXPECT_EQ(db->getRoleInfosByIds(List{"3", "7"}).size(), 2u);

  // Groups: role_level_12 row 40; daily_2 holds two rows; tips 1 and 2.
  EXPECT_EQ(platform::intValue(platform::get(db->getRoleLevelInfo(12, 40), "hp")), 400);
  EXPECT_TRUE(db->getRoleLevelInfo(12, 1).is_null());
  EXPECT_TRUE(db->getRoleLevelInfo(14, 40).is_null());
  EXPECT_NE(db->readDB("role_level_12"), nullptr);
  EXPECT_EQ(db->readDB("role_level"), nullptr);
  EXPECT_EQ(db->getDailyByType(2).size(), 2u);
  EXPECT_TRUE(db->getDailyByType(3).empty());
  EXPECT_EQ(platform::stringValue(platform::get(db->getTaskInfo(1, 11), "name")), "first steps");
  EXPECT_EQ(platform::stringValue(platform::get(db->getFightTips(1), "text")), "block");
  EXPECT_EQ(platform::stringValue(platform::get(db->getLoadingTips(2), "text")), "wait");
  EXPECT_EQ(db->getFateLevelInfoWithLevels(12, List{40, 41, 42}).size(), 2u);

  // Other key fields.
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleExpInfo(2), "name")), "role_exp two");
  EXPECT_EQ(platform::stringValue(platform::get(db->getDireShopInfo(1), "name")), "direct_shop one");
  // A null in a row reads as missing.
  EXPECT_TRUE(platform::get(db->getItemInfo(2), "note").is_null());
  EXPECT_EQ(platform::stringValue(platform::get(db->getItemInfo(2), "name")), "item two");

  // "setting" is key -> value; mapRolesMax defaults to 50.
  GameRecord settings = db->getGlobalConfig();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(platform::stringValue(platform::get(*settings, "loadingTip")), "hold on");
  EXPECT_EQ(platform::get(*settings, "qcolors").as_array().size(), 2u);
  EXPECT_EQ(db->mapRolesMax(), 50);

  EXPECT_EQ(db->getErrorMsg(5), "not enough coins");
  EXPECT_EQ(db->getErrorMsg(999), "");
  EXPECT_EQ(platform::intValue(platform::get(db->getBFTaskInfo(7, 4), "reward")), 40);
  EXPECT_EQ(platform::intValue(platform::get(db->getBFTaskInfo(7, 3), "reward")), 30);
  // Quality must match exactly: none above or below the rows' own.
  EXPECT_TRUE(db->getBFTaskInfo(7, 9).is_null());
  EXPECT_TRUE(db->getBFTaskInfo(7, 2).is_null());
  EXPECT_TRUE(db->getBFTaskInfo(8, 3).is_null());
}

TEST_F(GameDBTest, GettersOfAMissingTableAnswerNothing) {
  EXPECT_TRUE(db->getRoleInfo(1).is_null());
  EXPECT_EQ(db->getRoleList(), nullptr);
  EXPECT_TRUE(db->getRoleInfosByIds(List{1}).empty());
  EXPECT_TRUE(db->getFootBuffs().empty());
  EXPECT_TRUE(db->getNames().empty());
  EXPECT_EQ(db->getErrorMsg(5), "");
  EXPECT_EQ(db->getGlobalConfig(), nullptr);
  EXPECT_EQ(db->mapRolesMax(), 50);
  // Looking for a record makes no keychain item.
  EXPECT_FALSE(db->checkHasRecord("role"));
  EXPECT_EQ(keychain->saves, 0);
}

// Each way a table's download can fail ends the chain with the error
// notification; nothing is stored and the version stays.
TEST_F(GameDBTest, AFailedDownloadEndsTheChainWithAnErrorAndKeepsTheVersion) {
  struct Case {
    const char* what;
    standin::WebAnswer answer;
  };
  const Case cases[] = {
      {"404", standin::WebAnswer{404, {}, encodeTable(sampleTable("role_exp"))}},
      {"500", standin::WebAnswer{500, {}, "oops"}},
      {"empty body", standin::WebAnswer{200, {}, ""}},
      {"dropped", standin::WebAnswer{.drop = true}},
      {"cut short", standin::WebAnswer{200, {}, encodeTable(sampleTable("role_exp")), 0.0, false, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    web.answer(std::string(kDbPath) + "/role_exp", c.answer);
    recorder->notes.clear();
    ASSERT_TRUE(db->checkOutVersion(2));
    ASSERT_TRUE(runToEnd());
    const auto names = recorder->names();
    EXPECT_EQ(names.front(), kConnPost_updateDB_start);
    EXPECT_EQ(names.back(), kConnPost_updateDB_error);
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(kConnPost_updateDB_error)), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(kConnPost_updateDB_reload)), 0);
    for (const auto& note : recorder->notes) {
      if (note.name == kConnPost_updateDB_progress) {
        EXPECT_LE(platform::intValue(platform::get(note.value, "index")), 2);
      }
    }
    EXPECT_EQ(storedVersion(), -1);
    EXPECT_FALSE(db->checkHasRecord("role"));
  }
  // The next check goes on from the table that failed: the two before it
  // wait, downloaded, for the reload.
  serve("role_exp");
  const std::size_t fetched = web.received().size();
  update(2);
  EXPECT_EQ(web.received()[fetched].path, std::string(kDbPath) + "/role_exp");
  EXPECT_EQ(web.receivedFor(std::string(kDbPath) + "/role"), 1u);
  EXPECT_EQ(storedVersion(), 2);
  EXPECT_FALSE(db->getRoleLevelInfo(12, 41).is_null());
}

// A table that fails is asked for again 1, 2 and 4 s (on the clock) after
// each failure; the error comes only after the last. One that comes through
// on a retry lets the chain go on.
TEST_F(GameDBTest, AFailingTableIsAskedForAgainAfterOneTwoAndFourSeconds) {
  for (int failures : {2, 4}) {
    SCOPED_TRACE(failures);
    restart();
    std::filesystem::remove_all(library());
    std::atomic<int> asked = 0;
    web.handle(std::string(kDbPath) + "/role", [&, failures](const standin::WebRequest&) {
      return ++asked <= failures ? standin::WebAnswer{503, {}, "busy"}
                                 : standin::WebAnswer{200, {}, encodeTable(sampleTable("role"))};
    });
    // The clock stands until a failure has come back and its retry waits,
    // so that each retry is timed from the failure, however slowly the
    // machine lets the answer land.
    const auto failureLanded = [&] {
      return platform::RunLoop::main().runUntil(
          [&] { return asked > failures || db->failedTries() == asked.load() || recorder->sawEnd(); }, 10.0);
    };
    recorder->notes.clear();
    ASSERT_TRUE(db->checkOutVersion(4));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return asked == 1; }, 10.0));
    ASSERT_TRUE(failureLanded());
    for (double delay : {1.0, 2.0, 4.0}) {
      if (asked > failures) break;
      const int before = asked;
      clock.advance(delay - 0.01);
      platform::RunLoop::main().runUntil([] { return false; }, 0.2);
      EXPECT_EQ(asked, before) << "asked again before " << delay << " s";
      EXPECT_FALSE(recorder->sawEnd());
      clock.advance(0.01);
      EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return asked == before + 1; }, 10.0)) << delay;
      ASSERT_TRUE(failureLanded()) << delay;
    }
    ASSERT_TRUE(runToEnd());
    const auto names = recorder->names();
    if (failures > GameDB::kDownloadRetries) {
      EXPECT_EQ(asked, GameDB::kDownloadRetries + 1);
      EXPECT_EQ(names.back(), kConnPost_updateDB_error);
      EXPECT_EQ(storedVersion(), -1);
    } else {
      EXPECT_EQ(names.back(), kConnPost_updateDB_Over);
      EXPECT_EQ(std::count(names.begin(), names.end(), std::string(kConnPost_updateDB_error)), 0);
      EXPECT_EQ(storedVersion(), 4);
    }
  }
}

// A table that downloads but does not decode: its getters answer nothing
// without reading its file again, in this run or the next; the next check
// fetches that table only; a new file of it is tried again.
TEST_F(GameDBTest, ATableThatDoesNotDecodeIsRememberedAndFetchedAloneAtTheNextCheck) {
  serve("fusion", encodeTable("[{\"id\":9,"));  // cut JSON
  update(5);
  EXPECT_EQ(storedVersion(), -1);
  const std::uint64_t reads = db->downloadReads();
  for (int call = 0; call < 3; ++call) {
    EXPECT_TRUE(db->getFusionInfo(9).is_null());
    EXPECT_EQ(db->getFusionTable(), nullptr);
  }
  EXPECT_EQ(db->downloadReads(), reads);

  restart();
  for (int call = 0; call < 3; ++call) EXPECT_TRUE(db->getFusionInfo(9).is_null());
  EXPECT_EQ(db->downloadReads(), 0u);
  EXPECT_FALSE(db->getRoleInfo(1).is_null());

  // The same version again: only the broken table comes, and all is stored.
  serve("fusion", encodeTable(R"([{"id":9,"name":"merge"}])"));
  const std::size_t fetched = web.received().size();
  update(5);
  const auto requests = web.received();
  ASSERT_EQ(requests.size(), fetched + 1);
  EXPECT_EQ(requests.back().path, std::string(kDbPath) + "/fusion");
  EXPECT_EQ(storedVersion(), 5);
  EXPECT_EQ(platform::stringValue(platform::get(db->getFusionInfo(9), "name")), "merge");

}

// A waiting download that does not decode is read once, by a getter or the
// reload; the reload's verdict outlives a restart while the file keeps its
// size and time, and a new file is read again.
TEST_F(GameDBTest, AWaitingDownloadThatDoesNotDecodeIsReadOnceUntilItChanges) {
  vxtest::writeFile(downloadDir() / "shop", encodeTable("[{"));
  for (int call = 0; call < 3; ++call) EXPECT_TRUE(db->getShopInfo(1).is_null());
  EXPECT_EQ(db->downloadReads(), 1u);

  vxtest::writeFile(downloadDir() / "fusion", encodeTable("[{"));
  EXPECT_FALSE(db->storeDownloads(1, kTableKey, nullptr));
  const std::uint64_t reads = db->downloadReads();
  for (int call = 0; call < 3; ++call) EXPECT_TRUE(db->getFusionInfo(9).is_null());
  EXPECT_EQ(db->downloadReads(), reads);
  restart();
  for (int call = 0; call < 3; ++call) EXPECT_TRUE(db->getFusionInfo(9).is_null());
  EXPECT_EQ(db->downloadReads(), 0u);

  vxtest::writeFile(downloadDir() / "fusion", encodeTable(R"([{"id":9,"name":"merge"}])"));
  EXPECT_TRUE(db->getFusionInfo(9).is_null());  // not looked at within the run
  restart();
  EXPECT_EQ(platform::stringValue(platform::get(db->getFusionInfo(9), "name")), "merge");
}

TEST_F(GameDBTest, ATableThatDoesNotDecodeLeavesTheVersionUnrecorded) {
  serve("names", encodeTable("[{\"id\":1,"));  // cut JSON
  update(3);
  EXPECT_EQ(recorder->names().back(), kConnPost_updateDB_Over);
  EXPECT_EQ(storedVersion(), -1);
  // The other tables are stored; the broken one is missing and its file stays.
  EXPECT_FALSE(db->getRoleInfo(1).is_null());
  EXPECT_TRUE(db->getNames().empty());
  EXPECT_TRUE(fs::exists(downloadDir() / "names"));
  int lastReload = -1;
  for (const auto& note : recorder->notes) {
    if (note.name == kConnPost_updateDB_reload)
      lastReload = platform::intValue(platform::get(note.value, "index"));
  }
  EXPECT_EQ(lastReload, 59);

  // The next start tries again.
  serve("names");
  update(3);
  EXPECT_EQ(storedVersion(), 3);
  EXPECT_EQ(db->getNames().size(), 2u);
  EXPECT_FALSE(fs::exists(downloadDir() / "names"));
}

TEST_F(GameDBTest, ARecordStaysInMemoryUntilThreeTicksAfterItsLastRead) {
  update();
  const std::uint64_t before = db->fileReads();
  ASSERT_NE(db->readDB("role"), nullptr);
  db->tick();
  db->tick();
  ASSERT_NE(db->readDB("role"), nullptr);  // life back to three
  db->tick();
  db->tick();
  ASSERT_NE(db->readDB("role"), nullptr);
  EXPECT_EQ(db->fileReads(), before + 1);
  db->tick();
  db->tick();
  db->tick();
  ASSERT_NE(db->readDB("role"), nullptr);
  EXPECT_EQ(db->fileReads(), before + 2);
  // A memory warning empties the cache.
  db->emptyMemoryCache();
  ASSERT_NE(db->readDB("role"), nullptr);
  EXPECT_EQ(db->fileReads(), before + 3);
}

// Getters are called from background queues while the life timer ticks on
// the main thread.
TEST_F(GameDBTest, RecordsReadFromSeveralThreadsWhileTheCacheTicks) {
  update();
  std::atomic<int> wrong = 0;
  std::atomic<bool> stop = false;
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i) {
        const std::int64_t id = 1 + (i + t) % 2;
        if (platform::intValue(platform::get(db->getArmInfo(id), "id")) != id) ++wrong;
        if (db->getErrorMsg(5) != "not enough coins") ++wrong;
      }
    });
  }
  std::thread ticker([&] {
    while (!stop) {
      db->tick();
      db->emptyMemoryCache();
    }
  });
  for (auto& reader : readers) reader.join();
  stop = true;
  ticker.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(GameDBTest, AfterCleaningEveryReadGivesNothingAndTheNextUpdateKeepsTheNames) {
  update();
  ASSERT_NE(db->readDB("role"), nullptr);  // cached
  const auto namesBefore = filesIn(recordDir());
  db->deleteFiles();
  for (const std::string& name : sampleRecordNames()) EXPECT_EQ(db->readDB(name), nullptr) << name;
  EXPECT_TRUE(db->getRoleInfo(1).is_null());
  EXPECT_EQ(db->readDB("game_info"), nullptr);

  update();
  auto namesAfter = filesIn(recordDir());
  std::sort(namesAfter.begin(), namesAfter.end());
  auto sortedBefore = namesBefore;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  EXPECT_EQ(namesAfter, sortedBefore);
}

TEST_F(GameDBTest, RecordFilesHoldNoPlaintextAndSurviveARestart) {
  update();
  for (const fs::path& file : filesIn(recordDir())) {
    const std::string name = file.filename().string();
    ASSERT_EQ(name.size(), 18u);
    EXPECT_TRUE(name.front() == '_' && name.back() == '_');
    const std::string text = vxtest::readFile(file);
    for (const char* plain : {"bplist", "name", "swordsman", "level", "{\"", "<plist"}) {
      EXPECT_EQ(text.find(plain), std::string::npos) << plain;
    }
    const auto sealed = datatest::unbase64(text);
    ASSERT_TRUE(sealed);
    EXPECT_FALSE(sealed->starts_with("bplist"));
    EXPECT_EQ(sealed->size() % 16, 0u);
  }
  // The record of "role" deciphers, with its keychain password, to a binary property list. The
  // keychain accounts are the digests of the word, two underscores and the record's name.
  const auto roleName = keychain->find(GameDB::kRecordService, datatest::md5Hex("file__role"));
  const auto rolePassword = keychain->find(GameDB::kRecordService, datatest::md5Hex("password__role"));
  ASSERT_TRUE(roleName && rolePassword);
  EXPECT_TRUE(keychain->find(GameDB::kRecordService, datatest::md5Hex("file__role_level_12")));
  EXPECT_FALSE(keychain->find(GameDB::kRecordService, datatest::md5Hex("file_role")));
  const std::string role = vxtest::readFile(recordDir() / ("_" + *roleName + "_"));
  const auto plist = datatest::aes256Cbc(*datatest::unbase64(role), *rolePassword, false);
  ASSERT_TRUE(plist);
  EXPECT_TRUE(plist->starts_with("bplist00"));

  restart();
  EXPECT_EQ(db->fileReads(), 0u);
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(7), "name")), "spy");
  EXPECT_EQ(platform::intValue(platform::get(db->getRoleLevelInfo(12, 41), "hp")), 410);
  recorder->notes.clear();
  EXPECT_FALSE(db->checkOutVersion(1));
}

// The record "role" as an earlier build kept it: its name and password under
// the one-underscore accounts only. Answers them.
std::pair<std::string, std::string> keepRoleUnderOldNames(platform::Keychain& keychain) {
  const std::string name = *keychain.find(GameDB::kRecordService, datatest::md5Hex("file__role"));
  const std::string password = *keychain.find(GameDB::kRecordService, datatest::md5Hex("password__role"));
  keychain.remove(GameDB::kRecordService, datatest::md5Hex("file__role"));
  keychain.remove(GameDB::kRecordService, datatest::md5Hex("password__role"));
  keychain.set(GameDB::kRecordService, datatest::md5Hex("file_role"), name);
  keychain.set(GameDB::kRecordService, datatest::md5Hex("password_role"), password);
  return {name, password};
}

TEST_F(GameDBTest, ARecordKeptUnderTheOldNamesIsReadAndItsItemsMovedToTheNewOnes) {
  update();
  const auto [name, password] = keepRoleUnderOldNames(*keychain);
  restart();
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(7), "name")), "spy");
  restart();
  EXPECT_EQ(keychain->find(GameDB::kRecordService, datatest::md5Hex("file__role")), name);
  EXPECT_EQ(keychain->find(GameDB::kRecordService, datatest::md5Hex("password__role")), password);
  EXPECT_FALSE(keychain->find(GameDB::kRecordService, datatest::md5Hex("file_role")));
  EXPECT_FALSE(keychain->find(GameDB::kRecordService, datatest::md5Hex("password_role")));
  // The file keeps its name: the moved item names it.
  EXPECT_TRUE(fs::exists(recordDir() / ("_" + name + "_")));
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(7), "name")), "spy");
}

TEST_F(GameDBTest, AFailedKeychainSaveKeepsTheOldNamesForTheNextStart) {
  update();
  const auto [name, password] = keepRoleUnderOldNames(*keychain);
  restart();
  keychain->failSaves = true;
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(7), "name")), "spy");
  // The file still holds the old items only; the record file is where it was.
  platform::Keychain saved(dir / "keychain.json");
  EXPECT_EQ(saved.find(GameDB::kRecordService, datatest::md5Hex("file_role")), name);
  EXPECT_EQ(saved.find(GameDB::kRecordService, datatest::md5Hex("password_role")), password);
  EXPECT_FALSE(saved.find(GameDB::kRecordService, datatest::md5Hex("file__role")));
  EXPECT_TRUE(fs::exists(recordDir() / ("_" + name + "_")));
  // Saved whole once saving works again (here by the keychain's last save).
  keychain->failSaves = false;
  restart();
  EXPECT_EQ(keychain->find(GameDB::kRecordService, datatest::md5Hex("file__role")), name);
  EXPECT_EQ(keychain->find(GameDB::kRecordService, datatest::md5Hex("password__role")), password);
  EXPECT_FALSE(keychain->find(GameDB::kRecordService, datatest::md5Hex("file_role")));
  EXPECT_FALSE(keychain->find(GameDB::kRecordService, datatest::md5Hex("password_role")));
  EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(7), "name")), "spy");
}

TEST_F(GameDBTest, OldItemsLeftBesideTheNewOnesGoWithTheirFileOnceTheRecordIsRead) {
  update();
  const std::string name = *keychain->find(GameDB::kRecordService, datatest::md5Hex("file__role"));
  const fs::path current = recordDir() / ("_" + name + "_");
  // An old name item naming another file, and one naming the current file.
  const std::string otherName = "abcdefghij012345";
  const fs::path other = recordDir() / ("_" + otherName + "_");
  struct Case {
    std::string oldName;
    bool otherFileKept;
  };
  for (const Case& c : {Case{otherName, false}, Case{name, true}}) {
    SCOPED_TRACE(c.oldName);
    vxtest::writeFile(other, "an earlier build's record");
    keychain->set(GameDB::kRecordService, datatest::md5Hex("file_role"), c.oldName);
    keychain->set(GameDB::kRecordService, datatest::md5Hex("password_role"), "0000000000000000");
    restart();
    EXPECT_EQ(platform::stringValue(platform::get(db->getRoleInfo(7), "name")), "spy");
    restart();
    EXPECT_FALSE(keychain->find(GameDB::kRecordService, datatest::md5Hex("file_role")));
    EXPECT_FALSE(keychain->find(GameDB::kRecordService, datatest::md5Hex("password_role")));
    EXPECT_EQ(fs::exists(other), c.otherFileKept);
    EXPECT_TRUE(fs::exists(current));
    EXPECT_EQ(keychain->find(GameDB::kRecordService, datatest::md5Hex("file__role")), name);
  }
}

TEST_F(GameDBTest, ARecordThatDoesNotDecipherReadsAsNothing) {
  update();
  const auto roleName = keychain->find(GameDB::kRecordService, datatest::md5Hex("file__role"));
  ASSERT_TRUE(roleName);
  const fs::path role = recordDir() / ("_" + *roleName + "_");
  for (const std::string& bad : {std::string("not base64!"), datatest::base64("sixteen bytes!!!"),
                                 datatest::base64(std::string(32, 'x')), std::string()}) {
    vxtest::writeFile(role, bad);
    db->emptyMemoryCache();
    EXPECT_EQ(db->readDB("role"), nullptr);
    EXPECT_TRUE(db->getRoleInfo(1).is_null());
  }
}

TEST_F(GameDBTest, GettersReadATableStillWaitingInItsDownloadFile) {
  fs::create_directories(downloadDir());
  vxtest::writeFile(downloadDir() / "fusion", encodeTable(R"([{"id":9,"name":"merge"}])"));
  vxtest::writeFile(downloadDir() / "setting", encodeTable(R"([{"key":"mapRolesMax","value":"20"}])"));
  EXPECT_EQ(platform::stringValue(platform::get(db->getFusionInfo(9), "name")), "merge");
  EXPECT_EQ(db->getFusionTable()->size(), 1u);
  EXPECT_EQ(db->mapRolesMax(), 20);
  EXPECT_FALSE(db->checkHasRecord("fusion"));
}

// A store whose next record read lets another write land between reading
// the file and caching the record, as a reload on its queue can.
class RacingGameDB : public GameDB {
 public:
  using GameDB::GameDB;
  std::function<void()> betweenReadAndCache;
  GameRecord readDBFromFile(std::string_view name) override {
    GameRecord record = GameDB::readDBFromFile(name);
    if (auto race = std::exchange(betweenReadAndCache, nullptr)) race();
    return record;
  }
};

TEST_F(GameDBTest, AReadRacingAReloadDoesNotPutTheOlderRecordBack) {
  update();
  GameDB::Sources sources;
  sources.libraryDir = library();
  sources.keychain = keychain.get();
  const Ref<RacingGameDB> racing = make<RacingGameDB>(std::move(sources));
  const Dict newer{{"1", Dict{{"id", 1}, {"name", "newer"}}}};
  racing->betweenReadAndCache = [&] { ASSERT_TRUE(racing->writeDB(newer, "role")); };
  // The read that overlapped the write answers what it read...
  const GameRecord during = racing->readDB("role");
  ASSERT_NE(during, nullptr);
  EXPECT_EQ(platform::stringValue(platform::get(platform::get(*during, "1"), "name")), "swordsman again");
  // ...but later reads see the write, from the cache too.
  for (int read = 0; read < 2; ++read) {
    const GameRecord after = racing->readDB("role");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(platform::stringValue(platform::get(platform::get(*after, "1"), "name")), "newer") << read;
  }
  EXPECT_EQ(platform::stringValue(platform::get(racing->getRoleInfo(1), "name")), "newer");
  // Cleaning the files while a read is under way leaves nothing cached either.
  racing->emptyMemoryCache();
  racing->betweenReadAndCache = [&] { racing->deleteFiles(); };
  EXPECT_NE(racing->readDB("role"), nullptr);
  EXPECT_EQ(racing->readDB("role"), nullptr);
}

// Background getters hold the shared store; removing it (or making the next
// one) meanwhile never ends the one they hold.
TEST(GameDBSharedTest, WorkersHoldingTheStoreOutliveItsReplacement) {
  vxtest::ScopedHome home;
  GameDB::remove();  // a store made before holds another home's folders
  const Dict role{{"1", Dict{{"id", 1}, {"name", "swordsman"}}}};
  ASSERT_TRUE(GameDB::shared()->writeDB(role, "role"));

  Ref<GameDB> held = GameDB::shared();
  GameDB::remove();
  const Ref<GameDB> next = GameDB::shared();
  EXPECT_NE(next.get(), held.get());
  EXPECT_EQ(platform::stringValue(platform::get(held->getRoleInfo(1), "name")), "swordsman");

  std::atomic<bool> stop = false;
  std::atomic<int> wrong = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t) {
    workers.emplace_back([&] {
      while (!stop) {
        const Ref<GameDB> db = GameDB::shared();
        if (platform::intValue(platform::get(db->getRoleInfo(1), "id")) != 1) ++wrong;
        if (db->getErrorMsg(5) != "") ++wrong;
      }
    });
  }
  for (int round = 0; round < 200; ++round) {
    GameDB::remove();
    GameDB::shared();
    platform::RunLoop::main().runOnce();
  }
  stop = true;
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(wrong, 0);
  held.reset();
  GameDB::stopAll();
  platform::RunLoop::main().runOnce();
}

// The game's store writes and reads its records in the home of the moment:
// a test (or a tool) that moves to another home does not write into the
// first one.
TEST(GameDBSharedTest, RecordsGoIntoTheCurrentHome) {
  const auto roleNamed = [](const char* name) { return Dict{{"1", Dict{{"id", 1}, {"name", name}}}}; };
  const auto storedName = [] {
    GameDB::freeMemory();  // read from the files, not from memory
    return platform::stringValue(platform::get(GameDB::shared()->getRoleInfo(1), "name"));
  };
  vxtest::ScopedHome first;
  GameDB::remove();  // a store made before holds another home's folders
  ASSERT_TRUE(GameDB::shared()->writeDB(roleNamed("swordsman"), "role"));
  {
    vxtest::ScopedHome second;
    EXPECT_EQ(storedName(), "") << "the first home's record is not read in the second";
    ASSERT_TRUE(GameDB::shared()->writeDB(roleNamed("archer"), "role"));
    EXPECT_TRUE(fs::exists(second.path() / "Library" / "GameData")) << "written into the second home";
    EXPECT_EQ(storedName(), "archer");
  }
  EXPECT_EQ(storedName(), "swordsman") << "the first home's record was not overwritten";
  GameDB::stopAll();
  platform::RunLoop::main().runOnce();
}

// ---- The decoder of one downloaded table.

TEST(GameDBDecodeTest, SplitsEachFormIntoRecords) {
  struct Case {
    const char* table;
    std::string json;
    bool gzip;
    std::map<std::string, std::string> records;  // name -> JSON of the record
  };
  const Case cases[] = {
      {"role",
       R"([{"id":"007","n":1},{"id":3,"n":2},{"id":3,"n":3},{"n":4},"not a row",[1]])",
       false,
       {{"role", R"({"7":{"id":"007","n":1},"3":{"id":3,"n":3},"0":{"n":4}})"}}},
      {"role_exp", R"([{"level":2.9,"exp":10}])", true, {{"role_exp", R"({"2":{"level":2.9,"exp":10}})"}}},
      {"direct_shop", R"([{"id":1,"iid":55}])", false, {{"direct_shop", R"({"55":{"id":1,"iid":55}})"}}},
      {"role_level",
       R"({"12":[{"level":40,"hp":1}],"x":[],"bad":{"level":1}})",
       false,
       {{"role_level_12", R"({"40":{"level":40,"hp":1}})"}, {"role_level_x", "{}"}}},
      {"tips", R"({"1":[{"stype":3,"t":"a"}]})", false, {{"tips_1", R"({"3":{"stype":3,"t":"a"}})"}}},
      {"setting",
       R"([{"key":"a","value":1},{"key":2,"value":[1,null]},{"key":"n","value":null},{"value":3},5])",
       false,
       {{"setting", R"({"a":1,"2":[1]})"}}},
      {"item",
       R"([{"id":1,"x":null,"y":{"z":null,"w":[null,2]}}])",
       false,
       {{"item", R"({"1":{"id":1,"y":{"w":[2]}}})"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string body = encodeTable(c.json, c.gzip);
    const auto decoded = GameDB::decodeTable(platform::asView(body), c.table, kTableKey);
    ASSERT_TRUE(decoded);
    std::map<std::string, Value> expected;
    for (const auto& [name, json] : c.records) expected[name] = *platform::parseJson(json);
    std::map<std::string, Value> records;
    for (const auto& [name, record] : *decoded) records[name] = record;
    EXPECT_EQ(records, expected);
  }
}

TEST(GameDBDecodeTest, RefusesWhatIsNotATableOfItsForm) {
  const std::string plain = encodeTable(R"([{"id":1}])");
  struct Case {
    const char* what;
    std::string body;
    std::string table;
    std::string key;
  };
  const Case cases[] = {
      {"unknown table", plain, "roles", std::string(kTableKey)},
      {"wrong key", plain, "role", "0123456789abcdef"},
      {"short key", plain, "role", "short"},
      {"not whole blocks", plain.substr(0, plain.size() - 1), "role", std::string(kTableKey)},
      {"empty", "", "role", std::string(kTableKey)},
      {"not compressed", bytesText(gamelinktest::encipher(platform::Bytes{'[', ']'}, kTableKey)), "role",
       std::string(kTableKey)},
      {"object for a plain table", encodeTable(R"({"1":[]})"), "role", std::string(kTableKey)},
      {"array for a grouped table", plain, "role_level", std::string(kTableKey)},
      {"object for the settings", encodeTable("{}"), "setting", std::string(kTableKey)},
      {"cut JSON", encodeTable(R"([{"id":1)"), "role", std::string(kTableKey)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(GameDB::decodeTable(platform::asView(c.body), c.table, c.key)) << c.what;
  }
}

// A grouped table makes one record file (and two keychain items) per group:
// past the cap the whole table is refused.
TEST(GameDBDecodeTest, AGroupedTableWithMoreGroupsThanTheCapIsRefused) {
  const auto groups = [](int count) {
    std::string json = "{";
    for (int i = 0; i < count; ++i) json += (i ? "," : "") + fmt::format(R"("{}":[{{"level":1}}])", i);
    return encodeTable(json + R"(,"note":1})");
  };
  struct Case {
    int groups;
    std::size_t cap;
    bool decoded;
  };
  const Case cases[] = {
      {static_cast<int>(GameDB::kDefaultMaxGroups), GameDB::kDefaultMaxGroups, true},
      {static_cast<int>(GameDB::kDefaultMaxGroups) + 1, GameDB::kDefaultMaxGroups, false},
      {2, 2, true},
      {3, 2, false},
  };
  for (const Case& c : cases) {
    const std::string body = groups(c.groups);
    const auto decoded = GameDB::decodeTable(platform::asView(body), "role_level", kTableKey, c.cap);
    EXPECT_EQ(decoded.has_value(), c.decoded) << c.groups << " groups, cap " << c.cap;
    if (decoded) {
      EXPECT_EQ(decoded->size(), static_cast<std::size_t>(c.groups));
    }
  }
  // The default is the cap of the ten thousand.
  const std::string over = groups(static_cast<int>(GameDB::kDefaultMaxGroups) + 1);
  EXPECT_FALSE(GameDB::decodeTable(platform::asView(over), "role_level", kTableKey));
}

// The reload takes its cap from the setting "GameTableMaxGroups".
TEST_F(GameDBTest, TheReloadRefusesAGroupedTableOverTheCapSetting) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const platform::Value previous = defaults.objectForKey("GameTableMaxGroups");
  defaults.setInteger("GameTableMaxGroups", 1);
  update();
  if (previous.is_null()) {
    defaults.removeObjectForKey("GameTableMaxGroups");
  } else {
    defaults.setObject("GameTableMaxGroups", previous);
  }
  EXPECT_FALSE(db->checkHasRecord("role_level_12"));  // two groups in the sample
  EXPECT_TRUE(db->checkHasRecord("task_1"));          // one group
  EXPECT_EQ(storedVersion(), -1);
}

TEST_F(GameDBTest, TheDishesComeInTheOrderOfTheDownloadedTable) {
  const std::string body =
      encodeTable(R"([{"id":3,"name":"c"},{"id":1,"name":"a"},{"id":2,"name":"b"}])", false);
  const auto decoded = GameDB::decodeTable(platform::asView(body), "buff", kTableKey);
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->size(), 1u);
  ASSERT_TRUE(db->writeDB(platform::dictValue(decoded->front().second), "buff"));
  std::vector<int> ids;
  for (const Value& dish : db->getFootBuffs()) ids.push_back(platform::intValue(platform::get(dish, "id")));
  EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));
}

}  // namespace
}  // namespace gamedbtest
