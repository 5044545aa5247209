// The quest dialogue on the virtual clock: it slides in, ignores taps for its
// first half second and for 0.1 s after each tap that advanced it, shows each
// message's speaker (an NPC, a role, or the player when neither is given) on
// the side its direction says, fills the player's name and sex words into
// the line, slides away after the last message and calls its caller once;
// the HUD comes back only when it showed before, an alert that waited shows,
// and a dialogue stopped or refused never calls back.

#include "quest/TaskTalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelFX.h"
#include "hud/GameUI.h"
#include "platform/image/PngCodec.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameAlert.h"
#include "ui/TalkNpcViewerContent.h"
#include "ui/TalkRoleViewerContent.h"
#include "ui/Window.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

class TalkReceiver : public platform::Object {
 public:
  void ended() { ++calls; }
  int calls = 0;
};

platform::Dict talkMessage(int nid, int rid, int dir, const std::string& msg) {
  return platform::Dict{{"nid", nid}, {"rid", rid}, {"dir", dir}, {"msg", msg}};
}

class TaskTalkTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    vxtest::OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    hooks_->resourcePath = [](int type, const std::string& name) {
      return GameResourceLoader::getFilePathByType(type, name);
    };
    hooks_->isQuestTalking = [] { return TaskTalk::isTalking(); };
    datatest::PlayerRecordBuilder record(7);
    record.player("name", "Li").player("rid", 3).player("level", 12).player("chapter", 5);
    GameConfigure::shared().initPlayerData(record.build());
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"3", platform::Dict{{"name", "Own hero"}, {"sex", 2}}},
                                                         {"9", platform::Dict{{"name", "Smith"}, {"sex", 1}}}},
                                          "role"));
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"5", platform::Dict{{"name", "Mayor"}}}}, "npc"));
    start(Idiom::Pad);
  }
  void TearDown() override {
    TaskTalk::stopAll();
    gameui::AlertManager::stopAll();
    GameUI::stopAll();
    gameui::Window::stopAll();
    RoleManager::stopAll();
    GameLayer::stopAll();
    MapManager::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  void showTalk(const platform::List& messages) {
    TaskTalk::show(messages, receiver.get(), VX_SEL(TalkReceiver::ended));
  }
  // The first message is up once the slide (0.25 s wait, 0.3 s move) ends.
  void untilFirstMessage() { advance(0.6); }
  void tapScreen() { tap(CGPoint{width_ / 2, height_ / 2}); }
  static std::string lineText() {
    return TaskTalk::existing() && TaskTalk::existing()->lineLabel() ? TaskTalk::existing()->lineLabel()->string()
                                                                     : "<none>";
  }
  static std::string nameText() {
    return TaskTalk::existing() && TaskTalk::existing()->nameLabel() ? TaskTalk::existing()->nameLabel()->string()
                                                                     : "<none>";
  }

  Ref<TalkReceiver> receiver = make<TalkReceiver>();
};

TEST_F(TaskTalkTest, TapsAreIgnoredAtFirstAndAdvanceOneMessagePerTenthOfASecond) {
  showTalk({talkMessage(5, 0, 0, "one"), talkMessage(5, 0, 0, "two"), talkMessage(5, 0, 0, "three")});
  TaskTalk* talk = TaskTalk::existing();
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(TaskTalk::isTalking());
  EXPECT_EQ(talk->parent(), scene_.get());
  EXPECT_EQ(talk->zOrder(), TaskTalk::kZ);
  EXPECT_EQ(talk->tag(), TaskTalk::kTag);
  EXPECT_FLOAT_EQ(talk->container()->position().y, -300);

  advance(0.3);
  tapScreen();  // within the first half second: nothing
  EXPECT_EQ(talk->mid(), 0);
  EXPECT_EQ(lineText(), "");
  advance(0.3);
  EXPECT_FLOAT_EQ(talk->container()->position().y, 0);
  EXPECT_EQ(talk->mid(), 1);
  EXPECT_EQ(lineText(), "one");

  tapScreen();
  EXPECT_EQ(lineText(), "two");
  advance(0.05);
  tapScreen();  // 0.05 s after the last: ignored
  EXPECT_EQ(lineText(), "two");
  EXPECT_EQ(talk->mid(), 2);
  advance(0.1);
  tapScreen();
  EXPECT_EQ(lineText(), "three");
  EXPECT_EQ(receiver->calls, 0);

  // Past the last message it slides away, hides and ends 0.1 s later.
  advance(0.2);
  tapScreen();
  EXPECT_TRUE(talk->isEndTalk());
  EXPECT_EQ(lineText(), "");
  EXPECT_TRUE(TaskTalk::isTalking());
  advance(0.25 + 0.05);
  EXPECT_FALSE(talk->visible());
  EXPECT_EQ(receiver->calls, 0);
  advance(0.1);
  EXPECT_FALSE(TaskTalk::isTalking());
  EXPECT_EQ(receiver->calls, 1);
  advance(1);
  EXPECT_EQ(receiver->calls, 1);
}

TEST_F(TaskTalkTest, EachMessageShowsItsSpeakerOnItsSide) {
  struct Case {
    int nid, rid, dir;
    const char* name;
    bool npcPortrait;
    float x, scaleX;
  };
  const Case cases[] = {
      {5, 9, 0, "Mayor", true, 1024, 1},      // an NPC goes before a role
      {0, 9, 1, "Smith", false, 0, -1},       // a role, on the left, mirrored
      {0, 0, 2, "Li", false, 1024, 1},        // nobody given: the player
      {-1, -4, 1, "Li", false, 0, -1},        //
      {77, 0, 0, "", true, 1024, 1},          // an NPC without a row: no name
  };
  platform::List messages;
  for (const Case& c : cases) messages.push_back(talkMessage(c.nid, c.rid, c.dir, "line"));
  showTalk(messages);
  untilFirstMessage();
  TaskTalk* talk = TaskTalk::existing();
  ASSERT_NE(talk, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nid " << c.nid << " rid " << c.rid << " dir " << c.dir);
    EXPECT_EQ(nameText(), c.name);
    VxNode* face = talk->portrait();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->zOrder(), TaskTalk::kPortraitZ);
    EXPECT_EQ(dynamic_cast<gameui::TalkNpcViewerContent*>(face) != nullptr, c.npcPortrait);
    EXPECT_EQ(dynamic_cast<gameui::TalkRoleViewerContent*>(face) != nullptr, !c.npcPortrait);
    EXPECT_FLOAT_EQ(face->position().x, c.x);
    EXPECT_FLOAT_EQ(face->position().y, 0);
    EXPECT_FLOAT_EQ(face->scaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(face->anchorPoint().x, 1);
    // One portrait at a time.
    int portraits = 0;
    for (std::uint32_t i = 0; i < talk->container()->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(talk->container()->children()->objectAtIndex(i));
      if (child && (child->tag() == TaskTalk::kPortraitTag || child->tag() == TaskTalk::kOldPortraitTag)) ++portraits;
    }
    EXPECT_EQ(portraits, 1);
    advance(0.2);
    tapScreen();
  }
  // The portrait leaves sideways as the dialogue slides away.
  advance(0.25);
  VxNode* last = talk->portrait();
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(last->position().x, 1024 + 350);
}

TEST_F(TaskTalkTest, TheLineFillsInThePlayersNameAndSexWords) {
  const platform::Value player = platform::Dict{{"name", "Li"}, {"rid", 3}};
  struct Case {
    const char* line;
    int sex;
    const char* shown;
  };
  const Case cases[] = {
      {"Hello {:name}, {:sex?sir:madam}!", 2, "Hello Li, madam!"},
      {"Hello {:name}, {:sex?sir:madam}!", 1, "Hello Li, sir!"},
      {"Hello {:name}, {:sex?sir:madam}!", 3, "Hello Li, !"},
      {"no braces at all", 1, "no braces at all"},
      {"Hi {:name", 1, "Hi Li"},                   // left open at the end
      {"a {b {:name} c", 1, "a {b {:name c"},      // two "{" before the "}": unchanged, "}" dropped
      {"{:NAME} is {:Sex}", 2, "Li is 2"},         // tag names in any case
      {"{:other} and {:name?x:y}", 1, " and "},    // other tags and choices: empty
      {"{:sex?sir}", 2, ""},                       // the second choice missing
      {"{:sex?sir}", 1, "sir"},
      {"}{:name}}", 1, "Li"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TaskTalk::fillTags(c.line, player, platform::Dict{{"sex", c.sex}}), c.shown);
  }
  // On screen, from the player's record and role row.
  showTalk({talkMessage(0, 0, 0, "Hello {:name}, {:sex?sir:madam}!")});
  untilFirstMessage();
  EXPECT_EQ(lineText(), "Hello Li, madam!");
}

TEST_F(TaskTalkTest, WhileItTalksTheRestIsPutAwayAndTheHudComesBackOnlyWhenItShowed) {
  MapManager::shared()->setMapType(1);
  RoleManager* roles = RoleManager::shared();
  GameUI* hud = GameUI::shared();
  scene_->addChild(Ref<VxNode>(hud), 10);
  hud->displayUI();
  GameLayer* map = GameLayer::shared();
  scene_->addChild(Ref<VxNode>(map), 0);
  for (const bool shownBefore : {true, false}) {
    SCOPED_TRACE(shownBefore);
    if (!shownBefore) hud->closeUI();
    map->setTouchEnabled(true);
    ASSERT_EQ(hud->isShowUI(), shownBefore);
    scene_->addChild(Ref<VxNode>(gameui::Window::shared()), gameui::Window::kZ, gameui::Window::kTag);
    showTalk({talkMessage(5, 0, 0, "one")});
    EXPECT_EQ(gameui::Window::existing(), nullptr) << "the window layer goes";
    EXPECT_FALSE(roles->isOtherPlayerVisible());
    EXPECT_FALSE(hud->isShowUI());
    EXPECT_FALSE(hud->isShowOtherUI());
    EXPECT_FALSE(map->isTouchEnabled()) << "the map takes no taps while it talks";
    untilFirstMessage();
    EXPECT_EQ(TaskTalk::existing()->isGameUiShow(), shownBefore);
    tapScreen();
    advance(0.5);
    EXPECT_FALSE(TaskTalk::isTalking());
    EXPECT_EQ(hud->isShowUI(), shownBefore);
    EXPECT_TRUE(hud->isShowOtherUI());
    EXPECT_TRUE(map->isTouchEnabled());
    EXPECT_TRUE(roles->isOtherPlayerVisible());
  }
  EXPECT_EQ(receiver->calls, 2);
}

TEST_F(TaskTalkTest, OnlyOneDialogueAtATimeAndStoppedOrEmptyOnesEndCleanly) {
  // A second dialogue while one talks is ignored and never calls back.
  showTalk({talkMessage(5, 0, 0, "one")});
  TaskTalk* first = TaskTalk::existing();
  Ref<TalkReceiver> other = make<TalkReceiver>();
  TaskTalk::show({talkMessage(9, 0, 0, "other")}, other.get(), VX_SEL(TalkReceiver::ended));
  EXPECT_EQ(TaskTalk::existing(), first);
  untilFirstMessage();
  EXPECT_EQ(lineText(), "one");

  // Stopped: gone at once, nobody called, no late timer calls anyone.
  TaskTalk::stopAll();
  EXPECT_FALSE(TaskTalk::isTalking());
  advance(2);
  EXPECT_EQ(receiver->calls, 0);
  EXPECT_EQ(other->calls, 0);

  // An empty list slides in and straight out again, then calls back.
  showTalk({});
  ASSERT_TRUE(TaskTalk::isTalking());
  advance(0.55 + 0.25 + 0.1 + 0.05);
  EXPECT_FALSE(TaskTalk::isTalking());
  EXPECT_EQ(receiver->calls, 1);

  // A caller that has gone is not called.
  Ref<TalkReceiver> gone = make<TalkReceiver>();
  TaskTalk::show({}, gone.get(), VX_SEL(TalkReceiver::ended));
  gone = nullptr;
  advance(1);
  EXPECT_FALSE(TaskTalk::isTalking());
}

TEST_F(TaskTalkTest, AnAlertQueuedDuringTheDialogueShowsWhenItEnds) {
  showTalk({talkMessage(5, 0, 0, "one")});
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  alerts->showMessageWithConfirm("ok?", nullptr, {});
  Ref<gameui::GameAlert> alert(alerts->runningAlert() ? alerts->runningAlert()
                               : alerts->alerts().empty() ? nullptr
                                                          : alerts->alerts().front().get());
  ASSERT_NE(alert, nullptr);
  untilFirstMessage();
  EXPECT_EQ(alert->parent(), nullptr) << "no alert over a dialogue";
  tapScreen();
  advance(0.5);
  EXPECT_FALSE(TaskTalk::isTalking());
  EXPECT_EQ(alert->parent(), scene_.get());
}

// Pictures of a dialogue on both devices with the application's images, for
// a person to look at: a hero speaking on the left, then an NPC on the right.
class TaskTalkScreenshotTest : public TaskTalkTest {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    TaskTalkTest::SetUp();
    if (HasFatalFailure()) return;
    // A player's name as the game's players have them, inside the lines.
    datatest::PlayerRecordBuilder record(7);
    record.player("name", "林青").player("rid", 3).player("level", 12).player("chapter", 5);
    GameConfigure::shared().initPlayerData(record.build());
  }
};

TEST_F(TaskTalkScreenshotTest, HeadlessScreenshotsOnPadAndPhone) {
  ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"101", platform::Dict{{"name", "镇长"}}}}, "npc"));
  const auto folder = vxtest::testOutputDir() / "quest";
  std::filesystem::create_directories(folder);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    start(idiom);
    showTalk({talkMessage(0, 0, 1, "{:name}拜见镇长，听说镇外山贼横行？"),
              talkMessage(101, 0, 0, "{:sex?少侠:女侠}来得正好！落雁坡上的山贼一天比一天猖狂，还请{:name}出手相助。")});
    untilFirstMessage();
    advance(0.2);
    tapScreen();
    advance(0.5);
    TaskTalk* talk = TaskTalk::existing();
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(nameText(), "镇长");
    auto* face = dynamic_cast<gameui::TalkNpcViewerContent*>(talk->portrait());
    ASSERT_NE(face, nullptr);
    EXPECT_NE(face->viewer(), nullptr) << "the portrait's picture is in the bundle";
    clearScreen(0.3f, 0.45f, 0.3f, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    const std::filesystem::path shot = folder / (pad ? "dialogue-pad.png" : "dialogue-phone.png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // The band darkens the bottom of the screen.
    const vxtest::Rgba band = atPoint(width_ * 0.3f, 20);
    EXPECT_LT(band.g, 0.45f * 255 * 0.7f);
    // The speaker's name stands clear below the band's gold rim: read down
    // the name's columns, the lowest gold row above the first row of its
    // cream letters leaves a dark gap of some points.
    VxLabelFX* name = talk->nameLabel();
    ASSERT_NE(name, nullptr);
    const CGPoint left = name->convertToWorldSpace(CGPoint{0, 0});
    const int x0 = static_cast<int>(left.x * static_cast<float>(scale_));
    const int x1 = x0 + static_cast<int>(std::min(name->contentSize().width, 80.0f) * static_cast<float>(scale_));
    int lowestGold = -1;
    int firstLetters = -1;
    for (int y = static_cast<int>(viewHeight_ * 0.4f * static_cast<float>(scale_)); y >= 0 && firstLetters < 0; --y) {
      for (int x = x0; x < x1; ++x) {
        const vxtest::Rgba p = at(x, y);
        if (p.r > 225 && p.g > 215 && p.b > 170) {
          firstLetters = y;
          break;
        }
        if (p.r > 150 && p.g > 100 && p.b < 110) lowestGold = y;
      }
    }
    ASSERT_GE(lowestGold, 0) << "no gold rim above the name";
    ASSERT_GE(firstLetters, 0) << "no name drawn";
    EXPECT_GE(static_cast<float>(lowestGold - firstLetters - 1) / static_cast<float>(scale_), 8.0f)
        << "the name touches the band's rim on " << (pad ? "the pad" : "the phone");
    TaskTalk::stopAll();
  }
}

}  // namespace
