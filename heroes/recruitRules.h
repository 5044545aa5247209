#pragma once
// What the recruitment window's parts share: the reading of a role row's
// "invs" conditions, the condition lines a hidden hero's card lists, the
// places of the cards on the list's pages and the width of the seal bar.
// Pure functions of their arguments (main thread or not).
//
// Heroes are arranged by their row's "index" in groups of seven: indices
// 1-6 of a group are ordinary heroes, the seventh (a multiple of 7) a hidden
// hero with conditions; index 0 keeps a hero out of the list. Hero ids above
// kFirstOtherHeroId are other heroes, shown on pages of their own.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/support/vxTypes.h"

namespace recruit {

inline constexpr std::int32_t kGroupSize = 7;
inline constexpr std::int32_t kFirstOtherHeroId = 20001;
inline constexpr std::int32_t kOtherHeroesPerPage = 8;

// Card states.
inline constexpr std::int32_t kStatusRecruitable = 1;
inline constexpr std::int32_t kStatusLeft = 2;
inline constexpr std::int32_t kStatusInTeam = 3;
inline constexpr std::int32_t kStatusLocked = 4;

// The hero the tutorial recruits, and its steps.
inline constexpr std::int32_t kIntroRoleId = 21;
inline constexpr std::int32_t kIntroRecruitStep = 3;
inline constexpr std::int32_t kIntroCloseStep = 4;

// One "invs" entry: key, integer value (a text that is no number reads as
// its leading digits, else 0) and the optional text after a second ":"
// (which may hold ":" itself).
struct Condition {
  std::string key;
  std::int64_t value = 0;
  bool hasText = false;
  std::string text;
};
// The entries of an "invs" text, split by "|"; entries without a ":" are
// left out.
std::vector<Condition> readConditions(std::string_view invs);

// The quest an ordinary hero waits for: the value of its first "tid" entry,
// 0 when it has none.
std::int64_t ordinaryHeroQuest(std::string_view invs);

// What a hidden hero's conditions are checked against.
struct ConditionFacts {
  std::int32_t level = 0;
  std::int32_t vip = 0;
  std::function<bool(std::int64_t roleId)> ownsHero;
  std::function<std::string(std::int64_t roleId)> heroName;
  std::function<bool(std::int64_t questId)> questDone;
  std::function<std::string(std::int64_t questId)> questName;
};
// The lines of a hidden hero (each a text, ":" and the flag 1 met / 0 not)
// and whether every "lv", "rid" and "tid" entry is met. "vip" (for a VIP
// player) and "max" (for a player without VIP) show a line that compares
// the player's level with the value and change nothing; other keys show
// nothing.
// `unmet` holds the texts (without their flag) of the deciding entries that
// are not met, in order.
struct HiddenHeroConditions {
  std::vector<std::string> lines;
  bool met = true;
  std::vector<std::string> unmet;
};
HiddenHeroConditions hiddenHeroConditions(std::string_view invs, const ConditionFacts& facts);

// A condition line taken apart at its last ":": the text and whether the
// flag after it is 1. A line without ":" is all text, not met.
std::pair<std::string, bool> splitConditionLine(std::string_view line);

// The list's geometry: the first card's place on a page, the column and row
// steps, and the height of a page.
struct ListGeometry {
  CGPoint start{};
  CGPoint step{};
  float pageHeight = 0;
  bool pad = true;
};
// Pages of hero groups for the largest visible index, and of other heroes
// for their count.
std::int32_t heroPageCount(std::int32_t largestIndex);
std::int32_t otherHeroPageCount(std::int32_t others);
// Where the card of a hero of that index (not 0) lies in the list's content:
// page (index - 1) / 7 counted from the top of `heroPages` hero pages above
// `otherPages` pages of other heroes; two rows of three ordinary heroes, the
// hidden hero in a fourth column.
CGPoint heroCardPosition(const ListGeometry& g, std::int32_t index, std::int32_t heroPages,
                         std::int32_t otherPages);
// Where the j-th other hero (from 0) lies: eight a page, two rows of four.
CGPoint otherHeroCardPosition(const ListGeometry& g, std::int32_t j, std::int32_t otherPages);

// The width of the seal bar's middle piece for a fraction of seals owned,
// or a negative value when the bar is hidden (no seals at all, or a fraction
// that is no number): the fraction of the full width, at least the
// smallest width, at most the full width.
float sealBarWidth(double fraction, bool pad);

}  // namespace recruit
