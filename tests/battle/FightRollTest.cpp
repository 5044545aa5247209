// The percent roll: when it draws, how a draw becomes a roll of 0 to 10000,
// and which rolls pass.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/fightRoll.h"
#include "platform/foundation/Random.h"
#include "tests/battle/FightScript.h"

namespace fighttest {
namespace {

TEST(FightRollTest, ChancesPassByTheirRollAndAbove100PassWithoutADraw) {
  struct Case {
    float chance;
    std::uint32_t draw;
    bool passes;
    std::size_t draws;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      // 100 still draws, and passes even the highest roll (10000).
      {100.0f, 999999, true, 1},
      {100.5f, 0, true, 0},
      {1e30f, 0, true, 0},
      // A chance of 0 passes on a roll of 0: draws 0 to 49 (the low end is half as wide).
      {0.0f, 0, true, 1},
      {0.0f, 49, true, 1},
      {0.0f, 50, false, 1},
      // Only the draw modulo 1,000,000 counts.
      {0.0f, 3000000, true, 1},
      {0.0f, 4294967295u, false, 1},  // 967295 -> roll 9673
      // 50 passes up to roll 5000 (draws up to 500049).
      {50.0f, 499949, true, 1},
      {50.0f, 500049, true, 1},
      {50.0f, 500050, false, 1},
      // The chance counts to hundredths, cut toward zero.
      {0.019f, 149, true, 1},
      {0.019f, 150, false, 1},
      {-1.0f, 0, false, 1},
      {nan, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "chance " << c.chance << " draw " << c.draw);
    FightScript script;
    script.then({c.draw});
    EXPECT_EQ(fightPercentRoll(c.chance), c.passes);
    EXPECT_EQ(script.taken(), c.draws);
  }
}

TEST(FightRollTest, WithoutAScriptTheSeededGeneratorDecides) {
  platform::Random::shared().seed(7);
  bool first[64];
  for (bool& b : first) b = fightPercentRoll(50.0f);
  platform::Random::shared().seed(7);
  for (bool b : first) EXPECT_EQ(fightPercentRoll(50.0f), b);
  platform::Random::shared().seed(7);
  const std::uint32_t number = platform::Random::shared().uniform32();
  platform::Random::shared().seed(7);
  EXPECT_EQ(fightRandom32(), number);
}

}  // namespace
}  // namespace fighttest
