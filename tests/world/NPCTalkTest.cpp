// An NPC's talk on a shown map, tapped as a player taps: the own player
// walks to the NPC's talk point and the NPC's message opens when he stands
// within reach of it (on arrival, or at once when he stands there already);
// a walk that another tap interrupts (one that walks elsewhere, or none: on
// the ground beside the player, on an NPC a tap only selects), even while its
// path is still sought, or whose replacement finds no path, opens nothing
// for the NPC it was going to.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"
#include "world/GameNPC.h"

namespace {

using platform::Dict;
using platform::Value;

// Holds a path search until let go; lets go however the test ends, so that
// no search thread is left waiting.
struct SearchGate {
  std::promise<void> promise;
  bool open = false;
  void letGo() {
    if (!open) promise.set_value();
    open = true;
  }
  ~SearchGate() { letGo(); }
};

class NPCTalkTest : public worldtest::RolesFixture {
 protected:
  // NPC ids: the one walked to first, one far from the player's way, and one
  // whose talk point lies in a walled-in pocket no path reaches.
  static constexpr std::int32_t kFirst = 1;
  static constexpr std::int32_t kFar = 2;
  static constexpr std::int32_t kWalledIn = 3;
  static constexpr std::int32_t kNear = 4;
  // A tap on this one only selects it (function 6).
  static constexpr std::int32_t kSelectOnly = 5;

  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    // Talk sides: 2 is five tiles below the NPC, 1 five above.
    GameNPC::setRowSource([](std::int32_t id) {
      const int dir = id == kFar || id == kNear ? 1 : 2;
      return Value(Dict{{"name", "npc"},
                        {"offset", 10},
                        {"dir", dir},
                        {"body", 1},
                        {"msg", "line " + std::to_string(id)},
                        {"func", id == kSelectOnly ? "6:0" : ""}});
    });
    gameui::AlertManager::setNpcAlertMaker(
        [this](const std::string&, std::int32_t npcId, platform::Object*, const gameui::AlertManager::Call&,
               const gameui::AlertManager::Call&) -> Ref<gameui::GameAlert> {
          RolePlayer* player = RoleManager::shared()->player();
          talks_.push_back(Talk{npcId, player->position(), player->isMoving()});
          return nullptr;
        });
    // The pocket: tile (16, 16), open, walled in by the eight tiles around it.
    player_ = showPlayer(Idiom::Pad, {{15, 15}, {16, 15}, {17, 15}, {15, 16}, {17, 16}, {15, 17}, {16, 17}, {17, 17},
                                      {8, 12}});
    ASSERT_NE(player_, nullptr);
    first_ = NPCManager::shared()->addNPCById(kFirst, CGPoint{14, 2}, 1);
    far_ = NPCManager::shared()->addNPCById(kFar, CGPoint{3, 17}, 1);
    walledIn_ = NPCManager::shared()->addNPCById(kWalledIn, CGPoint{16, 11}, 1);
    ASSERT_EQ(map()->getPositionToTile(first_->getPlayerPoint()), (CGPoint{14, 7}));
    ASSERT_EQ(map()->getPositionToTile(far_->getPlayerPoint()), (CGPoint{3, 12}));
    ASSERT_EQ(map()->getPositionToTile(walledIn_->getPlayerPoint()), (CGPoint{16, 16}));
    // The world layer takes touches a moment after it shows.
    advance(1.5);
  }

  void TearDown() override {
    RolePlayer::searchHooks() = {};
    gameui::AlertManager::setNpcAlertMaker(nullptr);
    GameNPC::setRowSource(nullptr);
    gameui::AlertManager::stopAll();
    gameui::Window::stopAll();
    RolesFixture::TearDown();
  }

  struct Talk {
    std::int32_t npcId;
    CGPoint playerAt;
    bool walking;
  };

  static MapManager* map() { return MapManager::shared(); }
  static CGPoint tileOf(const CGPoint& point) { return map()->getPositionToTile(point); }
  // A tap at a map point, as the view reports it.
  void tapMapPoint(CGPoint point) {
    const CGPoint content = GameLayer::shared()->content()->position();
    tap(CGPoint{point.x + content.x, point.y + content.y});
  }
  // A tap on the NPC's figure.
  void tapNpc(GameNPC* npc) { tapMapPoint(CGPoint{npc->position().x, npc->position().y + 30}); }
  // The frames pass, the player's path searches let through as they come,
  // until he stands and nothing is sought; then a second more.
  void walkOut() {
    ASSERT_TRUE(stepUntil([this] { return !player_->isMoving() && !player_->isSeekingPath(); }));
    advance(1.0);
  }
  // The ids of the talks opened so far.
  std::vector<std::int32_t> talked() const {
    std::vector<std::int32_t> ids;
    for (const Talk& talk : talks_) ids.push_back(talk.npcId);
    return ids;
  }
  // The player back home on (3, 3), standing, no talk noted, the NPCs' tap
  // guard over.
  void home() {
    player_->stopMove();
    player_->setPosition(centre(3, 3));
    talks_.clear();
    advance(1.1);
  }
  // Tap the first NPC and walk a little way towards it.
  void setOffToTheFirst() {
    tapNpc(first_);
    ASSERT_TRUE(stepUntil([this] { return player_->isMoving(); }));
    advance(0.3);
    ASSERT_TRUE(player_->isMoving());
    ASSERT_FALSE(RoleManager::shared()->playerIsOnPoint(first_->getPlayerPoint()));
  }

  RolePlayer* player_ = nullptr;
  GameNPC* first_ = nullptr;
  GameNPC* far_ = nullptr;
  GameNPC* walledIn_ = nullptr;
  std::vector<Talk> talks_;
};

TEST_F(NPCTalkTest, AFarNpcsTalkOpensOnArrivalAndANearOnesAtOnce) {
  tapNpc(first_);
  EXPECT_TRUE(first_->isSelected());
  // Frame by frame: nothing opens until he stands within reach of the talk point.
  ASSERT_TRUE(stepUntil([this] {
    if (!talks_.empty()) return true;
    EXPECT_FALSE(RoleManager::shared()->playerIsOnPoint(first_->getPlayerPoint()) && !player_->isMoving())
        << "he stands by the NPC and no talk opened";
    return false;
  }));
  ASSERT_EQ(talked(), std::vector<std::int32_t>{kFirst});
  EXPECT_FALSE(talks_[0].walking);
  EXPECT_EQ(tileOf(talks_[0].playerAt), (CGPoint{14, 7}));

  // Standing beside the talk point (a tile off, diagonally): at once, no walk.
  talks_.clear();
  advance(1.1);
  player_->setPosition(centre(13, 6));
  tapNpc(first_);
  ASSERT_EQ(talked(), std::vector<std::int32_t>{kFirst});
  EXPECT_FALSE(player_->isSeekingPath());
  EXPECT_FALSE(player_->isMoving());
}

// The player walks towards the first NPC and, before he is there, taps
// somewhere else: whatever that tap leads to, the first NPC's talk never
// opens; an NPC tapped instead talks when the player stands within its reach.
TEST_F(NPCTalkTest, AWalkInterruptedByAnotherTapOpensNoTalkForTheNpcItWasGoingTo) {
  struct Case {
    const char* what;
    std::function<void()> interrupt;
    std::vector<std::int32_t> talks;
    // Where he stands in the end (tile); (-1, -1): wherever the tap caught him.
    CGPoint endsOn;
  };
  GameNPC* nearNpc = nullptr;
  const Case cases[] = {
      {"a tap on the ground farther on", [this] { tapMapPoint(centre(3, 9)); }, {}, CGPoint{3, 9}},
      {"a tap on the ground beside him", [this] { tapMapPoint(player_->position()); }, {}, CGPoint{-2, -2}},
      {"a tap on a closed tile: no path", [this] { tapMapPoint(centre(8, 12)); }, {}, CGPoint{-2, -2}},
      {"a tap on a far NPC", [this] { tapNpc(far_); }, {kFar}, CGPoint{3, 12}},
      {"a tap on an NPC whose talk point no path reaches", [this] { tapNpc(walledIn_); }, {}, CGPoint{-2, -2}},
      {"a tap on an NPC he stands by: it talks at once, he stops",
       [this, &nearNpc] {
         const CGPoint here = tileOf(player_->position());
         nearNpc = NPCManager::shared()->addNPCById(kNear, CGPoint{here.x, here.y + 5}, 1);
         tapNpc(nearNpc);
         EXPECT_EQ(talked(), std::vector<std::int32_t>{kNear}) << "at once";
         EXPECT_FALSE(player_->isMoving());
       },
       {kNear},
       CGPoint{-1, -1}},
      {"a tap on an NPC a tap only selects: the walk goes on and ends in no talk",
       [this] {
         GameNPC* selectOnly = NPCManager::shared()->addNPCById(kSelectOnly, CGPoint{6, 16}, 1);
         tapNpc(selectOnly);
         EXPECT_TRUE(selectOnly->isSelected());
         EXPECT_FALSE(first_->isSelected());
         EXPECT_TRUE(player_->isMoving());
       },
       {},
       CGPoint{14, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home();
    ASSERT_NO_FATAL_FAILURE(setOffToTheFirst());
    const CGPoint caught = tileOf(player_->position());
    c.interrupt();
    ASSERT_NO_FATAL_FAILURE(walkOut());
    EXPECT_EQ(talked(), c.talks);
    for (const Talk& talk : talks_) EXPECT_FALSE(talk.walking) << "talk " << talk.npcId << " opened on the way";
    if (c.endsOn.x == -1) {
      EXPECT_EQ(tileOf(player_->position()), caught);
    } else if (c.endsOn.x >= 0) {
      EXPECT_EQ(tileOf(player_->position()), c.endsOn);
    }
    if (nearNpc) {
      NPCManager::shared()->removeNPCById(kNear);
      nearNpc = nullptr;
    }
    if (NPCManager::shared()->getNPCById(kSelectOnly)) NPCManager::shared()->removeNPCById(kSelectOnly);
  }
}

// The new walk's path is still being sought when the first walk arrives:
// the player asked to go elsewhere, so the first NPC does not talk.
TEST_F(NPCTalkTest, TheFirstWalkArrivingWhileTheNextPathIsSoughtOpensNoTalk) {
  SearchGate release;
  std::shared_future<void> gate = release.promise.get_future().share();
  const CGPoint elsewhere = centre(3, 9);
  RolePlayer::searchHooks().beforeSearch = [gate, elsewhere](const CGPoint& to) {
    if (to == elsewhere) gate.wait();
  };
  ASSERT_NO_FATAL_FAILURE(setOffToTheFirst());
  tapMapPoint(elsewhere);
  ASSERT_TRUE(player_->isSeekingPath());
  // Frames pass (without waiting for the search) until the first walk is over.
  for (int i = 0; i < 2000 && player_->isMoving(); ++i) step();
  ASSERT_FALSE(player_->isMoving());
  EXPECT_TRUE(talks_.empty()) << "the first NPC talked though the player had asked to go elsewhere";
  release.letGo();
  ASSERT_NO_FATAL_FAILURE(walkOut());
  EXPECT_TRUE(talks_.empty());
  EXPECT_EQ(tileOf(player_->position()), (CGPoint{3, 9}));
}

// The first NPC's path is still being sought when the player taps where no
// walk starts (on the ground beside him, on an NPC a tap only selects): the
// walk starts once its path is found, but it opens no talk on arrival.
TEST_F(NPCTalkTest, ATapThatStartsNoWalkWhileThePathIsSoughtDropsTheTalk) {
  struct Case {
    const char* what;
    std::function<void()> interrupt;
  };
  const Case cases[] = {
      {"a tap on the ground beside him", [this] { tapMapPoint(player_->position()); }},
      {"a tap on an NPC a tap only selects",
       [this] {
         GameNPC* selectOnly = NPCManager::shared()->addNPCById(kSelectOnly, CGPoint{6, 16}, 1);
         tapNpc(selectOnly);
         EXPECT_TRUE(selectOnly->isSelected());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home();
    SearchGate release;
    std::shared_future<void> gate = release.promise.get_future().share();
    const CGPoint talkPoint = first_->getPlayerPoint();
    RolePlayer::searchHooks().beforeSearch = [gate, talkPoint](const CGPoint& to) {
      if (to == talkPoint) gate.wait();
    };
    tapNpc(first_);
    ASSERT_TRUE(player_->isSeekingPath());
    c.interrupt();
    release.letGo();
    ASSERT_NO_FATAL_FAILURE(walkOut());
    RolePlayer::searchHooks() = {};
    EXPECT_TRUE(talks_.empty()) << "the first NPC talked though the player had tapped elsewhere";
    EXPECT_EQ(tileOf(player_->position()), (CGPoint{14, 7})) << "the walk goes on";
    if (NPCManager::shared()->getNPCById(kSelectOnly)) NPCManager::shared()->removeNPCById(kSelectOnly);
  }
}

}  // namespace
