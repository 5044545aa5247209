/*
 * Shows message alerts through the manager, taps them as a player would and checks what follows. A
 * tap on a button sends that button's selector to the receiver, which logs it; OK also stores the
 * toggle's state, and either button dismisses the alert. The manager runs one queued alert at a
 * time and keeps the others waiting, while an urgent one stands outside that queue. Other tests
 * cover layout on both devices, blocked touches, timed bubbles, drawing order and the pixels
 * drawn. Tests that loop over cases call stopAll() after each one, so that no alert is left to
 * hold back the next.
 */
#include "ui/MessageAlert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/VxMenuItemToggle.h"
#include "tests/ui/AlertFixture.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"

namespace {

using gameui::AlertManager;
using gameui::GameAlert;
using gameui::MessageAlert;
using vxtest::AlertReceiver;
using vxtest::Log;

class MessageAlertTest : public vxtest::AlertFixture {
 protected:
  // Null when nothing runs and also when the running alert is of another kind. An urgent alert is
  // not found here; its pointer comes from the call that shows it.
  MessageAlert* running() const { return dynamic_cast<MessageAlert*>(manager()->runningAlert()); }

  // The buttons among the alert's children.
  static int buttonCount(MessageAlert* alert) {
    int count = 0;
    // A node may have no child list at all, which counts as no buttons.
    if (!alert->children()) return 0;
    for (std::uint32_t i = 0; i < alert->children()->count(); ++i) {
      if (dynamic_cast<VxSimpleButton*>(alert->children()->objectAtIndex(i))) ++count;
    }
    return count;
  }

  // A remember alert with the default label, aimed at the receiver.
  MessageAlert* remember(const std::string& key) {
    // Only the key varies between callers: it names the setting that the toggle reads when it
    // opens and that OK writes back.
    return manager()->showMessageWithSettingFormFather("again?", receiver_.get(),
                                                       VX_SEL(AlertReceiver::confirm),
                                                       VX_SEL(AlertReceiver::cancel), key, "", nullptr);
  }
};

TEST_F(MessageAlertTest, AnErrorHasOneOkButtonInTheMiddle) {
  struct Case {
    const char* name;
    Idiom idiom;
    CGSize frame;
    CGPoint ok;
    float okScale;
  };
  // The OK button stands at half the frame's width: 279 / 2 = 139.5 and 558 / 2 = 279. The pad
  // doubles the phone's frame and offsets, but its button is drawn at scale 1.0 instead of 1.3.
  const Case cases[] = {
      {"phone", Idiom::Phone, {279, 137}, {139.5f, 10}, 1.3f},
      {"pad", Idiom::Pad, {558, 274}, {279, 20}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attach(c.idiom);
    receiver_->log.clear();
    MessageAlert* alert =
        manager()->showError("failed", receiver_.get(), VX_SEL(AlertReceiver::confirm), nullptr);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->type(), MessageAlert::kTypeError);
    EXPECT_EQ(alert->contentSize(), c.frame);
    ASSERT_NE(alert->frame(), nullptr);
    EXPECT_EQ(alert->frame()->contentSize(), c.frame);
    EXPECT_EQ(buttonCount(alert), 1);
    EXPECT_EQ(alert->cancelButton(), nullptr);
    ASSERT_NE(alert->okButton(), nullptr);
    EXPECT_EQ(alert->okButton()->position(), c.ok);
    EXPECT_EQ(alert->okButton()->anchorPoint(), (CGPoint{0.5f, 0}));
    EXPECT_FLOAT_EQ(alert->okButton()->scale(), c.okScale);
    // The alert and its button each have a handler with the dispatcher, at different priorities.
    // The tap below must reach the button although it also lies on the alert.
    EXPECT_EQ(dispatcher_->findHandler(alert->okButton())->priority(), MessageAlert::kButtonPriority);
    EXPECT_EQ(dispatcher_->findHandler(alert)->priority(), MessageAlert::kTouchPriority);
    tapOn(alert->okButton());
    EXPECT_EQ(receiver_->log, (Log{"confirm"}));
    EXPECT_EQ(manager()->runningAlert(), nullptr);
    AlertManager::stopAll();
  }
}

TEST_F(MessageAlertTest, TwoButtonTypesShowBothAndEachButtonSendsOnlyItsOwnSelector) {
  using Maker = std::function<void()>;
  // Only the types that take a selector get it: 11 has the confirm alone, 12 the cancel alone and
  // 13 both. The button without a selector must close the alert and send nothing, hence the two
  // empty logs in the table.
  const auto confirm = VX_SEL(AlertReceiver::confirm);
  const auto cancel = VX_SEL(AlertReceiver::cancel);
  struct Case {
    const char* name;
    Maker make;
    std::int32_t type;
    bool tapOk;
    Log sent;
  };
  const Case cases[] = {
      {"11, OK",
       [&] { manager()->showMessageWithConfirm("?", receiver_.get(), confirm); },
       11,
       true,
       {"confirm"}},
      {"11, cancel",
       [&] { manager()->showMessageWithConfirm("?", receiver_.get(), confirm); },
       11,
       false,
       {}},
      {"12, OK", [&] { manager()->showMessageWithCanel("?", receiver_.get(), cancel); }, 12, true, {}},
      {"12, cancel",
       [&] { manager()->showMessageWithCanel("?", receiver_.get(), cancel); },
       12,
       false,
       {"cancel"}},
      {"13, OK",
       [&] { manager()->showMessage("?", receiver_.get(), confirm, cancel); },
       13,
       true,
       {"confirm"}},
      {"13, cancel",
       [&] { manager()->showMessage("?", receiver_.get(), confirm, cancel); },
       13,
       false,
       {"cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    receiver_->log.clear();
    // The makers return nothing, so the alert is fetched from the manager. It runs at once because
    // the previous case left no alert behind.
    c.make();
    MessageAlert* alert = running();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->type(), c.type);
    EXPECT_EQ(buttonCount(alert), 2);
    ASSERT_NE(alert->okButton(), nullptr);
    ASSERT_NE(alert->cancelButton(), nullptr);
    tapOn(c.tapOk ? alert->okButton() : alert->cancelButton());
    EXPECT_EQ(receiver_->log, c.sent);
    EXPECT_EQ(manager()->runningAlert(), nullptr) << "either button dismisses it";
    AlertManager::stopAll();
  }
}

TEST_F(MessageAlertTest, OkAndCancelStandSideBySide) {
  struct Case {
    const char* name;
    Idiom idiom;
    CGPoint ok, cancel;
    float scale, gap;
  };
  // Buttons of 60 x 22 on a phone (drawn at 1.3), 140 x 48 on a pad; as
  // drawn, they stand the gap apart, mirrored about the middle.
  const Case cases[] = {
      {"phone", Idiom::Phone, {139.5f - 39 - 5, 10}, {139.5f + 39 + 5, 10}, 1.3f, 10},
      {"pad", Idiom::Pad, {279 - 70 - 10, 20}, {279 + 70 + 10, 20}, 1.0f, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attach(c.idiom);
    // Both calls are empty, yet both buttons must be there: the layout follows the alert's type,
    // not whether a selector was given.
    manager()->showMessage("?", receiver_.get(), GameAlert::Call{}, GameAlert::Call{});
    MessageAlert* alert = running();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->okButton()->position(), c.ok);
    EXPECT_EQ(alert->cancelButton()->position(), c.cancel);
    EXPECT_FLOAT_EQ(alert->okButton()->scale(), c.scale);
    EXPECT_FLOAT_EQ(alert->cancelButton()->scale(), c.scale);
    const CGRect ok = alert->okButton()->boundingBox();
    const CGRect cancel = alert->cancelButton()->boundingBox();
    // Measured on the scaled boxes from edge to edge. On the phone that is (183.5 - 39) - (95.5 +
    // 39) = 10.
    EXPECT_FLOAT_EQ(cancel.origin.x - (ok.origin.x + ok.size.width), c.gap);
    EXPECT_FLOAT_EQ(ok.size.width, cancel.size.width);
    EXPECT_EQ(alert->toggle(), nullptr);
    AlertManager::stopAll();
  }
}

TEST_F(MessageAlertTest, TheToggleOpensAsStoredAndOkStoresItsState) {
  struct Case {
    const char* name;
    platform::Value stored;
    int taps;
    bool pressOk;
    Log recorded;
  };
  // Index 0 is the box without the tick and 1 the one with it. A setting that was never stored
  // opens unticked. OK writes the state even when nobody touched the toggle; cancel writes
  // nothing, also after a change.
  const Case cases[] = {
      {"stored YES, unticked, OK", platform::Value(true), 1, true, {"no.remind.bait=false"}},
      {"stored YES, kept, OK", platform::Value(true), 0, true, {"no.remind.bait=true"}},
      {"never stored, ticked, OK", platform::Value(), 1, true, {"no.remind.bait=true"}},
      {"never stored, ticked twice, OK", platform::Value(), 2, true, {"no.remind.bait=false"}},
      {"stored YES, unticked, cancel", platform::Value(true), 1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.clear();
    recorded_.clear();
    receiver_->log.clear();
    // A null value stands for "never stored", so the key is left out altogether instead of being
    // stored as null.
    if (!c.stored.is_null()) settings_["no.remind.bait"] = c.stored;
    MessageAlert* alert = remember("no.remind.bait");
    ASSERT_NE(alert, nullptr);
    VxMenuItemToggle* toggle = alert->toggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->selectedIndex(), c.stored.is_null() ? 0u : 1u) << "opens as stored";
    EXPECT_EQ(alert->getChildByTag(MessageAlert::kMenuTag)->zOrder(), MessageAlert::kMenuZ);
    for (int i = 0; i < c.taps; ++i) tapOn(toggle);
    // Each tap flips the index between 0 and 1. Stored true with one tap gives (1 + 1) % 2 = 0;
    // never stored with two taps gives (0 + 2) % 2 = 0.
    EXPECT_EQ(toggle->selectedIndex(), static_cast<std::uint32_t>((c.stored.is_null() ? 0 : 1) + c.taps) % 2);
    EXPECT_TRUE(recorded_.empty()) << "nothing stored before a button";
    tapOn(c.pressOk ? alert->okButton() : alert->cancelButton());
    EXPECT_EQ(recorded_, c.recorded);
    EXPECT_EQ(receiver_->log, (Log{c.pressOk ? "confirm" : "cancel"}));
    AlertManager::stopAll();
  }
}

TEST_F(MessageAlertTest, TheToggleSitsUnderTheMessageWithItsLabel) {
  struct Case {
    const char* name;
    Idiom idiom;
    CGPoint at;
    float scale;
  };
  // The height counts down from the frame's top edge: 137 - 80 = 57 on the phone and 274 - 160 =
  // 114 on the pad.
  const Case cases[] = {
      {"phone", Idiom::Phone, {139.5f, 137 - 80}, 1.3f},
      {"pad", Idiom::Pad, {279, 274 - 160}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attach(c.idiom);
    MessageAlert* alert = manager()->showMessageWithSettingFormFather(
        "?", receiver_.get(), {}, {}, "no.remind.bait", "Do not ask", nullptr);
    ASSERT_NE(alert, nullptr);
    VxMenuItemToggle* toggle = alert->toggle();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->position(), c.at);
    EXPECT_FLOAT_EQ(toggle->scale(), c.scale);
    // The box (14 or 28 points) and the label beside it make one item.
    const float box = c.idiom == Idiom::Pad ? 28 : 14;
    // An item wider than the box shows that the label is part of it, and so that a tap on the text
    // works the toggle as well.
    EXPECT_GT(toggle->contentSize().width, box);
    AlertManager::stopAll();
  }

  // Without a key (or a label) there is no toggle, and OK stores nothing.
  MessageAlert* alert =
      manager()->showMessageWithSettingFormFather("?", receiver_.get(), {}, {}, "", "", nullptr);
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->toggle(), nullptr);
  tapOn(alert->okButton());
  EXPECT_TRUE(recorded_.empty());
}

TEST_F(MessageAlertTest, MapTapsReachNothingWhileTheAlertShowsAndTheMapTakesThemAfter) {
  auto map = addMap();
  // Another handler, which would take a tap on its place.
  Log pressed;
  auto elsewhere =
      VxSimpleButton::spriteWithSize(CGSize{40, 40}, [&pressed] { pressed.push_back("button"); });
  elsewhere->setPosition(CGPoint{30, 30});
  scene_->addChild(elsewhere);
  // Both targets take a tap before the alert shows. Without this, the unchanged counts later could
  // also mean that the points miss.
  tap(CGPoint{30, 30});
  tap(CGPoint{450, 300});
  ASSERT_EQ(pressed.size(), 1u);
  ASSERT_EQ(map->taps, 1);
  advance(1);  // the button's own wait after a click

  manager()->showMessage("?", receiver_.get(), VX_SEL(AlertReceiver::confirm), GameAlert::Call{});
  MessageAlert* alert = running();
  ASSERT_NE(alert, nullptr);
  EXPECT_FALSE(map->isTouchEnabled()) << "the map's touches are off";
  // The same two points as before, both clear of the alert, so it has to hold off touches all over
  // the screen and not only on its own frame.
  tap(CGPoint{30, 30});
  tap(CGPoint{450, 300});
  tap(CGPoint{240, 210});  // on the alert, between the buttons' rows
  EXPECT_EQ(pressed.size(), 1u);
  EXPECT_EQ(map->taps, 1);

  tapOn(alert->okButton());
  EXPECT_EQ(receiver_->log, (Log{"confirm"}));
  EXPECT_TRUE(map->isTouchEnabled()) << "on again";
  // Repeats both taps to show that the block ends with the alert, for the map as well as for the
  // other button.
  tap(CGPoint{450, 300});
  tap(CGPoint{30, 30});
  EXPECT_EQ(map->taps, 2);
  EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(MessageAlertTest, AnEmptyCancelStillMakesTheConfirmAndCancelAlert) {
  // `{}` for the cancel must not be read as a delay of 0 s.
  manager()->showMessage("?", receiver_.get(), VX_SEL(AlertReceiver::confirm), {});
  MessageAlert* alert = running();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->type(), MessageAlert::kTypeConfirmCancel);
  // Long enough for a timed bubble with a delay of 0 s to have gone, so an alert still running
  // shows that the right overload was chosen.
  advance(5);
  EXPECT_EQ(running(), alert) << "it waits for a tap";
  tapOn(alert->okButton());
  EXPECT_EQ(receiver_->log, (Log{"confirm"}));
}

// A toast is drawn over an alert, whichever came on the scene first.
TEST_F(MessageAlertTest, ToastsAreDrawnOverAnAlertShownBeforeOrAfterThem) {
  // Children are drawn in list order once sorted, so a higher index means nearer the viewer. The
  // sort comes first because the list may still be in the order of adding. A node that is not on
  // the scene keeps -1 and makes the answer false.
  auto drawnAfter = [this](VxNode* over, VxNode* under) {
    scene_->sortAllChildren();
    int overAt = -1, underAt = -1;
    for (std::uint32_t i = 0; i < scene_->children()->count(); ++i) {
      VxNode* child = dynamic_cast<VxNode*>(scene_->children()->objectAtIndex(i));
      if (child == over) overAt = static_cast<int>(i);
      if (child == under) underAt = static_cast<int>(i);
    }
    return overAt >= 0 && underAt >= 0 && overAt > underAt;
  };
  auto toastOf = [this](const std::string& text) -> gameui::StringSprite* {
    for (std::uint32_t i = 0; i < scene_->children()->count(); ++i) {
      auto* toast = dynamic_cast<gameui::StringSprite*>(scene_->children()->objectAtIndex(i));
      if (toast && toast->contentStr() == text) return toast;
    }
    return nullptr;
  };
  // Toasts are handled by static calls, so any left from elsewhere are cleared before the test
  // adds its own, and again at the end.
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
  gameui::ShowItem::showItemAct("before");
  // A delay of 5 s keeps the bubble up well past the 0.6 s the test waits, so all three nodes are
  // on the scene when their order is compared.
  manager()->showMessageDelay("bubble", receiver_.get(), GameAlert::Call{}, 5.0f);
  Ref<MessageAlert> bubble(running());
  ASSERT_TRUE(bubble);
  ASSERT_EQ(bubble->parent(), scene_.get());
  gameui::ShowItem::showItemAct("after");
  advance(0.6);
  for (const char* text : {"before", "after"}) {
    SCOPED_TRACE(text);
    gameui::StringSprite* toast = toastOf(text);
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(drawnAfter(toast, bubble.get()));
  }
  AlertManager::stopAll();
  gameui::ShowItem::removeAllTips();
  gameui::ShowItem::stopAll();
}

TEST_F(MessageAlertTest, ATimedBubbleGoesAfterItsDelayAndTheNextAlertFollowsASecondLater) {
  manager()->showMessageDelay("bubble", receiver_.get(), VX_SEL(AlertReceiver::confirm), 2.0f);
  manager()->showMessageWithConfirm("next", receiver_.get(), VX_SEL(AlertReceiver::confirm));
  // A Ref and not a plain pointer, because the bubble is still read after it has left the scene.
  Ref<MessageAlert> bubble(running());
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->type(), MessageAlert::kTypeTimed);
  EXPECT_EQ(bubble->contentSize(), (CGSize{244, 57}));
  EXPECT_EQ(bubble->okButton(), nullptr);
  EXPECT_FALSE(dispatcher_->findHandler(bubble.get())) << "a bubble takes no touches";
  // The running alert is not part of alerts(), so the front entry is the one waiting behind the
  // bubble.
  Ref<GameAlert> next = manager()->alerts().front();

  advance(0.1);
  EXPECT_GT(bubble->scale(), 1.0f) << "it pops up";
  advance(2.0);
  EXPECT_EQ(bubble->parent(), scene_.get()) << "2.1 s";
  int frames = 0;
  // Steps single frames to find the moment it leaves. The limit of 10 ends the loop if the bubble
  // never goes, and the checks below then fail.
  while (bubble->parent() && frames < 10) {
    frame();
    ++frames;
  }
  // 2.2 s, give or take the frame an action starts in and the rounding of
  // the frames' steps.
  EXPECT_EQ(bubble->parent(), nullptr);
  EXPECT_LE(frames, 4) << "gone by 2.3 s";
  EXPECT_TRUE(receiver_->log.empty()) << "its end sends nothing";

  // The two steps bracket the pause: 0.9 s after the bubble has gone the next alert is not up yet,
  // and at 1.1 s it is.
  advance(0.9);
  EXPECT_EQ(next->parent(), nullptr);
  advance(0.2);
  EXPECT_EQ(next->parent(), scene_.get());
}

TEST_F(MessageAlertTest, AnUrgentAlertDismissesOnlyItself) {
  manager()->showMessage("queued", receiver_.get(), VX_SEL(AlertReceiver::confirm), GameAlert::Call{});
  Ref<MessageAlert> queued(running());
  ASSERT_TRUE(queued);
  // The cancel selector is passed as the urgent alert's confirm, so the log tells which of the two
  // alerts was answered.
  MessageAlert* urgent =
      manager()->showUrgentMessage("urgent", receiver_.get(), VX_SEL(AlertReceiver::cancel), {}, nullptr);
  ASSERT_NE(urgent, nullptr);
  EXPECT_TRUE(urgent->isUrgent());
  EXPECT_EQ(urgent->parent(), scene_.get());
  EXPECT_EQ(manager()->alerts().size(), 0u) << "outside the queue";

  tapOn(urgent->okButton());  // on top of the queued one
  EXPECT_EQ(receiver_->log, (Log{"cancel"}));
  // Dismissing the urgent alert must clear only itself. If it also cleared the manager's running
  // alert, the one below would stay on the scene with nothing to close it.
  EXPECT_EQ(manager()->runningAlert(), queued.get());
  EXPECT_EQ(queued->parent(), scene_.get());
  tapOn(queued->okButton());
  EXPECT_EQ(receiver_->log, (Log{"cancel", "confirm"}));
}

TEST_F(MessageAlertTest, AnAlertDismissedAfterItsCallPushedItAsideDoesNotComeBack) {
  // A call that opens a window, which pushes the running alert aside.
  class Opener : public platform::Object {
   public:
    // Runs inside the OK button's call, while the tapped alert is still the running one, so
    // closeAlert() puts that very alert back into the queue.
    void open() { gameui::AlertManager::shared()->closeAlert(); }
  };
  // Held by the test for its whole length, because an alert does not keep its target alive.
  auto opener = make<Opener>();
  manager()->showMessageWithConfirm("opens a window", opener.get(), VX_SEL(Opener::open));
  manager()->showMessageWithConfirm("next", receiver_.get(), VX_SEL(AlertReceiver::confirm));
  tapOn(running()->okButton());
  // Two alerts were made and one was answered. Dismissal has to take the alert out of the queue as
  // well, since the call had just put it back there.
  EXPECT_EQ(manager()->alerts().size(), 1u) << "the dismissed alert left the queue";

  // Starts the next waiting alert. Had the answered one stayed queued, it could come up a second
  // time here instead of "next".
  manager()->checkStatus();  // the window closes
  ASSERT_NE(running(), nullptr);
  EXPECT_EQ(running()->message(), "next");
}

TEST_F(MessageAlertTest, ATargetThatHasGoneIsNotCalledAndTheAlertStillCloses) {
  auto gone = make<AlertReceiver>();
  manager()->showMessage("?", gone.get(), VX_SEL(AlertReceiver::confirm), VX_SEL(AlertReceiver::cancel));
  // Drops the last Ref, so the alert's target() turns null instead of pointing at a destroyed
  // object.
  gone = nullptr;
  MessageAlert* alert = running();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->target(), nullptr);
  // With no target there is nothing to send, but the dismissal must not depend on the call having
  // been made.
  tapOn(alert->okButton());
  EXPECT_EQ(manager()->runningAlert(), nullptr);
}

TEST_F(MessageAlertTest, DrawsItsFrameButtonsAndTickedToggleOnBothDevices) {
  // The images are solid: the frame brown, OK green, cancel red, the box
  // pale and the tick green.
  const auto isGreen = [](vxtest::Rgba p) { return p.g > 120 && p.r < 80 && p.b < 80; };
  const auto isRed = [](vxtest::Rgba p) { return p.r > 120 && p.g < 80 && p.b < 80; };
  const auto isPale = [](vxtest::Rgba p) { return p.r > 200 && p.g > 200 && p.b > 180; };
  const auto isBrown = [](vxtest::Rgba p) { return p.r > p.g && p.g > p.b && p.r > 30 && p.r < 80; };
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    attach(idiom);
    // Stored as true so that the toggle opens with the tick drawn; the first look at the box
    // expects green.
    settings_["no.remind.bait"] = platform::Value(true);
    MessageAlert* alert = remember("no.remind.bait");
    ASSERT_NE(alert, nullptr);
    VxMenuItemToggle* toggle = alert->toggle();
    ASSERT_NE(toggle, nullptr);
    // The shown item's image: the box with the tick and the label.
    auto* box = toggle->currentItem() && toggle->currentItem()->children()
                    ? dynamic_cast<VxNode*>(toggle->currentItem()->children()->objectAtIndex(0))
                    : nullptr;
    ASSERT_NE(box, nullptr);
    const float side = idiom == Idiom::Pad ? 28 : 14;

    // The order matters: clear what the last pass drew, draw the scene, then copy the pixels that
    // pixel() reads.
    clearScreen();
    scene_->visit();
    readScreen();
    const auto pixel = [this](CGPoint at) {
      return this->at(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    // Converting from the node's own space takes in its scale and its parents' places, so the same
    // code finds the middle of a button on both devices.
    const auto middle = [](VxNode* node) {
      const CGSize size = node->contentSize();
      return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
    };
    EXPECT_TRUE(isGreen(pixel(middle(alert->okButton())))) << pixel(middle(alert->okButton()));
    EXPECT_TRUE(isRed(pixel(middle(alert->cancelButton())))) << pixel(middle(alert->cancelButton()));
    const CGPoint tick = box->convertToWorldSpace(CGPoint{side / 2, side / 2});
    EXPECT_TRUE(isGreen(pixel(tick))) << "ticked " << pixel(tick);
    // Three points in from the upper-left corner, where neither a button nor the text covers the
    // frame.
    const CGPoint corner = alert->convertToWorldSpace(CGPoint{3, alert->contentSize().height - 3});
    EXPECT_TRUE(isBrown(pixel(corner))) << "the frame " << pixel(corner);
    const CGPoint outside = alert->convertToWorldSpace(CGPoint{-3, -3});
    // Three points beyond the lower-left corner the screen still has its cleared black, so the
    // frame is not drawn past its size.
    EXPECT_EQ(pixel(outside), (vxtest::Rgba{0, 0, 0, 255}));

    tapOn(toggle);
    clearScreen();
    scene_->visit();
    readScreen();
    // The same screen point as before the tap. The toggle now shows its other item, whose box lies
    // in the same place without the tick.
    EXPECT_TRUE(isPale(pixel(tick))) << "unticked " << pixel(tick);
    AlertManager::stopAll();
  }
}

TEST_F(MessageAlertTest, ItsAreaIsCentredOnItsAnchor) {
  manager()->showMessage("?", receiver_.get(), GameAlert::Call{}, GameAlert::Call{});
  MessageAlert* alert = running();
  ASSERT_NE(alert, nullptr);
  // The origin is minus half the size, -279 / 2 and -137 / 2, so the area is relative to the
  // alert's anchor and not to the scene.
  EXPECT_EQ(alert->rect(), (CGRect{{-139.5f, -68.5f}, {279, 137}}));
}

}  // namespace
