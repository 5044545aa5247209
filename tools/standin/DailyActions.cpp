/*
 * Answers one request with the day's activity counters, gathered afresh from readers that other
 * features add beforehand. After the entry and "allyOnly" checks the reply starts from defaults,
 * takes what each reader gives after filtering by key and value kind, and gets the clock's second
 * of the day last.
 */
#include "tools/standin/DailyActions.h"

#include <array>
#include <chrono>
#include <string_view>
#include <utility>

#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

using boost::json::object;
using boost::json::value;

constexpr std::int64_t kDailySecondsPerDay = 86400;
constexpr std::array<std::string_view, 9> kDailyCounters = {
    "arena", "wBoss", "wBossSecs", "cat", "grave", "allyBoss", "allyFight", "fish", "ctreenum"};

bool dailyCounterKey(std::string_view key) {
  for (std::string_view counter : kDailyCounters) {
    if (counter == key) return true;
  }
  return false;
}

}  // namespace

DailyActions::DailyActions(World& world, BossClock clock) : world_(world), clock_(std::move(clock)) {}

void DailyActions::addReader(Reader reader) {
  // Calling an empty std::function throws, so an empty reader is dropped here instead of failing
  // in info().
  if (reader) readers_.push_back(std::move(reader));
}

std::optional<std::int64_t> DailyActions::allyOnly(const object& data) {
  const value* found = data.if_contains("allyOnly");
  if (!found) return std::nullopt;
  // A number beyond 64 bits reads as 0, as jsonInteger reads it.
  if (found->is_uint64()) return jsonInteger(*found);
  return jsonWhole(*found);
}

std::int64_t DailyActions::secondOfDay(std::int64_t at) {
  // % keeps the sign of a time before 1970: -1 leaves -1, which becomes 86399.
  const std::int64_t second = at % kDailySecondsPerDay;
  return second < 0 ? second + kDailySecondsPerDay : second;
}

Reply DailyActions::info(const Request& request) {
  if (!world_.entered(request.connection)) return Reply{0, value(kErrorNotEntered)};
  // A missing or unreadable "allyOnly" is an empty optional, which compares unequal to 0 and so is
  // refused too.
  if (allyOnly(request.data) != 0) return Reply{0, value(kErrorBadRequest)};
  const std::int64_t now = clock_ ? clock_()
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
  object answer;
  for (std::string_view key : kDailyCounters) answer[key] = 0;
  answer["allyBossTime"] = "";
  // Readers run in the order they were added, so on a shared key the later one wins.
  for (const Reader& reader : readers_) {
    for (const auto& [key, v] : reader(request)) {
      if (dailyCounterKey(key) && (v.is_int64() || v.is_uint64())) answer[key] = jsonInteger(v);
      if (key == "allyBossTime" && v.is_string()) answer[key] = v;
      // The world boss's times, only while one is waiting or open.
      if ((key == "wBossStart" || key == "wBossEnd") && (v.is_int64() || v.is_uint64())) {
        answer[key] = jsonInteger(v);
      }
    }
  }
  // Set after the readers, so that a reader's own "wBossSecs" cannot replace it.
  answer["wBossSecs"] = secondOfDay(now);
  return Reply{1, std::nullopt, std::move(answer)};
}

}  // namespace standin
