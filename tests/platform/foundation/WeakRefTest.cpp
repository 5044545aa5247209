#include "platform/foundation/WeakRef.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::Object;
using platform::WeakRef;

// Counts its destructions and says whether it is still whole.
class Tracked : public Object {
 public:
  explicit Tracked(std::atomic<int>* destroyed) : destroyed_(destroyed) {}
  ~Tracked() override {
    alive_.store(false);
    destroyed_->fetch_add(1);
  }
  bool alive() const { return alive_.load(); }

 private:
  std::atomic<int>* destroyed_;
  std::atomic<bool> alive_{true};
};

TEST(WeakRefTest, LocksWhileTheObjectLivesAndAnswersNullAfterItsLastRef) {
  std::atomic<int> destroyed{0};
  Ref<Tracked> strong = make<Tracked>(&destroyed);
  WeakRef<Tracked> weak(strong);
  WeakRef<Object> base(strong.get());  // from a plain pointer, to a base class
  EXPECT_EQ(strong->retainCount(), 1u) << "a weak reference does not hold";
  EXPECT_FALSE(weak.expired());
  {
    Ref<Tracked> locked = weak.lock();
    EXPECT_EQ(locked.get(), strong.get());
    EXPECT_EQ(strong->retainCount(), 2u) << "a lock holds for its caller";
    EXPECT_EQ(base.lock().get(), static_cast<Object*>(strong.get()));
  }
  EXPECT_EQ(strong->retainCount(), 1u);

  strong = nullptr;
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(base.expired());
  EXPECT_FALSE(weak.lock());
  EXPECT_FALSE(base.lock());
}

TEST(WeakRefTest, CopiesMovesAndEmptyRefsFollowTheSameObject) {
  std::atomic<int> destroyed{0};
  Ref<Tracked> strong = make<Tracked>(&destroyed);
  WeakRef<Tracked> empty;
  EXPECT_TRUE(empty.expired());
  EXPECT_FALSE(empty.lock());

  WeakRef<Tracked> original(strong);
  WeakRef<Tracked> copy(original);
  WeakRef<Tracked> assigned;
  assigned = copy;
  WeakRef<Tracked> moved(std::move(copy));
  WeakRef<Tracked> reset(strong);
  reset.reset();
  // A weak reference outliving none of the others: the block lives on its own count.
  auto* shortLived = new WeakRef<Tracked>(original);
  delete shortLived;

  for (const WeakRef<Tracked>* weak : {&original, &assigned, &moved}) {
    EXPECT_EQ(weak->lock().get(), strong.get());
  }
  EXPECT_TRUE(reset.expired());
  strong = nullptr;
  EXPECT_EQ(destroyed.load(), 1);
  for (const WeakRef<Tracked>* weak : {&original, &assigned, &moved}) {
    EXPECT_TRUE(weak->expired());
    EXPECT_FALSE(weak->lock());
  }
  WeakRef<Tracked> copyOfExpired(original);
  EXPECT_FALSE(copyOfExpired.lock());
}

TEST(WeakRefTest, AnObjectOutlivingItsWeakRefsIsUnaffected) {
  std::atomic<int> destroyed{0};
  Ref<Tracked> strong = make<Tracked>(&destroyed);
  { WeakRef<Tracked> weak(strong); }
  WeakRef<Tracked> later(strong);  // the block is made once and kept
  EXPECT_EQ(later.lock().get(), strong.get());
  strong = nullptr;
  EXPECT_EQ(destroyed.load(), 1);
  EXPECT_FALSE(later.lock());
}

// Threads lock while the main thread drops the last reference: each lock
// answers a whole object or null, never one being destroyed, and the object
// is destroyed once (by whichever thread releases last).
TEST(WeakRefTest, LocksRacingTheLastReleaseAnswerALiveObjectOrNull) {
  constexpr int kRounds = 50;
  constexpr int kThreads = 4;
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<int> destroyed{0};
    std::atomic<int> deadSeen{0};
    std::atomic<int> ready{0};
    Ref<Tracked> strong = make<Tracked>(&destroyed);
    const WeakRef<Tracked> weak(strong);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        ready.fetch_add(1);
        // Lock until the object is gone; every success must be a whole object.
        while (Ref<Tracked> locked = weak.lock()) {
          if (!locked->alive()) deadSeen.fetch_add(1);
        }
      });
    }
    while (ready.load() < kThreads) std::this_thread::yield();
    strong = nullptr;
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(deadSeen.load(), 0) << "round " << round;
    ASSERT_EQ(destroyed.load(), 1) << "round " << round;
    ASSERT_FALSE(weak.lock());
  }
}

}  // namespace
