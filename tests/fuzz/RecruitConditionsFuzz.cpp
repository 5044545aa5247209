// A hidden hero's "invs" conditions: any text reads without failing unsafely
// and the same twice; there is at most one line an entry; the hero is met
// exactly when every "lv", "rid" and "tid" entry is; a quest entry with a
// text of its own gives the line "text:flag", which the card takes apart at
// its last ":" into that text and that flag, whatever the text holds; and an
// ordinary hero waits for the value of its first "tid" entry. The input is
// the player's level and VIP level as its first two bytes, then the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "heroes/recruitRules.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  recruit::ConditionFacts facts;
  facts.level = data[0];
  facts.vip = data[1] % 4;
  facts.ownsHero = [](std::int64_t rid) { return rid % 2 == 0; };
  facts.heroName = [](std::int64_t rid) { return "将:" + std::to_string(rid); };
  facts.questDone = [](std::int64_t quest) { return quest % 3 == 0; };
  facts.questName = [](std::int64_t quest) { return "任务:" + std::to_string(quest); };
  const std::string_view invs(reinterpret_cast<const char*>(data + 2), size - 2);

  const recruit::HiddenHeroConditions first = recruit::hiddenHeroConditions(invs, facts);
  const recruit::HiddenHeroConditions again = recruit::hiddenHeroConditions(invs, facts);
  check(first.lines == again.lines && first.met == again.met);

  const std::vector<recruit::Condition> entries = recruit::readConditions(invs);
  check(first.lines.size() <= entries.size());
  bool met = true;
  std::size_t line = 0;
  std::int64_t quest = 0;
  bool questSeen = false;
  for (const recruit::Condition& c : entries) {
    if (c.key == "tid" && !questSeen) {
      quest = c.value;
      questSeen = true;
    }
    if (c.key == "lv") {
      met = met && facts.level >= c.value;
    } else if (c.key == "rid") {
      met = met && facts.ownsHero(c.value);
    } else if (c.key == "tid") {
      const bool done = facts.questDone(c.value);
      met = met && done;
      if (c.hasText) {
        check(line < first.lines.size());
        check(first.lines[line] == c.text + ":" + (done ? "1" : "0"));
        const auto [text, flag] = recruit::splitConditionLine(first.lines[line]);
        check(text == c.text && flag == done);
      }
    } else if (!((c.key == "vip" && facts.vip >= 1) || (c.key == "max" && facts.vip <= 0))) {
      continue;
    }
    ++line;
  }
  check(line == first.lines.size());
  check(met == first.met);
  check(recruit::ordinaryHeroQuest(invs) == quest);
  return 0;
}
