// The boss screens' widgets on the boss map: the time text; the fight button
// by type (faces, countdown, glow, the map's blocking layer, the same type
// twice, presses and their notifications, presses under a window); the
// information panel's bars (the immediate one at once, the delayed one
// trailing), a panel without maximum HP, the portrait and name, the
// countdown notification; the ranking's rows (ten of twelve, one per damage,
// shares of the HP base, names that hold the rows' separator, an HP base of
// 0) and the own damage line updated in place; the buff button's call.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dungeons/BossBuff.h"
#include "dungeons/RankMember.h"
#include "tests/dungeons/WorldBossFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/AnimationPlayer.h"
#include "ui/MonsterIconViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace worldbosstest {
namespace {

// Tests of the boss screen's widgets, one widget at a time, on a stage where the boss map already
// stands. A test puts a widget on the scene with onStage, drives it through its setters, presses
// or posted notifications, moves the test clock with advance or step, and then reads child nodes
// by tag and label texts. Post counters stay registered until TearDown, which takes them off again
// before the base class tears down.
class BossWidgetsTest : public WorldBossFixture {
 protected:
  void SetUp() override {
    WorldBossFixture::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it has to be asked
    // for here before the map is shown.
    if (HasFatalFailure()) return;
    showBossMap();
  }

  // A widget on the scene, so that it builds itself.
  template <class T>
  T* onStage(const Ref<T>& widget, int z = 20) {
    // Callers often pass a temporary Ref and keep only the raw pointer returned here, so the
    // scene's reference is what keeps the widget alive.
    scene_->addChild(Ref<VxNode>(widget), z);
    return widget.get();
  }

  // A null node or one of another class gives "<no label>", so a missing label can't pass for one
  // whose text is empty, which several tests expect.
  static std::string labelText(VxNode* node) {
    auto* label = dynamic_cast<VxLabelFX*>(node);
    return label ? label->string() : std::string("<no label>");
  }

  // Counts the posts of a notification.
  class PostCounter : public platform::Object {
   public:
    void seen(const platform::Notification&) { ++count; }
    int count = 0;
  };
  // The counter is registered by raw pointer; the copy kept in counters_ lets TearDown unregister
  // it after the test's own Ref is gone.
  Ref<PostCounter> countPosts(std::string_view name) {
    Ref<PostCounter> counter = platform::make<PostCounter>();
    GameConnection::addPost(name, counter.get(), VX_SEL(PostCounter::seen));
    counters_.push_back(counter);
    return counter;
  }
  void TearDown() override {
    // Unregister first, then drop the references: the raw pointers must still be valid here.
    for (const Ref<PostCounter>& counter : counters_) GameConnection::removePostTarget(counter.get());
    counters_.clear();
    WorldBossFixture::TearDown();
  }

  std::vector<Ref<PostCounter>> counters_;
};

TEST_F(BossWidgetsTest, TheTimeTextHasTwoDigitFieldsAndHoursGrowPastThem) {
  // 3725 is 1 h, 2 min and 5 s; 40000 is 11 h (39600) with 400 s left, which make 6 min 40 s.
  // 360000 is 100 h and needs three digits, and a negative time reads as zero.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "00:00:00"},     {59, "00:00:59"},    {65, "00:01:05"},      {3725, "01:02:05"},
      {35999, "09:59:59"}, {40000, "11:06:40"}, {360000, "100:00:00"}, {-5, "00:00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(bossTimeText(seconds), text) << seconds;
}

TEST_F(BossWidgetsTest, EachTypeBuildsItsFaceCountdownAndGlowAndSwitchesTheWalkableLayer) {
  struct Case {
    int type;
    bool button;
    bool countdown;
    bool glow;
    bool blocking;
  };
  // The order counts, as one button goes through all four types: the last row, with nothing to
  // show, proves that the face, countdown and glow of the cool-down before it are taken away.
  const Case cases[] = {
      {BossAction::kTypeWait, false, true, false, true},
      {BossAction::kTypeFight, true, false, true, false},
      {BossAction::kTypeCool, true, true, true, true},
      {BossAction::kTypeNone, false, false, false, false},
  };
  BossAction* action = onStage(BossAction::node());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    action->setType(c.type);
    EXPECT_EQ(action->type(), c.type);
    VxNode* face = action->getChildByTag(BossAction::kFaceTag);
    EXPECT_EQ(face != nullptr, c.type != BossAction::kTypeNone);
    // Waiting has a face too, but one that is no button; the cast tells the two apart.
    EXPECT_EQ(dynamic_cast<VxSimpleButton*>(face) != nullptr, c.button);
    EXPECT_EQ(action->getChildByTag(BossAction::kTimeTag) != nullptr, c.countdown);
    EXPECT_EQ(action->getChildByTag(BossAction::kGlowTag) != nullptr, c.glow);
    // The blocking is read from the shared map, not from the widget: waiting and cool-down close
    // the layer, fighting and no type open it.
    EXPECT_EQ(MapManager::shared()->isBlock(), c.blocking);
    if (face) {
      EXPECT_EQ(action->contentSize().width, face->contentSize().width) << "the node takes the face's size";
    }
  }
}

TEST_F(BossWidgetsTest, TheSameTypeAgainChangesNothingAndTheCountdownShowsOneSecondLater) {
  BossAction* action = onStage(BossAction::node());
  action->setType(BossAction::kTypeCool);
  VxNode* face = action->getChildByTag(BossAction::kFaceTag);
  action->setStopTime(3);
  // A node's first tick comes one frame after its interval.
  advance(1 + kStep);
  // The first tick counts down before it writes, so a stop time of 3 is first seen as 2.
  EXPECT_EQ(labelText(action->getChildByTag(BossAction::kTimeTag)), "00:00:02");

  // Set again in the middle of the countdown: a rebuild would give another face node, and a
  // restarted tick would lose the second that the next check reads.
  action->setType(BossAction::kTypeCool);
  EXPECT_EQ(action->getChildByTag(BossAction::kFaceTag), face) << "the button is not rebuilt";
  EXPECT_TRUE(MapManager::shared()->isBlock());
  advance(1);
  EXPECT_EQ(labelText(action->getChildByTag(BossAction::kTimeTag)), "00:00:01") << "its tick goes on";

  // 0 shows 00:00:00 a second later and the tick stops there.
  action->setType(BossAction::kTypeWait);
  action->setStopTime(0);
  advance(0.5);
  // The new type's label exists but stays empty until the first tick writes to it.
  EXPECT_EQ(labelText(action->getChildByTag(BossAction::kTimeTag)), "");
  advance(0.5 + kStep);
  EXPECT_EQ(labelText(action->getChildByTag(BossAction::kTimeTag)), "00:00:00");
  advance(3);
  // The number has to be checked along with the text: bossTimeText prints negative times as
  // 00:00:00 as well, so a tick running on below 0 would not show in the label.
  EXPECT_EQ(action->stopTime(), 0);
  EXPECT_EQ(labelText(action->getChildByTag(BossAction::kTimeTag)), "00:00:00");
}

TEST_F(BossWidgetsTest, PressesPostByTypeDropTheGlowAndAreIgnoredUnderAWindow) {
  Ref<PostCounter> fights = countPosts(BossAction::kStartFightPost);
  Ref<PostCounter> cools = countPosts(BossAction::kOverCoolPost);
  BossAction* action = onStage(BossAction::node());
  action->setType(BossAction::kTypeWait);
  action->doEvent(nullptr);
  EXPECT_EQ(fights->count + cools->count, 0) << "waiting posts nothing";

  action->setType(BossAction::kTypeFight);
  action->doEvent(nullptr);
  EXPECT_EQ(fights->count, 1);
  // The press itself takes the glow off; the type stays what it was.
  EXPECT_EQ(action->getChildByTag(BossAction::kGlowTag), nullptr);

  action->setType(BossAction::kTypeCool);
  // Any child of the shared window layer stands for an open window here; an empty layer is enough
  // to hold the press back.
  gameui::Window::shared()->addChild(VxLayer::node(), 10, 19);
  action->doEvent(nullptr);
  EXPECT_EQ(cools->count, 0) << "a window is open";
  // An ignored press leaves the button as it was, glow included, so it can still be pressed once
  // the window has gone.
  EXPECT_NE(action->getChildByTag(BossAction::kGlowTag), nullptr);
  gameui::Window::shared()->removeAllChildrenWithCleanup(true);
  action->doEvent(nullptr);
  EXPECT_EQ(cools->count, 1);
  // The cool-down's press posts its own notification only, so the fights still stand at one.
  EXPECT_EQ(fights->count, 1);
}

TEST_F(BossWidgetsTest, TheImmediateBarJumpsAndTheDelayedBarTrailsTenThousandAFrame) {
  Ref<BossInfo> info = BossInfo::create(BossInfo::kWorldBoss);
  // All values are set before the panel goes on the stage, so the first picture must already have
  // both bars at 600,000 / 1,000,000 = 0.6.
  info->setBossId(kBossMonster);
  info->setMaxHp(1'000'000);
  info->setCurHp(600'000);
  info->setHurt(600'000);
  onStage(info);
  // A bar's length is the horizontal scale of its middle piece, equal to the share of the maximum
  // HP.
  auto middle = [&](int tag) { return info->getChildByTag(tag)->scaleX(); };
  EXPECT_FLOAT_EQ(middle(BossInfo::kImmediateMiddleTag), 0.6f);
  EXPECT_FLOAT_EQ(middle(BossInfo::kDelayedMiddleTag), 0.6f);
  EXPECT_EQ(labelText(info->bloodLabel()),
            gameui::localizedFormat("boss_overplus_hemo", {600000LL, 1000000LL}));
  // The right cap closes the bar.
  VxNode* left = info->getChildByTag(BossInfo::kImmediateLeftTag);
  VxNode* right = info->getChildByTag(BossInfo::kImmediateRightTag);
  // contentSize ignores the scale, so the middle's width is multiplied by 0.6 here; the caps keep
  // their full width.
  EXPECT_FLOAT_EQ(right->position().x,
                  left->position().x + left->contentSize().width +
                      info->getChildByTag(BossInfo::kImmediateMiddleTag)->contentSize().width * 0.6f);

  // setHurt takes the HP that is left, not the damage done: 550,000 of 1,000,000 gives 0.55. curHp
  // is the delayed bar's value and follows frame by frame.
  info->setHurt(550'000);
  EXPECT_FLOAT_EQ(middle(BossInfo::kImmediateMiddleTag), 0.55f) << "at once";
  // The step runs at most once a frame of the test clock; count its moves.
  int moves = 0;
  // The limit of 100 frames ends the loop if the delayed value never arrives; the checks below
  // then fail instead of the test hanging.
  for (int i = 0; i < 100 && info->curHp() > 550'000; ++i) {
    const float before = info->curHp();
    step();
    moves += info->curHp() < before ? 1 : 0;
  }
  // From 600,000 to 550,000 is 50,000, at 10,000 a move. Frames in which curHp stands still are
  // not counted.
  EXPECT_EQ(moves, 5);
  EXPECT_FLOAT_EQ(middle(BossInfo::kDelayedMiddleTag), 0.55f);
  EXPECT_EQ(labelText(info->bloodLabel()),
            gameui::localizedFormat("boss_overplus_hemo", {550000LL, 1000000LL}));

  // HP that rises leaves the delayed bar where it is.
  info->setHurt(700'000);
  advance(0.5);
  EXPECT_FLOAT_EQ(middle(BossInfo::kDelayedMiddleTag), 0.55f);
  EXPECT_FLOAT_EQ(middle(BossInfo::kImmediateMiddleTag), 0.7f);
}

TEST_F(BossWidgetsTest, APanelWithoutMaximumHpHidesBothBarsAndNoBossShowsNoName) {
  Ref<BossInfo> info = BossInfo::create(BossInfo::kWorldBoss);
  info->setMaxHp(0);
  info->setCurHp(500);
  info->setHurt(500);
  onStage(info);
  // The pieces of both bars are built but hidden, so a null child fails apart from a visible one.
  // With a maximum of 0 there is no share to draw, though 500 HP are set.
  for (const int tag : {201, 202, 203, 301, 302, 303}) {
    ASSERT_NE(info->getChildByTag(tag), nullptr) << tag;
    EXPECT_FALSE(info->getChildByTag(tag)->visible()) << tag;
  }
  EXPECT_EQ(info->getChildByTag(BossInfo::kPortraitTag), nullptr);
  EXPECT_EQ(labelText(info->nameLabel()), "");

  info->setBossId(kBossMonster);
  EXPECT_NE(dynamic_cast<gameui::MonsterIconViewerContent*>(info->getChildByTag(BossInfo::kPortraitTag)),
            nullptr);
  EXPECT_EQ(info->getChildByTag(BossInfo::kPortraitTag)->scaleX(), -1) << "mirrored";
  EXPECT_EQ(labelText(info->nameLabel()), "赤焰魔龙");
  // The name of the boss before must not stay: an id without a monster row empties the label.
  info->setBossId(4242);
  EXPECT_EQ(labelText(info->nameLabel()), "") << "a monster without a row";
  info->setBossId(0);
  EXPECT_EQ(info->getChildByTag(BossInfo::kPortraitTag), nullptr);
}

TEST_F(BossWidgetsTest, TheCountdownNotificationOfItsTypeShowsTheStartOrTheRemainingTime) {
  // Held by a Ref, unlike the guild's panel, because its label is still read after it has left the
  // scene.
  const Ref<BossInfo> world = BossInfo::create(BossInfo::kWorldBoss);
  onStage(world);
  BossInfo* guild = onStage(BossInfo::create(BossInfo::kUnionBoss));
  // The sign chooses the text: below 0 the event starts in that many seconds, above 0 it ends in
  // that many. Both are shown without the sign, so -65 and 65 both read 00:01:05.
  GameConnection::post(BossInfo::kWorldBossTimePost, Value(-65));
  EXPECT_EQ(labelText(world->timeLabel()),
            gameui::localizedFormat("boss_count_down", {std::string("00:01:05")}));
  EXPECT_EQ(labelText(guild->timeLabel()), "") << "the guild's panel listens to its own";
  GameConnection::post(BossInfo::kUnionBossTimePost, Value(65));
  EXPECT_EQ(labelText(guild->timeLabel()),
            gameui::localizedFormat("boss_overplus_time", {std::string("00:01:05")}));
  GameConnection::post(BossInfo::kWorldBossTimePost);
  EXPECT_EQ(labelText(world->timeLabel()),
            gameui::localizedFormat("boss_count_down", {std::string("00:01:05")}))
      << "a post without a value changes nothing";
  world->removeFromParentAndCleanup(true);
  // Were it still listening, it would change to the remaining-time text with 00:00:10.
  GameConnection::post(BossInfo::kWorldBossTimePost, Value(10));
  EXPECT_EQ(labelText(world->timeLabel()),
            gameui::localizedFormat("boss_count_down", {std::string("00:01:05")}))
      << "off the stage it no longer listens";
}

TEST_F(BossWidgetsTest, TheRankingShowsTenRowsOnePerDamageAndSharesOfTheHpBase) {
  BossRank* rank = onStage(BossRank::node());
  // No ranking yet: a note says so, and goes with the first row.
  const auto note = [rank] { return dynamic_cast<VxLabelFX*>(rank->getChildByTag(BossRank::kEmptyNoteTag)); };
  ASSERT_NE(note(), nullptr);
  EXPECT_EQ(note()->string(), gameui::localizedText("boss_rank_empty"));
  EXPECT_FALSE(note()->string().empty());
  List names, hurts;
  // Twelve entries, two more than the ranking shows, with damages falling from 12000 to 1000.
  // Against the base of 12000 the sixth has 7000 / 12000 = 58.33%.
  for (int i = 0; i < 12; ++i) {
    names.emplace_back("玩家" + std::to_string(i));
    hurts.emplace_back(1000 * (12 - i));
  }
  rank->updateRank(Value(names), Value(hurts), 12000);
  EXPECT_EQ(rank->rowCount(), 10);
  EXPECT_EQ(note(), nullptr);
  auto* first = dynamic_cast<RankMember*>(rank->getChildByTag(BossRank::kFirstRowTag));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->des(), gameui::localizedText("boss_rank_first") + "|玩家0|100.00%") << "damage = base";
  auto* sixth = dynamic_cast<RankMember*>(rank->getChildByTag(BossRank::kFirstRowTag + 5));
  ASSERT_NE(sixth, nullptr);
  EXPECT_EQ(sixth->des(), "|玩家5|58.33%") << "past the fifth, no rank text";
  ASSERT_NE(first->shareLabel(), nullptr);
  EXPECT_EQ(first->shareLabel()->string(), "100.00%");
  const float rowHeight = first->contentSize().height;
  // Rows go downwards without gaps: five places lower is five row heights less in y.
  EXPECT_FLOAT_EQ(first->position().y - sixth->position().y, 5 * rowHeight);
  // The words stand as far in from the row's left edge as the share from
  // its right (they touched the plate's rim), and the name as far again
  // from the rank (they ran together).
  ASSERT_NE(first->rankLabel(), nullptr);
  ASSERT_NE(first->nameLabel(), nullptr);
  // The share label's x is its right edge, so what remains to the row's width is the right margin;
  // it comes to 8, as the check after the next push shows.
  const float margin = first->contentSize().width - first->shareLabel()->position().x;
  EXPECT_FLOAT_EQ(first->rankLabel()->position().x, margin);
  EXPECT_GE(first->nameLabel()->position().x -
                (first->rankLabel()->position().x + first->rankLabel()->contentSize().width),
            margin);
  EXPECT_FLOAT_EQ(sixth->nameLabel()->position().x, margin) << "no rank: the name where the rank stands";

  // The next push: the rows stay and take their new texts.
  VxLabelFX* firstName = first->nameLabel();
  // 6000 / 12000 is 50.00%. The second entry still has 11000, yet the changed one keeps the first
  // row: rows follow the order of the lists and are not sorted by damage.
  hurts.at(0) = 6000;
  names.at(0) = "新来的";
  rank->updateRank(Value(names), Value(hurts), 12000);
  EXPECT_EQ(rank->getChildByTag(BossRank::kFirstRowTag), first);
  EXPECT_EQ(first->nameLabel(), firstName);
  EXPECT_EQ(first->nameLabel()->string(), "新来的");
  EXPECT_EQ(first->shareLabel()->string(), "50.00%");
  EXPECT_FLOAT_EQ(first->shareLabel()->position().x, first->contentSize().width - 8);

  struct Case {
    const char* what;
    List names;
    List hurts;
    float base;
    int rows;
    std::string firstDes;
  };
  // The damages decide how many rows there are, so names without one are dropped. The characters |
  // # * are taken out of a name, as | parts the row's text into rank, name and share. A base of 0
  // gives 0.00% instead of a division by zero.
  const Case cases[] = {
      {"more names than damages", List{"甲", "乙", "丙"}, List{Value(500)}, 1000, 1,
       gameui::localizedText("boss_rank_first") + "|甲|50.00%"},
      {"a name with the separators", List{Value("a|b#c*d")}, List{Value(1)}, 1000, 1,
       gameui::localizedText("boss_rank_first") + "|abcd|0.10%"},
      {"no HP base", List{Value("甲")}, List{Value(500)}, 0, 1,
       gameui::localizedText("boss_rank_first") + "|甲|0.00%"},
      {"no damages", List{Value("甲")}, List{}, 1000, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rank->updateRank(Value(c.names), Value(c.hurts), c.base);
    EXPECT_EQ(rank->rowCount(), c.rows);
    // The note is there exactly when there are no rows, so it must come back after a ranking has
    // been shown.
    EXPECT_EQ(note() != nullptr, c.rows == 0);
    auto* row = dynamic_cast<RankMember*>(rank->getChildByTag(BossRank::kFirstRowTag));
    if (c.rows > 0) {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->des(), c.firstDes);
      EXPECT_NE(row->nameLabel(), nullptr) << "three parts draw";
    }
  }
  // The twelve damages are still passed; without the list of names they make no row.
  rank->updateRank(Value(), Value(hurts), 1000);
  EXPECT_EQ(rank->rowCount(), 0) << "a missing list clears the rows";
}

TEST_F(BossWidgetsTest, ARowOfFewerThanThreePartsDrawsNothingAndTheOwnLineIsOneLabel) {
  // Two parts only, rank and name without a share: the row leaves out even the parts it has.
  RankMember* short_ = onStage(RankMember::memberWithDimension(CGSize{200, 24}, "一|名字"));
  EXPECT_EQ(short_->rankLabel(), nullptr);
  EXPECT_EQ(short_->nameLabel(), nullptr);

  BossRank* rank = onStage(BossRank::node());
  rank->updatePlayerHurt(0.25f, 250000);
  VxNode* line = rank->getChildByTag(BossRank::kOwnLineTag);
  ASSERT_NE(line, nullptr);
  // The share comes in as a fraction and is shown as a percentage: 0.25 becomes 25.0. The percent
  // sign is passed as an argument of its own.
  EXPECT_EQ(labelText(line), gameui::localizedFormat("boss_my_hurt", {250000LL, 25.0, std::string("%")}));
  rank->updatePlayerHurt(0.5f, 500000);
  EXPECT_EQ(rank->getChildByTag(BossRank::kOwnLineTag), line) << "updated in place";
  EXPECT_EQ(labelText(line), gameui::localizedFormat("boss_my_hurt", {500000LL, 50.0, std::string("%")}));
}

TEST_F(BossWidgetsTest, TheBuffButtonCallsItsTargetOnlyWhenBothAreSet) {
  class BuffTarget : public platform::Object {
   public:
    void bought() { ++calls; }
    int calls = 0;
  };
  Ref<BuffTarget> target = platform::make<BuffTarget>();
  BossBuff* buff = onStage(BossBuff::node());
  EXPECT_NE(dynamic_cast<VxSimpleButton*>(buff->children() ? buff->getChildByTag(1) : nullptr), nullptr);
  // Three presses: with nothing set, with the target alone, then with target and call. Only the
  // last may reach the target.
  buff->doBossBuffEvent(nullptr);
  buff->setTarget(target.get());
  buff->doBossBuffEvent(nullptr);
  EXPECT_EQ(target->calls, 0) << "no call set";
  buff->setCall(VX_SEL(BuffTarget::bought));
  buff->doBossBuffEvent(nullptr);
  EXPECT_EQ(target->calls, 1);
}

// The HP text is measured with the bundle's real pictures, once for each device, since the space
// on the bar depends on their sizes.
class BossInfoTextTest : public WorldBossFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    // The bundle's panel and bar, whose sizes the text must fit.
    bundleResources_ = true;
    // The device's settings come before the base SetUp, so that the stage is built with them.
    tallPhone_ = GetParam().tall;
    WorldBossFixture::SetUp();
    if (HasFatalFailure()) return;
    showBossMap(GetParam().idiom);
  }
  BossInfo* onStage(const Ref<BossInfo>& info) {
    scene_->addChild(Ref<VxNode>(info), 20);
    return info.get();
  }
  static std::string labelText(VxLabelFX* label) {
    return label ? label->string() : std::string("<no label>");
  }
};

// The HP text stands on its bar, inside the bar's full length at any HP and
// with long numbers (it was centred on the panel's text column and ran past
// the bar's right end), and stays wide enough to read.
TEST_P(BossInfoTextTest, TheHpTextStaysOnItsBar) {
  struct Case {
    std::int64_t hp;
    std::int64_t max;
  };
  // A middling value, a nearly empty bar under a long maximum, the longest text with eight digits
  // on both sides, and a short one.
  const Case cases[] = {{2'910'000, 5'000'000}, {1, 5'000'000}, {12'345'678, 16'000'000}, {500, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    Ref<BossInfo> info = BossInfo::create(BossInfo::kWorldBoss);
    info->setBossId(kBossMonster);
    // The panel takes floats. These values stay below 16,777,216 (2 to the 24th), up to which a
    // float holds every whole number, so the text can be compared digit by digit; a larger case
    // could be rounded.
    info->setMaxHp(static_cast<float>(c.max));
    info->setCurHp(static_cast<float>(c.hp));
    info->setHurt(c.hp);
    BossInfo* shown = onStage(info);
    VxNode* left = shown->getChildByTag(BossInfo::kImmediateLeftTag);
    VxNode* middle = shown->getChildByTag(BossInfo::kImmediateMiddleTag);
    VxNode* right = shown->getChildByTag(BossInfo::kImmediateRightTag);
    ASSERT_TRUE(left && middle && right);
    const float start = left->position().x;
    // The middle's unscaled width is meant here: the end is that of the full bar, the same at any
    // HP, not where the coloured part stops.
    const float end =
        start + left->contentSize().width + middle->contentSize().width + right->contentSize().width;
    const CGRect text = shown->bloodLabel()->boundingBox();
    EXPECT_GE(text.origin.x, start);
    EXPECT_LE(text.origin.x + text.size.width, end);
    // The text may be narrowed to fit the bar, but to no less than 0.8 of its width; without this
    // bound any long number would fit by shrinking.
    EXPECT_GE(shown->bloodLabel()->scaleX(), 0.8f) << "narrowed past reading";
    EXPECT_EQ(labelText(shown->bloodLabel()),
              gameui::localizedFormat("boss_overplus_hemo",
                                      {static_cast<long long>(c.hp), static_cast<long long>(c.max)}));
    // Each case builds its own panel; the old one leaves so that panels don't pile up on the
    // scene.
    shown->removeFromParentAndCleanup(true);
  }
}

// Without this the parameterised test would have no devices to run on; the generator names each
// run after its device.
INSTANTIATE_TEST_SUITE_P(EveryDevice, BossInfoTextTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace worldbosstest
