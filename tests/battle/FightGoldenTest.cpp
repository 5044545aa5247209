// Golden battle records: small battles of the sample world computed with a
// fixed seed on the virtual clock (three heroes against a fight row of three
// monsters with skills and a status, fight 5, a world boss, an
// abyss floor) are kept as JSON under tests/fixtures/battle/ and compared
// byte for byte; a second run gives the same bytes. Run with
// VX_UPDATE_BATTLE_GOLDEN=1 to write the files anew after the sample world's
// battle rows change (and read the new records before committing them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "battle/FightStatus.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Random.h"
#include "tests/battle/FightStartFixture.h"
#include "tests/support/TempDir.h"
#include "tools/standin/SampleWorld.h"

namespace battletest {
namespace {

using platform::Dict;
using platform::List;

constexpr std::uint32_t kGoldenSeed = 20261213;

class FightGoldenTest : public FightStartFixture {
 protected:
  void SetUp() override {
    FightStartFixture::SetUp();
    if (HasFatalFailure()) return;
    storeSampleWorld();
    if (HasFatalFailure()) return;
    // Heroes of roles 1, 3 and 5 at level 3 in the middle row of formation 1.
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("level", 3)
        .player("name", "Own")
        .player("posId", 1)
        .hero(1, 1)
        .hero(2, 3)
        .hero(3, 5)
        .formation(1, 1, 1, {{7, 3}, {8, 1}, {9, 5}});
    GameConfigure::shared().initPlayerData(record.build());
  }
  void TearDown() override {
    FightAction::stopAll();
    FightStartFixture::TearDown();
  }

  // The sample world's tables, stored as the client stores downloaded ones.
  void storeSampleWorld() {
    std::string error;
    std::optional<standin::SampleWorld> world =
        standin::SampleWorld::load(standin::SampleWorld::defaultFolder(), &error);
    ASSERT_TRUE(world) << error;
    const std::string key = "goldenTablesKey!";
    for (std::string_view name : GameDB::tableNames()) {
      const boost::json::value* rows = world->table(name);
      if (!rows) continue;
      platform::Bytes packed = platform::crypto::deflateZlib(platform::asView(platform::toJson(*rows)));
      packed.resize((packed.size() + 15) / 16 * 16, 0);
      const std::optional<platform::Bytes> cipher = platform::crypto::aes128EcbEncrypt(packed, platform::asView(key));
      ASSERT_TRUE(cipher) << name;
      std::optional<GameDB::DecodedTable> records = GameDB::decodeTable(*cipher, name, key);
      ASSERT_TRUE(records) << name;
      for (const auto& [recordName, record] : *records) {
        ASSERT_TRUE(GameDB::shared()->writeDB(record, recordName)) << recordName;
      }
    }
  }

  // The record of one battle started by `start`, seeded, as JSON text.
  std::string compute(const std::function<void()>& start) {
    FightManager::stopAll();
    FightStatus::resetStatusIndexCounterForTesting();
    platform::Random::shared().seed(kGoldenSeed);
    start();
    computeBattle();
    EXPECT_TRUE(FightAction::existing() && FightAction::existing()->isFinished());
    std::string json = platform::toJson(platform::Value(FightManager::shared()->fightData()));
    FightAction::stopAll();
    return json + "\n";
  }

  // Compares a battle with its golden file (or writes the file).
  void expectGolden(const std::string& name, const std::function<void()>& start) {
    const std::string first = compute(start);
    const std::string second = compute(start);
    EXPECT_EQ(first, second) << "a second run gives other bytes";
    const std::filesystem::path file = vxtest::fixture("battle/" + name);
    if (std::getenv("VX_UPDATE_BATTLE_GOLDEN")) {
      ASSERT_TRUE(platform::writeFileAtomically(file, first));
      return;
    }
    const std::optional<std::string> golden = platform::readFileLimited(file, 1 << 22);
    ASSERT_TRUE(golden) << file;
    EXPECT_EQ(first, *golden) << name;
  }
};

TEST_F(FightGoldenTest, ThreeHeroesAgainstAFightRowOfThreeWithSkillsAndABurn) {
  expectGolden("golden-fight-row.json", [] { FightAction::startFight(5); });
}

TEST_F(FightGoldenTest, AWorldBossAtPartOfItsHp) {
  expectGolden("golden-boss.json", [] {
    FightAction::startFightWorldBoss(
        Dict{{"mid", 43}, {"level", 130}, {"curHp", 3000}, {"bg", "fboss01"}, {"buff", Dict{{"ATK", 50}}}});
  });
}

TEST_F(FightGoldenTest, AnAbyssFloorOfMonsters) {
  expectGolden("golden-abyss.json", [] {
    FightAction::startFightAbyss(Dict{{"level", 5},
                                      {"BG", "fdeep01"},
                                      {"targetId", 301},
                                      {"type", 1},
                                      {"floorIndex", 25},
                                      {"buff", Dict{{"HP", 100}}},
                                      {"gbuff", Dict{{"DEF", 5}}},
                                      {"pid", 1},
                                      {"rids", List{301, 303}}});
  });
}

}  // namespace
}  // namespace battletest
