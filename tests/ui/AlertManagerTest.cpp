/*
 * Drives the alert manager from outside: alerts are queued against a live scene, buttons are
 * tapped through the view, and virtual time moves on until the next alert is due. An alert is
 * either running or waiting in the queue; dismissing the running one frees its place at once, and
 * a timer then brings on the next. Running is not the same as being on the screen, so the tests
 * check the alert's parent as well as the manager's state. The manager is shared, so a test that
 * needs an empty one midway calls stopAll first. The chat lines for received items and the
 * snapshot fade are checked here too.
 */
#include "ui/AlertManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/AlertFixture.h"
#include "ui/MessageAlert.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace {

using gameui::AlertManager;
using gameui::GameAlert;
using gameui::MessageAlert;
using vxtest::AlertReceiver;
using vxtest::Log;

class AlertManagerTest : public vxtest::AlertFixture {
 protected:
  // Null when nothing runs and also when the running alert is of another type, so callers assert
  // on it before they use it.
  MessageAlert* running() const { return dynamic_cast<MessageAlert*>(manager()->runningAlert()); }

  // Queues a confirmation with `text` aimed at the receiver.
  void queue(const std::string& text) {
    // No father is passed, so the alert goes on the scene that the game-scene hook returns. With
    // nothing running it becomes the running alert within this call; otherwise it waits in
    // alerts().
    manager()->showMessage(text, receiver_.get(), VX_SEL(AlertReceiver::confirm),
                           VX_SEL(AlertReceiver::cancel));
  }
};

TEST_F(AlertManagerTest, TheNextAlertShowsOneSecondAfterTheLastIsDismissed) {
  queue("first");
  queue("second");
  MessageAlert* first = running();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->message(), "first");
  EXPECT_EQ(first->parent(), scene_.get());
  ASSERT_EQ(manager()->alerts().size(), 1u);
  // Held by reference so that the same alert can still be recognised once it has left the queue.
  Ref<GameAlert> second = manager()->alerts().front();

  // The tap takes the real touch path: the call reaches the receiver and the running place empties
  // straight away, while the second alert still has to wait for the timer.
  tapOn(first->okButton());
  EXPECT_EQ(receiver_->log, (Log{"confirm"}));
  EXPECT_EQ(manager()->runningAlert(), nullptr);
  EXPECT_TRUE(manager()->hasAlert()) << "the second still waits";

  // 18 frames of 0.05 s, then four more, bring the clock to 0.9 s and 1.1 s. Both stay clear of
  // the one-second mark, so the rounding of frame times cannot decide the result.
  advance(0.9);
  EXPECT_EQ(second->parent(), nullptr) << "0.9 s after";
  advance(0.2);
  EXPECT_EQ(manager()->runningAlert(), second.get()) << "1.1 s after";
  EXPECT_EQ(second->parent(), scene_.get());
  EXPECT_TRUE(manager()->alerts().empty());
}

TEST_F(AlertManagerTest, AlertsStandAboveTheScreenCentreOrAtTheCentreOfTheirFather) {
  struct Case {
    const char* name;
    Idiom idiom;
    CGPoint expected;
  };
  // Half the screen plus an offset: the phone's 320 / 2 = 160 plus the constant, the pad's 768 / 2
  // = 384 plus 100 = 484.
  const Case cases[] = {
      {"phone", Idiom::Phone, {240, 160 + GameAlert::kPhoneAboveCentre}},
      {"pad", Idiom::Pad, {512, 484}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view must have its new size before the alert is made, as the expected position follows
    // from it.
    attach(c.idiom);
    queue("text");
    ASSERT_NE(running(), nullptr);
    EXPECT_EQ(running()->position(), c.expected);
    EXPECT_EQ(running()->zOrder(), GameAlert::kZ);
    // Without this the pad's alert would wait behind the phone's, and running() would still return
    // the phone's.
    AlertManager::stopAll();
  }

  auto father = VxNode::node();
  father->setContentSize(CGSize{300, 100});
  scene_->addChild(father);
  MessageAlert* alert = manager()->showMessage("text", receiver_.get(), {}, {}, father.get());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->parent(), father.get());
  // Half of 300 x 100 in the father's own coordinates; the offset above the centre applies to the
  // screen case, not here.
  EXPECT_EQ(alert->position(), (CGPoint{150, 50}));
  EXPECT_EQ(alert->zOrder(), GameAlert::kZ);
}

TEST_F(AlertManagerTest, AnAlertWithAHangPointHangsUnderItOnItsFather) {
  attach(Idiom::Pad);
  auto father = VxNode::node();
  father->setContentSize(CGSize{1024, 768});
  scene_->addChild(father);
  // Shown at once, then moved: its top edge's middle at the point.
  MessageAlert* first = manager()->showMessage("first", receiver_.get(), {}, {}, father.get());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->parent(), father.get());
  first->setHangPoint(CGPoint{500, 600});
  // The position is the alert's middle, so 137 is half its height on the pad: a top edge at 600
  // puts the middle at 463.
  EXPECT_EQ(first->position(), (CGPoint{500, 600 - 137}));
  // Queued behind it, with a point so low that its foot would leave the
  // father: it hangs from its turn on, its foot on the father's.
  Ref<MessageAlert> second(manager()->showMessage("second", receiver_.get(), {}, {}, father.get()));
  ASSERT_TRUE(second);
  second->setHangPoint(CGPoint{512, 100});
  // Setting the point on a waiting alert keeps it for later and does not bring the alert on early.
  EXPECT_EQ(second->parent(), nullptr);
  tapOn(first->okButton());
  advance(1.1);
  ASSERT_EQ(manager()->runningAlert(), second.get());
  // Hanging from 100 would put the middle at 100 - 137 = -37, so it is raised to 137, where the
  // foot lies at 0.
  EXPECT_EQ(second->position(), (CGPoint{512, 137}));
  // No point: the father's centre again.
  second->setHangPoint(std::nullopt);
  // Clearing the point moves an alert that is already showing, without another turn of the queue.
  EXPECT_EQ(second->position(), (CGPoint{512, 384}));
}

TEST_F(AlertManagerTest, AnAlertPushedAsideComesBackRebuiltAtCheckStatus) {
  queue("pushed aside");
  queue("after it");
  Ref<MessageAlert> alert(running());
  ASSERT_TRUE(alert);
  ASSERT_NE(alert->okButton(), nullptr);

  // A window opens.
  manager()->closeAlert();
  EXPECT_EQ(alert->parent(), nullptr);
  EXPECT_FALSE(alert->children() && alert->children()->count() > 0) << "its children went";
  EXPECT_FALSE(dispatcher_->findHandler(alert.get())) << "it takes no touches meanwhile";
  EXPECT_EQ(manager()->runningAlert(), nullptr);
  // The alert pushed aside and the one that was already waiting.
  ASSERT_EQ(manager()->alerts().size(), 2u);
  EXPECT_EQ(manager()->alerts().front(), alert) << "back at the head of the queue";
  EXPECT_TRUE(manager()->hasAlert());
  // Twice the usual delay, so a timer left running by closeAlert would show itself here.
  advance(2);
  EXPECT_EQ(manager()->runningAlert(), nullptr) << "nothing shows while the window is open";

  // The window closes.
  manager()->checkStatus();
  EXPECT_EQ(manager()->runningAlert(), alert.get());
  EXPECT_EQ(alert->parent(), scene_.get());
  EXPECT_EQ(alert->message(), "pushed aside");
  // The old button went with the other children, so the button is fetched again and not kept from
  // before the window opened.
  ASSERT_NE(alert->okButton(), nullptr) << "rebuilt";
  EXPECT_TRUE(dispatcher_->findHandler(alert->okButton()));
  tapOn(alert->okButton());
  EXPECT_EQ(receiver_->log, (Log{"confirm"}));
  EXPECT_EQ(manager()->alerts().size(), 1u);
}

TEST_F(AlertManagerTest, ARememberedKeyConfirmsAtOnceAndShowsNothing) {
  struct Case {
    const char* name;
    std::string key;
    platform::Value stored;
    bool confirms;
    bool shows;
  };
  // There are three outcomes: a stored true or 1 confirms without an alert, a stored false or
  // nothing stored asks, and an empty key does neither, even with a true value stored under it.
  const std::vector<Case> cases = {
      {"stored YES", "no.remind.fusion", platform::Value(true), true, false},
      {"stored 1", "no.remind.fusion", platform::Value(1), true, false},
      {"stored NO", "no.remind.fusion", platform::Value(false), false, true},
      {"never stored", "no.remind.fusion", platform::Value(), false, true},
      {"no key", "", platform::Value(true), false, false},
  };
  for (const bool urgent : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.name << (urgent ? ", urgent" : ", queued"));
      receiver_->log.clear();
      settings_.clear();
      // A null is left unstored, so the hook finds no entry, as for a player who was not asked
      // before.
      if (!c.stored.is_null()) settings_[c.key] = c.stored;
      MessageAlert* alert = urgent ? manager()->showUrgentMessageWithSetting(
                                         "ask?", receiver_.get(), VX_SEL(AlertReceiver::confirm), c.key)
                                   : manager()->showMessageWithSetting("ask?", receiver_.get(),
                                                                       VX_SEL(AlertReceiver::confirm), c.key);
      EXPECT_EQ(receiver_->log, c.confirms ? Log{"confirm"} : Log{});
      EXPECT_EQ(alert != nullptr, c.shows);
      // An urgent alert is on the scene all the same, but the manager does not count it.
      EXPECT_EQ(manager()->hasAlert(), c.shows && !urgent) << "urgent alerts stay out of the queue";
      if (alert) {
        EXPECT_EQ(alert->type(), MessageAlert::kTypeRemember);
        EXPECT_EQ(alert->recordKey(), c.key);
        EXPECT_EQ(alert->recordTips(), gameui::localizedText("alert_no_awake"));
        EXPECT_EQ(alert->parent(), scene_.get());
        // Taken off by hand because an urgent alert is outside the queue and could otherwise stay
        // on the scene into the next case.
        alert->removeFromParentAndCleanup(true);
      }
      AlertManager::stopAll();
    }
  }
}

TEST_F(AlertManagerTest, RewardEntriesGiveTheseLines) {
  const std::string got = gameui::localizedText("alert_get_text");
  const std::string spent = gameui::localizedText("alert_expend_text");
  struct Case {
    const char* entry;  // JSON
    std::string text;
  };
  // A quality adds its colour after the name and an "x" before the count: Jade, 3, quality 2 gives
  // " Jade", the colour, then "x3". The sign of the count picks the prefix and is then dropped.
  // The last row's count has no positive 32-bit counterpart, so the sign must come off in a wider
  // type.
  const Case cases[] = {
      // A currency spent: the spent prefix, no colour, no "x", the count without its sign.
      {R"({"name": "Gold", "count": -100})", spent + "#ede430| Gold |100#ede430"},
      {R"({"name": "Gold", "count": 100})", got + "#ede430| Gold |100#ede430"},
      {R"({"name": "Jade", "count": 3, "quality": 2})", got + "#ede430| Jade#0694D8 |x3#ede430"},
      // Quality -1 is no quality.
      {R"({"name": "Jade", "count": -5, "quality": -1})", spent + "#ede430| Jade |5#ede430"},
      // With a quality a loss reads as spent too, in the quality's colour.
      {R"({"name": "Jade", "count": -2, "quality": 0})", spent + "#ede430| Jade#EEE4D0 |x2#ede430"},
      {R"({"name": "Jade", "count": 1, "quality": "5"})", got + "#ede430| Jade#F70000 |x1#ede430"},
      {R"({"name": "Jade", "count": 1, "quality": 9})", got + "#ede430| Jade#FEEC82 |x1#ede430"},
      {R"({"name": "Hero", "count": 1, "quality": 4, "rid": 7})", got + "#ede430| Hero#F74900 |x1#ede430"},
      // A name cannot add segments, fields or rows.
      {R"({"name": "a|b#ff0000*c^", "count": 1})", got + "#ede430| abff0000c |1#ede430"},
      {R"({"count": -2147483648})", spent + "#ede430|  |2147483648#ede430"},
  };
  platform::List entries;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const auto entry = platform::parseJson(c.entry);
    ASSERT_TRUE(entry && entry->is_object());
    // The text is checked on its own first; the same entries then go through the array call, which
    // must post identical lines.
    EXPECT_EQ(AlertManager::receiveItemText(entry->get_object()), c.text);
    entries.push_back(*entry);
    expected.push_back(c.text);
  }

  // Each becomes a line of the chat's system channel, in order.
  entries.push_back(platform::Value("not an entry"));
  manager()->showReceiveItemWithArray(entries);
  // The string appended last is not an object and is skipped, so there is one post for each case
  // and none for it.
  ASSERT_EQ(chat_->posts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // A post is a list holding one chat line, and that line is itself a list of channel, text and
    // an empty field.
    EXPECT_EQ(chat_->posts[i], (platform::Value(platform::List{platform::Value(platform::List{"6", expected[i], ""})})));
  }
  chat_->posts.clear();
  manager()->showReceiveItemWithArray({});
  EXPECT_TRUE(chat_->posts.empty());
}

TEST_F(AlertManagerTest, ReceivedItemsWithoutANameAreLeftOutAndTheOthersStillShow) {
  // An empty row stands for an unknown item; ids 2 and 5 take this path.
  hooks_->itemInfo = [](int id) {
    switch (id) {
      case 1:
        return platform::Dict{{"name", "Sword"}, {"quality", 1}};
      case 3:
        return platform::Dict{{"name", "Shield|x"}, {"quality", 7}};
      case 4:
        return platform::Dict{{"name", ""}, {"quality", 2}};
      default:
        return platform::Dict{};  // no row
    }
  };
  // Keys are item ids as text. A count may be a number or numeric text, as for item 3.
  platform::Dict items;
  items["1"] = 5;
  items["2"] = 6;  // no row: no name
  items["3"] = "7";
  items["4"] = 8;  // an empty name
  items["5"] = 9;
  manager()->showReceiveItem(items);
  const auto line = [](const std::string& name, const std::string& colour, long long count) {
    return platform::Value(platform::List{
        platform::Value(platform::List{"6", gameui::localizedFormat("alert_get_info", {name, colour, count})})});
  };
  // Of five items, 1 and 3 have a usable name; a nameless one is skipped without stopping the
  // rest.
  ASSERT_EQ(chat_->posts.size(), 2u);
  EXPECT_EQ(chat_->posts[0], line("Sword", "00ff00", 5));
  // A quality beyond 5 is shown white; the name's markup is taken out.
  EXPECT_EQ(chat_->posts[1], line("Shieldx", "ffffff", 7));
}

TEST_F(AlertManagerTest, AQueuedAlertWhoseFatherHasGoneIsDroppedWhenItsTurnComes) {
  queue("first");
  auto father = VxNode::node();
  scene_->addChild(father);
  ASSERT_NE(manager()->showMessage("on the father", receiver_.get(), VX_SEL(AlertReceiver::confirm), {},
                                   father.get()),
            nullptr);
  queue("last");
  // "first" is running and so not in the queue, which leaves the father's alert at the front and
  // "last" at the back.
  Ref<GameAlert> orphan = manager()->alerts().front();
  Ref<GameAlert> last = manager()->alerts().back();

  father->removeFromParentAndCleanup(true);
  // The test's own reference has to go as well, or the father would outlive its removal from the
  // scene.
  father = nullptr;
  tapOn(running()->okButton());
  // The tap on "first" logged a confirm. With the log cleared, the final check shows that the
  // dropped alert's call was not made.
  receiver_->log.clear();

  advance(1.1);
  EXPECT_EQ(orphan->parent(), nullptr) << "dropped, not shown";
  EXPECT_NE(manager()->runningAlert(), orphan.get());
  EXPECT_TRUE(manager()->hasAlert());
  // Dropping the orphan uses up its turn: "last" comes a further second later, at about 2 s, and
  // is checked at 2.1 s.
  advance(1.0);
  EXPECT_EQ(manager()->runningAlert(), last.get()) << "the queue moves on";
  EXPECT_EQ(last->parent(), scene_.get());
  EXPECT_TRUE(receiver_->log.empty());
}

TEST_F(AlertManagerTest, AnAlertWhoseFatherGoesWhileItShowsIsDroppedAtTheNextCheck) {
  auto father = VxNode::node();
  scene_->addChild(father);
  manager()->showMessage("on the father", receiver_.get(), {}, {}, father.get());
  queue("next");
  ASSERT_EQ(manager()->runningAlert()->parent(), father.get());
  father->removeFromParentAndCleanup(true);
  father = nullptr;

  manager()->checkStatus();
  // The check frees the running place but does not fill it in the same call; "next" comes after
  // the usual second.
  EXPECT_EQ(manager()->runningAlert(), nullptr);
  advance(1.1);
  ASSERT_NE(running(), nullptr);
  EXPECT_EQ(running()->message(), "next");
}

TEST_F(AlertManagerTest, HasAlertWhileAnAlertWaitsBehindADialogue) {
  EXPECT_FALSE(AlertManager::hasAlertShared()) << "no manager";
  talking_ = true;
  queue("waiting");
  EXPECT_TRUE(AlertManager::hasAlertShared());
  // The alert already holds the running place although it has no parent, which is why hasAlert
  // answers true during the dialogue.
  ASSERT_NE(running(), nullptr);
  EXPECT_EQ(running()->parent(), nullptr) << "not shown during the dialogue";
  // A check during the dialogue must leave the alert hidden.
  manager()->checkStatus();
  EXPECT_EQ(running()->parent(), nullptr);

  talking_ = false;
  manager()->checkStatus();  // the dialogue ends
  // Shown within checkStatus itself, with no delay, since the alert was already the running one.
  EXPECT_EQ(running()->parent(), scene_.get());
  EXPECT_TRUE(AlertManager::hasAlertShared());
}

TEST_F(AlertManagerTest, StopAllTakesTheAlertOffTheScreenAndNothingShowsAfterwards) {
  queue("first");
  queue("second");
  Ref<GameAlert> first(manager()->runningAlert());
  // This starts the one-second wait for "second", which is still pending when stopAll is called
  // below.
  tapOn(running()->okButton());
  queue("third");  // runs at once: nothing was running
  Ref<GameAlert> third(manager()->runningAlert());
  ASSERT_EQ(third->parent(), scene_.get());

  AlertManager::stopAll();
  EXPECT_FALSE(AlertManager::hasAlertShared());
  EXPECT_EQ(third->parent(), nullptr);
  // Long enough for that wait to run out, so a timer that survived stopAll would put "second" on
  // the scene.
  advance(2);
  EXPECT_FALSE(AlertManager::hasAlertShared());
  EXPECT_FALSE(scene_->children() && scene_->children()->count() > 0);
}

TEST_F(AlertManagerTest, TheQuestAlertsComeFromTheirMakers) {
  // Without a maker there is nothing to build the alert with, so the request leaves neither a
  // running nor a waiting alert.
  manager()->showNPCMessage("no maker", 3, receiver_.get(), {}, {});
  EXPECT_FALSE(manager()->hasAlert());

  Log made;
  // The makers are set on the class, not on one manager, and this one captures a local by
  // reference. Both are therefore reset below, before the local goes.
  AlertManager::setNpcAlertMaker([&made](const std::string& message, std::int32_t npcId, platform::Object*,
                                         const GameAlert::Call& confirm, const GameAlert::Call& cancel) {
    made.push_back(message + " " + std::to_string(npcId) + " " + std::string(confirm.name()) + " " +
                   std::string(cancel.name()));
    return MessageAlert::node();
  });
  AlertManager::setTaskAlertMaker(
      [&made](const Ref<platform::Object>&, platform::Object*, const GameAlert::Call& call, bool useInfo) {
        made.push_back("task " + std::string(call.name()) + (useInfo ? " with info" : ""));
        return MessageAlert::node();
      });
  manager()->showNPCMessage("hello", 12, receiver_.get(), VX_SEL(AlertReceiver::confirm),
                            VX_SEL(AlertReceiver::cancel));
  manager()->showTaskAlert(nullptr, receiver_.get(), VX_SEL(AlertReceiver::confirm), true);
  AlertManager::setNpcAlertMaker(nullptr);
  AlertManager::setTaskAlertMaker(nullptr);
  EXPECT_EQ(made, (Log{"hello 12 confirm cancel", "task confirm with info"}));
  EXPECT_NE(manager()->runningAlert(), nullptr);
  // The NPC's alert took the running place, so the task's alert waits behind it: both kinds share
  // the ordinary queue.
  EXPECT_EQ(manager()->alerts().size(), 1u);
}

TEST_F(AlertManagerTest, AFadeInHidesTheNodeBehindASnapshotForASecond) {
  auto node = VxSprite::spriteWithFile("images/ui/bound.png");
  ASSERT_TRUE(node);
  scene_->addChild(node);
  // Counted with the node already added, so the snapshot's layer accounts for the one extra child.
  const std::uint32_t before = scene_->children()->count();
  EXPECT_FALSE(manager()->alertEnter(nullptr));
  ASSERT_TRUE(manager()->alertEnter(node.get()));
  EXPECT_FALSE(node->visible());
  EXPECT_EQ(scene_->children()->count(), before + 1) << "the snapshot's layer beside the node";
  EXPECT_FALSE(manager()->alertEnter(node.get())) << "one fade at a time";

  advance(0.9);
  EXPECT_FALSE(node->visible());
  advance(0.2);
  // The fade's end must do two things: show the node again and take the snapshot's layer away. The
  // count below checks the second.
  EXPECT_TRUE(node->visible());
  EXPECT_EQ(scene_->children()->count(), before);
  EXPECT_TRUE(manager()->alertEnter(node.get())) << "the next fade may start";
}

}  // namespace
