// The quest alerts as the alert queue shows them: modal while on the scene;
// a tap on OK sends the call, on cancel (or, for an NPC message, anywhere
// else) the cancel call; each dismisses the alert once with GameAlert::remove
// and ignores the taps after. A target that has gone is not called.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "tests/engine/input/MenuFixture.h"

namespace {

class Receiver : public platform::Object {
 public:
  explicit Receiver(std::vector<std::string>* log) : log_(log) {}
  void ok() { log_->push_back("ok"); }
  void cancel() { log_->push_back("cancel"); }

 private:
  std::vector<std::string>* log_;
};

// Counts its dismissals instead of leaving the queue.
template <class Alert>
class Counted : public Alert {
 public:
  void remove() override { ++removed; }
  int removed = 0;
};

class QuestAlertsTest : public vxtest::MenuFixture {
 protected:
  template <class Alert>
  Ref<Counted<Alert>> place(const Ref<Counted<Alert>>& alert) {
    alert->setPosition(CGPoint{kWidth / 2, kHeight / 2});
    scene_->addChild(alert);
    return alert;
  }
  // The centre of a button in GL points.
  static CGPoint centre(VxNode* button) {
    const CGSize size = button->contentSize();
    return button->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }

  std::vector<std::string> log;
  Ref<Receiver> receiver = make<Receiver>(&log);
};

TEST_F(QuestAlertsTest, NpcMessageButtonsAndOutsideTaps) {
  enum Where { kOk, kCancel, kOutside };
  struct Case {
    bool withCancel;
    Where where;
    std::vector<std::string> calls;
  };
  for (const Case& c :
       {Case{true, kOk, {"ok"}}, Case{true, kCancel, {"cancel"}}, Case{true, kOutside, {"cancel"}},
        Case{false, kOk, {"ok"}}, Case{false, kOutside, {}}}) {
    SCOPED_TRACE(std::to_string(c.withCancel) + " " + std::to_string(c.where));
    log.clear();
    auto alert = VxNode::makeNode<Counted<MessageNPCAlert>>();
    alert->setMessage("去见村长吧");
    alert->setNpcId(12);
    alert->setTarget(receiver.get());
    alert->setCall(VX_SEL(Receiver::ok));
    if (c.withCancel) alert->setCanel(VX_SEL(Receiver::cancel));
    place(alert);

    ASSERT_EQ(alert->buttons().size(), c.withCancel ? 2u : 1u);
    EXPECT_EQ(alert->text(), "去见村长吧");
    const CGPoint point = c.where == kOk       ? centre(alert->buttons()[0])
                          : c.where == kCancel ? centre(alert->buttons()[1])
                                               : CGPoint{kWidth / 2, kHeight / 2 + 40};
    tap(point);
    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(alert->removed, 1);
    tap(point);
    EXPECT_EQ(log, c.calls);
    EXPECT_EQ(alert->removed, 1);
    scene_->removeChild(alert, true);
  }
}

TEST_F(QuestAlertsTest, TheAlertIsModalWhileOnTheScene) {
  auto alert = place(VxNode::makeNode<Counted<MessageNPCAlert>>());
  // A tap far from the alert is still the alert's.
  EXPECT_EQ(dispatcher_->targetedHandlers().size(), 1u);
  tap(CGPoint{5, 5});
  EXPECT_EQ(alert->removed, 1);
  scene_->removeChild(alert, true);
  EXPECT_TRUE(dispatcher_->targetedHandlers().empty());
}

TEST_F(QuestAlertsTest, ATargetThatHasGoneIsNotCalled) {
  auto alert = VxNode::makeNode<Counted<MessageNPCAlert>>();
  {
    Ref<Receiver> gone = make<Receiver>(&log);
    alert->setTarget(gone.get());
    alert->setCall(VX_SEL(Receiver::ok));
  }
  place(alert);
  tap(centre(alert->buttons()[0]));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(alert->removed, 1);
}

TEST_F(QuestAlertsTest, AQuestNoticeGoesOnHoweverItIsDismissed) {
  for (bool onButton : {true, false}) {
    SCOPED_TRACE(onButton);
    log.clear();
    auto alert = VxNode::makeNode<Counted<TaskAlert>>();
    alert->setTarget(receiver.get());
    alert->setCall(VX_SEL(Receiver::ok));
    alert->setTask(make<platform::Object>());
    alert->setBNeedInfo(true);
    place(alert);
    ASSERT_EQ(alert->buttons().size(), 1u);
    EXPECT_FALSE(alert->text().empty());
    tap(onButton ? centre(alert->buttons()[0]) : CGPoint{10, 300});
    EXPECT_EQ(log, std::vector<std::string>{"ok"});
    EXPECT_EQ(alert->removed, 1);
    scene_->removeChild(alert, true);
  }
}

}  // namespace
