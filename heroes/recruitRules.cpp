/*
 * Parses the text that says when a hero may be recruited and works out where cards stand on the
 * paged list. readConditions is the one parser: ordinaryHeroQuest and hiddenHeroConditions both
 * walk its entries, and splitConditionLine takes apart the lines that hiddenHeroConditions builds.
 * The position functions take the page counts as arguments and count pages from the top, while y
 * grows upwards. Nothing here keeps state between calls.
 */
#include "heroes/recruitRules.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "ui/localizedFormat.h"

namespace recruit {

namespace {

std::int64_t recruitLeadingInteger(std::string_view text) {
  return platform::int64Value(platform::Value(std::string(text)));
}

long long recruitFlag(bool met) { return met ? 1 : 0; }

}  // namespace

std::vector<Condition> readConditions(std::string_view invs) {
  std::vector<Condition> out;
  for (const std::string& entry : platform::split(invs, '|')) {
    const std::size_t first = entry.find(':');
    if (first == std::string::npos) continue;
    Condition c;
    c.key = entry.substr(0, first);
    // For "tid:12:Old well" first is 3 and second is 6, so the value is read from the two
    // characters "12" and the text is "Old well". For "lv:30" there is no second colon and the
    // value runs to the end.
    const std::size_t second = entry.find(':', first + 1);
    c.value = recruitLeadingInteger(std::string_view(entry).substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    if (second != std::string::npos) {
      c.hasText = true;
      c.text = entry.substr(second + 1);
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::int64_t ordinaryHeroQuest(std::string_view invs) {
  for (const Condition& c : readConditions(invs)) {
    if (c.key == "tid") return c.value;
  }
  return 0;
}

HiddenHeroConditions hiddenHeroConditions(std::string_view invs, const ConditionFacts& facts) {
  HiddenHeroConditions out;
  // A deciding entry's line; its text is kept among the unmet when it fails.
  auto decide = [&out](std::string line, bool met) {
    // Has to come before the next line, which moves the text out of line.
    if (!met) out.unmet.push_back(splitConditionLine(line).first);
    out.lines.push_back(std::move(line));
    // One failed entry keeps this false whatever follows; with no deciding entry at all it stays
    // true.
    out.met = out.met && met;
  };
  for (const Condition& c : readConditions(invs)) {
    if (c.key == "lv") {
      const bool met = facts.level >= c.value;
      decide(gameui::localizedFormat("recruit_over_level", {static_cast<long long>(c.value), recruitFlag(met)}),
             met);
    } else if (c.key == "rid") {
      // A callback that is not set counts as a condition not met, and a missing name callback
      // gives an empty name.
      const bool owned = facts.ownsHero && facts.ownsHero(c.value);
      const std::string name = facts.heroName ? facts.heroName(c.value) : std::string();
      decide(gameui::localizedFormat("recruit_is_recruit", {name, recruitFlag(owned)}), owned);
    } else if (c.key == "tid") {
      const bool done = facts.questDone && facts.questDone(c.value);
      if (c.hasText) {
        // The entry's own text stands in for the quest's name, so questName is not asked.
        decide(gameui::formatText("%@:%d", {c.text, recruitFlag(done)}), done);
      } else {
        const std::string name = facts.questName ? facts.questName(c.value) : std::string();
        decide(gameui::localizedFormat("recruit_done_task", {name, recruitFlag(done)}), done);
      }
    } else if ((c.key == "vip" && facts.vip >= 1) || (c.key == "max" && facts.vip <= 0)) {
      // Shown as a level comparison, as the tables have always read it; it
      // never decides.
      out.lines.push_back(gameui::localizedFormat(
          "recruit_can_recruit", {static_cast<long long>(c.value), recruitFlag(facts.level >= c.value)}));
    }
  }
  return out;
}

std::pair<std::string, bool> splitConditionLine(std::string_view line) {
  const std::size_t colon = line.rfind(':');
  if (colon == std::string_view::npos) return {std::string(line), false};
  return {std::string(line.substr(0, colon)), recruitLeadingInteger(line.substr(colon + 1)) == 1};
}

std::int32_t heroPageCount(std::int32_t largestIndex) {
  if (largestIndex <= 0) return 0;
  // Rounds up: index 7 gives 13 / 7 = 1 page, index 8 gives 14 / 7 = 2. The sum is made in 64 bits
  // so that an index near the 32-bit limit does not overflow.
  return static_cast<std::int32_t>((static_cast<std::int64_t>(largestIndex) + kGroupSize - 1) / kGroupSize);
}

std::int32_t otherHeroPageCount(std::int32_t others) {
  if (others <= 0) return 0;
  return static_cast<std::int32_t>((static_cast<std::int64_t>(others) + kOtherHeroesPerPage - 1) /
                                   kOtherHeroesPerPage);
}

// With 3 hero pages and 1 other page, index 9 has page 1 and k 2; 3 + 1 - 1 - 1 = 2 pages lie
// below it, so it stands two page heights above the start, in the second column of the upper row.
CGPoint heroCardPosition(const ListGeometry& g, std::int32_t index, std::int32_t heroPages,
                         std::int32_t otherPages) {
  const std::int64_t i = std::max<std::int64_t>(index, 1);
  const std::int64_t page = (i - 1) / kGroupSize;
  const std::int64_t k = i % kGroupSize;
  const double pagesBelow = static_cast<double>(heroPages) + otherPages - 1 - static_cast<double>(page);
  const double baseY = g.start.y + g.pageHeight * pagesBelow;
  // The page comes from i - 1 but k from i, so index 7 is still on page 0 and has k 0.
  if (k == 0) {
    if (g.pad) return CGPoint{g.start.x + 3 * g.step.x, static_cast<float>(baseY)};
    return CGPoint{g.start.x + 3 * g.step.x - 2, static_cast<float>(baseY - 7)};
  }
  const float column = static_cast<float>((k - 1) % 3);
  const float rowLift = k <= 3 ? g.step.y : 0;
  return CGPoint{g.start.x + g.step.x * column, static_cast<float>(baseY + rowLift)};
}

// With 2 pages, j = 13 is page 1, place 5: no page lies below it, and it takes the second column
// of the lower row.
CGPoint otherHeroCardPosition(const ListGeometry& g, std::int32_t j, std::int32_t otherPages) {
  const std::int64_t n = std::max<std::int64_t>(j, 0);
  const std::int64_t page = n / kOtherHeroesPerPage;
  const std::int64_t place = n % kOtherHeroesPerPage;
  const double baseY =
      g.start.y + g.pageHeight * (static_cast<double>(otherPages) - 1 - static_cast<double>(page));
  return CGPoint{g.start.x + g.step.x * static_cast<float>(place % 4),
                 static_cast<float>(baseY + (place < 4 ? g.step.y : 0))};
}

float sealBarWidth(double fraction, bool pad) {
  if (fraction == 0 || std::isnan(fraction)) return -1;
  const double full = pad ? 251 : 125.5;
  const double least = pad ? 4 : 2;
  // The smallest width is applied last, so it also catches negative fractions. On the pad 0.5
  // gives 125.5, and 0.01 gives 2.51, raised to 4.
  return static_cast<float>(std::max(std::min(fraction * full, full), least));
}

}  // namespace recruit
