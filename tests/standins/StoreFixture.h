#pragma once
// The fixture of the stand-ins that read and write the shared player-state
// store: the shared link writing to a fake socket (so that the requests the
// store sends can be read back), and the shared store with the world tests'
// chapter rows and a record entered per test. Chapter 1 starts a story part
// (the player is "on a chapter"); chapter 2 does not.

#include <initializer_list>

#include "data/GameConfigure.h"
#include "tests/data/WorldStoreTestSupport.h"

namespace standintest {

class StoreFixture : public worldtest::WorldStoreTest {
 protected:
  void SetUp() override {
    WorldStoreTest::SetUp();
    shared().setStaticRows(worldtest::staticRows());
  }
  void TearDown() override {
    GameConfigure::stopAll();
    WorldStoreTest::TearDown();
  }

  static GameConfigure& shared() { return GameConfigure::shared(); }
  // Enters a player on `chapter` with these client attributes and quests done.
  static void enterShared(int chapter, platform::Dict attributes = {},
                          std::initializer_list<std::uint32_t> completed = {}) {
    datatest::PlayerRecordBuilder record;
    record.player(playerrecord::player::kChapter, chapter)
        .set(playerrecord::kClientAttributes, std::move(attributes))
        .completedQuests(completed);
    shared().initPlayerData(record.build());
  }
};

}  // namespace standintest
