#include "platform/foundation/Assert.h"

#include <gtest/gtest.h>

namespace {

// The condition of an assertion, counting how often it is evaluated.
bool counted(int& evaluations, bool value) {
  ++evaluations;
  return value;
}

#ifndef NDEBUG
TEST(AssertDeathTest, AFalseConditionPrintsWhereAndWhatThenAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // other tests of this executable start threads
  const int corners = 3;
  EXPECT_DEATH(VX_ASSERT(corners == 4, "a quad has four corners"),
               "AssertTest\\.cpp:[0-9]+: assertion failed: corners == 4: a quad has four corners");
}

TEST(AssertTest, ATrueConditionIsEvaluatedOnceAndLetsTheCallGoOn) {
  int evaluations = 0;
  VX_ASSERT(counted(evaluations, true), "evaluated");
  EXPECT_EQ(evaluations, 1);
}
#endif

}  // namespace

// The build without assertions: Assert.h follows NDEBUG each time it is
// included, so the compiled-out form is checked here in every build.
#ifndef NDEBUG
#define NDEBUG
#endif
#include "platform/foundation/Assert.h"

namespace {

TEST(AssertTest, WithoutAssertionsTheConditionIsNeverEvaluated) {
  int evaluations = 0;
  VX_ASSERT(counted(evaluations, false), "never checked");
  EXPECT_EQ(evaluations, 0);
}

}  // namespace
