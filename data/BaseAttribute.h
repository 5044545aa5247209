#pragma once
// A hero's fighting strength: 23 single-precision values. The first 21 are
// read from static rows and bonus texts under the keys of the same names
// ("STR" .. "COB", percentages "STR_P" .. "COB_P"); CBE and FAE are kept 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/Value.h"

struct BaseAttribute {
  float STR = 0, INT = 0, VIT = 0, DEX = 0, HP = 0, MP = 0, ATK = 0, STK = 0, DEF = 0, SPD = 0, MPS = 0,
        MPT = 0, HIT = 0, MIS = 0, BOK = 0, COT = 0, CRI = 0, CPR = 0, PEN = 0, TUF = 0, COB = 0, CBE = 0,
        FAE = 0;

  static constexpr std::size_t kCount = 23;
  // Fields read from rows and texts: STR .. COB.
  static constexpr std::size_t kReadCount = 21;
  // Indices of the fields.
  enum Field : std::size_t {
    kSTR,
    kINT,
    kVIT,
    kDEX,
    kHP,
    kMP,
    kATK,
    kSTK,
    kDEF,
    kSPD,
    kMPS,
    kMPT,
    kHIT,
    kMIS,
    kBOK,
    kCOT,
    kCRI,
    kCPR,
    kPEN,
    kTUF,
    kCOB,
    kCBE,
    kFAE
  };
  static constexpr std::array<std::string_view, kCount> kNames = {
      "STR", "INT", "VIT", "DEX", "HP",  "MP",  "ATK", "STK", "DEF", "SPD", "MPS", "MPT",
      "HIT", "MIS", "BOK", "COT", "CRI", "CPR", "PEN", "TUF", "COB", "CBE", "FAE"};

  float& operator[](std::size_t field) { return (&STR)[field]; }
  float operator[](std::size_t field) const { return (&STR)[field]; }

  // Field by field, in single precision.
  friend BaseAttribute operator+(const BaseAttribute& a, const BaseAttribute& b) {
    BaseAttribute sum;
    for (std::size_t i = 0; i < kCount; ++i) sum[i] = a[i] + b[i];
    return sum;
  }
  friend bool operator==(const BaseAttribute&, const BaseAttribute&) = default;
};
static_assert(sizeof(BaseAttribute) == BaseAttribute::kCount * sizeof(float), "the fields are one array");

// Each of the 21 read fields is the row's value under its name (0 when
// absent); a row that is no dictionary gives all zeros.
BaseAttribute BaseAttributeFromRow(const platform::Value& row);
// The flat entries "KEY:value" of a bonus text ("|" between entries), keys
// without regard to case; entries that do not split into exactly two parts
// and unknown keys add nothing; repeated keys add up.
BaseAttribute BaseAttributeFromText(std::string_view text);
// The same for the percentage keys "STR_P" .. "COB_P".
BaseAttribute BaseAttributePercentFromText(std::string_view text);
// For HP .. COB: a × (p / 100), 0 where p is 0; the primaries, CBE and FAE 0.
BaseAttribute BaseAttributePercentBonus(const BaseAttribute& a, const BaseAttribute& p);
// Truncates the whole-number fields toward zero, makes STK trunc(INT) +
// trunc(ATK), raises negative values to 0 and clears CBE and FAE.
BaseAttribute BaseAttributeFinish(const BaseAttribute& a);
// The battle power of one hero: the weighted sum, in double precision,
// truncated toward zero.
std::int32_t BaseAttributePower(const BaseAttribute& a);
// The battle power a hero's own panel shows and the chapter challenge
// reports: 0.8 STR + 0.7 INT + 2 VIT + 2 DEX + HP / 5 + 0.5 ATK + 2 DEF +
// 2 SPD + (HIT - 95) + 2 MIS + 2 BOK + 2 COT + 0.5 CRI + 0.5 CPR + 0.5 PEN +
// TUF + COB, every term and the sum in double precision, in that order,
// truncated toward zero and held within 32 bits (not a number: 0).
std::int32_t BaseAttributeRolePower(const BaseAttribute& a);
