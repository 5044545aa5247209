/*
 * Checks registering, removing and posting on NotificationCenter, using recorders that write each
 * call to a log. Comparing the whole log covers order, number and absence of calls at once. A
 * recorder's action runs in the middle of a post, which is how the tests add, remove, destroy or
 * post from inside one. The centre does not retain its observers, so an observer has to be removed
 * before it goes away if posts may follow.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Dict;
using platform::Notification;
using platform::NotificationCenter;
using platform::Object;

using Log = std::vector<std::string>;

// An observer that logs "<label>:<name>" and then runs an optional action.
class Recorder : public Object {
 public:
  // The log is borrowed and must outlive the recorder.
  Recorder(std::string label, Log* log) : label_(std::move(label)), log_(log) {}
  // Logs before it runs the action, so whatever a nested post logs comes after the call that
  // caused it. The copy in last lets a test look at the payload once the post has returned.
  void onNote(const Notification& n) {
    log_->push_back(label_ + ":" + n.name);
    last = n;
    if (action) action(n);
  }
  // A second method, so that two registrations of one target can be told apart in the log. It runs
  // no action and leaves last alone.
  void onOther(const Notification& n) { log_->push_back(label_ + " other:" + n.name); }

  std::function<void(const Notification&)> action;
  Notification last;

 private:
  std::string label_;
  Log* log_;
};

class Payload : public Object {};
class OtherPayload : public Object {};

class NotificationCenterTest : public ::testing::Test {
 protected:
  // The log belongs to the fixture, so it outlives the recorders, which are locals of the test
  // bodies.
  Ref<Recorder> recorder(const std::string& label) { return make<Recorder>(label, &log); }
  void observe(const Ref<Recorder>& r, const std::string& name) {
    centre.addObserver(r.get(), name, VX_SEL(Recorder::onNote));
  }

  NotificationCenter centre;
  Log log;
};

TEST_F(NotificationCenterTest, CallsTheObserversOfTheNameInRegistrationOrder) {
  auto a = recorder("a"), b = recorder("b"), c = recorder("c");
  observe(b, "ping");
  observe(a, "ping");
  observe(c, "pong");
  // The same target and name with another method is a registration of its own and takes its place
  // behind the earlier ones.
  centre.addObserver(a.get(), "ping", VX_SEL(Recorder::onOther));
  centre.post("ping");
  centre.post("nobody");
  EXPECT_EQ(log, (Log{"b:ping", "a:ping", "a other:ping"}));
}

TEST_F(NotificationCenterTest, RegisteringTheSameObserverTwiceCallsItTwice) {
  auto a = recorder("a");
  observe(a, "ping");
  // Registrations are not merged, so code that registers again by mistake gets every call twice.
  observe(a, "ping");
  centre.post("ping");
  EXPECT_EQ(log, (Log{"a:ping", "a:ping"}));
}

TEST_F(NotificationCenterTest, DoesNotRetainTargetsAndIgnoresNullOnes) {
  auto a = recorder("a");
  observe(a, "ping");
  // The one reference is the local variable's, so the centre has taken none.
  EXPECT_EQ(a->retainCount(), 1u);
  // A null target, an empty observer and a null removal must all pass without effect. The single
  // log entry shows that none of them was stored and that the valid registration is still there.
  centre.addObserver(nullptr, "ping", VX_SEL(Recorder::onNote));
  centre.addObserver(a.get(), "ping", NotificationCenter::Observer());
  centre.removeObserver(nullptr);
  centre.post("ping");
  EXPECT_EQ(log, (Log{"a:ping"}));
}

TEST_F(NotificationCenterTest, RemovesByTargetOrByTargetAndName) {
  auto a = recorder("a"), b = recorder("b");
  for (const char* name : {"one", "two"}) {
    observe(a, name);
    observe(b, name);
  }
  centre.removeObserver(a.get(), "one");
  // Removing a name that was not observed must leave the target's other registrations alone.
  centre.removeObserver(b.get(), "unobserved");
  centre.post("one");
  centre.post("two");
  EXPECT_EQ(log, (Log{"b:one", "a:two", "b:two"}));

  log.clear();
  // Without a name, every registration of the target goes, here the ones for both "one" and "two".
  centre.removeObserver(b.get());
  centre.post("one");
  centre.post("two");
  EXPECT_EQ(log, (Log{"a:two"}));
}

TEST_F(NotificationCenterTest, AnObserverRemovingItselfIsNotCalledAgain) {
  auto a = recorder("a"), b = recorder("b");
  observe(a, "ping");
  observe(b, "ping");
  observe(a, "ping");  // a second registration, later in the same post
  observe(a, "pong");
  // Runs in a's first call, while its second "ping" registration still waits its turn behind b.
  // That one has to be skipped in the running post, and "pong" has to be gone too, so only b is
  // left for the second post.
  a->action = [&](const Notification&) { centre.removeObserver(a.get()); };
  centre.post("ping");
  centre.post("ping");
  centre.post("pong");
  EXPECT_EQ(log, (Log{"a:ping", "b:ping", "b:ping"}));
}

TEST_F(NotificationCenterTest, AnObserverRemovedByAnEarlierOneIsSkippedInTheSamePost) {
  auto a = recorder("a"), b = recorder("b"), c = recorder("c");
  observe(a, "ping");
  observe(b, "ping");
  observe(c, "ping");
  // Takes out the very next observer in line. The post must pass over b without also losing c,
  // which moves up behind it.
  a->action = [&](const Notification&) { centre.removeObserver(b.get(), "ping"); };
  centre.post("ping");
  EXPECT_EQ(log, (Log{"a:ping", "c:ping"}));
}

TEST_F(NotificationCenterTest, AnObserverDestroyedDuringAPostIsNotCalled) {
  // An observer that removes itself when it dies, as the game's objects do.
  class Mortal : public Recorder {
   public:
    Mortal(NotificationCenter* centre, Log* log) : Recorder("mortal", log), centre_(centre) {}
    // Passes the bare pointer of an object whose destruction has begun, so the centre must not
    // retain it here.
    ~Mortal() override { centre_->removeObserver(this); }

   private:
    NotificationCenter* centre_;
  };
  auto killer = recorder("killer");
  Ref<Recorder> mortal = make<Mortal>(&centre, &log);
  observe(killer, "ping");
  observe(mortal, "ping");
  // Drops the only reference while the post is under way and before the mortal's turn. Its
  // destructor then calls removeObserver from inside the post.
  killer->action = [&](const Notification&) { mortal.reset(); };
  centre.post("ping");
  EXPECT_EQ(log, (Log{"killer:ping"}));
}

TEST_F(NotificationCenterTest, AnObserverAddedDuringAPostIsCalledFromTheNextPost) {
  auto a = recorder("a"), b = recorder("b");
  observe(a, "ping");
  a->action = [&](const Notification&) {
    observe(b, "ping");
    a->action = nullptr;
  };
  // b is registered while this post is running and lands behind a, but the post covers only the
  // observers present at its start.
  centre.post("ping");
  EXPECT_EQ(log, (Log{"a:ping"}));
  centre.post("ping");
  EXPECT_EQ(log, (Log{"a:ping", "a:ping", "b:ping"}));
}

TEST_F(NotificationCenterTest, PostsNestInsideObservers) {
  auto a = recorder("a"), b = recorder("b"), c = recorder("c");
  observe(a, "outer");
  observe(b, "inner");
  observe(c, "outer");
  a->action = [&](const Notification&) { centre.post("inner"); };
  centre.post("outer");
  // The nested post runs to its end inside a's call, so b is logged before the outer post goes on
  // to c.
  EXPECT_EQ(log, (Log{"a:outer", "b:inner", "c:outer"}));

  // A nested post of the same name reaches every observer again.
  log.clear();
  a->action = [&](const Notification&) {
    a->action = nullptr;
    centre.post("outer");
  };
  centre.post("outer");
  // The first a belongs to the outer post, the second a and the first c to the nested one, and the
  // last c to the outer post as it resumes.
  EXPECT_EQ(log, (Log{"a:outer", "a:outer", "c:outer", "c:outer"}));
}

// A payload is either a value or an object. Dictionaries and numbers arrive as the value, a Ref
// arrives as the object, and the other side stays empty.
TEST_F(NotificationCenterTest, CarriesOnePayload) {
  auto a = recorder("a");
  observe(a, "ping");

  centre.post("ping");
  EXPECT_FALSE(a->last.hasValue());
  EXPECT_FALSE(a->last.hasObject());

  centre.post("ping", Dict{{"index", 2}, {"total", 5}});
  EXPECT_TRUE(a->last.hasValue());
  EXPECT_FALSE(a->last.hasObject());
  EXPECT_EQ(platform::intValue(platform::get(a->last.value, "total")), 5);

  centre.post("ping", 1234);
  EXPECT_EQ(platform::intValue(a->last.value), 1234);

  auto payload = make<Payload>();
  centre.post("ping", payload);
  EXPECT_FALSE(a->last.hasValue());
  EXPECT_TRUE(a->last.hasObject());
  EXPECT_EQ(a->last.objectAs<Payload>(), payload);
  // Asking for the wrong class gives an empty reference, so a receiver can test the type of what
  // it was sent.
  EXPECT_FALSE(a->last.objectAs<OtherPayload>());

  centre.post(Notification{"ping", "text", nullptr});
  EXPECT_EQ(platform::stringValue(a->last.value), "text");
  EXPECT_EQ(a->last.name, "ping");
}

TEST_F(NotificationCenterTest, RegistrationIsSafeFromSeveralThreads) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::vector<Ref<Recorder>> recorders;
  // Created at full size, because the recorders keep pointers to the elements and growing the
  // vector could move them.
  std::vector<Log> logs(kThreads);
  for (int t = 0; t < kThreads; ++t) recorders.push_back(make<Recorder>("t", &logs[static_cast<std::size_t>(t)]));

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Recorder* r = recorders[static_cast<std::size_t>(t)].get();
      for (int i = 0; i < kPerThread; ++i) {
        centre.addObserver(r, "keep", VX_SEL(Recorder::onNote));
        centre.addObserver(r, "drop", VX_SEL(Recorder::onNote));
        // Touches the thread's own target only, so the threads compete for the centre's list but
        // never remove each other's entries.
        centre.removeObserver(r, "drop");
      }
    });
  }
  // Posting waits until the threads have ended, since recorders append to their logs without a
  // lock.
  for (auto& thread : threads) thread.join();

  centre.post("keep");
  centre.post("drop");
  // Each log holds the 200 "keep" calls and nothing else. A lost registration would make it
  // shorter, and a "drop" left behind would make it longer.
  for (const Log& l : logs) EXPECT_EQ(l.size(), static_cast<std::size_t>(kPerThread));
}

TEST(NotificationCenterSharedTest, IsOneCentreForTheProcess) {
  EXPECT_EQ(&NotificationCenter::shared(), &NotificationCenter::shared());
  Log log;
  auto a = make<Recorder>("a", &log);
  NotificationCenter::shared().addObserver(a.get(), "NotificationCenterSharedTest", VX_SEL(Recorder::onNote));
  NotificationCenter::shared().post("NotificationCenterSharedTest");
  // The shared centre outlives this test, so the observer has to leave before it and the local log
  // are destroyed. The second post shows that it did.
  NotificationCenter::shared().removeObserver(a.get());
  NotificationCenter::shared().post("NotificationCenterSharedTest");
  EXPECT_EQ(log, (Log{"a:NotificationCenterSharedTest"}));
}

}  // namespace
