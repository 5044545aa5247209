// The hero power sum that the hero panel shows and the chapter challenge
// reports: every term in double precision, truncated, held within 32 bits.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/BaseAttribute.h"

namespace {

using BA = BaseAttribute;

// Only the listed fields are set; the others keep what a default BaseAttribute holds, and a field
// listed twice takes its last value. A row that leaves HIT out therefore carries the -95 that an
// empty attribute set gives, which is why the rows for other fields list HIT as 95.
BaseAttribute rolePowerAttributes(std::initializer_list<std::pair<BA::Field, float>> values) {
  BaseAttribute a;
  for (const auto& [field, value] : values) a[field] = value;
  return a;
}

// The expected sums follow from the weights. STR 10 and INT 10 give 8 + 7 = 15, and seven fields
// at 1 counted twice give 14. HP 50 gives 10, four halved fields at 2 give 4, and TUF and COB add
// 2, together 16. Cutting happens once, on the whole sum: STR 1 alone is 0.8 and gives 0, but with
// INT 1 it is 1.5 and gives 1, where cutting each term would give 0.
TEST(RolePowerTest, WeightedSumInDoublePrecisionTruncatedAndHeldWithin32Bits) {
  struct PowerCase {
    const char* name;
    BaseAttribute a;
    std::int32_t power;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The braced list has no type of its own, so each element must be spelled as a PowerCase for the
  // loop to accept it. In the saturating rows, STR 1e10 weighs 8e9, far above the 32-bit maximum
  // of 2147483647, and HIT -1e12 lies as far beyond the minimum.
  for (const PowerCase& c : {
           PowerCase{"nothing: HIT below 95 counts against", BaseAttribute{}, -95},
           PowerCase{"HIT 95 adds 0", rolePowerAttributes({{BA::kHIT, 95}}), 0},
           PowerCase{"HIT 100 alone gives 5", rolePowerAttributes({{BA::kHIT, 100}}), 5},
           PowerCase{"STR 0.8, INT 0.7",
                     rolePowerAttributes({{BA::kSTR, 10}, {BA::kINT, 10}, {BA::kHIT, 95}}), 15},
           PowerCase{"VIT, DEX, DEF, SPD, MIS, BOK, COT twice",
                     rolePowerAttributes({{BA::kVIT, 1},
                                          {BA::kDEX, 1},
                                          {BA::kDEF, 1},
                                          {BA::kSPD, 1},
                                          {BA::kMIS, 1},
                                          {BA::kBOK, 1},
                                          {BA::kCOT, 1},
                                          {BA::kHIT, 95}}),
                     14},
           PowerCase{"HP a fifth, ATK CRI CPR PEN half, TUF COB whole",
                     rolePowerAttributes({{BA::kHP, 50},
                                          {BA::kATK, 2},
                                          {BA::kCRI, 2},
                                          {BA::kCPR, 2},
                                          {BA::kPEN, 2},
                                          {BA::kTUF, 1},
                                          {BA::kCOB, 1},
                                          {BA::kHIT, 95}}),
                     16},
           PowerCase{"MP, STK, MPS, MPT, CBE, FAE do not count",
                     rolePowerAttributes({{BA::kMP, 500},
                                          {BA::kSTK, 500},
                                          {BA::kMPS, 500},
                                          {BA::kMPT, 500},
                                          {BA::kCBE, 500},
                                          {BA::kFAE, 500},
                                          {BA::kHIT, 95}}),
                     0},
           PowerCase{"truncated toward zero, up", rolePowerAttributes({{BA::kSTR, 1}, {BA::kHIT, 95}}), 0},
           PowerCase{"truncated toward zero, down", rolePowerAttributes({{BA::kHIT, 94.5f}}), 0},
           PowerCase{"the sum keeps fractions of every term",
                     rolePowerAttributes({{BA::kSTR, 1}, {BA::kINT, 1}, {BA::kHIT, 95}}), 1},
           PowerCase{"saturates above", rolePowerAttributes({{BA::kSTR, 1e10f}}),
                     std::numeric_limits<std::int32_t>::max()},
           PowerCase{"saturates below", rolePowerAttributes({{BA::kHIT, -1e12f}}),
                     std::numeric_limits<std::int32_t>::min()},
           PowerCase{"not a number is 0", rolePowerAttributes({{BA::kATK, nan}}), 0},
       }) {
    // A failed expectation does not end the loop, so the name tells which row went wrong.
    EXPECT_EQ(BaseAttributeRolePower(c.a), c.power) << c.name;
  }
}

}  // namespace
