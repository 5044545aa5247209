// The quest alerts as the alert queue shows them. The NPC message box: OK
// and cancel only for an NPC with a function on the map (then only they end
// it), otherwise any tap cancels it; it ends once and calls no target that
// has gone. The quest status alert: what it says in each state, the half
// second in which taps do nothing, the button or any tap ending it with its
// call, where it refuses to show, and the map's taps off while it shows a
// quest.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelFX.h"
#include "platform/image/PngCodec.h"
#include "quest/MessageNPCAlert.h"
#include "quest/StageTask.h"
#include "quest/Task.h"
#include "quest/TaskAlert.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "quest/installQuestUiHooks.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/quest/questIcons.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/GameLayer.h"
#include "world/GameNPC.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"

namespace {

// The target the alerts call. Each call appends a word to a log that the receiver doesn't own, so
// a test can still read the log after the receiver itself has been destroyed.
class AlertReceiver : public platform::Object {
 public:
  explicit AlertReceiver(std::vector<std::string>* log) : log_(log) {}
  void ok() { log_->push_back("ok"); }
  void cancel() { log_->push_back("cancel"); }
  void okWith(platform::Object* quest) {
    // The quest arrives as a plain Object. Null or some other type fails the cast and is logged as
    // "ok 0", so a lost quest shows up in the log instead of crashing the test.
    const Task* task = dynamic_cast<Task*>(quest);
    log_->push_back("ok " + std::to_string(task ? task->taskId() : 0));
  }

 private:
  // Borrowed: the vector must outlive the receiver.
  std::vector<std::string>* log_;
};

// Counts its dismissals instead of leaving the queue.
template <class Alert>
class Counted : public Alert {
 public:
  // Overrides the alert's own removal, so a dismissed alert stays on the scene. That lets a test
  // tap it again and see that it ends only once, but it also means the test must take it off the
  // scene itself.
  void remove() override { ++removed; }
  int removed = 0;
};

// Sets up a pad, a level 20 player and a row source for the NPCs, then offers helpers to place
// alerts, NPCs and quests. Tests start the device again through start() when they need another
// one.
class QuestAlertsTest : public vxtest::OverlayFixture {
 protected:
  static constexpr std::int32_t kNpcWithFunc = 102;
  static constexpr std::int32_t kNpcWithout = 101;

  void SetUp() override {
    // Set ahead of the base SetUp so that it already holds when that runs.
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    // Every NPC gets the same row except for func, which is filled only for kNpcWithFunc. Any
    // difference between the two NPCs in these tests therefore comes from having a function.
    GameNPC::setRowSource([](std::int32_t npcId) -> platform::Value {
      return platform::Dict{{"name", "npc"}, {"offset", 10}, {"dir", 1}, {"body", 1},
                            {"func", npcId == kNpcWithFunc ? "2:20" : ""}, {"msg", "hello"}};
    });
    start(Idiom::Pad);
    // Level 20 lies below the 30 in the "level:30:99" rule, so a main quest with that rule starts
    // out locked.
    player(20);
  }
  void TearDown() override {
    // The sample store belongs to this test's home.
    GameResourceLoader::purgeShared();
    // The row source is static and would otherwise answer for the NPCs of later tests. The shared
    // managers stopped below are likewise cleared before the base fixture goes down.
    GameNPC::setRowSource({});
    NPCManager::stopAll();
    GameLayer::stopAll();
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    MapManager::stopAll();
    StageTask::stopAll();
    TaskTalk::stopAll();
    TaskManager::stopAll();
    GameConfigure::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // Puts a fresh record into the shared configuration. It may be called again in the middle of a
  // test to change the level that quests are judged by.
  static void player(int level) {
    datatest::PlayerRecordBuilder record(7);
    record.player("level", level);
    GameConfigure::shared().initPlayerData(record.build());
  }

  // An NPC standing on the map (on the scene, so that it reads its row).
  void npcOnMap(std::int32_t npcId) {
    // Type-level managers hold the NPC, while the scene node makes it read its row. A failed
    // ASSERT here leaves only this helper, not the calling test.
    GameNPC* npc = NPCManager::shared()->addNPCById(npcId, CGPoint{1, 1}, 1);
    ASSERT_NE(npc, nullptr);
    scene_->addChild(Ref<VxNode>(npc));
  }

  // Puts the alert at the middle of the screen directly, without show() and its conditions. It
  // returns the alert so that one can be made and placed in a single expression.
  template <class Alert>
  Ref<Counted<Alert>> place(const Ref<Counted<Alert>>& alert) {
    alert->setPosition(CGPoint{width_ / 2, height_ / 2});
    scene_->addChild(alert);
    return alert;
  }

  // The middle of the node in world coordinates, ready for tap(). Converting from the node's own
  // space makes it right for buttons nested inside an alert or a menu.
  static CGPoint centre(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }

  // A quest of type `type` named "寻剑" with the rule and status.
  static Ref<Task> quest(int type, const std::string& unlock, int status = 0) {
    // The type is given both to the task and in its info, so the two agree. The id 41 is what
    // AlertReceiver::okWith later writes to the log.
    Ref<Task> task = make<Task>();
    task->setTaskId(41);
    task->setType(type);
    task->setStatus(status);
    task->setTaskInfo(platform::Dict{{"type", type}, {"name", "寻剑"}, {"unlock", unlock}});
    return task;
  }

  // The log must be declared before the receiver: the receiver is built with its address, and
  // members are destroyed in reverse order, so the log outlives it.
  std::vector<std::string> log;
  Ref<AlertReceiver> receiver = make<AlertReceiver>(&log);
};

TEST_F(QuestAlertsTest, NpcMessageButtonsOnlyForAnNpcWithAFunction) {
  enum Where { kOk, kCancel, kBeside };
  // One situation and what it should lead to: calls is the whole log after the tap, and removed
  // counts the dismissals.
  struct Case {
    std::int32_t npcId;
    bool onMap;
    Where where;
    std::vector<std::string> calls;
    int removed;
  };
  for (const Case& c : {Case{kNpcWithFunc, true, kOk, {"ok"}, 1}, Case{kNpcWithFunc, true, kCancel, {"cancel"}, 1},
                        Case{kNpcWithFunc, true, kBeside, {}, 0}, Case{kNpcWithout, true, kBeside, {"cancel"}, 1},
                        // Not on the current map: no buttons, any tap cancels.
                        Case{kNpcWithFunc, false, kBeside, {"cancel"}, 1}}) {
    SCOPED_TRACE(std::to_string(c.npcId) + (c.onMap ? " on map " : " away ") + std::to_string(c.where));
    log.clear();
    if (c.onMap) npcOnMap(c.npcId);
    auto alert = VxNode::makeNode<Counted<MessageNPCAlert>>();
    alert->setMessage("去见村长吧");
    alert->setNpcId(c.npcId);
    alert->setTarget(receiver.get());
    alert->setCall(VX_SEL(AlertReceiver::ok));
    alert->setCanel(VX_SEL(AlertReceiver::cancel));
    place(alert);

    // Both are needed: a function in the NPC's row and the NPC's presence on the map. The last
    // case has the function but not the presence, and so gets no buttons.
    const bool buttons = c.npcId == kNpcWithFunc && c.onMap;
    EXPECT_EQ(alert->isHasNpcFunc(), buttons);
    // These are ASSERTs because centre() below would go through a null button.
    ASSERT_EQ(alert->okButton() != nullptr, buttons);
    ASSERT_EQ(alert->cancelButton() != nullptr, buttons);
    ASSERT_NE(alert->background(), nullptr);
    // The beside point is 20 above the alert's middle: on the box, but above the buttons at its
    // foot. With buttons a tap there does nothing; without them it cancels.
    const CGPoint point = c.where == kOk       ? centre(alert->okButton())
                          : c.where == kCancel ? centre(alert->cancelButton())
                                               : CGPoint{width_ / 2, height_ / 2 + 20};
    tap(point);
    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(alert->removed, c.removed);
    // An ended box ends once.
    tap(point);
    // Only an ended box is checked again. The case where a tap beside the buttons leaves the box
    // open has nothing to repeat.
    if (c.removed == 1) {
      EXPECT_EQ(log, c.calls);
      EXPECT_EQ(alert->removed, 1);
    }
    scene_->removeChild(alert, true);
    // Takes the NPC off the map again. The last case uses the same NPC id and relies on its not
    // being there.
    NPCManager::stopAll();
  }
}

TEST_F(QuestAlertsTest, TheNpcBoxHoldsItsButtonsEitherSideOfTheCentreUnderItsSaying) {
  npcOnMap(kNpcWithFunc);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    start(idiom);
    auto alert = VxNode::makeNode<Counted<MessageNPCAlert>>();
    alert->setNpcId(kNpcWithFunc);
    place(alert);
    VxSimpleButton* ok = alert->okButton();
    VxSimpleButton* cancel = alert->cancelButton();
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Half of the space between the buttons, and also their distance from the box's foot. For a
    // button 100 wide on the pad, OK would stand at -50 - 10 = -60 and cancel at 60.
    const float gap = pad ? 10 : 5;
    EXPECT_FLOAT_EQ(ok->position().x, -ok->contentSize().width / 2 - gap);
    EXPECT_FLOAT_EQ(cancel->position().x, cancel->contentSize().width / 2 + gap);
    // Both lie wholly inside the box, a gap above its lower edge, under the
    // saying and clear of the portrait; the box's top stays where a box
    // without buttons has it.
    VxSprite* background = alert->background();
    ASSERT_NE(background, nullptr);
    // The buttons and this box share the alert's coordinates. The background's children are
    // measured from the background's lower left corner, so the loop below adds the frame's origin
    // before comparing them.
    const CGRect frame = background->boundingBox();
    std::vector<CGRect> others;
    // The child list may be null, hence the test before count().
    for (std::uint32_t i = 0; background->children() && i < background->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(background->children()->objectAtIndex(i));
      const CGRect local = child->boundingBox();
      others.push_back(
          CGRect{CGPoint{frame.origin.x + local.origin.x, frame.origin.y + local.origin.y}, local.size});
    }
    ASSERT_EQ(others.size(), 2u) << "the portrait and the saying";
    for (VxSimpleButton* button : {ok, cancel}) {
      const CGRect box = button->boundingBox();
      EXPECT_GE(box.origin.x, frame.origin.x);
      EXPECT_LE(box.origin.x + box.size.width, frame.origin.x + frame.size.width);
      EXPECT_FLOAT_EQ(box.origin.y, frame.origin.y + gap);
      for (const CGRect& other : others) {
        // The small allowance absorbs float rounding where a button just touches the line above
        // it.
        EXPECT_LE(box.origin.y + box.size.height, other.origin.y + 0.01f) << "a button over the saying";
      }
    }
    // A box without buttons is this picture centred on the alert, so its top is at half the
    // picture's height. Comparing the grown box with it shows that the box grew downwards only.
    Ref<VxSprite> picture = VxSprite::spriteWithFile(MessageNPCAlert::kBackgroundImage);
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(frame.origin.y + frame.size.height, picture->contentSize().height / 2);
    EXPECT_EQ(ok->priority(), MessageNPCAlert::kButtonPriority);
    scene_->removeChild(alert, true);
  }
}

TEST_F(QuestAlertsTest, TheAlertIsModalWhileOnTheScene) {
  // No NPC, message or target is set: the box has no buttons, any tap cancels it, and the
  // dismissal count is the only thing left to see.
  auto alert = place(VxNode::makeNode<Counted<MessageNPCAlert>>());
  // A tap far from the alert is still the alert's.
  EXPECT_FALSE(director_->touchDispatcher()->targetedHandlers().empty());
  tap(CGPoint{5, 5});
  EXPECT_EQ(alert->removed, 1);
  scene_->removeChild(alert, true);
  // Leaving the scene must take the alert's touch handler with it, or it would go on swallowing
  // taps.
  EXPECT_TRUE(director_->touchDispatcher()->targetedHandlers().empty());
}

TEST_F(QuestAlertsTest, ATargetThatHasGoneIsNotCalled) {
  npcOnMap(kNpcWithFunc);
  auto alert = VxNode::makeNode<Counted<MessageNPCAlert>>();
  alert->setNpcId(kNpcWithFunc);
  {
    // The only owner the test keeps, and it ends with this block. If the alert held its target,
    // the receiver would live on and "ok" would reach the log when the button is tapped.
    Ref<AlertReceiver> gone = make<AlertReceiver>(&log);
    alert->setTarget(gone.get());
    alert->setCall(VX_SEL(AlertReceiver::ok));
  }
  place(alert);
  ASSERT_NE(alert->okButton(), nullptr);
  tap(centre(alert->okButton()));
  EXPECT_TRUE(log.empty());
  // The box still closes, even with nobody left to tell.
  EXPECT_EQ(alert->removed, 1);
}

TEST_F(QuestAlertsTest, TheMapTakesNoTapsWhileAnAlertShows) {
  GameLayer* layer = GameLayer::shared();
  // Switched on first, so that the off state seen below can only come from the alert.
  layer->setTouchEnabled(true);
  {
    auto box = place(VxNode::makeNode<Counted<MessageNPCAlert>>());
    EXPECT_FALSE(layer->isTouchEnabled());
    scene_->removeChild(box, true);
    // Taking the box off the scene gives the map its taps back.
    EXPECT_TRUE(layer->isTouchEnabled());
  }
  // The quest alert turns them off only when it has a quest.
  for (const bool withQuest : {true, false}) {
    auto alert = VxNode::makeNode<Counted<TaskAlert>>();
    if (withQuest) alert->setTask(quest(1, ""));
    place(alert);
    // Without a quest the map keeps its taps the whole time, so leaving the scene has nothing to
    // restore.
    EXPECT_EQ(layer->isTouchEnabled(), !withQuest);
    scene_->removeChild(alert, true);
    EXPECT_TRUE(layer->isTouchEnabled());
  }
}

TEST_F(QuestAlertsTest, AQuestAlertSaysTheQuestsState) {
  using State = TaskAlert::State;
  // The title and giver are the numbers in the picture file names; text and button are what the
  // player reads.
  struct Case {
    const char* what;
    int type;
    const char* unlock;
    int status;
    int level;
    State state;
    std::string text;
    const char* button;
    int title;
    int giver;
  };
  // The quest's name comes first in these texts. The text naming a level, built next, leaves the
  // name out.
  const std::string canDo = "寻剑" + gameui::localizedText("task_alert_can_do");
  const std::string opens30 = gameui::localizedFormat("task_alert_can_open", {30LL});
  // State and lock are separate. At level 20 with "level:30:99" a branch quest says it can be
  // done, yet keeps the "is_sure" button and title 5 of a locked one. A met rule gives "is_get"
  // and title 2. A done quest has the "is_finish" button whatever its rule says, and a lock
  // changes only its title, from 1 to 5. The giver is 4 when done and 1 otherwise.
  for (const Case& c : {
           Case{"main, opens at 30, level 20", 1, "level:30:99", 0, 20, State::OpensAtLevel, opens30,
                "task_alert_is_sure", 5, 1},
           Case{"main, opens at 30, level 30", 1, "level:30:99", 0, 30, State::CanDo, canDo, "task_alert_is_get",
                2, 1},
           Case{"done", 1, "", 2, 20, State::Complete, "寻剑" + gameui::localizedText("task_alert_complete"),
                "task_alert_is_finish", 1, 4},
           Case{"done, locked", 1, "level:30:99", 2, 20, State::Complete,
                "寻剑" + gameui::localizedText("task_alert_complete"), "task_alert_is_finish", 5, 4},
           // Only a main quest names its level.
           Case{"branch, opens at 30, level 20", 2, "level:30:99", 0, 20, State::CanDo, canDo,
                "task_alert_is_sure", 5, 1},
           // Locked past the top of the range: the level is not ahead.
           Case{"main, level 10 to 20, level 25", 1, "level:10:20", 0, 25, State::CanDo, canDo,
                "task_alert_is_sure", 5, 1},
           // A rule of two fields names no level.
           Case{"main, after quest 9", 1, "task:9", 0, 20, State::CanDo, canDo, "task_alert_is_sure", 5, 1},
       }) {
    SCOPED_TRACE(c.what);
    // Must come before the quest is judged: stateOf receives only the task, so the player's level
    // has to come from the shared record.
    player(c.level);
    const Ref<Task> task = quest(c.type, c.unlock, c.status);
    // The wording and pictures are static functions of the task, so they are checked first, with
    // no alert on the scene.
    EXPECT_EQ(TaskAlert::stateOf(*task), c.state);
    EXPECT_EQ(TaskAlert::stateText(*task), c.text);
    EXPECT_EQ(TaskAlert::buttonText(*task), gameui::localizedText(c.button));
    EXPECT_EQ(TaskAlert::titleFile(*task), "images/ui/alert/taskAlert_" + std::to_string(c.title) + ".png");
    EXPECT_EQ(TaskAlert::giverFile(*task), "images/ui/npc_alert/" + std::to_string(c.giver) + ".png");

    // What the alert shows: the text in its colour.
    auto alert = VxNode::makeNode<Counted<TaskAlert>>();
    alert->setTask(task);
    place(alert);
    ASSERT_NE(alert->stateLabel(), nullptr);
    const _vxColor4B fill = alert->stateLabel()->fillColor();
    // One colour per state: green when complete, red while the level is ahead, brown when it can
    // be done.
    const _vxColor4B expected = c.state == State::Complete       ? _vxColor4B{0, 110, 50, 255}
                                : c.state == State::OpensAtLevel ? _vxColor4B{180, 0, 0, 255}
                                                                 : _vxColor4B{140, 70, 0, 255};
    // The channels are compared as ints so that a mismatch is printed as numbers.
    EXPECT_EQ(std::vector<int>({fill.r, fill.g, fill.b, fill.a}),
              std::vector<int>({expected.r, expected.g, expected.b, expected.a}));
    EXPECT_NE(alert->getChildByTag(TaskAlert::kMenuTag), nullptr);
    scene_->removeChild(alert, true);
  }
}

TEST_F(QuestAlertsTest, AQuestAlertGoesOnHoweverItIsDismissedAfterHalfASecond) {
  // The button and a point near the screen's left edge must behave alike: both dismissals make the
  // same call.
  for (const bool onButton : {true, false}) {
    SCOPED_TRACE(onButton);
    log.clear();
    auto alert = VxNode::makeNode<Counted<TaskAlert>>();
    alert->setTarget(receiver.get());
    alert->setCall(VX_SEL(AlertReceiver::ok));
    alert->setTask(quest(1, ""));
    place(alert);
    ASSERT_NE(alert->menu(), nullptr);
    // The menu holds a single button, so index 0 below is the one to tap.
    ASSERT_EQ(alert->menu()->children()->count(), 1u);
    auto* button = dynamic_cast<VxNode*>(alert->menu()->children()->objectAtIndex(0));
    ASSERT_NE(button, nullptr);
    const CGPoint point = onButton ? centre(button) : CGPoint{10, 300};
    // Swallowed during the first half second.
    tap(point);
    // Two taps fall inside the guard, at 0 and at 0.25 seconds, and neither may be saved up for
    // later.
    advance(0.25);
    tap(point);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(alert->removed, 0);
    // Brings the total to half a second plus one step, so the tap falls clearly past the guard and
    // not on its boundary.
    advance(0.25 + kStep);
    tap(point);
    EXPECT_EQ(log, std::vector<std::string>{"ok"});
    EXPECT_EQ(alert->removed, 1);
    // One tap too many: the alert is still on the scene because Counted keeps it there, but it
    // must not call again.
    tap(point);
    EXPECT_EQ(log, std::vector<std::string>{"ok"});
    scene_->removeChild(alert, true);
  }
}

TEST_F(QuestAlertsTest, AQuestAlertWithoutAQuestShowsItsPanelAndEndsOnATap) {
  auto alert = VxNode::makeNode<Counted<TaskAlert>>();
  alert->setTarget(receiver.get());
  alert->setCall(VX_SEL(AlertReceiver::ok));
  place(alert);
  EXPECT_NE(alert->background(), nullptr);
  // With no quest there is nothing to say and no button, so only the panel is left to tap.
  EXPECT_EQ(alert->stateLabel(), nullptr);
  EXPECT_EQ(alert->menu(), nullptr);
  // The half second guard is waited out here too; the tap then makes the same call as with a
  // quest.
  advance(0.5 + kStep);
  tap(CGPoint{width_ / 2, height_ / 2});
  EXPECT_EQ(log, std::vector<std::string>{"ok"});
  EXPECT_EQ(alert->removed, 1);
}

// A window pushes the running alert off the scene and the queue shows it
// again later: it still has its quest.
TEST_F(QuestAlertsTest, AQuestAlertPushedAsideKeepsItsQuest) {
  auto alert = VxNode::makeNode<Counted<TaskAlert>>();
  alert->setTask(quest(1, ""));
  place(alert);
  // Leaving the scene without a dismissal, as when a window takes over. The alert must not drop
  // its quest here, or the second place() would build an empty panel.
  scene_->removeChild(alert, true);
  place(alert);
  ASSERT_NE(alert->task(), nullptr);
  ASSERT_NE(alert->stateLabel(), nullptr);
  EXPECT_EQ(alert->stateLabel()->string(), "寻剑" + gameui::localizedText("task_alert_can_do"));
  scene_->removeChild(alert, true);
}

TEST_F(QuestAlertsTest, TheQuestGoesWithTheCallWhenAsked) {
  auto alert = VxNode::makeNode<Counted<TaskAlert>>();
  alert->setTarget(receiver.get());
  // The call that takes the quest is set apart from the plain one, and setBNeedInfo(true) selects
  // it. The log entry "ok 41" proves that the quest itself arrived.
  alert->setInfoCall(VX_SEL(AlertReceiver::okWith));
  alert->setBNeedInfo(true);
  alert->setTask(quest(1, ""));
  place(alert);
  advance(0.5 + kStep);
  tap(CGPoint{10, 10});
  EXPECT_EQ(log, std::vector<std::string>{"ok 41"});
  // Once the quest has been handed over, the alert no longer holds it.
  EXPECT_EQ(alert->task(), nullptr);
}

TEST_F(QuestAlertsTest, AQuestAlertShowsOnlyWhereNothingElseHasTheScreen) {
  // What keeps the alert from showing. It only steers the set-up below and labels the trace; the
  // map type itself is set in every case.
  enum Block { kNone, kMapType, kWindow, kDialogue, kStageDialogue };
  struct Case {
    Block block;
    int mapType;
    bool shown;
  };
  // Map types 4 to 9 refuse the alert, while 0 to 3, 10 and 11 allow it. The last three cases use
  // type 1, which allows it, so the window or the dialogue alone must be what blocks.
  for (const Case& c : {Case{kNone, 0, true}, Case{kNone, 1, true}, Case{kNone, 2, true},
                        Case{kNone, 3, true}, Case{kMapType, 4, false}, Case{kMapType, 5, false},
                        Case{kMapType, 6, false}, Case{kMapType, 7, false}, Case{kMapType, 8, false},
                        Case{kMapType, 9, false}, Case{kNone, 10, true}, Case{kNone, 11, true},
                        Case{kWindow, 1, false}, Case{kDialogue, 1, false}, Case{kStageDialogue, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.block) + " on map type " + std::to_string(c.mapType));
    MapManager::shared()->setMapType(c.mapType);
    Ref<VxNode> window = VxNode::node();
    // An otherwise empty node in the window layer is enough to count as an open window.
    if (c.block == kWindow) gameui::Window::shared()->addChild(window);
    if (c.block == kDialogue) {
      TaskTalk::show({platform::Dict{{"nid", 0}, {"msg", "…"}}}, nullptr, {});
      // Makes sure that the dialogue is really running; otherwise a refusal would prove nothing
      // about dialogues.
      ASSERT_TRUE(TaskTalk::isTalking());
    }
    if (c.block == kStageDialogue) {
      // A stage script is a list of actions, and this one has a single action whose data is one
      // spoken line.
      StageTask::show(platform::List{platform::Dict{{"action", 1}, {"data", platform::List{platform::Dict{{"nid", 0}, {"msg", "…"}}}}}},
                      nullptr, {});
      ASSERT_TRUE(StageTask::isTalking());
    }
    auto alert = VxNode::makeNode<Counted<TaskAlert>>();
    alert->setTask(quest(1, ""));
    // show() and not place(): the conditions under test are checked by the alert's own show().
    alert->show();
    EXPECT_EQ(alert->parent() == scene_.get(), c.shown);
    if (c.shown) {
      EXPECT_FLOAT_EQ(alert->position().x, 512);
      // The middle of a 1024 by 768 pad, lowered by 115: y is 384 - 115 = 269.
      EXPECT_FLOAT_EQ(alert->position().y, 384 - 115);
      EXPECT_EQ(alert->zOrder(), gameui::Window::kZ);
      // Shown already: a second show changes nothing.
      alert->show();
      EXPECT_EQ(alert->parent(), scene_.get());
      scene_->removeChild(alert, true);
    }
    // Clears the window and both kinds of dialogue, so that a blocked case can't block the next
    // one too.
    gameui::Window::stopAll();
    StageTask::stopAll();
    TaskTalk::stopAll();
  }
}

// Pictures of both alerts on both devices, for a person to look at.
// Grown to hold its buttons, the NPC box is its picture made taller, upright:
// down a column clear of what stands on it, its gold border shows only at its
// top and bottom edges, with the picture's body between (no second frame's
// edge across the saying, no band of the border's colours stretched down).
TEST_F(QuestAlertsTest, TheGrownNpcBoxIsOneFrameWithItsBorderOnlyAtItsEdges) {
  npcOnMap(kNpcWithFunc);
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    const bool pad = device.idiom == Idiom::Pad;
    start(device.idiom, device.tall);
    auto box = VxNode::makeNode<Counted<MessageNPCAlert>>();
    box->setNpcId(kNpcWithFunc);
    box->setMessage("少侠来得正好，镇外山贼横行。");
    place(box);
    VxSprite* frame = box->background();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(box->okButton(), nullptr) << "a box with buttons grows";
    // The frame alone: its portrait, saying and buttons hidden.
    for (VxNode* button : {static_cast<VxNode*>(box->okButton()), static_cast<VxNode*>(box->cancelButton())})
      button->setVisible(false);
    for (std::uint32_t i = 0; frame->children() && i < frame->children()->count(); ++i)
      dynamic_cast<VxNode*>(frame->children()->objectAtIndex(i))->setVisible(false);
    clearScreen(0.2f, 0.3f, 0.2f, 1);
    scene_->visit();
    readScreen();
    const CGRect area = vxtest::worldBox(frame);
    const float edge = pad ? 10.0f : 5.0f;  // the border's and the corners' depth
    // One column at four fifths of the width is enough: a second frame's edge or a stretched
    // border would cross it.
    const float x = area.origin.x + area.size.width * 0.8f;
    // The colour at half height stands for the body, and every other row is measured against it.
    const vxtest::Rgba body = atPoint(x, area.origin.y + area.size.height / 2);
    std::vector<int> strayRows;
    // Walks up one point at a time, leaving out the border's depth at the foot and at the top,
    // where the colour is meant to differ.
    for (float y = area.origin.y + edge; y < area.origin.y + area.size.height - edge; y += 1.0f) {
      const vxtest::Rgba p = atPoint(x, y);
      // The three channel differences are added up. Off by 8 in each makes 24 and still passes as
      // shading; one more and the row counts as stray.
      if (std::abs(p.r - body.r) + std::abs(p.g - body.g) + std::abs(p.b - body.b) > 24)
        strayRows.push_back(static_cast<int>(y - area.origin.y));
    }
    // The message is evaluated only when the check fails, that is when there is a stray row, so
    // front() is never called on an empty list.
    EXPECT_TRUE(strayRows.empty()) << strayRows.size() << " rows, the first " << strayRows.front()
                                   << " points above the box's foot, differ from its body";
    // 1.5 points inside the edge lies within the border, whose red must exceed the body's by more
    // than 60. Without this, a box with no border at all would pass the row check.
    EXPECT_GT(atPoint(x, area.origin.y + area.size.height - 1.5f).r, body.r + 60) << "the top border";
    EXPECT_GT(atPoint(x, area.origin.y + 1.5f).r, body.r + 60) << "the bottom border";
    scene_->removeChild(box, true);
  }
}

TEST_F(QuestAlertsTest, HeadlessScreenshotsOfBothAlerts) {
  const auto folder = vxtest::testOutputDir() / "quest";
  std::filesystem::create_directories(folder);
  // The NPC's figure as the sample world serves it, beside the quest icons.
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/npcs", {"npc_" + std::to_string(kNpcWithFunc)}}}));
  // Two sample sources are needed at once, but the hook holds one function. Each is copied after
  // its set-up call, and the hook is then replaced by one that sends type 35 to the icons and all
  // else to the figures.
  const auto figures = hooks_->resourcePath;
  questtest::useSampleQuestIcons(*hooks_);
  const auto icons = hooks_->resourcePath;
  hooks_->resourcePath = [figures, icons](int type, const std::string& name) {
    return type == 35 ? icons(type, name) : figures(type, name);
  };
  npcOnMap(kNpcWithFunc);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    start(idiom);
    player(20);
    // Waits for the pictures, draws the scene on a plain colour, then checks and saves what was
    // drawn. The alert must already be on the scene, since its position picks the pixel examined
    // last.
    const auto shoot = [&](VxNode* alert, const std::string& name) {
      // Stepping the fixture lets pending pictures arrive; a shot taken sooner could show
      // placeholders in their place.
      EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); })) << name;
      EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << name << " keeps placeholders in its picture";
      clearScreen(0.2f, 0.3f, 0.2f, 1);
      scene_->visit();
      readScreen();
      // The view is in points and the buffer in pixels, so the size is multiplied by the scale.
      // Each pixel takes four bytes, which makes a row w * 4 bytes long.
      const int w = viewWidth_ * scale_;
      const int h = viewHeight_ * scale_;
      const std::filesystem::path shot = folder / (name + (pad ? "-pad.png" : "-phone.png"));
      vxtest::expectFinishedScreen(scene_.get(), shot);
      EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
      const vxtest::Rgba middle = atPoint(alert->position().x, alert->position().y);
      // 51, 76, 51 is the clear colour 0.2, 0.3, 0.2 in bytes. Finding it at the alert's middle
      // would mean that nothing was drawn there.
      EXPECT_FALSE(middle.r == 51 && middle.g == 76 && middle.b == 51) << name;
    };
    auto box = VxNode::makeNode<Counted<MessageNPCAlert>>();
    box->setMessage("少侠来得正好，镇外山贼横行。");
    box->setNpcId(kNpcWithFunc);
    box->show();
    ASSERT_EQ(box->parent(), scene_.get());
    shoot(box.get(), "npc-message");
    scene_->removeChild(box, true);

    for (const int status : {0, 2}) {
      auto alert = VxNode::makeNode<Counted<TaskAlert>>();
      // At level 20 the "level:30:99" rule gives the locked picture; status 2 without a rule gives
      // the finished one.
      alert->setTask(quest(1, status == 2 ? "" : "level:30:99", status));
      alert->show();
      ASSERT_EQ(alert->parent(), scene_.get());
      shoot(alert.get(), status == 2 ? "quest-alert-done" : "quest-alert-locked");
      scene_->removeChild(alert, true);
    }
  }
}

// The bodies of the NPC box and of the quest alert hide the map: their
// pixels are the same over a red and over a blue screen, and they lie on
// the screen, on the pad and on both retina phones.
TEST_F(QuestAlertsTest, TheNpcBoxAndTheQuestAlertHideWhatLiesBehindThem) {
  questtest::useSampleQuestIcons(*hooks_);
  npcOnMap(kNpcWithFunc);
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    const bool pad = device.idiom == Idiom::Pad;
    start(device.idiom, device.tall);
    player(20);
    // Whether the node's world box lies within the screen, with half a point of slack on each side
    // for rounding.
    const auto onScreen = [&](VxNode* node) {
      const CGRect area = vxtest::worldBox(node);
      return area.origin.x >= -0.5f && area.origin.y >= -0.5f &&
             area.origin.x + area.size.width <= width_ + 0.5f &&
             area.origin.y + area.size.height <= height_ + 0.5f;
    };
    auto box = VxNode::makeNode<Counted<MessageNPCAlert>>();
    box->setMessage("少侠来得正好，镇外山贼横行。");
    box->setNpcId(kNpcWithFunc);
    box->show();
    ASSERT_EQ(box->parent(), scene_.get());
    ASSERT_NE(box->background(), nullptr);
    // Checked because onScreen() below measures the buttons, which a box without them would leave
    // null.
    ASSERT_NE(box->okButton(), nullptr);
    // Past the panel's rounded corners.
    EXPECT_EQ(seeThroughPixels(box->background(), pad ? 16.0f : 8.0f), 0);
    EXPECT_TRUE(onScreen(box->background()));
    EXPECT_TRUE(onScreen(box->okButton()));
    EXPECT_TRUE(onScreen(box->cancelButton()));
    // The box goes before the quest alert comes, so that neither covers the other while its pixels
    // are compared.
    scene_->removeChild(box, true);

    auto alert = VxNode::makeNode<Counted<TaskAlert>>();
    alert->setTask(quest(1, "level:30:99"));
    alert->show();
    ASSERT_EQ(alert->parent(), scene_.get());
    // Here the whole alert is measured, where the NPC box was measured by its background.
    EXPECT_EQ(seeThroughPixels(alert.get(), pad ? 16.0f : 8.0f), 0);
    EXPECT_TRUE(onScreen(alert.get()));
    scene_->removeChild(alert, true);
  }
}

}  // namespace

namespace {

// The alert queue's entry points make these alerts once the quest folder
// has installed its makers.
TEST_F(QuestAlertsTest, TheQueueMakesTheQuestAlertsThroughTheInstalledMakers) {
  // The queue creates these alerts through makers set from outside, so they must be installed
  // before either show call.
  installQuestUiHooks();
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  alerts->showNPCMessage("要打造兵器，尽管开口。", kNpcWithFunc, receiver.get(), VX_SEL(AlertReceiver::ok),
                         VX_SEL(AlertReceiver::cancel));
  // The queue was empty, so the box runs at once and is already on the scene. The cast proves that
  // the quest folder's own class was made.
  auto* box = dynamic_cast<MessageNPCAlert*>(alerts->runningAlert());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->message(), "要打造兵器，尽管开口。");
  EXPECT_EQ(box->npcId(), kNpcWithFunc);
  EXPECT_EQ(box->target(), receiver.get());
  // Selectors are compared by name, which shows that cancel wasn't mixed up with the ok call.
  EXPECT_EQ(box->canel().name(), "cancel");
  EXPECT_EQ(box->parent(), scene_.get());

  const Ref<Task> task = quest(1, "");
  alerts->showTaskAlert(task, receiver.get(), VX_SEL(AlertReceiver::ok), true);
  // The NPC box is still running, so the quest alert has to wait. The list holds only waiting
  // alerts, which is why its size is 1 and not 2.
  ASSERT_EQ(alerts->alerts().size(), 1u);
  auto* questAlert = dynamic_cast<TaskAlert*>(alerts->alerts().front().get());
  ASSERT_NE(questAlert, nullptr);
  EXPECT_EQ(questAlert->task(), task.get());
  // The last argument of showTaskAlert ends up here: it asks for the quest to go along with the
  // call.
  EXPECT_TRUE(questAlert->bNeedInfo());

  // The alerts are dropped first, then the makers. The makers are static and would otherwise stay
  // installed for the tests that follow.
  gameui::AlertManager::stopAll();
  gameui::AlertManager::setNpcAlertMaker(nullptr);
  gameui::AlertManager::setTaskAlertMaker(nullptr);
  gameui::Window::clearPanelMakers();
}

}  // namespace
