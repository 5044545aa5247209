/*
 * Tests the process-wide random generator through its shared instance. Its state carries over from
 * test to test, so each test seeds it first and thereby does not depend on the order in which
 * tests run. With fixed seeds the draws repeat from run to run, so even the checks on ranges and
 * coverage give the same answer each time.
 */
#include "platform/foundation/Random.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Random;

struct Draws {
  std::vector<long> values;
  bool operator==(const Draws&) const = default;
};

// Interleaves the four kinds of draw, so equal results show that one seed fixes them all together,
// not just each kind alone.
Draws drawMixed(Random& random) {
  Draws out;
  for (int i = 0; i < 50; ++i) {
    out.values.push_back(random.rand());
    out.values.push_back(random.random());
    out.values.push_back(random.uniform32());
    out.values.push_back(random.uniform(1000));
  }
  return out;
}

TEST(RandomTest, SameSeedGivesSameSequenceAndOtherSeedsDiffer) {
  auto& random = Random::shared();
  random.seed(1234);
  Draws first = drawMixed(random);
  random.seed(1234);
  Draws second = drawMixed(random);
  EXPECT_EQ(first, second);

  random.seed(1235);
  EXPECT_NE(drawMixed(random), first);
}

TEST(RandomTest, UsesTheStandardMersenneTwister) {
  // The standard fixes the 10000th output of std::mt19937 from its default seed.
  auto& random = Random::shared();
  // 5489 is the default seed of std::mt19937, so seeding with it must give the standard's
  // sequence.
  random.seed(5489);
  std::uint32_t value = 0;
  // Keeps only the last of exactly 10000 outputs. One draw too many or too few, or any altering of
  // the raw output, would change the value.
  for (int i = 0; i < 10000; ++i) value = random.uniform32();
  EXPECT_EQ(value, 4123659995u);
}

TEST(RandomTest, RandAndRandomStayInTheirRanges) {
  auto& random = Random::shared();
  random.seed(7);
  static_assert(Random::kRandMax == 2147483647);
  int maxRand = 0;
  long maxRandom = 0;
  for (int i = 0; i < 20000; ++i) {
    int r = random.rand();
    long l = random.random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, Random::kRandMax);
    ASSERT_GE(l, 0);
    ASSERT_LE(l, 2147483647L);
    maxRand = std::max(maxRand, r);
    maxRandom = std::max(maxRandom, l);
  }
  // Both use the full 31 bits, not a narrower range.
  EXPECT_GT(maxRand, 1 << 30);
  EXPECT_GT(maxRandom, 1L << 30);
}

TEST(RandomTest, UniformStaysBelowItsBound) {
  auto& random = Random::shared();
  random.seed(99);
  // An empty range has no valid answer, so 0 is returned, although it is not below the bound.
  EXPECT_EQ(random.uniform(0), 0u);
  EXPECT_EQ(random.uniform(1), 0u);
  // 0x80000001 fits only once into the 2^32 raw outputs and leaves 2147483647 of them over, so
  // mapping outputs to the range matters greatly there.
  const std::uint32_t bounds[] = {2, 3, 6, 1000, 0x80000001u, 0xFFFFFFFFu};
  for (std::uint32_t bound : bounds) {
    SCOPED_TRACE(bound);
    for (int i = 0; i < 2000; ++i) ASSERT_LT(random.uniform(bound), bound);
  }
}

TEST(RandomTest, UniformReachesEveryValueOfASmallRange) {
  auto& random = Random::shared();
  random.seed(3);
  std::set<std::uint32_t> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(random.uniform(6));
  // Both ends are covered: 0 and 5 must turn up, and 6 must not.
  EXPECT_EQ(seen, (std::set<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(RandomTest, ConcurrentDrawsShareOneSequenceWithoutLosingOrRepeatingOutputs) {
  auto& random = Random::shared();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 5000;
  random.seed(2024);
  // How the threads interleave is not fixed, so only the collection of outputs can be compared. A
  // multiset keeps the number of repeats, which a plain set would hide.
  std::multiset<std::uint32_t> expected;
  for (int i = 0; i < kThreads * kPerThread; ++i) expected.insert(random.uniform32());

  random.seed(2024);
  // Sized before the threads start, and each thread appends only to its own vector, so the vectors
  // need no lock. The index t is captured by value because the loop goes on changing it.
  std::vector<std::vector<std::uint32_t>> perThread(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) perThread[t].push_back(random.uniform32());
    });
  }
  for (auto& thread : threads) thread.join();
  std::multiset<std::uint32_t> got;
  for (const auto& values : perThread) got.insert(values.begin(), values.end());
  EXPECT_EQ(got, expected);
}

}  // namespace
