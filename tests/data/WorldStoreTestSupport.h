#pragma once
// The fixture of the world map, chapter, map and stage tests: a store of its
// own over a few chapter and map rows, the shared link writing to a fake
// socket, the requests it wrote decoded, replies fed back by tag, and the
// notifications the store posts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"

namespace worldtest {

using gamelinktest::json;
using platform::Dict;
using platform::List;
using platform::Value;

// Chapter 1 starts a story part and ends with quest 105; chapter 2 does not
// start one; chapter 3 has no last quest; chapter 4 has no "id"; chapter 5
// names no map. Maps 1001 and 1010 have rows.
inline const Value& staticTables() {
  static const Value tables = json(R"({
    "chapter": {
      "1": {"id": 1, "mid": 1001, "start": 1, "endTid": 105},
      "2": {"id": 2, "mid": 1010, "start": 0, "endTid": 210},
      "3": {"id": 3, "mid": 1020, "start": true},
      "4": {"mid": 1030, "start": 1, "endTid": 400},
      "5": {"id": 5, "start": 1, "endTid": 500}
    },
    "map": {
      "1001": {"id": 1001, "name": "Town"},
      "1010": {"id": 1010, "name": "Field"}
    }
  })");
  return tables;
}

inline GameConfigure::StaticRows staticRows() {
  const auto table = [](std::string_view name) { return datatest::tableRows(staticTables(), name); };
  GameConfigure::StaticRows rows;
  rows.chapter = table("chapter");
  rows.map = table("map");
  return rows;
}

class WorldStoreTest : public gamelinktest::GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    store->setStaticRows(staticRows());
    for (std::string_view name : {kConnPost_getPlayerInfo, kConnPost_updatePlayerInfo,
                                  kConnPost_finishChapter, kConnPost_skipChapterReload}) {
      GameConnection::addPost(name, recorder.get(), VX_SEL(gamelinktest::Recorder::onNote));
    }
  }

  void enter(const datatest::PlayerRecordBuilder& record) { store->initPlayerData(record.build()); }
  // Enters a record whose "player" lacks `field`.
  void enterWithout(std::string_view field) {
    Dict record = datatest::PlayerRecordBuilder().build();
    record[playerrecord::kPlayer].as_object().erase(field);
    store->initPlayerData(record);
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket); }
  void clearSeen() {
    socket.writes.clear();
    recorder->notes.clear();
  }
  std::vector<std::string> notes() const {
    std::vector<std::string> names;
    for (const auto& note : recorder->notes) names.push_back(note.name);
    return names;
  }
  // Answers the newest live request that waits for its reply with `reply`.
  void answer(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        const auto tag = static_cast<std::uint16_t>((*it)->tag());
        link().socket(&socket, gamelinktest::replyFrame(tag, reply), 0);
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }

  const Value& player() const { return store->getDataBykey(playerrecord::kPlayer); }
  Value playerField(std::string_view field) const { return platform::get(player(), field); }

  Ref<GameConfigure> store = make<GameConfigure>();
};

}  // namespace worldtest
