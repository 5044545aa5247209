/*
 * Drives the dispatcher with hand-made touches and checks which delegates are called, in what
 * order, and who still holds a claim. Recorders log each callback as text; their hooks change the
 * dispatcher or its claim sets during an event. A touch goes through the targeted handlers in list
 * order, a handler that claims it follows its later phases, and a swallowing claimer hides it from
 * whoever comes after. What remains goes to standard delegates as a set. Registrations, removals
 * and priority changes made during an event take effect when it ends, whereas changes to claim
 * sets work at once.
 */
#include "engine/core/VxTouchDispatcher.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchSet.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using TouchLog = std::vector<std::string>;

// A delegate of both kinds that logs its callbacks ("A.began#1" for touch 1,
// "A.touchesEnded[1,2]" for a set) and can run a hook inside them.
class Recorder : public platform::Object, public VxTouchOneByOneDelegate, public VxTouchAllAtOnceDelegate {
 public:
  // The claims flag is what vxTouchBegan answers: true makes this delegate follow the touch, false
  // lets it pass. The log is borrowed and must outlive the recorder.
  Recorder(std::string name, TouchLog* log, bool claims = true) : name_(std::move(name)), log_(log), claims_(claims) {}

  bool vxTouchBegan(VxTouch* touch, VxEvent*) override {
    // Logged before the hook, so a hook that checks log.size() finds its own entry there; on the
    // first callback of a test the size is 1.
    note("began", touch);
    if (onBegan) onBegan(touch);
    return claims_;
  }
  void vxTouchMoved(VxTouch* touch, VxEvent*) override {
    note("moved", touch);
    if (onMoved) onMoved(touch);
  }
  void vxTouchEnded(VxTouch* touch, VxEvent*) override { note("ended", touch); }
  void vxTouchCancelled(VxTouch* touch, VxEvent*) override { note("cancelled", touch); }
  // The mask tells the dispatcher which callbacks this delegate takes. A test that narrows it does
  // so before registering.
  int vxTouchImplementedSelectors() const override { return targetedSelectors; }

  void vxTouchesBegan(VxTouchSet* touches, VxEvent*) override {
    noteSet("touchesBegan", touches);
    if (onTouchesBegan) onTouchesBegan(touches);
  }
  void vxTouchesMoved(VxTouchSet* touches, VxEvent*) override { noteSet("touchesMoved", touches); }
  void vxTouchesEnded(VxTouchSet* touches, VxEvent*) override { noteSet("touchesEnded", touches); }
  void vxTouchesCancelled(VxTouchSet* touches, VxEvent*) override { noteSet("touchesCancelled", touches); }
  int vxTouchesImplementedSelectors() const override { return standardSelectors; }

  std::function<void(VxTouch*)> onBegan, onMoved;
  std::function<void(VxTouchSet*)> onTouchesBegan;
  int targetedSelectors = kVxTouchSelectorAllBits;
  int standardSelectors = kVxTouchSelectorAllBits;
  // Addresses for comparison; the sets may be gone by the time a test looks at them, so they are
  // not to be dereferenced.
  std::vector<VxTouchSet*> setsReceived;

 private:
  void note(const char* what, VxTouch* touch) {
    log_->push_back(name_ + "." + what + "#" + std::to_string(touch->touchId()));
  }
  void noteSet(const char* what, VxTouchSet* touches) {
    setsReceived.push_back(touches);
    std::string ids;
    // The comma goes in front of each id but the first, so touches 1 and 2 give [1,2].
    for (const auto& touch : *touches) ids += (ids.empty() ? "" : ",") + std::to_string(touch->touchId());
    log_->push_back(name_ + "." + what + "[" + ids + "]");
  }

  std::string name_;
  TouchLog* log_;
  bool claims_;
};

// An object that adopts no touch protocol.
class Bystander : public platform::Object {};

// A delegate whose destruction calls back into the dispatcher.
class Mortal : public platform::Object, public VxTouchOneByOneDelegate {
 public:
  explicit Mortal(std::function<void(Mortal*)> onDestroy) : onDestroy_(std::move(onDestroy)) {}
  // The hook gets the dying object itself, with onDestroy_ still intact because the destructor
  // body runs before the members go. Nothing may take a reference to the object any more.
  ~Mortal() override { onDestroy_(this); }
  bool vxTouchBegan(VxTouch*, VxEvent*) override { return false; }

 private:
  std::function<void(Mortal*)> onDestroy_;
};

class VxTouchDispatcherTest : public ::testing::Test {
 protected:
  Ref<Recorder> recorder(const std::string& name, bool claims = true) {
    return make<Recorder>(name, &log, claims);
  }
  static Ref<VxTouch> touch(platform::Touch::Id id) {
    platform::Touch record;
    record.id = id;
    return make<VxTouch>(record);
  }
  static Ref<VxTouchSet> setOf(std::initializer_list<VxTouch*> touches) {
    auto set = VxTouchSet::set();
    for (auto* t : touches) set->addObject(t);
    return set;
  }
  // Delegates in the list's order, which is the order of dispatch; a delegate with two handlers
  // appears twice.
  std::vector<platform::Object*> targetedDelegates() const {
    std::vector<platform::Object*> out;
    for (const auto& handler : dispatcher->targetedHandlers()) out.push_back(handler->delegate());
    return out;
  }
  std::vector<platform::Object*> standardDelegates() const {
    std::vector<platform::Object*> out;
    for (const auto& handler : dispatcher->standardHandlers()) out.push_back(handler->delegate());
    return out;
  }
  // Began, moved and ended of one touch.
  void tap(VxTouch* t) {
    // One set serves the three phases, and the event pointer is null, which the recorders ignore.
    auto set = setOf({t});
    dispatcher->touchesBegan(set.get(), nullptr);
    dispatcher->touchesMoved(set.get(), nullptr);
    dispatcher->touchesEnded(set.get(), nullptr);
  }

  TouchLog log;
  Ref<VxTouchDispatcher> dispatcher = make<VxTouchDispatcher>();
};

TEST_F(VxTouchDispatcherTest, LowerPrioritiesFirstAndTheNewestAmongEqualOnes) {
  auto a = recorder("A", false), b = recorder("B", false), c = recorder("C", false);
  // A and C share priority 0, and C, added later, goes in front of A. B at -128 comes before both.
  // In the standard list B goes before A at 5 in the same way.
  dispatcher->addTargetedDelegate(a.get(), 0, false);
  dispatcher->addTargetedDelegate(b.get(), -128, false);
  dispatcher->addTargetedDelegate(c.get(), 0, false);
  dispatcher->addStandardDelegate(a.get(), 5);
  dispatcher->addStandardDelegate(b.get(), 5);
  dispatcher->addStandardDelegate(c.get(), -1);
  EXPECT_THAT(targetedDelegates(), ElementsAre(b.get(), c.get(), a.get()));
  EXPECT_THAT(standardDelegates(), ElementsAre(c.get(), b.get(), a.get()));

  auto t = touch(1);
  dispatcher->touchesBegan(setOf({t.get()}).get(), nullptr);
  // Everyone declines, so the touch passes the whole targeted list and still reaches the standard
  // delegates afterwards.
  EXPECT_THAT(log, ElementsAre("B.began#1", "C.began#1", "A.began#1", "C.touchesBegan[1]", "B.touchesBegan[1]",
                               "A.touchesBegan[1]"));
}

// The panels' view of the targeted list is the live list itself: a claimer
// that moves a touch out of a later handler's claimed touches while the
// touch moves keeps the later handler from the rest of it.
TEST_F(VxTouchDispatcherTest, PanelTargetedHandlersIsTheLiveListWhoseClaimsCanBeCutOff) {
  auto panel = recorder("P"), button = recorder("B");
  dispatcher->addTargetedDelegate(panel.get(), 0, false);
  dispatcher->addTargetedDelegate(button.get(), 1, false);
  EXPECT_EQ(&dispatcher->panelTargetedHandlers(), &dispatcher->targetedHandlers());
  ASSERT_EQ(dispatcher->panelTargetedHandlers().size(), 2u);

  panel->onMoved = [this, &panel](VxTouch* t) {
    for (const auto& handler : dispatcher->panelTargetedHandlers()) {
      // The button has claimed the touch but comes later in the list. Its claim is looked up when
      // its turn comes, so taking it away here costs the button this move and the end as well.
      if (handler->delegate() != panel.get()) handler->claimedTouches()->removeObject(t);
    }
  };
  auto t = touch(3);
  tap(t.get());
  // The button gets no cancelled callback: removing a claim tells the delegate nothing.
  EXPECT_THAT(log, ElementsAre("P.began#3", "B.began#3", "P.moved#3", "P.ended#3"));
  for (const auto& handler : dispatcher->panelTargetedHandlers()) {
    EXPECT_FALSE(handler->claimedTouches()->containsObject(t.get()));
  }
}

TEST_F(VxTouchDispatcherTest, OnlyTheClaimersOfATouchFollowItAndTheirClaimsEndWithIt) {
  auto declines = recorder("D", false), claims = recorder("C"), quiet = recorder("Q");
  // Q claims the touch yet takes no later callbacks, so its claim has to be dropped without
  // vxTouchEnded being called.
  quiet->targetedSelectors = kVxTouchSelectorBeganBit;  // implements vxTouchBegan only
  dispatcher->addTargetedDelegate(declines.get(), -1, false);
  dispatcher->addTargetedDelegate(claims.get(), 0, false);
  dispatcher->addTargetedDelegate(quiet.get(), 1, false);
  auto one = touch(1), two = touch(2);
  tap(one.get());
  auto cancelled = setOf({two.get()});
  dispatcher->touchesBegan(cancelled.get(), nullptr);
  dispatcher->touchesCancelled(cancelled.get(), nullptr);

  EXPECT_THAT(log, ElementsAreArray({"D.began#1", "C.began#1", "Q.began#1", "C.moved#1", "C.ended#1",  //
                                     "D.began#2", "C.began#2", "Q.began#2", "C.cancelled#2"}));
  // Ended and cancelled both clear claims, in Q's handler too. A claim left behind would keep a
  // finished touch in the set.
  for (const auto& handler : dispatcher->targetedHandlers()) EXPECT_EQ(handler->claimedTouches()->count(), 0u);
  EXPECT_EQ(dispatcher->findHandler(quiet.get())->enabledSelectors(), kVxTouchSelectorBeganBit);
}

// Claims touch 3 only.
class Picky : public Recorder {
 public:
  using Recorder::Recorder;
  // The base call stands first so that the callback is logged for touches that are then refused;
  // with the id test in front, && would skip it.
  bool vxTouchBegan(VxTouch* t, VxEvent* e) override { return Recorder::vxTouchBegan(t, e) && t->touchId() == 3; }
};

TEST_F(VxTouchDispatcherTest, ASwallowedTouchReachesNobodyAfterItsClaimer) {
  auto swallower = recorder("S"), later = recorder("L", false), standard = recorder("U");
  dispatcher->addTargetedDelegate(swallower.get(), 0, true);
  dispatcher->addTargetedDelegate(later.get(), 5, false);
  dispatcher->addStandardDelegate(standard.get(), 0);

  // Claims every touch: no standard delegate is called at all.
  auto one = touch(1);
  tap(one.get());
  EXPECT_THAT(log, ElementsAre("S.began#1", "S.moved#1", "S.ended#1"));

  // Claims one of two touches: the other goes on, and the standard delegate gets it alone.
  log.clear();
  // S claims whatever it is offered and would swallow touch 4, so it has to go first.
  dispatcher->removeDelegate(swallower.get());
  auto picky = make<Picky>("P", &log);
  dispatcher->addTargetedDelegate(picky.get(), 0, true);
  auto three = touch(3), four = touch(4);
  auto both = setOf({three.get(), four.get()});
  dispatcher->touchesBegan(both.get(), nullptr);
  // Touch 3 is claimed and stops at P. Touch 4 is refused by P, goes on to L, which declines it,
  // and ends up alone in the standard delegate's set.
  EXPECT_THAT(log, ElementsAre("P.began#3", "P.began#4", "L.began#4", "U.touchesBegan[4]"));
  ASSERT_EQ(standard->setsReceived.size(), 1u);
  EXPECT_NE(standard->setsReceived.back(), both.get());  // a copy: the given set is not changed
  EXPECT_EQ(both->count(), 2u);
}

TEST_F(VxTouchDispatcherTest, WithOnlyStandardDelegatesEachReceivesTheEventsOwnSet) {
  auto first = recorder("A"), second = recorder("B");
  // B takes began and ended, so the log has no B.touchesMoved entry.
  second->standardSelectors = kVxTouchSelectorBeganBit | kVxTouchSelectorEndedBit;
  dispatcher->addStandardDelegate(first.get(), 0);
  dispatcher->addStandardDelegate(second.get(), 1);
  auto one = touch(1), two = touch(2);
  auto set = setOf({one.get(), two.get()});
  dispatcher->touchesBegan(set.get(), nullptr);
  dispatcher->touchesMoved(set.get(), nullptr);
  dispatcher->touchesEnded(set.get(), nullptr);
  EXPECT_THAT(log, ElementsAre("A.touchesBegan[1,2]", "B.touchesBegan[1,2]", "A.touchesMoved[1,2]",
                               "A.touchesEnded[1,2]", "B.touchesEnded[1,2]"));
  // With no targeted handler that could swallow a touch there is nothing to take out, and the
  // event's set is passed on as it is.
  for (auto* received : first->setsReceived) EXPECT_EQ(received, set.get());
}

TEST_F(VxTouchDispatcherTest, ANonSwallowingClaimerAndALaterSwallowingOneBothFollowTheTouch) {
  auto early = recorder("N"), swallower = recorder("S"), last = recorder("L");
  // N comes first and claims without swallowing, so S is still asked. S swallows, so L is not, and
  // both claimers get the later phases.
  dispatcher->addTargetedDelegate(early.get(), -10, false);
  dispatcher->addTargetedDelegate(swallower.get(), 0, true);
  dispatcher->addTargetedDelegate(last.get(), 10, false);
  auto one = touch(1);
  tap(one.get());
  EXPECT_THAT(log, ElementsAre("N.began#1", "S.began#1", "N.moved#1", "S.moved#1", "N.ended#1", "S.ended#1"));
}

TEST_F(VxTouchDispatcherTest, ChangesMadeDuringAnEventWaitForItsEnd) {
  auto a = recorder("A", false), b = recorder("B", false), added = recorder("New", false);
  a->onBegan = [&](VxTouch*) {
    // The event carries two touches, so the hook runs twice; the first run finds one log entry and
    // makes the changes, the second does nothing.
    if (log.size() > 1) return;
    dispatcher->addTargetedDelegate(added.get(), -50, false);  // does not see this event
    dispatcher->removeDelegate(b.get());                       // still sees the rest of it
  };
  dispatcher->addTargetedDelegate(a.get(), 0, false);
  dispatcher->addTargetedDelegate(b.get(), 1, false);
  auto one = touch(1), two = touch(2);
  dispatcher->touchesBegan(setOf({one.get(), two.get()}).get(), nullptr);
  // Touch 1 goes through the whole list before touch 2 starts. B is still called for touch 2, and
  // New, which would come first at -50, is not called.
  EXPECT_THAT(log, ElementsAre("A.began#1", "B.began#1", "A.began#2", "B.began#2"));
  EXPECT_THAT(targetedDelegates(), ElementsAre(added.get(), a.get()));
  EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(VxTouchDispatcherTest, RemovingAndRegisteringAgainDuringAnEventKeepsTheOldRegistration) {
  auto layer = recorder("L", false), other = recorder("O", false);
  layer->onBegan = [&](VxTouch*) {
    dispatcher->removeDelegate(layer.get());
    // The handler is still in the list, waiting for its removal. Registering again takes that
    // removal back and drops the new priority -20 and swallow flag, as the checks for priority 3
    // and no swallowing show.
    dispatcher->addTargetedDelegate(layer.get(), -20, true);
  };
  dispatcher->addTargetedDelegate(layer.get(), 3, false);
  dispatcher->addTargetedDelegate(other.get(), 4, false);
  auto one = touch(1);
  dispatcher->touchesBegan(setOf({one.get()}).get(), nullptr);
  ASSERT_EQ(dispatcher->targetedHandlers().size(), 2u);
  EXPECT_THAT(targetedDelegates(), ElementsAre(layer.get(), other.get()));
  EXPECT_EQ(dispatcher->targetedHandlers()[0]->priority(), 3);
  EXPECT_FALSE(dispatcher->targetedHandlers()[0]->swallowsTouches());
}

TEST_F(VxTouchDispatcherTest, RegisteringAndRemovingADelegateDuringAnEventLeavesNoTrace) {
  auto a = recorder("A", false), passing = recorder("P");
  a->onBegan = [&](VxTouch*) {
    dispatcher->addTargetedDelegate(passing.get(), 0, false);
    dispatcher->addStandardDelegate(passing.get(), 0);
    dispatcher->removeDelegate(passing.get());  // takes back the first pending one
    dispatcher->removeDelegate(passing.get());  // and the second
  };
  dispatcher->addTargetedDelegate(a.get(), 0, false);
  auto one = touch(1);
  dispatcher->touchesBegan(setOf({one.get()}).get(), nullptr);
  EXPECT_THAT(targetedDelegates(), ElementsAre(a.get()));
  EXPECT_THAT(standardDelegates(), IsEmpty());
  EXPECT_EQ(passing->retainCount(), 1u);
}

TEST_F(VxTouchDispatcherTest, RemoveAllDuringAnEventAlsoRemovesWhatTheEventRegistered) {
  auto quitter = recorder("Q", false), adder = recorder("A", false), added = recorder("N"), standard = recorder("S");
  // Q asks for the removal before A registers N, so the clearing at the end of the event has to
  // cover registrations made after the request.
  quitter->onBegan = [&](VxTouch*) { dispatcher->removeAllDelegates(); };
  adder->onBegan = [&](VxTouch*) {
    dispatcher->addTargetedDelegate(added.get(), 0, false);
    dispatcher->addStandardDelegate(added.get(), 0);
  };
  dispatcher->addTargetedDelegate(quitter.get(), 0, false);
  dispatcher->addTargetedDelegate(adder.get(), 1, false);
  dispatcher->addStandardDelegate(standard.get(), 0);
  auto one = touch(1);
  dispatcher->touchesBegan(setOf({one.get()}).get(), nullptr);
  EXPECT_THAT(log, ElementsAre("Q.began#1", "A.began#1", "S.touchesBegan[1]"));  // the event itself ran through
  EXPECT_THAT(targetedDelegates(), IsEmpty());
  EXPECT_THAT(standardDelegates(), IsEmpty());
  for (auto* held : {quitter.get(), adder.get(), added.get(), standard.get()}) EXPECT_EQ(held->retainCount(), 1u);
}

TEST_F(VxTouchDispatcherTest, APriorityChangeDuringAnEventIsAppliedAfterIt) {
  auto a = recorder("A", false), b = recorder("B", false), c = recorder("C", false);
  // Sorting at once would turn A, B, C into B, A, C during the walk: the second place would hold A
  // again and B would be missed.
  a->onBegan = [&](VxTouch*) { dispatcher->setPriority(-100, b.get()); };
  dispatcher->addTargetedDelegate(a.get(), 0, false);
  dispatcher->addTargetedDelegate(b.get(), 1, false);
  dispatcher->addTargetedDelegate(c.get(), 2, false);
  auto one = touch(1);
  dispatcher->touchesBegan(setOf({one.get()}).get(), nullptr);
  // Every handler once, in the order the event began with.
  EXPECT_THAT(log, ElementsAre("A.began#1", "B.began#1", "C.began#1"));
  EXPECT_THAT(targetedDelegates(), ElementsAre(b.get(), a.get(), c.get()));
  EXPECT_EQ(dispatcher->findHandler(b.get())->priority(), -100);
}

TEST_F(VxTouchDispatcherTest, SetPriorityResortsBothListsKeepingTheOrderOfEqualPriorities) {
  auto a = recorder("A"), b = recorder("B"), c = recorder("C"), stranger = recorder("X");
  dispatcher->addTargetedDelegate(a.get(), 0, false);
  dispatcher->addTargetedDelegate(b.get(), 5, false);
  dispatcher->addTargetedDelegate(c.get(), 10, false);
  dispatcher->addStandardDelegate(c.get(), 1);
  dispatcher->addStandardDelegate(a.get(), 2);
  // c has a handler in both lists; this changes the targeted one, now equal to b at 5. The sort
  // keeps c behind b, unlike a new registration, which goes in front of its equals.
  dispatcher->setPriority(5, c.get());  // the targeted handler of c
  dispatcher->setPriority(7, stranger.get());
  dispatcher->setPriority(7, nullptr);
  EXPECT_THAT(targetedDelegates(), ElementsAre(a.get(), b.get(), c.get()));
  dispatcher->setPriority(3, a.get());
  // Still c at 1 before a at 2; had c's 5 landed in this list, a would come first.
  EXPECT_THAT(standardDelegates(), ElementsAre(c.get(), a.get()));
  EXPECT_THAT(targetedDelegates(), ElementsAre(a.get(), b.get(), c.get()));
  EXPECT_FALSE(dispatcher->findHandler(stranger.get()));
}

TEST_F(VxTouchDispatcherTest, ClaimedSetsAreTheLiveSetsTheDispatchConsults) {
  // A scrolling panel first in line takes the touch from the buttons inside it
  // when the finger moves, as the game's panels do through the handler list.
  auto panel = recorder("Panel", false), button = recorder("Button"), cell = recorder("Cell", false);
  // Panel declines, so it starts with no claim although it is first in line; Button claims, Cell
  // declines.
  dispatcher->addTargetedDelegate(panel.get(), -255, false);
  dispatcher->addTargetedDelegate(button.get(), 0, false);
  dispatcher->addTargetedDelegate(cell.get(), 1, false);
  auto* panelHandler = dispatcher->targetedHandlers()[0].get();
  VxTouchSet* panelClaims = panelHandler->claimedTouches();

  auto one = touch(1);
  auto set = setOf({one.get()});
  dispatcher->touchesBegan(set.get(), nullptr);
  ASSERT_TRUE(dispatcher->targetedHandlers()[1]->claimedTouches()->containsObject(one.get()));

  // The button gives the cell after it a claim on the touch: the cell follows
  // it from this very move.
  button->onMoved = [&](VxTouch* t) { dispatcher->targetedHandlers()[2]->claimedTouches()->addObject(t); };
  dispatcher->touchesMoved(set.get(), nullptr);
  EXPECT_THAT(log, ElementsAre("Panel.began#1", "Button.began#1", "Cell.began#1", "Button.moved#1", "Cell.moved#1"));

  // Now the panel takes the touch from everyone after it.
  log.clear();
  panel->onMoved = [&](VxTouch* t) {
    for (const auto& handler : dispatcher->targetedHandlers()) {
      if (handler->delegate() == panel.get()) continue;
      if (handler->claimedTouches()->containsObject(t)) {
        // Removing a claim sends nothing, so the panel itself must tell the delegate that the
        // touch is over for it. The loop changes claim sets but not the handler list it walks.
        handler->touchDelegate()->vxTouchCancelled(t, nullptr);
        handler->claimedTouches()->removeObject(t);
      }
    }
  };
  // The panel declined at began, so its claim is put in by hand; without it the dispatcher would
  // not call the panel's vxTouchMoved.
  panelClaims->addObject(one.get());
  dispatcher->touchesMoved(set.get(), nullptr);
  dispatcher->touchesEnded(set.get(), nullptr);
  EXPECT_THAT(log, ElementsAre("Panel.moved#1", "Button.cancelled#1", "Cell.cancelled#1", "Panel.ended#1"));
  EXPECT_EQ(dispatcher->targetedHandlers()[0]->claimedTouches(), panelClaims);  // the same live set throughout
  EXPECT_EQ(panelClaims->count(), 0u);
}

TEST_F(VxTouchDispatcherTest, EventsAreDroppedWhileDispatchIsOff) {
  auto claimer = recorder("C"), standard = recorder("S");
  dispatcher->addTargetedDelegate(claimer.get(), 0, false);
  dispatcher->addStandardDelegate(standard.get(), 0);
  auto one = touch(1);
  auto set = setOf({one.get()});
  dispatcher->touchesBegan(set.get(), nullptr);
  log.clear();
  dispatcher->setDispatchEvents(false);
  dispatcher->touchesMoved(set.get(), nullptr);
  dispatcher->touchesEnded(set.get(), nullptr);
  dispatcher->setDispatchEvents(true);
  EXPECT_THAT(log, IsEmpty());
  // The claim was never ended.
  EXPECT_TRUE(dispatcher->targetedHandlers()[0]->claimedTouches()->containsObject(one.get()));
}

TEST_F(VxTouchDispatcherTest, ADelegateRegisteredTwiceHasTwoHandlersAndOneRemovalTakesTheFirst) {
  auto standard = recorder("S"), targeted = recorder("T");
  dispatcher->addStandardDelegate(standard.get(), 0);
  dispatcher->addStandardDelegate(standard.get(), 0);
  dispatcher->addTargetedDelegate(targeted.get(), 0, true);
  dispatcher->addTargetedDelegate(targeted.get(), 0, true);
  auto one = touch(1);
  dispatcher->touchesBegan(setOf({one.get()}).get(), nullptr);
  // The swallowing targeted delegate is reached through the newer handler only.
  EXPECT_THAT(log, ElementsAre("T.began#1"));
  EXPECT_TRUE(dispatcher->targetedHandlers()[0]->claimedTouches()->containsObject(one.get()));
  EXPECT_FALSE(dispatcher->targetedHandlers()[1]->claimedTouches()->containsObject(one.get()));

  log.clear();
  // Takes the handler at index 0, the newer one, together with its claim on touch 1. The remaining
  // handler holds no claim, so the ended event for touch 2 reaches the standard delegate alone,
  // once per handler.
  dispatcher->removeDelegate(targeted.get());
  auto two = touch(2);
  auto set = setOf({two.get()});
  dispatcher->touchesEnded(set.get(), nullptr);
  EXPECT_THAT(log, ElementsAre("S.touchesEnded[2]", "S.touchesEnded[2]"));
  EXPECT_EQ(dispatcher->targetedHandlers().size(), 1u);
  EXPECT_FALSE(dispatcher->targetedHandlers()[0]->claimedTouches()->containsObject(one.get()));  // the older one
  dispatcher->removeDelegate(standard.get());
  EXPECT_EQ(dispatcher->standardHandlers().size(), 1u);
}

TEST_F(VxTouchDispatcherTest, RegisteredDelegatesAreHeldUntilUnregistered) {
  auto delegate = recorder("D");
  dispatcher->addTargetedDelegate(delegate.get(), 0, false);
  dispatcher->addStandardDelegate(delegate.get(), 0);
  EXPECT_EQ(delegate->retainCount(), 3u);
  // A delegate that unregisters itself in its own callback and is held by
  // nobody else lives until the event is over.
  auto* raw = delegate.get();
  // The running hook is a member of the delegate it unregisters. Letting the delegate go at once
  // would destroy the function while it is executing, so the release has to wait.
  delegate->onBegan = [&](VxTouch*) { dispatcher->removeDelegate(raw); };
  delegate.reset();
  auto one = touch(1);
  dispatcher->touchesBegan(setOf({one.get()}).get(), nullptr);
  EXPECT_THAT(log, ElementsAre("D.began#1", "D.touchesBegan[1]"));
  // One removal has cleared both lists: it takes one handler from each, not one in total.
  EXPECT_TRUE(dispatcher->targetedHandlers().empty());
  EXPECT_TRUE(dispatcher->standardHandlers().empty());
}

TEST_F(VxTouchDispatcherTest, ADelegateCallingInFromItsDestructorDuringAnEventIsIgnored) {
  auto a = recorder("A", false);
  // Called while the object is dying. Accepting any of the three calls could leave the dispatcher
  // with a pointer to a dead object once the event ends.
  auto mortal = make<Mortal>([&](Mortal* self) {
    dispatcher->removeDelegate(self);
    dispatcher->setPriority(3, self);
    dispatcher->addTargetedDelegate(self, 0, false);
  });
  a->onBegan = [&](VxTouch*) { mortal.reset(); };
  dispatcher->addTargetedDelegate(a.get(), 0, false);
  auto one = touch(1);
  dispatcher->touchesBegan(setOf({one.get()}).get(), nullptr);
  EXPECT_THAT(targetedDelegates(), ElementsAre(a.get()));
}

TEST_F(VxTouchDispatcherTest, BadDelegatesAndEventsAreRefused) {
  auto bystander = make<Bystander>();
  // Adopts the protocol but is no platform::Object, so it has no retain count and cannot be held;
  // registration must refuse it.
  struct NotAnObject : public VxTouchOneByOneDelegate {
    bool vxTouchBegan(VxTouch*, VxEvent*) override { return true; }
  } notAnObject;
  dispatcher->addTargetedDelegate(nullptr, 0, false);
  dispatcher->addStandardDelegate(nullptr, 0);
  dispatcher->addTargetedDelegate(&notAnObject, 0, false);
  dispatcher->removeDelegate(nullptr);
  dispatcher->removeDelegate(bystander.get());
  EXPECT_TRUE(dispatcher->targetedHandlers().empty());
  EXPECT_TRUE(dispatcher->standardHandlers().empty());
  dispatcher->touchesBegan(nullptr, nullptr);

  // The factories return null when the object lacks the protocol that the handler needs.
  EXPECT_FALSE(VxTargetedTouchHandler::handlerWithDelegate(bystander.get(), 0, true));
  EXPECT_FALSE(VxStandardTouchHandler::handlerWithDelegate(bystander.get(), 0));
  auto handler = VxTargetedTouchHandler::handlerWithDelegate(recorder("R").get(), 0, true);
  ASSERT_TRUE(handler);
  // A refused change returns false and leaves the old delegate in place.
  EXPECT_FALSE(handler->setDelegate(bystander.get()));
  EXPECT_NE(handler->delegate(), nullptr);
  // The base handler accepts an object without a protocol and then enables no callbacks.
  EXPECT_EQ(VxTouchHandler::handlerWithDelegate(bystander.get(), 4)->enabledSelectors(), 0);
}

}  // namespace
