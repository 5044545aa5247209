/*
 * Turns a number of elapsed seconds into one localised phrase. unionElapsedTextSince subtracts the
 * two times, unionElapsedText passes the result to unionElapsedOf, and the key that comes back is
 * looked up plainly or formatted with its count, as takesCount tells. Long spans must be exceeded
 * while days, hours and minutes need only be reached, so exactly 30 days still reads as a count of
 * 30 days.
 */
#include "guild/unionElapsed.h"

#include <limits>

#include "ui/localizedFormat.h"

namespace {

constexpr std::int64_t kUnionElapsedMinute = 60;
constexpr std::int64_t kUnionElapsedHour = 3600;
constexpr std::int64_t kUnionElapsedDay = 86400;

}  // namespace

UnionElapsed unionElapsedOf(std::int64_t seconds) {
  struct Span {
    std::int64_t days;
    std::string_view key;
  };
  // Spans past a month name the span; the largest one exceeded wins.
  static constexpr Span kLongSpans[] = {{365, "union_config_one_year"},
                                        {180, "union_config_half_year"},
                                        {90, "union_config_three_month"},
                                        {60, "union_config_two_month"},
                                        {30, "union_config_one_month"}};
  // The first match returns, so the table must stay in descending order: 100 days fails 365 and
  // 180 and stops at 90.
  for (const Span& span : kLongSpans) {
    if (seconds > span.days * kUnionElapsedDay) return UnionElapsed{span.key, 0, false};
  }
  if (seconds >= kUnionElapsedDay) return UnionElapsed{"union_config_day", seconds / kUnionElapsedDay, true};
  if (seconds >= kUnionElapsedHour) return UnionElapsed{"union_config_hour", seconds / kUnionElapsedHour, true};
  if (seconds >= kUnionElapsedMinute) return UnionElapsed{"union_config_minute", seconds / kUnionElapsedMinute, true};
  return UnionElapsed{"union_config_one_minute", 0, false};
}

std::string unionElapsedText(std::int64_t seconds) {
  const UnionElapsed elapsed = unionElapsedOf(seconds);
  if (!elapsed.takesCount) return gameui::localizedText(elapsed.key);
  return gameui::localizedFormat(elapsed.key, {static_cast<long long>(elapsed.count)});
}

std::string unionElapsedTextSince(std::int64_t serverTime, std::int64_t now) {
  // Times from the server are outside data: a difference that would not fit
  // counts as the longest (or, backwards, the shortest) span.
  std::int64_t seconds = 0;
  // On overflow the builtin stores the wrapped difference, whose sign is wrong, so the direction
  // is taken by comparing the two times themselves.
  if (__builtin_sub_overflow(now, serverTime, &seconds)) {
    seconds = now > serverTime ? std::numeric_limits<std::int64_t>::max()
                               : std::numeric_limits<std::int64_t>::min();
  }
  return unionElapsedText(seconds);
}
