#pragma once
// The daily activities window's "actiInfo" {"allyOnly": 0} on the stand-in
// (the guild's own list, "allyOnly" 1, stays with GuildActions): the day's
// counters and states of the activities the window lists, each read from the
// feature that keeps it through a reader the servers add. Every key below is
// answered; a key no reader answers for the asker is 0 ("allyBossTime" "").
// Wants an entered character (kErrorNotEntered); any other "allyOnly" than 0
// is refused (kErrorBadRequest).
//
//   "arena"        challenges left today (ArenaActions)
//   "wBoss"        1 while the world boss is open, else 0 (BossEvents)
//   "wBossSecs"    the second of the UTC day now, by the clock given
//   "cat", "grave", "allyBoss", "allyBossTime"
//                  as the guild's "actiInfo" answers them (GuildActions)
//   "allyFight"    the practice teams of his guild open now (GuildPractice)
//   "fish"         free baits left today (the fishing ground)
//   "ctreenum"     money-tree exchanges left today (the money tree)
//
// Readers run without the world's lock held (each feature takes it itself).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <boost/json/object.hpp>

#include "tools/standin/BossEvents.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"

namespace standin {

class DailyActions {
 public:
  // Some of the keys above for the asker; keys of other names, and values
  // of the wrong kind, are left out of the answer.
  using Reader = std::function<boost::json::object(const Request& request)>;

  // `clock` gives the time (none: the system's).
  explicit DailyActions(World& world, BossClock clock = {});

  void addReader(Reader reader);
  // "actiInfo" {"allyOnly": 0}.
  Reply info(const Request& request);

  // The request's "allyOnly" as an integer (a number or decimal text);
  // nothing when missing or of another form.
  static std::optional<std::int64_t> allyOnly(const boost::json::object& data);
  // The second of the UTC day of a time in seconds since 1970.
  static std::int64_t secondOfDay(std::int64_t at);

 private:
  World& world_;
  BossClock clock_;
  std::vector<Reader> readers_;
};

}  // namespace standin
