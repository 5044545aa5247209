#pragma once
// How long ago a server time was, as the guild pages show it (a member's
// time off line, the age of a guild log line): "union_config_one_year" over
// 365 days, "union_config_half_year" over 180, "union_config_three_month"
// over 90, "union_config_two_month" over 60, "union_config_one_month" over 30;
// else "union_config_day", "union_config_hour" or "union_config_minute" as a
// format with the whole days, hours or minutes (from one day, one hour, one
// minute); else "union_config_one_minute" (under a minute, and a time in the
// future).

#include <cstdint>
#include <string>
#include <string_view>

struct UnionElapsed {
  // The localisation key.
  std::string_view key;
  // The whole days, hours or minutes the key's format takes; 0 for the keys
  // that take none.
  std::int64_t count = 0;
  bool takesCount = false;
};

// The key (and count) for `seconds` elapsed.
UnionElapsed unionElapsedOf(std::int64_t seconds);
// Its localised text.
std::string unionElapsedText(std::int64_t seconds);
// The text for the time elapsed since `serverTime` (seconds since 1970) at
// the server time `now`.
std::string unionElapsedTextSince(std::int64_t serverTime, std::int64_t now);
