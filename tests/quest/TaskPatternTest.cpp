// The quest tracker on the HUD: where it stands on both devices and with the
// HUD's other parts hidden, which maps take it off the HUD, the children and
// the tap action its three values give, the idle arrow on the seventh idle
// second (and what resets the count), and the half-second tap lock.

#include "quest/TaskPattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "hud/GameUI.h"
#include "platform/image/PngCodec.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/quest/questIcons.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/GameAlert.h"
#include "ui/Window.h"
#include "world/AnimationRole.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

class TaskPatternTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    // As the client wires them: the HUD reaches the tracker through these.
    world_->checkTaskPattern = [] { TaskPattern::shared()->checkStatus(); };
    world_->detachTaskPattern = [] { TaskPattern::display(); };
    world_->closeTaskPattern = [] { TaskPattern::close(); };
    world_->relayTaskPattern = [] {
      if (TaskPattern::isHasTaskPattern()) TaskPattern::existing()->changeUI();
    };
    gameui::Window::setPanelMaker(TaskPattern::kQuestWindowType, [this]() -> Ref<VxNode> {
      ++questWindows_;
      return VxNode::node();
    });
  }
  void TearDown() override {
    TaskPattern::close();
    GameUI::stopAll();
    gameui::AlertManager::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    Intro::stopAll();
    Intro::resetCurrenStep();
    RoleManager::stopAll();
    MapManager::stopAll();
    TaskTalk::stopAll();
    TaskManager::taskManagerRobot(false);
    TaskManager::stopAll();
    GameConfigure::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // The HUD on the device's scene, on a map of the type, in the chapter,
  // with the own player standing; the tracker is put on the HUD by the map
  // rule.
  TaskPattern* startTracker(Idiom idiom, int mapType, int chapter = 1) {
    start(idiom);
    datatest::PlayerRecordBuilder record(7);
    record.player("level", 12).player("chapter", chapter);
    GameConfigure::shared().initPlayerData(record.build());
    GameConfigure::StaticRows rows = GameConfigure::defaultStaticRows();
    rows.chapter = [](std::int64_t id) -> platform::Value { return platform::Dict{{"id", id}}; };
    GameConfigure::shared().setStaticRows(rows);
    MapManager::shared()->setMapType(mapType);
    GameUI* hud = GameUI::shared();
    if (!hud->parent()) scene_->addChild(Ref<VxNode>(hud), 10);
    player_ = RolePlayer::node();
    RoleManager::shared()->setPlayer(player_);
    TaskPattern* tracker = TaskPattern::shared();
    tracker->checkStatus();
    return tracker;
  }

  // The tracker's centre in GL points.
  static CGPoint centreOf(TaskPattern* tracker) {
    const CGSize size = tracker->contentSize();
    return tracker->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }

  static std::vector<int> childTags(const TaskPattern* tracker) {
    std::vector<int> tags;
    for (int tag : {TaskPattern::kBackgroundTag, TaskPattern::kBadgeTag, TaskPattern::kIconTag,
                    TaskPattern::kEffectTag, TaskPattern::kPointerTag}) {
      if (tracker->getChildByTag(tag)) tags.push_back(tag);
    }
    return tags;
  }

  static void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
  }

  gameworld::ScopedWorldHooks world_;
  Ref<RolePlayer> player_;
  int questWindows_ = 0;
};

TEST_F(TaskPatternTest, StandsAtTheRightEdgeAndSlidesOffWhileTheOtherPartsAreHidden) {
  struct Case {
    Idiom idiom;
    float side;
    CGPoint shown;
    CGPoint hidden;
  };
  // The frame (136 points on the pad, 68 on the phone) stands out of the
  // square: the tracker stands as far left of its place (W - 60, W - 30) as
  // that, so that the edge cuts none of it.
  for (const Case& c : {Case{Idiom::Pad, 121, {956, 628}, {1406, 628}},
                        Case{Idiom::Phone, 60.5f, {446, 250}, {671, 250}}}) {
    SCOPED_TRACE(c.idiom == Idiom::Pad ? "pad" : "phone");
    TaskPattern* tracker = startTracker(c.idiom, 1);
    ASSERT_EQ(tracker->parent(), GameUI::existing());
    EXPECT_EQ(tracker->zOrder(), TaskPattern::kZ);
    EXPECT_FLOAT_EQ(tracker->contentSize().width, c.side);
    EXPECT_FLOAT_EQ(tracker->contentSize().height, c.side);
    expectPoint(tracker->position(), c.shown);
    expectPoint(TaskPattern::getPosition(), c.shown);
    tracker->updateStatus(12, 0, 1);
    for (int tag : {TaskPattern::kBackgroundTag, TaskPattern::kBadgeTag}) {
      VxNode* child = tracker->getChildByTag(tag);
      ASSERT_NE(child, nullptr) << tag;
      const CGRect box = child->boundingBox();
      const CGPoint right = tracker->convertToWorldSpace(CGPoint{box.origin.x + box.size.width, box.origin.y});
      EXPECT_LE(right.x, director_->winSize().width + 0.01f) << tag;
    }

    // The chapter banner hides the other parts: the tracker slides off in
    // 0.25 s, and back when they return.
    GameUI::shared()->closeOtherUI();
    expectPoint(TaskPattern::getPosition(), c.hidden);
    advance(0.125);
    EXPECT_LT(tracker->position().x, c.hidden.x);
    EXPECT_GT(tracker->position().x, c.shown.x);
    advance(0.125 + kStep);
    expectPoint(tracker->position(), c.hidden);
    GameUI::shared()->openOtherUI();
    advance(0.25 + kStep);
    expectPoint(tracker->position(), c.shown);
    TaskPattern::close();
    GameUI::stopAll();
  }
}

TEST_F(TaskPatternTest, MapTypesTakeItOffTheHudAndPutItBackWithItsIcons) {
  TaskPattern* tracker = startTracker(Idiom::Pad, 1);
  tracker->updateStatus(12, 0, 1);
  // Type -> on the HUD after checkStatus, starting from on and from off.
  struct Case {
    int mapType;
    bool fromOn;
    bool fromOff;
  };
  for (const Case& c : {Case{1, true, true}, Case{2, true, true}, Case{3, true, true}, Case{4, false, false},
                        Case{5, false, false}, Case{6, false, false}, Case{7, false, false},
                        Case{8, false, false}, Case{9, false, false}, Case{10, false, false},
                        Case{0, true, false}, Case{11, true, false}}) {
    SCOPED_TRACE(c.mapType);
    for (const bool on : {true, false}) {
      if (on) {
        TaskPattern::redisplay();
      } else {
        TaskPattern::display();
      }
      MapManager::shared()->setMapType(c.mapType);
      TaskPattern::shared()->checkStatus();
      EXPECT_EQ(TaskPattern::isHasTaskPattern(), on ? c.fromOn : c.fromOff) << (on ? "from on" : "from off");
    }
  }
  // The same instance all along, with its icons, in its place.
  MapManager::shared()->setMapType(1);
  TaskPattern::shared()->checkStatus();
  EXPECT_EQ(TaskPattern::existing(), tracker);
  EXPECT_EQ(tracker->taskIcon(), 12);
  EXPECT_NE(tracker->getChildByTag(TaskPattern::kIconTag), nullptr);
  expectPoint(tracker->position(), TaskPattern::getPosition());

  // close destroys it; the next shared is a new, empty one.
  TaskPattern::close();
  EXPECT_EQ(TaskPattern::existing(), nullptr);
  EXPECT_FALSE(TaskPattern::isHasTaskPattern());
  EXPECT_EQ(TaskPattern::shared()->taskIcon(), 0);
}

// Values that reach the tracker while a map keeps it off the HUD start its
// effect's animation, waiting for the tracker's return; closed there, the
// tracker stops it, or the action manager would hold the effect for good.
TEST_F(TaskPatternTest, ClosedOffTheHudItStopsTheAnimationOfItsEffect) {
  TaskPattern* tracker = startTracker(Idiom::Pad, 9);
  ASSERT_FALSE(TaskPattern::isHasTaskPattern());
  tracker->updateStatus(12, 0, 1);
  const Ref<VxNode> effect(tracker->getChildByTag(TaskPattern::kEffectTag));
  ASSERT_NE(effect, nullptr);
  EXPECT_GT(effect->numberOfRunningActions(), 0u);
  TaskPattern::close();
  EXPECT_EQ(effect->numberOfRunningActions(), 0u);
  EXPECT_EQ(TaskPattern::existing(), nullptr);
}

TEST_F(TaskPatternTest, ValuesGiveTheChildrenAndWhatATapDoes) {
  using T = TaskPattern;
  struct Case {
    int taskIcon, stepIcon, type;
    std::vector<int> tags;
    int func;
  };
  for (const Case& c : {
           Case{12, 0, 1, {T::kBackgroundTag, T::kBadgeTag, T::kIconTag, T::kEffectTag}, T::kFuncRunQuest},
           Case{0, 7, 2, {T::kBackgroundTag, T::kBadgeTag, T::kIconTag, T::kEffectTag}, T::kFuncRunQuest},
           Case{1006, 0, 0, {T::kBackgroundTag, T::kIconTag, T::kEffectTag}, T::kFuncQuestWindow},
           Case{1006, 0, 3, {T::kBackgroundTag, T::kBadgeTag, T::kIconTag, T::kEffectTag}, T::kFuncQuestWindow},
           // A type without a badge picture: the rest shows.
           Case{12, 0, 9, {T::kBackgroundTag, T::kIconTag, T::kEffectTag}, T::kFuncRunQuest},
           Case{0, 0, 1, {}, T::kFuncNone},
           Case{-3, -1, 1, {}, T::kFuncNone},
           Case{0, 0, 0, {}, T::kFuncNone},
       }) {
    SCOPED_TRACE(std::to_string(c.taskIcon) + "/" + std::to_string(c.stepIcon) + "/" + std::to_string(c.type));
    TaskPattern* tracker = startTracker(Idiom::Phone, 1);
    tracker->updateStatus(c.taskIcon, c.stepIcon, c.type);
    EXPECT_EQ(childTags(tracker), c.tags);
    EXPECT_EQ(tracker->m_func(), c.func);
    if (VxNode* badge = tracker->getChildByTag(T::kBadgeTag)) {
      expectPoint(badge->position(), CGPoint{50, 12.5f});
      EXPECT_EQ(badge->zOrder(), 10);
    }
    if (VxNode* icon = tracker->getChildByTag(T::kIconTag)) {
      expectPoint(icon->position(), CGPoint{30.25f, 0});
      expectPoint(icon->anchorPoint(), CGPoint{0.5f, 0});
    }
    TaskPattern::close();
  }
}

TEST_F(TaskPatternTest, TheArrowShowsOnTheSeventhIdleSecondInTheFirstTwoChapters) {
  for (const int chapter : {1, 2, 3}) {
    SCOPED_TRACE(chapter);
    TaskPattern* tracker = startTracker(Idiom::Pad, 3, chapter);
    tracker->updateStatus(12, 0, 1);
    advance(6);
    EXPECT_FALSE(tracker->checkPointOut());
    advance(1);
    EXPECT_EQ(tracker->checkPointOut(), chapter != 3);
    EXPECT_EQ(tracker->isTutorialing(), chapter != 3);
    if (chapter != 3) {
      VxNode* arrow = tracker->getChildByTag(TaskPattern::kPointerTag);
      ASSERT_NE(arrow, nullptr);
      expectPoint(arrow->anchorPoint(), CGPoint{1, 0.5f});
      expectPoint(arrow->position(), CGPoint{0, 60.5f});
      // It bounces 10 points to the right and back each second.
      advance(0.5);
      EXPECT_NEAR(arrow->position().x, 10, 0.5);
      advance(0.5);
      EXPECT_NEAR(arrow->position().x, 0, 0.5);
      // With the arrow up the ticks do not count.
      EXPECT_EQ(tracker->timeCount(), 0);
      // Ending the pointer starts the count again.
      tracker->endPointOut();
      EXPECT_FALSE(tracker->isTutorialing());
      advance(6);
      EXPECT_FALSE(tracker->checkPointOut());
      advance(1);
      EXPECT_TRUE(tracker->checkPointOut());
    }
    TaskPattern::close();
    GameUI::stopAll();
  }
}

TEST_F(TaskPatternTest, WalkingSittingAlertsWindowsAndDialoguesResetTheIdleCount) {
  enum Break { kWalk, kSeat, kAlert, kWindow, kDialogue, kBattleMap };
  for (const Break what : {kWalk, kSeat, kAlert, kWindow, kDialogue, kBattleMap}) {
    SCOPED_TRACE(what);
    TaskPattern* tracker = startTracker(Idiom::Pad, 3);
    tracker->updateStatus(0, 4, 1);
    player_->showPlayer();
    advance(4);
    EXPECT_EQ(tracker->timeCount(), 4);
    Ref<VxNode> window;
    switch (what) {
      case kWalk:
        ASSERT_NE(player_->viewer(), nullptr);
        player_->viewer()->setRoleAction(2);
        break;
      case kSeat:
        player_->setState(1);
        break;
      case kAlert:
        gameui::AlertManager::shared()->addAlert(VxNode::makeNode<gameui::GameAlert>());
        break;
      case kWindow:
        window = VxNode::node();
        gameui::Window::shared()->addChild(window);
        break;
      case kDialogue:
        TaskTalk::show({platform::Dict{{"nid", 0}, {"msg", "…"}}}, nullptr, {});
        ASSERT_TRUE(TaskTalk::isTalking());
        break;
      case kBattleMap:
        MapManager::shared()->setMapType(5);
        break;
    }
    advance(1);
    EXPECT_EQ(tracker->timeCount(), 0);
    switch (what) {
      case kWalk:
        player_->viewer()->setRoleAction(0);
        break;
      case kSeat:
        player_->setState(0);
        break;
      case kAlert:
        gameui::AlertManager::stopAll();
        break;
      case kWindow:
        gameui::Window::stopAll();
        break;
      case kDialogue:
        TaskTalk::stopAll();
        break;
      case kBattleMap:
        MapManager::shared()->setMapType(3);
        break;
    }
    // Seven more idle seconds from here.
    advance(6);
    EXPECT_FALSE(tracker->checkPointOut());
    advance(1);
    EXPECT_TRUE(tracker->checkPointOut());
    TaskPattern::close();
    RoleManager::stopAll();
  }
}

TEST_F(TaskPatternTest, NoArrowWithoutIconsOffTheHudOrWithoutAPlayer) {
  TaskPattern* tracker = startTracker(Idiom::Pad, 1);
  // No icons: the seventh second comes and goes with no arrow.
  advance(7);
  EXPECT_FALSE(tracker->checkPointOut());
  EXPECT_TRUE(tracker->isTutorialing());
  tracker->endPointOut();
  tracker->updateStatus(12, 0, 1);
  // Off the HUD the count does not run.
  TaskPattern::display();
  advance(8);
  EXPECT_EQ(tracker->timeCount(), 0);
  TaskPattern::redisplay();
  RoleManager::shared()->setPlayer(nullptr);
  advance(8);
  EXPECT_EQ(tracker->timeCount(), 0);
  EXPECT_FALSE(tracker->checkPointOut());
}

TEST_F(TaskPatternTest, AnArrowTakenOffTheHudComesBackSwinging) {
  TaskPattern* tracker = startTracker(Idiom::Pad, 1);
  tracker->updateStatus(12, 0, 1);
  advance(7);
  ASSERT_TRUE(tracker->checkPointOut());
  TaskPattern::display();
  TaskPattern::redisplay();
  VxNode* arrow = tracker->getChildByTag(TaskPattern::kPointerTag);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(tracker->getChildByTag(TaskPattern::kEffectTag), nullptr);
  advance(0.5);
  EXPECT_NEAR(arrow->position().x, 10, 0.5);
}

TEST_F(TaskPatternTest, ATapOpensTheQuestWindowUnderTheBountySignOncePerHalfSecond) {
  TaskPattern* tracker = startTracker(Idiom::Pad, 1);
  tracker->updateStatus(TaskPattern::kBountyIcon, 0, 0);
  advance(7);
  ASSERT_TRUE(tracker->checkPointOut());
  const CGPoint centre = centreOf(tracker);
  tap(centre);
  EXPECT_EQ(questWindows_, 1);
  EXPECT_TRUE(tracker->isLock());
  EXPECT_FALSE(tracker->checkPointOut());
  EXPECT_FALSE(tracker->isTutorialing());
  EXPECT_EQ(tracker->getChildByTag(TaskPattern::kEffectTag), nullptr);
  EXPECT_FLOAT_EQ(tracker->scale(), 1.0f);

  // The window is open: taps are not the tracker's.
  gameui::Window::shared()->removeAllWindows();
  gameui::Window::stopAll();
  // Within half a second of the accepted tap, taps do nothing.
  advance(0.25);
  tap(centre);
  EXPECT_EQ(questWindows_, 1);
  advance(0.25 + kStep);
  EXPECT_FALSE(tracker->isLock());
  tap(centre);
  EXPECT_EQ(questWindows_, 2);
}

TEST_F(TaskPatternTest, ATapRunsTheQuestOrStartsTheOneWaitingAndAutomaticRunsOnlyOnce) {
  struct Case {
    const char* what;
    bool robot;
    bool newRun;
    bool ready;
    // After the tap: the waiting quest started (marker over the player),
    // the tutorial's first step ended, the new automatic run still flagged.
    bool started;
    bool tutorialEnded;
    bool stillNew;
  };
  for (const Case& c : {
           Case{"normal, nothing waits", false, false, false, false, true, false},
           Case{"normal, a quest waits", false, false, true, true, false, false},
           Case{"automatic, new run, nothing waits", true, true, false, false, false, false},
           Case{"automatic, no new run, nothing waits", true, false, false, false, false, false},
           Case{"automatic, new run, a quest waits", true, true, true, true, false, false},
       }) {
    SCOPED_TRACE(c.what);
    TaskPattern* tracker = startTracker(Idiom::Pad, 1);
    player_->showPlayer();
    TaskManager::taskManagerRobot(c.robot);
    if (c.robot && !c.newRun) TaskManager::updateNewTaskManagerRobot(false);
    TaskManager* tasks = TaskManager::shared();
    Ref<Task> waiting = make<Task>();
    waiting->setUserTaskId(9);
    waiting->setTaskId(21);
    waiting->setType(Task::kTypeBranch);
    waiting->setIcon(3);
    tasks->setTaskList({waiting});
    if (c.ready) tasks->setReadyTask(waiting.get());
    tracker->updateStatus(3, 0, Task::kTypeBranch);
    ASSERT_EQ(tracker->m_func(), TaskPattern::kFuncRunQuest);
    ASSERT_EQ(Intro::readCurrenStep(), 1);

    tap(centreOf(tracker));
    EXPECT_EQ(tasks->checkReadyTask(), c.ready && !c.started);
    EXPECT_EQ(player_->getChildByTag(RolePlayer::kTaskStatusTag) != nullptr, c.started);
    EXPECT_EQ(Intro::getCurrenStep(), c.tutorialEnded ? 2 : 1);
    EXPECT_EQ(TaskManager::isNewTaskManagerRobot(), c.stillNew);
    EXPECT_EQ(tracker->getChildByTag(TaskPattern::kEffectTag), nullptr);

    TaskPattern::close();
    TaskManager::taskManagerRobot(false);
    TaskManager::stopAll();
    RoleManager::stopAll();
    Intro::stopAll();
    Intro::resetCurrenStep();
  }
}

TEST_F(TaskPatternTest, TouchesOffTheTrackerOrOverAWindowAreNotClaimed) {
  TaskPattern* tracker = startTracker(Idiom::Pad, 1);
  tracker->updateStatus(0, 0, 0);
  const CGPoint centre = centreOf(tracker);
  const float half = tracker->contentSize().width / 2;
  struct Case {
    CGPoint point;
    bool window;
    bool claimed;
  };
  for (const Case& c : {Case{centre, false, true},
                        Case{{centre.x - half + 1, centre.y - half + 1}, false, true},
                        Case{{centre.x + half + 2, centre.y}, false, false},
                        Case{{centre.x, centre.y - half - 2}, false, false},
                        Case{centre, true, false}}) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + (c.window ? " window" : ""));
    Ref<VxNode> window = VxNode::node();
    if (c.window) gameui::Window::shared()->addChild(window);
    send(platform::TouchPhase::Began, c.point);
    EXPECT_FLOAT_EQ(tracker->scale(), c.claimed ? TaskPattern::kPressedScale : 1.0f);
    // A claimed touch moved off the tracker lets go of the pressed look.
    send(platform::TouchPhase::Moved, CGPoint{10, 10});
    EXPECT_FLOAT_EQ(tracker->scale(), 1.0f);
    send(platform::TouchPhase::Ended, CGPoint{10, 10});
    gameui::Window::stopAll();
    advance(0.5 + kStep);
  }
}

TEST_F(TaskPatternTest, TheEmptySquareStillTakesTapsAndOnlyEndsTheFirstTutorialStep) {
  TaskPattern* tracker = startTracker(Idiom::Pad, 1);
  tracker->updateStatus(12, 0, 1);
  tracker->updateStatus(0, 0, 0);
  EXPECT_TRUE(childTags(tracker).empty());
  ASSERT_EQ(Intro::readCurrenStep(), 1);
  tap(centreOf(tracker));
  EXPECT_EQ(Intro::getCurrenStep(), 2);
  EXPECT_EQ(questWindows_, 0);
}

// Pictures of the tracker with its arrow on both devices, for a person to
// look at.
TEST_F(TaskPatternTest, HeadlessScreenshotsOfTheTrackerWithItsArrow) {
  const auto folder = vxtest::testOutputDir() / "quest";
  std::filesystem::create_directories(folder);
  questtest::useSampleQuestIcons(*hooks_);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    TaskPattern* tracker = startTracker(idiom, 1);
    tracker->updateStatus(1, 0, 1);
    advance(7.25);
    ASSERT_TRUE(tracker->checkPointOut());
    clearScreen(0.2f, 0.3f, 0.2f, 1);
    scene_->visit();
    readScreen();
    const int w = viewWidth_ * scale_;
    const int h = viewHeight_ * scale_;
    const std::filesystem::path shot = folder / (pad ? "tracker-pad.png" : "tracker-phone.png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // The tracker's background covers its centre.
    const CGPoint centre = centreOf(tracker);
    const vxtest::Rgba middle = atPoint(centre.x, centre.y);
    EXPECT_FALSE(middle.r == 51 && middle.g == 76 && middle.b == 51);
    TaskPattern::close();
    GameUI::stopAll();
  }
}

}  // namespace
