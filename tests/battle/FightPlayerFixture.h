#pragma once
// What the battle playback tests share: a running scene on a phone (480 x
// 320 points) that the toolkit's hooks answer as the game scene, time on the
// virtual clock stepped in 1/1024 s frames (exact in binary, fine enough
// for the playback's 0.002 s gaps) that drive the run loop's timers and the
// node scheduler alike, the signed-in player 7, the static "setting" record,
// the battle pictures the layer draws as solid test images, the shared link
// writing to a fake socket (requests read back, replies fed by tag), and
// records built from team texts and entries.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "battle/FightPlayer.h"
#include "battle/FightRecord.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/app/Touch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"

namespace battletest {

class FightPlayerFixture : public vxtest::OverlayFixture {
 protected:
  static constexpr std::int32_t kOwnId = 7;
  static constexpr double kTick = 1.0 / 1024;

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    FightPlayer::setSpeedFactor(1.0f);
    start(Idiom::Phone);
    for (int level = 1; level <= 3; ++level) {
      writeSolid("images/fight/speed/speed_" + std::to_string(level) + ".png", 40, 20, {200, 200, 0, 255});
    }
    writeSolid("images/ui/timebox/freetime_bg.png", 16, 16, {255, 0, 0, 255});
    writeSolid("images/ui/fight/fightBg.png", 300, 200, {30, 30, 30, 255});
    writeSolid("images/ui/fight/winner.png", 100, 40, {250, 200, 0, 255});
    writeSolid("images/ui/fight/defeated.png", 100, 40, {120, 120, 120, 255});
    writeSolid("images/ui/fight/bt_view.png", 50, 20, {0, 0, 200, 255});
    for (const char* base : {"bt_ok", "bt_again", "bt_exit", "bt_view", "bt_send"}) {
      for (int look : {1, 2}) {
        writeSolid(std::string("images/ui/fight/") + base + "_" + std::to_string(look) + ".png", 60, 24,
                   {0, 150, 0, 255});
      }
    }
    writeSolid("images/fight/ani/m1/5/stand/0.png", 40, 60, {0, 200, 200, 255});
    enterPlayer(0);
    // No speed levels unless a test sets them: the factor stays as the test
    // sets it.
    writeSetting("");
  }

  void TearDown() override {
    FightPlayer::stopAll();
    GameLoading::urgentHide();
    // Let the timers still pending fire while the virtual clock is in place.
    for (int i = 0; i < 64; ++i) step();
    GameConfigure::stopAll();
    GameDB::stopAll();
    platform::UserDefaults::standard().removeObjectForKey(FightPlayer::speedKeyFor(kOwnId));
    FightPlayer::setSpeedFactor(1.0f);
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }

  // The signed-in player 7 at a VIP level, with free speed-ups in the VIP
  // record and currencies.
  void enterPlayer(int vip, int freeSpeedUps = 0) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "Own")
        .player("vip", vip)
        .player("coin1", 100)
        .player("coin2", 10)
        .player("coin3", 10)
        .player("train", 50)
        .player("exp", 1000)
        .player("chapter", 5)
        .set("vip", platform::Value(platform::Dict{{"FSpeedNum", freeSpeedUps}}));
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The static "setting" record with the given "fightSpeeds" (none when
  // empty).
  static void writeSetting(const std::string& fightSpeeds) {
    platform::Dict setting{{"qcolors", "x"}};
    if (!fightSpeeds.empty()) setting["fightSpeeds"] = fightSpeeds.c_str();
    ASSERT_TRUE(GameDB::shared()->writeDB(setting, "setting"));
  }

  // A team text of class index `classIndex` owned by `playerId` with the
  // given member texts.
  static std::string team(int classIndex, int playerId, const std::vector<std::string>& members = {}) {
    std::string text = std::to_string(classIndex) + ":" + std::to_string(playerId) + ":10:2:1:" +
                       (playerId > 0 ? std::to_string(playerId) : std::string()) + "=";
    for (std::size_t i = 0; i < members.size(); ++i) text += (i ? "|" : "") + members[i];
    return text + "=[]";
  }
  // A monster's member text at a cell, with the figure "m1" (in the bundle).
  static std::string member(int index) {
    return std::to_string(index) + ":m1:1000:1:0:Slime:0:100:5:2:0:1.000000:0:1:0:0:0:0:1000:";
  }
  // A record of the rival team (class index 0) against the user's (player 7,
  // class index 1) with the entries.
  static platform::Dict record(const std::string& entries, const std::vector<std::string>& rivals = {},
                               const std::vector<std::string>& own = {}) {
    return platform::Dict{{"a", ""},        {"b", 0},       {"c", 2}, {"1", team(0, 0, rivals).c_str()},
                          {"2", team(1, kOwnId, own).c_str()}, {"f", entries.c_str()}};
  }

  // One frame of kTick: the clock, the run loop's due timers, then the
  // nodes' schedules and actions.
  void tick() {
    clock_.advance(kTick);
    platform::RunLoop::main().runOnce();
    director_->scheduler()->update(static_cast<float>(kTick));
  }
  void runFor(double seconds) {
    for (double t = 0; t + kTick / 2 < seconds; t += kTick) tick();
  }
  // Ticks until `done` holds, at most `limit` seconds; the virtual time it
  // took, or a negative number when it did not happen.
  double tickUntil(const std::function<bool()>& done, double limit = 30) {
    const double begin = now();
    while (now() - begin < limit) {
      if (done()) return now() - begin;
      tick();
    }
    return done() ? now() - begin : -1;
  }

  // Shows a record and ticks until the layer takes its first entry (whose
  // code must not be 0), or ends.
  FightPlayer* playUntilFirstEntry(const platform::Dict& played) {
    FightPlayer::showByDict(played);
    FightPlayer* layer = FightPlayer::shared();
    if (!layer) return nullptr;
    tickUntil([layer] { return layer->parentAction() != 0 || layer->isEndPlay(); });
    return layer;
  }

  // Two fingers, touching at the given points then moving to others (view
  // points, origin upper-left), then lifted.
  void pinch(platform::TouchPoint a0, platform::TouchPoint b0, platform::TouchPoint a1, platform::TouchPoint b1) {
    auto two = [](platform::TouchPhase phase, platform::TouchPoint a, platform::TouchPoint b) {
      std::vector<platform::Touch> touches(2);
      touches[0].id = 1;
      touches[1].id = 2;
      touches[0].phase = touches[1].phase = phase;
      touches[0].location = touches[0].previousLocation = a;
      touches[1].location = touches[1].previousLocation = b;
      return touches;
    };
    view_->touches(platform::TouchPhase::Began, two(platform::TouchPhase::Began, a0, b0));
    view_->touches(platform::TouchPhase::Moved, two(platform::TouchPhase::Moved, a0, b0));
    view_->touches(platform::TouchPhase::Moved, two(platform::TouchPhase::Moved, a1, b1));
    view_->touches(platform::TouchPhase::Ended, two(platform::TouchPhase::Ended, a1, b1));
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<platform::Value> sent() const {
    std::vector<platform::Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      out.push_back(gamelinktest::writtenRequest(bytes));
    }
    return out;
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const auto& request : sent()) out.push_back(platform::stringValue(platform::get(request, "f")));
    return out;
  }
  // Answers the newest live request of `action` (whether or not its target
  // is still there).
  void answer(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty()) << "no request waits for a reply";
    const auto tag = static_cast<std::uint16_t>(live.back()->tag());
    link().socket(&socket_, gamelinktest::replyFrame(tag, reply), 0);
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace battletest
