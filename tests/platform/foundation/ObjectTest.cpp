/*
 * Checks the reference counting, live object counts, casts and class names of platform::Object on
 * a few small classes. Counted sets a flag in its destructor, which lets a test see when the last
 * reference goes. Live counts belong to the whole process, so the tests compare them with a count
 * taken beforehand. Counting can be switched off in a build, and the checks that need it ask
 * first.
 */
#include "platform/foundation/Object.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using platform::Object;

class Counted : public Object {
 public:
  // The flag is borrowed and may be null. When given, it must outlive the object, since the
  // destructor writes to it.
  explicit Counted(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~Counted() override {
    if (destroyed_) *destroyed_ = true;
  }

 private:
  bool* destroyed_;
};

class Derived : public Counted {};
class Unrelated : public Object {};

TEST(ObjectTest, RefsRetainAndTheLastReleaseDestroys) {
  bool destroyed = false;
  const long before = Object::liveCount<Counted>();
  {
    Ref<Counted> a = make<Counted>(&destroyed);
    EXPECT_EQ(a->retainCount(), 1u);
    {
      Ref<Counted> b = a;
      // A reference through the base class adds to the same count, so a, b and c make 3.
      Ref<Object> c = a;
      EXPECT_EQ(a->retainCount(), 3u);
    }
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_FALSE(destroyed);
    if (Object::countsLiveObjects()) {
      EXPECT_EQ(Object::liveCount<Counted>(), before + 1);
    }
  }
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Object::liveCount<Counted>(), before);
}

TEST(ObjectTest, LiveCountsAreKeptPerConcreteClass) {
  if (!Object::countsLiveObjects()) GTEST_SKIP() << "live counting is off in this build";
  const long counted = Object::liveCount<Counted>();
  const long derived = Object::liveCount<Derived>();
  {
    // References are copied while the vector is filled, but live counts are about objects, not
    // references. The two Derived objects count only as Derived, although they are Counted as
    // well, so Counted rises by 1 and not by 3.
    std::vector<Ref<Object>> objects{make<Derived>(), make<Derived>(), make<Counted>()};
    EXPECT_EQ(Object::liveCount<Derived>(), derived + 2);
    EXPECT_EQ(Object::liveCount<Counted>(), counted + 1);
    auto counts = Object::liveCounts();
    // At least 2, not exactly 2, because this total would include objects that were alive before
    // the test.
    EXPECT_GE(counts[objects[0]->className()], 2);
  }
  EXPECT_EQ(Object::liveCount<Derived>(), derived);
  EXPECT_EQ(Object::liveCount<Counted>(), counted);
}

TEST(ObjectTest, CastAnswersTheObjectOnlyWhenItIsOfThatClass) {
  Ref<Object> derived = make<Derived>();
  EXPECT_EQ(platform::cast<Counted>(derived).get(), derived.get());
  EXPECT_EQ(platform::cast<Derived>(derived).get(), derived.get());
  EXPECT_FALSE(platform::cast<Unrelated>(derived));
  EXPECT_FALSE(platform::cast<Counted>(Ref<Object>()));
  // A successful cast holds its own reference.
  EXPECT_EQ(derived->retainCount(), 1u);
  Ref<Counted> held = platform::cast<Counted>(derived);
  EXPECT_EQ(derived->retainCount(), 2u);
}

TEST(ObjectTest, ClassNameAndDescriptionNameTheDynamicClass) {
  Ref<Object> object = make<Derived>();
  EXPECT_EQ(object->className(), "(anonymous namespace)::Derived");
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the text; the address that follows varies.
  EXPECT_EQ(object->description().rfind("<(anonymous namespace)::Derived = 0x", 0), 0u);
  EXPECT_EQ(object->description().back(), '>');
}

TEST(ObjectTest, ReferenceCountingIsSafeAcrossThreads) {
  bool destroyed = false;
  const long before = Object::liveCount<Counted>();
  {
    Ref<Counted> shared = make<Counted>(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // The capture is by value, so each thread holds a reference of its own for as long as it
      // runs.
      threads.emplace_back([shared] {
        for (int i = 0; i < 10000; ++i) {
          // Each round takes two references and drops them again, 40,000 rounds over the four
          // threads. A lost update would destroy the object early or leave a count other than 1
          // after the joins.
          Ref<Counted> copy = shared;
          Ref<Object> base = copy;
        }
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(shared->retainCount(), 1u);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Object::liveCount<Counted>(), before);
}

}  // namespace
