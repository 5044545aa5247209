#pragma once
// Helpers of the static-data tests: the sixty tables of a small sample set as
// JSON texts, enciphered and compressed as the web server sends them (with
// OpenSSL and zlib directly), a keychain that counts its saves, and a store
// over a temporary folder that downloads from a stand-in web endpoint.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameDB.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/Keychain.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/ScopedVirtualClock.h"
#include "tests/support/TempDir.h"
#include "tools/standin/WebEndpoint.h"

namespace gamedbtest {

using platform::Dict;
using platform::List;
using platform::Value;

inline constexpr std::string_view kTableKey = "Tpa9Wn2kEu6yHj4r";
inline constexpr std::string_view kDbPath = "/game/db/1";

// The grouped tables and the field their rows are keyed by.
inline const std::map<std::string, std::string, std::less<>> kGrouped = {{"role_level", "level"},
                                                                         {"fate_level", "level"},
                                                                         {"arm_level", "level"},
                                                                         {"eq_level", "level"},
                                                                         {"monster_level", "level"},
                                                                         {"pos_level", "level"},
                                                                         {"gem_level", "level"},
                                                                         {"task", "id"},
                                                                         {"daily", "id"},
                                                                         {"tips", "stype"}};
inline const std::map<std::string, std::string, std::less<>> kPlainByOtherKey = {{"role_exp", "level"},
                                                                                 {"arm_exp", "level"},
                                                                                 {"str_eq", "level"},
                                                                                 {"str_move", "level"},
                                                                                 {"direct_shop", "iid"}};

// The JSON of `table` in the sample set.
inline std::string sampleTable(const std::string& table) {
  if (table == "setting") {
    return R"([{"key":"qcolors","value":["white","green"]},{"key":"fightSpeeds","value":[1,2]},)"
           R"({"key":"loadingTip","value":"hold on"}])";
  }
  if (table == "error") return R"([{"id":5,"info":"not enough coins"},{"id":6,"info":"bag full"}])";
  if (table == "bf_task") {
    return R"([{"id":1,"tid":7,"quality":3,"reward":30},{"id":2,"tid":7,"quality":4,"reward":40}])";
  }
  if (table == "role") {
    return R"([{"id":1,"index":1,"name":"swordsman"},{"id":3,"index":2,"name":"archer"},)"
           R"({"id":"007","index":3,"name":"spy"},{"id":1,"index":1,"name":"swordsman again"}])";
  }
  if (table == "daily") return R"({"1":[{"id":101,"type":1}],"2":[{"id":201,"type":2},{"id":202,"type":2}]})";
  if (table == "task") return R"({"1":[{"id":11,"type":1,"name":"first steps"}]})";
  if (table == "tips") return R"({"1":[{"stype":1,"text":"block"}],"2":[{"stype":2,"text":"wait"}]})";
  if (auto grouped = kGrouped.find(table); grouped != kGrouped.end()) {
    const std::string& key = grouped->second;
    return R"({"12":[{")" + key + R"(":40,"hp":400},{")" + key + R"(":41,"hp":410}],"13":[{")" + key +
           R"(":1,"hp":10}]})";
  }
  std::string key = "id";
  if (auto other = kPlainByOtherKey.find(table); other != kPlainByOtherKey.end()) key = other->second;
  return R"([{")" + key + R"(":1,"name":")" + table + R"( one"},{")" + key + R"(":2,"name":")" + table +
         R"( two","note":null}])";
}

// `json` compressed (zlib or gzip), zero-padded and enciphered under the
// table key.
inline std::string encodeTable(std::string_view json, bool gzip = false) {
  const platform::Bytes body = gamelinktest::encipher(gamelinktest::compress(json, gzip), kTableKey);
  return std::string(body.begin(), body.end());
}

// A keychain over a file that counts how often the file is rewritten, and
// whose rewrites can be made to fail at the last step.
class CountingKeychain : public platform::Keychain {
 public:
  using Keychain::Keychain;
  int saves = 0;
  bool failSaves = false;

 protected:
  bool replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target) override {
    ++saves;
    return !failSaves && Keychain::replaceFile(temporary, target);
  }
};

// The notifications of the static data, in the order they were posted.
class DbRecorder : public platform::Object {
 public:
  std::vector<platform::Notification> notes;
  void onNote(const platform::Notification& note) { notes.push_back(note); }

  bool sawEnd() const {
    for (const auto& note : notes) {
      if (note.name == kConnPost_updateDB_Over || note.name == kConnPost_updateDB_error) return true;
    }
    return false;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& note : notes) out.push_back(note.name);
    return out;
  }
};

// A store over a temporary library folder and keychain file, downloading the
// sample set from a stand-in web endpoint, on a virtual clock that the waits
// advance (so that the pauses between tables take no real time).
class GameDBTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("no_proxy", "127.0.0.1", 1); }

  void SetUp() override {
    for (std::string_view table : GameDB::tableNames()) serve(std::string(table));
    for (auto name : {kConnPost_updateDB_start, kConnPost_updateDB_progress, kConnPost_updateDB_reload,
                      kConnPost_updateDB_Over, kConnPost_updateDB_error}) {
      platform::NotificationCenter::shared().addObserver(recorder.get(), std::string(name),
                                                         VX_SEL(DbRecorder::onNote));
    }
    restart();
  }
  void TearDown() override {
    platform::NotificationCenter::shared().removeObserver(recorder.get());
    db.reset();
  }

  // A new store and keychain over the same files, as a new start would make.
  void restart() {
    db.reset();
    keychain = std::make_unique<CountingKeychain>(dir / "keychain.json");
    GameDB::Sources sources;
    sources.libraryDir = library();
    sources.keychain = keychain.get();
    sources.dbPath = [this] { return std::optional<std::string>(web.url(std::string(kDbPath))); };
    db = make<GameDB>(std::move(sources));
  }

  std::filesystem::path library() const { return dir / "Library"; }
  std::filesystem::path recordDir() const { return library() / "GameData"; }
  std::filesystem::path downloadDir() const { return library() / "Caches" / "_tmp_"; }

  void serve(const std::string& table, std::string body) {
    web.answer(std::string(kDbPath) + "/" + table, standin::WebAnswer{200, {}, std::move(body)});
  }
  void serve(const std::string& table) { serve(table, encodeTable(sampleTable(table), table == "item")); }

  // Runs the main loop until the chain posts its end; false when it does not.
  bool runToEnd() {
    return platform::RunLoop::main().runUntil(
        [this] {
          clock.advance(0.05);
          return recorder->sawEnd();
        },
        30.0);
  }
  // Runs the whole update of `version`.
  void update(std::int32_t version = 1) {
    recorder->notes.clear();
    ASSERT_TRUE(db->checkOutVersion(version));
    ASSERT_TRUE(runToEnd());
  }

  std::int64_t storedVersion() {
    GameRecord info = db->readDBFromFile("game_info");
    return info ? platform::int64Value(platform::get(*info, "version")) : -1;
  }

  ScopedVirtualClock clock;
  vxtest::TempDir dir;
  standin::WebEndpoint web;
  std::unique_ptr<CountingKeychain> keychain;
  Ref<GameDB> db;
  Ref<DbRecorder> recorder = make<DbRecorder>();
};

}  // namespace gamedbtest
