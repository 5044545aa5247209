// The role sprite on a shown map, on the virtual clock: a walk's search in
// the background, "move" written before the first step and only when a path
// exists, the newest of two walks winning, a hidden role's jump, stopping,
// speeds on foot and on a mount, the name's place, facing a point, the hit
// box, and a tap on another player binding the action ring once.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include "data/GameDB.h"
#include "engine/core/VxTouch.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "platform/image/PngCodec.h"
#include "platform/zip/Unzip.h"
#include "tests/support/BuildPaths.h"
#include "tests/world/RolesFixture.h"
#include "ui/CarViewerContent.h"
#include "ui/StringSprite.h"
#include "world/AnimationHelper.h"
#include "world/AnimationRole.h"
#include "world/WorldHooks.h"

namespace {

using worldtest::RolesFixture;

// Arrival target that counts its calls. The tests hold it by Ref, since a role need not keep it
// alive, as the jump of a hidden role shows.
struct Completion : platform::Object {
  int calls = 0;
  void done() { ++calls; }
};

// The other players are put straight on the shown map, past the role manager, so that neither its
// list nor its limit of players drawn has a say in these tests.
class RolePlayerTest : public RolesFixture {
 protected:
  // Another player, shown, on the tile.
  RolePlayer* other(float x, float y, std::int32_t id = 21) {
    Ref<RolePlayer> role = RolePlayer::node();
    role->setPlayer_id(id);
    role->setName("Other");
    role->setIsShow(true);
    role->setPosition(centre(x, y));
    GameLayer::shared()->content()->addChild(Ref<VxNode>(role), 1);
    role->start();
    // The map layer holds the role from here on. The pointer is good while the role stays on the
    // map, and a test that takes it off keeps a Ref of its own.
    return role.get();
  }
  static std::string tileText(float x, float y) {
    return platform::stringFromPoint(platform::Point{x, y});
  }
  // A touch at a map point, as the view reports it.
  VxTouch touchAtMapPoint(CGPoint point) const {
    const CGPoint content = GameLayer::shared()->content()->position();
    platform::Touch record;
    record.id = 1;
    // Touch records count y from the top, map points from the bottom, so the scroll offset is
    // added and y is turned round. With the content at (-50, -20) and a height of 768, the map
    // point (100, 200) is reported at (50, 588).
    record.location = record.previousLocation = {point.x + content.x, height_ - (point.y + content.y)};
    return VxTouch(record);
  }
  void tapMapPoint(CGPoint point) {
    const CGPoint content = GameLayer::shared()->content()->position();
    tap(CGPoint{point.x + content.x, point.y + content.y});
  }
};

TEST_F(RolePlayerTest, AnUnreachableTileSendsNothingAndNeverCallsBack) {
  // The goal itself is closed, so the search ends without a path. The wait of one second after it
  // is there to catch a late step, request or callback.
  RolePlayer* player = showPlayer(Idiom::Pad, {{12, 3}});
  ASSERT_NE(player, nullptr);
  countSearches();
  Ref<Completion> completion = make<Completion>();
  socket_.writes.clear();
  player->moveTo(centre(12, 3), completion.get(), VX_SEL(Completion::done));
  ASSERT_TRUE(searched(1));
  advance(1);
  EXPECT_FALSE(player->isMoving());
  EXPECT_TRUE(actions().empty());
  EXPECT_EQ(completion->calls, 0);
  EXPECT_EQ(player->position(), centre(3, 3));
}

TEST_F(RolePlayerTest, TheOwnWalkSendsMoveWithItsTileBeforeTheFirstStepAndCallsBackOnce) {
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  countSearches();
  std::vector<CGPoint> at;
  // Notes where the figure stands at the moment of each write. A look at the position after the
  // walk has begun could not tell whether "move" went out before or after the first step.
  socket_.onWrite = [&at, player] { at.push_back(player->position()); };
  socket_.writes.clear();
  Ref<Completion> completion = make<Completion>();
  // The point to face lies up and to the right of the goal (6, 3). The walk along the row shows
  // direction 3, so the 2 after arrival comes from this point and not from the walk.
  player->setTargetPoint(centre(9, 0));
  player->moveTo(centre(6, 3), completion.get(), VX_SEL(Completion::done));
  EXPECT_TRUE(actions().empty()) << "nothing before the path is found";
  ASSERT_TRUE(searched(1));
  EXPECT_EQ(moves(), std::vector<std::string>{tileText(6, 3)});
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0], centre(3, 3)) << "written before the figure moved";
  EXPECT_TRUE(player->isMoving());
  EXPECT_TRUE(player->isRunning());
  EXPECT_EQ(player->roleDir(), 3);
  ASSERT_TRUE(stepUntil([player] { return !player->isMoving(); }));
  EXPECT_EQ(player->position(), centre(6, 3));
  EXPECT_EQ(completion->calls, 1);
  EXPECT_FALSE(player->isRunning());
  EXPECT_EQ(player->targetPoint(), (CGPoint{-1, -1})) << "the point to face is used once";
  EXPECT_EQ(player->roleDir(), 2) << "facing the point given (up and right)";
  EXPECT_EQ(platform::stringValue(platform::get(GameConfigure::shared().getPlayerInfo(), "pos")), tileText(6, 3));
  advance(1);
  EXPECT_EQ(completion->calls, 1);
  EXPECT_EQ(moves().size(), 1u);
}

// Forces the order in which the searches end: the second one first, the first one while the second
// walk is under way. A result counts only while its walk is the newest, so the late path must
// change nothing and send no move.
TEST_F(RolePlayerTest, OfTwoQuickWalksOnlyTheNewestWalksAndSendsMoveEvenWhenTheFirstFinishesLast) {
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  countSearches();
  // The first search waits until the test lets it go.
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  const CGPoint held = centre(3, 12);
  // Holds back the search for (3, 12) and lets the other pass. The wait has to happen away from
  // the thread of the test, which would otherwise block before the line that releases it.
  RolePlayer::searchHooks().beforeSearch = [gate, held](const CGPoint& to) {
    if (to == held) gate.wait();
  };
  Ref<Completion> first = make<Completion>();
  Ref<Completion> second = make<Completion>();
  socket_.writes.clear();
  player->moveTo(held, first.get(), VX_SEL(Completion::done));
  player->moveTo(centre(8, 3), second.get(), VX_SEL(Completion::done));
  ASSERT_TRUE(searched(1));
  EXPECT_TRUE(player->isMoving());
  release.set_value();
  ASSERT_TRUE(searched(2));
  ASSERT_TRUE(stepUntil([player] { return !player->isMoving(); }));
  EXPECT_EQ(player->position(), centre(8, 3));
  EXPECT_EQ(moves(), std::vector<std::string>{tileText(8, 3)});
  EXPECT_EQ(first->calls, 0);
  EXPECT_EQ(second->calls, 1);
}

// The second walk is given no target. It must clear the old one rather than leave it in place, or
// reaching (5, 3) would be reported as the arrival at (9, 3).
TEST_F(RolePlayerTest, APlainWalkDropsTheArrivalCallOfTheWalkItReplaces) {
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  countSearches();
  Ref<Completion> quest = make<Completion>();
  player->moveTo(centre(9, 3), quest.get(), VX_SEL(Completion::done));
  ASSERT_TRUE(searched(1));
  advance(0.1f);
  ASSERT_TRUE(player->isMoving());
  // A tap on the map sends the player elsewhere before he arrives.
  player->moveTo(centre(5, 3));
  ASSERT_TRUE(searched(2));
  ASSERT_TRUE(stepUntil([player] { return !player->isMoving(); }));
  EXPECT_EQ(player->position(), centre(5, 3));
  EXPECT_EQ(quest->calls, 0) << "the quest's walk never reached its end";
}

// Both roles change after the search was asked for and before its result is taken up. The searches
// still run to their end, hence searched(2), and their results must cope with a role that is
// hidden or no longer on the map.
TEST_F(RolePlayerTest, ARoleRemovedOrHiddenWhileItsPathIsSoughtGetsNothing) {
  showPlayer();
  countSearches();
  RolePlayer* hidden = other(5, 5, 31);
  Ref<RolePlayer> removed(other(6, 6, 32));
  hidden->moveTo(centre(9, 5));
  removed->moveTo(centre(9, 6));
  hidden->hidePlayer();
  removed->removeFromParentAndCleanup(true);
  removed = nullptr;
  ASSERT_TRUE(searched(2));
  advance(0.5);
  EXPECT_FALSE(hidden->isMoving());
  EXPECT_EQ(hidden->position(), centre(5, 5));
}

// A jump changes the position inside moveTo but puts the callback off, so the caller does not get
// it before moveTo has returned. The two single steps pin down the frame in which it comes.
TEST_F(RolePlayerTest, AHiddenRoleJumpsAndCallsBackTwoThousandthsOfASecondLater) {
  showPlayer();
  RolePlayer* role = other(5, 5);
  role->hidePlayer();
  Ref<Completion> completion = make<Completion>();
  socket_.writes.clear();
  role->moveTo(centre(9, 9), completion.get(), VX_SEL(Completion::done));
  EXPECT_EQ(role->position(), centre(9, 9));
  EXPECT_EQ(completion->calls, 0);
  // A one-shot timer: it starts with the next frame and fires 0.002 s into the one after.
  step();
  EXPECT_EQ(completion->calls, 0);
  step();
  EXPECT_EQ(completion->calls, 1);
  advance(0.5);
  EXPECT_EQ(completion->calls, 1);
  EXPECT_TRUE(actions().empty()) << "a jump records nothing";

  // A target gone before the time is never called.
  Ref<Completion> gone = make<Completion>();
  role->moveTo(centre(4, 4), gone.get(), VX_SEL(Completion::done));
  // Taken while the object still lives. It expires as soon as the test lets go, and the last wait
  // then runs past the time of the timer with no target left to call.
  platform::WeakRef<Completion> watch(gone.get());
  gone = nullptr;
  EXPECT_TRUE(watch.expired()) << "the jump does not hold its target";
  advance(0.1);
}

TEST_F(RolePlayerTest, StopMoveRecordsTheTileForTheOwnPlayerOnly) {
  RolePlayer* player = showPlayer();
  RolePlayer* role = other(3, 8);
  countSearches();
  player->moveTo(centre(15, 3), nullptr, {});
  role->moveTo(centre(15, 8));
  ASSERT_TRUE(searched(2));
  advance(0.5);
  ASSERT_TRUE(player->isMoving());
  ASSERT_TRUE(role->isMoving());
  socket_.writes.clear();

  role->stopMove();
  EXPECT_FALSE(role->isMoving());
  EXPECT_TRUE(actions().empty());

  player->stopMove();
  EXPECT_FALSE(player->isMoving());
  EXPECT_FALSE(player->isRunning());
  const CGPoint tile = MapManager::shared()->getPositionToTile(player->position());
  // He has left the tile he set out from, so the tile sent must be the one he stopped on and not a
  // stale one.
  EXPECT_GT(tile.x, 3);
  EXPECT_EQ(moves(), std::vector<std::string>{tileText(tile.x, tile.y)});
  const CGPoint stoppedAt = player->position();
  advance(1);
  EXPECT_EQ(player->position(), stoppedAt);
}

TEST_F(RolePlayerTest, SpeedsOnFootAndOnAMountOnPadAndPhone) {
  using platform::Dict;
  using platform::Value;
  ASSERT_TRUE(GameDB::shared()->writeDB(
      Dict{{"1", Value(Dict{{"speed", 1.5}})}, {"2", Value(Dict{{"speed", 0}})}, {"3", Value(Dict{{"speed", -2}})}},
      "car"));
  struct Case {
    Idiom idiom;
    std::int32_t car;
    float speed;
  };
  // A mount multiplies the walking speed, 350 on a pad and 175 on a phone: car 1 gives 1.5 * 350 =
  // 525 and 1.5 * 175 = 262.5. A factor of 0 or below, no car and a car without a row leave the
  // speed as on foot.
  const Case cases[] = {{Idiom::Pad, 0, 350},   {Idiom::Phone, 0, 175},  {Idiom::Pad, 1, 525},
                        {Idiom::Phone, 1, 262.5f}, {Idiom::Pad, 2, 350},   {Idiom::Phone, 3, 175},
                        {Idiom::Pad, -1, 350},  {Idiom::Pad, 99, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.idiom == Idiom::Pad ? "pad" : "phone") << " car " << c.car);
    RoleManager::stopAll();
    RolePlayer* player = showPlayer(c.idiom);
    ASSERT_NE(player, nullptr);
    player->updateCar(c.car);
    EXPECT_FLOAT_EQ(player->speed(), c.speed);
    // The action that carries out the walk has a speed of its own, which has to follow; otherwise
    // the role would report one speed and walk at another.
    EXPECT_FLOAT_EQ(player->actionMove()->speed(), c.speed);
    // Ids below 1 are held as -1, no mount. 99 is kept although the table has no row for it.
    EXPECT_EQ(player->car_id(), c.car >= 1 ? c.car : -1);
  }
}

// The name goes to the top edge of the figure, its y plus its height. An offset of 5000 hangs the
// figure so low that this edge falls below zero, and the name takes 130 instead.
TEST_F(RolePlayerTest, TheNameSitsOnTheFigureOr130WhenThatWouldBeBelowZero) {
  ASSERT_TRUE(GameDB::shared()->writeDB(
      platform::Dict{{"1", platform::Value(platform::Dict{{"offset", 0}})},
                     {"2", platform::Value(platform::Dict{{"offset", 5000}})}},
      "role"));
  showMap();
  for (std::int32_t hero : {1, 2}) {
    SCOPED_TRACE(hero);
    Ref<RolePlayer> role = RolePlayer::node();
    role->setRole_id(hero);
    role->setName("Name");
    role->setIsShow(true);
    GameLayer::shared()->content()->addChild(Ref<VxNode>(role), 1);
    role->start();
    ASSERT_NE(role->viewer(), nullptr);
    // The placeholder stands at the role's feet whatever the offset; the
    // figure's own frames hang below it by the offset.
    role->viewer()->removeChildByTag(AnimationViewer::kPlaceholderTag, true);
    role->showName();
    ASSERT_NE(role->nameLabel(), nullptr);
    const float top = role->viewer()->position().y + role->viewer()->contentSize().height;
    // Guards the two cases themselves: hero 2 and not hero 1 must bring the edge below zero, or
    // the next check would test one branch twice.
    EXPECT_EQ(hero == 2, top < 0);
    EXPECT_FLOAT_EQ(role->nameLabel()->position().y, top < 0 ? 130 : top);
    EXPECT_EQ(role->nameLabel()->tag(), RolePlayer::kNameTag);
    EXPECT_GT(role->nameLabel()->contentSize().width, 0);
  }
}

// A hero of the sample world on a map, his frames from the pack the stand-in
// serves and his offset from the role table: his name stands on his head,
// not over a clear band above it, on the pad and on the retina phone.
TEST_F(RolePlayerTest, ASampleHerosNameStandsJustOverHisHead) {
  namespace fs = std::filesystem;
  const fs::path source = vxtest::sourceDir();
  const auto roles = platform::parseJson(vxtest::readFile(source / "tools/standin/world/role.json"));
  ASSERT_TRUE(roles && roles->is_array());
  platform::Dict rows;
  for (const platform::Value& row : platform::listValue(*roles)) {
    if (platform::intValue(platform::get(row, "id")) == 1) rows.emplace("1", row);
  }
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_TRUE(GameDB::shared()->writeDB(rows, "role"));
  const fs::path packs = home_.path() / "images/animations/role";
  ASSERT_TRUE(
      platform::zip::unzipFile(source / "tools/standin/resources/images/animations/role/r1.qy", packs).ok());
  // The clear rows over the head of the standing frames, at most.
  int band = 0;
  int frameHeight = 0;
  for (const auto& entry : fs::recursive_directory_iterator(packs / "r1/1")) {
    if (!entry.is_regular_file()) continue;
    const std::string bytes = vxtest::readFile(entry.path());
    const auto png = platform::decodePng(
        platform::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(png) << entry.path();
    frameHeight = png->height;
    int top = 0;
    // Goes down from the top row until a row has a pixel that is not clear. Four bytes make a
    // pixel and the fourth is its alpha: in an image 10 wide, x 3 of row 2 has it at (2 * 10 + 3)
    // * 4 + 3 = 95.
    while (top < png->height) {
      bool clear = true;
      for (int x = 0; x < png->width && clear; ++x) {
        clear = png->rgba[(static_cast<std::size_t>(top) * png->width + x) * 4 + 3] == 0;
      }
      if (!clear) break;
      ++top;
    }
    band = std::max(band, top);
  }
  ASSERT_GT(frameHeight, 0);
  hooks_->resourcePath = [](int type, const std::string& name) {
    return type == 22 ? "images/animations/role/" + name : std::string();
  };
  retinaPhone_ = true;
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    // On the retina phone two pixels make a point, so the pixel counts are halved there. For a
    // figure standing at zero, a frame 200 high with 20 clear rows has its head at 180 points on
    // the pad and at 90 on the phone.
    const float pixels = idiom == Idiom::Pad ? 1.0f : 2.0f;  // a point's
    showMap(idiom);
    Ref<RolePlayer> role = RolePlayer::node();
    role->setRole_id(1);
    role->setName("云中客");
    role->setIsShow(true);
    GameLayer::shared()->content()->addChild(Ref<VxNode>(role), 1);
    role->start();
    // The frames load in the background. While a load is left the placeholder may be what is
    // shown, and the height checked below would not be the hero's.
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([] { return AnimationHelper::liveLoads().empty(); }, 10.0));
    advance(0.25);
    ASSERT_NE(role->viewer(), nullptr);
    ASSERT_NE(role->nameLabel(), nullptr);
    ASSERT_FLOAT_EQ(role->viewer()->contentSize().height, frameHeight / pixels)
        << "the hero's frames are shown";
    const float head = role->viewer()->position().y + role->viewer()->contentSize().height - band / pixels;
    const float name = role->nameLabel()->position().y;
    EXPECT_GE(name, head) << "the name covers the head";
    EXPECT_LE(name - head, 4) << "the name floats over the head";
    role->removeFromParentAndCleanup(true);
  }
}

TEST_F(RolePlayerTest, GuildNamesAreEscapedBeforeTheyFillTheMarkup) {
  showPlayer();
  RolePlayer* role = other(5, 5);
  role->setAllyName("A|B#C*D^E");
  role->showName();
  ASSERT_NE(role->nameLabel(), nullptr);
  ASSERT_NE(role->nameLabel()->children(), nullptr);
  auto* ally = dynamic_cast<gameui::StringSprite*>(role->nameLabel()->children()->objectAtIndex(0));
  ASSERT_NE(ally, nullptr);
  EXPECT_EQ(ally->contentStr(), "<" + gameui::markupEscape("A|B#C*D^E") + ">");
  // The check before this one leans on markupEscape itself, so here the marks are looked for
  // directly: one left over from the guild name would act as markup in the label.
  EXPECT_EQ(ally->contentStr()->find_first_of("|#*^"), std::string::npos);
  EXPECT_EQ(ally->colorStr(), "fff8e1");
}

TEST_F(RolePlayerTest, FacingAPointTurnsAndMirrorsAndIgnoresNoPoint) {
  RolePlayer* player = showPlayer();
  const CGPoint at = player->position();
  struct Case {
    CGPoint to;
    int dir;
    float scaleX;
  };
  // Directions run from 1, up, over 3, sideways, to 5, down, with the diagonals 2 and 4 between
  // them. The left side uses the numbers of the right with a scaleX of -1, so up left is 2
  // mirrored and down right is 4 plain.
  const Case cases[] = {
      {{at.x + 100, at.y}, 3, 1},         {{at.x - 100, at.y}, 3, -1},       {{at.x, at.y + 100}, 1, 1},
      {{at.x - 100, at.y + 100}, 2, -1},  {{at.x - 100, at.y - 100}, 4, -1}, {{at.x, at.y - 100}, 5, 1},
      {{at.x + 100, at.y - 100}, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::stringFromPoint(c.to));
    player->updateDir(c.to);
    EXPECT_EQ(player->roleDir(), c.dir);
    EXPECT_EQ(player->viewer()->roleDir(), c.dir);
    EXPECT_FLOAT_EQ(player->viewer()->scaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(player->scaleX(), 1) << "the role node itself is never mirrored";
  }
  // Straight down from the left keeps the mirroring.
  player->updateDir(CGPoint{at.x - 100, at.y});
  // One point left of straight down still counts as 5 and not 4, and the figure is mirrored,
  // whereas the exact verticals in the table come out plain.
  player->updateDir(CGPoint{at.x - 1, at.y - 100});
  EXPECT_EQ(player->roleDir(), 5);
  EXPECT_FLOAT_EQ(player->viewer()->scaleX(), -1);
  // A coordinate of zero or less stands for no point, even when the other one is good, as in the
  // last of the three. The 5 and the mirroring from before must then be left alone.
  for (CGPoint none : {CGPoint{0, 0}, CGPoint{-1, -1}, CGPoint{at.x + 100, 0}}) {
    player->updateDir(none);
    EXPECT_EQ(player->roleDir(), 5);
    EXPECT_FLOAT_EQ(player->viewer()->scaleX(), -1);
  }
}

TEST_F(RolePlayerTest, TheHitBoxIsAtLeast100By80OnAPadAnd50By40OnAPhone) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    RoleManager::stopAll();
    showPlayer(idiom);
    advance(1.5);  // the world layer takes touches
    RolePlayer* role = other(8, 8);
    const CGSize size = role->getRolePlayerSize();
    const float w = std::max(size.width, pad ? 100.0f : 50.0f);
    const float h = std::max(size.height, pad ? 80.0f : 40.0f);
    const CGPoint at = role->position();
    struct Case {
      CGPoint offset;
      bool inside;
    };
    // The box is centred on the role's position across and reaches up from it. At 100 by 80, (-49,
    // 1) and (49, 79) are inside, while (52, 1), (0, -2) and (0, 82) are out.
    const Case cases[] = {{{0, 1}, true},           {{-w / 2 + 1, 1}, true},     {{w / 2 - 1, h - 1}, true},
                          {{-w / 2 - 2, 1}, false}, {{w / 2 + 2, 1}, false},     {{0, -2}, false},
                          {{0, h + 2}, false}};
    for (const Case& c : cases) {
      SCOPED_TRACE(platform::stringFromPoint(c.offset));
      VxTouch touch = touchAtMapPoint(CGPoint{at.x + c.offset.x, at.y + c.offset.y});
      EXPECT_EQ(role->isTouchInSite(&touch), c.inside);
    }
  }
}

TEST_F(RolePlayerTest, TappingAnotherPlayerBindsTheRingOnceAndTheOwnPlayerNothing) {
  // The ring as the world sees it through its hooks: bound to a figure (not
  // held), counting the bindings to one.
  platform::WeakRef<RolePlayer> bound;
  int bindings = 0;
  gameworld::ScopedWorldHooks ring(gameworld::worldHooks());
  ring->bindRoleOption = [&](RolePlayer* figure) {
    bound = figure;
    if (figure) ++bindings;
  };
  // From this answer the world can tell that the figure tapped is bound already and need not be
  // bound again.
  ring->roleOptionRole = [&] { return bound.lock().get(); };
  ring->setRoleOptionRole = [&](RolePlayer* figure) { bound = figure; };

  RolePlayer* player = showPlayer();
  advance(1.5);
  RolePlayer* role = other(8, 8);
  tapMapPoint(CGPoint{role->position().x, role->position().y + 10});
  EXPECT_EQ(bound.lock().get(), role);
  EXPECT_EQ(bindings, 1);
  tapMapPoint(CGPoint{role->position().x, role->position().y + 10});
  EXPECT_EQ(bindings, 1) << "a second tap does not bind again";

  bound.reset();
  bindings = 0;
  VxTouch touch = touchAtMapPoint(CGPoint{player->position().x, player->position().y + 10});
  // The own player does not claim the touch, so it stays free for others, and the full tap after
  // this must leave the ring unbound too.
  EXPECT_FALSE(player->vxTouchBegan(&touch, nullptr));
  tapMapPoint(CGPoint{player->position().x, player->position().y + 10});
  EXPECT_EQ(bound.lock().get(), nullptr);
  EXPECT_EQ(bindings, 0);
}

TEST_F(RolePlayerTest, LevelUpEffectsAndQuestMarksTakeTheirPlacesOnce) {
  showPlayer();
  RolePlayer* role = other(6, 6);
  // Counts by tag rather than asking getChildByTag, which would give back one child even when two
  // carry the tag.
  auto count = [role](int tag) {
    int n = 0;
    for (std::uint32_t i = 0; role->children() && i < role->children()->count(); ++i) {
      n += static_cast<VxNode*>(role->children()->objectAtIndex(i))->tag() == tag;
    }
    return n;
  };
  role->showUplevel();
  role->showUplevel();
  EXPECT_EQ(count(RolePlayer::kUplevelBackTag), 1);
  EXPECT_EQ(count(RolePlayer::kUplevelFrontTag), 1);
  EXPECT_EQ(role->getChildByTag(RolePlayer::kUplevelBackTag)->zOrder(), -1);
  role->closeUplevel();
  EXPECT_EQ(count(RolePlayer::kUplevelBackTag) + count(RolePlayer::kUplevelFrontTag), 0);

  Ref<Completion> completion = make<Completion>();
  role->showEffect(1, completion.get(), VX_SEL(Completion::done));
  role->showEffect(2, completion.get(), VX_SEL(Completion::done));
  EXPECT_EQ(count(RolePlayer::kEffectTag), 1);

  writeSolid("images/ui/alert/task_begin.png", 20, 20, {0, 200, 0, 255});
  role->showTaskStatus(true);
  role->showTaskStatus(false);
  ASSERT_EQ(count(RolePlayer::kTaskStatusTag), 1);
  const float from = role->getChildByTag(RolePlayer::kTaskStatusTag)->position().y;
  // The mark stands still for 0.5 s first. After 0.75 s it is on its way up, and at 0.75 + 0.5 =
  // 1.25 s it has taken itself off.
  advance(0.75);
  ASSERT_EQ(count(RolePlayer::kTaskStatusTag), 1);
  EXPECT_GT(role->getChildByTag(RolePlayer::kTaskStatusTag)->position().y, from) << "it rises after 0.5 s";
  advance(0.5);
  EXPECT_EQ(count(RolePlayer::kTaskStatusTag), 0) << "and goes";
}

TEST_F(RolePlayerTest, TheProgressBarFillsIn25SecondsFollowsTheRoleAndStaysUntilClosed) {
  writeSolid("images/effects/loading/bg-m.png", 200, 40, {40, 40, 40, 255});
  writeSolid("images/effects/loading/p-1-m.png", 10, 20, {200, 0, 0, 255});
  // The sizes make the numbers below: the fill is 50 wide and the right cap sits at 40 plus the
  // filled part. After 1.25 of 2.5 s that is 40 + 25 = 65, when full 40 + 50 = 90.
  writeSolid("images/effects/loading/p-2-m.png", 50, 20, {0, 200, 0, 255});
  writeSolid("images/effects/loading/p-3-m.png", 10, 20, {0, 0, 200, 255});
  RolePlayer* player = showPlayer();
  player->startLoading("采集");
  // Held by a Ref, as closeLoading lets go of the bar and its parent is still looked at
  // afterwards.
  const Ref<VxSprite> bar(player->loading());
  ASSERT_NE(bar, nullptr);
  // The bar hangs on the map layer beside the role and not on the role, so setPosition has to
  // carry it along.
  EXPECT_EQ(bar->parent(), player->parent());
  EXPECT_EQ(bar->position(), (CGPoint{player->position().x, player->position().y + 180}));
  VxNode* fill = bar->getChildByTag(102);
  VxNode* right = bar->getChildByTag(103);
  ASSERT_TRUE(fill && right && bar->getChildByTag(101) && bar->getChildByTag(200));
  EXPECT_FLOAT_EQ(fill->scaleX(), 0);
  EXPECT_FLOAT_EQ(right->position().x, 40) << "right after the left cap while the fill is empty";
  advance(1.25);
  EXPECT_NEAR(fill->scaleX(), 0.5f, 0.02f);
  EXPECT_NEAR(right->position().x, 40 + 25, 1.5f);
  advance(3);
  EXPECT_FLOAT_EQ(fill->scaleX(), 1);
  EXPECT_FLOAT_EQ(right->position().x, 90);
  EXPECT_EQ(player->loading(), bar.get()) << "the bar does not end by itself";
  player->setPosition(centre(5, 5));
  EXPECT_EQ(bar->position(), (CGPoint{centre(5, 5).x, centre(5, 5).y + 180}));
  player->closeLoading();
  EXPECT_EQ(player->loading(), nullptr);
  EXPECT_EQ(bar->parent(), nullptr);
}

TEST_F(RolePlayerTest, TheFollowArrowPointsAtAFarTargetOnTypeTwoMapsOnly) {
  writeSolid("images/map-pointer.png", 40, 20, {255, 255, 0, 255});
  // A map of type 1: no arrow.
  RolePlayer* player = showPlayer();
  Ref<VxNode> target = VxNode::node();
  player->setFollowTarget(target.get());
  EXPECT_EQ(player->mapPointer(), nullptr);

  RoleManager::stopAll();
  showMap();
  // The type is set after the map is shown and before the player is loaded, since the arrow is
  // made with the player, hidden until he has a target.
  MapManager::shared()->setMapType(2);
  RoleManager::shared()->loadPlayer();
  player = RoleManager::shared()->player();
  ASSERT_NE(player->mapPointer(), nullptr);
  const Ref<VxSprite> arrow(player->mapPointer());
  EXPECT_EQ(arrow->parent(), player->parent());
  EXPECT_EQ(arrow->tag(), RolePlayer::kMapPointerTag);
  EXPECT_FALSE(arrow->visible());
  const CGPoint at = player->position();
  struct Case {
    const char* what;
    CGPoint offset;
    bool visible;
    float rotation;
  };
  // Rotations in degrees clockwise, taken modulo a whole turn.
  const Case cases[] = {{"far right", {500, 0}, true, 0},
                        {"far up", {0, 400}, true, 270},
                        {"far down-left", {-300, -300}, true, 135},
                        {"near", {100, 50}, false, 135}};
  player->setFollowTarget(target.get());
  EXPECT_TRUE(arrow->visible());
  // Right is 0 and the turn goes clockwise, so up is 270 and down left is 90 + 45 = 135. The near
  // target hides the arrow without turning it: its 135 is left from the case before, so the order
  // of the cases matters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target->setPosition(CGPoint{at.x + c.offset.x, at.y + c.offset.y});
    advance(0.05);
    EXPECT_EQ(arrow->visible(), c.visible);
    EXPECT_NEAR(std::fmod(arrow->rotation(), 360.0f), c.rotation, 1e-3);
  }
  // Another player follows nothing; a node that is not the target changes nothing.
  RolePlayer* role = other(4, 4);
  role->setFollowTarget(target.get());
  EXPECT_EQ(role->followTarget(), nullptr);
  player->checkFollowTarget(role);
  EXPECT_EQ(player->followTarget(), target.get());
  // Meeting the right node ends the chase: the target is forgotten and the arrow is taken off the
  // map with it.
  player->checkFollowTarget(target.get());
  EXPECT_EQ(player->followTarget(), nullptr);
  EXPECT_EQ(player->mapPointer(), nullptr);
  EXPECT_EQ(arrow->parent(), nullptr);
}

// Clearing and loading again makes a new figure, so the facing it starts with must have been kept
// outside the old one. The viewer has to get both the direction 2 and the mirroring back, besides
// the role's own number.
TEST_F(RolePlayerTest, TheOwnPlayerKeepsHisFacingForHisNextAppearanceUntilReset) {
  RolePlayer* player = showPlayer();
  player->updateDir(CGPoint{player->position().x - 100, player->position().y + 100});
  ASSERT_EQ(player->roleDir(), 2);
  RolePlayer* role = other(6, 6);
  role->updateDir(CGPoint{role->position().x, role->position().y - 100});  // others are not remembered
  RoleManager::shared()->clearAllPlayer();
  RoleManager::shared()->loadPlayer();
  player = RoleManager::shared()->player();
  EXPECT_EQ(player->roleDir(), 2);
  EXPECT_EQ(player->viewer()->roleDir(), 2);
  EXPECT_FLOAT_EQ(player->viewer()->scaleX(), -1);

  // Forgets the kept facing, and has to come before the next loadPlayer, which takes it up. The
  // role then says 0 while its viewer shows 5.
  RolePlayer::reset();
  RoleManager::shared()->clearAllPlayer();
  RoleManager::shared()->loadPlayer();
  player = RoleManager::shared()->player();
  EXPECT_EQ(player->roleDir(), 0) << "no facing set yet";
  EXPECT_EQ(player->viewer()->roleDir(), 5) << "the figure's own first facing";
}

TEST_F(RolePlayerTest, SittingAndMountsPlaceTheEffectsAndTheFigure) {
  hooks_->staticRow = [](const std::string& table, int id) {
    return table == "car" && id == 3 ? platform::Dict{{"high", 40}, {"isshadow", 1}} : platform::Dict{};
  };
  RolePlayer* player = showPlayer();
  VxNode* sit1 = nullptr;
  VxNode* sit2 = nullptr;
  // Looks the two effects up again and counts them. It has to run before sit1 and sit2 are used,
  // since they are null until then.
  auto effects = [&] {
    sit1 = player->getChildByTag(RolePlayer::kSitEffect1Tag);
    sit2 = player->getChildByTag(RolePlayer::kSitEffect2Tag);
    return (sit1 ? 1 : 0) + (sit2 ? 1 : 0);
  };
  player->setState(1);
  ASSERT_EQ(effects(), 2);
  EXPECT_EQ(sit1->position(), (CGPoint{0, 30}));
  EXPECT_EQ(sit2->position(), (CGPoint{0, 70}));
  EXPECT_EQ(player->viewer()->roleAction(), AnimationRole::kSit);
  EXPECT_EQ(GameConfigure::shared().getPlayerInfo().at("state").as_int64(), 1) << "the own player's record follows";
  player->setState(1);
  EXPECT_EQ(effects(), 2) << "setting the state it has keeps the effects";

  // On a mount 40 high the effects and the figure rise by it.
  player->updateCar(3);
  // The height of the mount is added to each place: 30 + 40 = 70 and 70 + 40 = 110 for the
  // effects, 0 + 40 for the figure. Getting off takes it back in full.
  ASSERT_NE(player->cvc(), nullptr);
  ASSERT_EQ(effects(), 2);
  EXPECT_EQ(sit1->position(), (CGPoint{0, 70}));
  EXPECT_EQ(sit2->position(), (CGPoint{0, 110}));
  EXPECT_EQ(player->viewer()->position(), (CGPoint{0, 40}));
  EXPECT_EQ(player->cvc()->zOrder(), sit1->zOrder() - 1);
  EXPECT_TRUE(player->viewer()->OnCar());
  player->updateCar(0);
  EXPECT_EQ(player->cvc(), nullptr);
  EXPECT_EQ(sit1->position(), (CGPoint{0, 30}));
  EXPECT_EQ(player->viewer()->position(), (CGPoint{0, 0}));
  EXPECT_FALSE(player->viewer()->OnCar());

  player->setState(0);
  EXPECT_EQ(effects(), 0);
  EXPECT_EQ(GameConfigure::shared().getPlayerInfo().at("state").as_int64(), 0);
  // Another player's state stays his own.
  RolePlayer* role = other(5, 5);
  role->setState(1);
  // The own record is 0 at this point, so a state written through by the other role would show as
  // 1.
  EXPECT_EQ(GameConfigure::shared().getPlayerInfo().at("state").as_int64(), 0);
}

}  // namespace
