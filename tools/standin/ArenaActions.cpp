/*
 * Serves the arena: showing the ladder, starting and ending a challenge, buying more challenges
 * and answering the reward of a place. The requests enter through act, which takes the world's
 * lock once and hands over to the methods ending in Locked. A challenge spans two requests:
 * startLocked counts it as used and remembers the rival in started_, and endLocked accepts a
 * result only for that rival. Changes are kept in the store before the memory follows, so a failed
 * save ends in a store failure reply.
 */
#include "tools/standin/ArenaActions.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include <boost/json.hpp>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SampleWorld.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

Reply arenaRefusal(int code) { return Reply{0, value(code)}; }

std::int64_t arenaNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The day's challenges of a record, started afresh on a new day.
object& arenaDay(object& record) {
  object& day = jsonObject(record, "arenaDay");
  const std::int64_t today = currentDay();
  // The whole object is replaced, so unused bought challenges lapse along with the used count.
  if (jsonField(day, "day") != today) day = object{{"day", today}, {"used", 0}, {"bought", 0}};
  return day;
}

// The silver and training of a place, of a day.
std::int64_t arenaSilverOf(std::int64_t place) {
  // Place 1 gets 5000 and place 2 gets 4900; from place 46 on it stays at 500.
  return std::max<std::int64_t>(500, 5000 - 100 * (place - 1));
}
// Place 1 gets 200 and place 2 gets 195; from place 37 on it stays at 20.
std::int64_t arenaTrainingOf(std::int64_t place) { return std::max<std::int64_t>(20, 200 - 5 * (place - 1)); }

}  // namespace

ArenaActions::ArenaActions(World& world, FightReports& reports) : world_(world), reports_(reports) {}

const std::vector<std::string_view>& ArenaActions::actions() {
  static const std::vector<std::string_view> served{"arenaEnter", "arenaStart", "arenaEnd", "arenaBuy",
                                                    "arenaReward"};
  return served;
}

void ArenaActions::serve(GameEndpoint& game) {
  for (std::string_view action : actions()) {
    // The handler keeps a pointer to this object, which must therefore outlive the endpoint's use
    // of it.
    game.onRequest(std::string(action),
                   [this](const Request& r) { return act(r.connection, r.action, r.data); });
  }
}

std::optional<Reply> ArenaActions::act(std::uint64_t connection, const std::string& action,
                                       const object& data) {
  const auto& served = actions();
  if (std::find(served.begin(), served.end(), action) == served.end()) return std::nullopt;
  // Held until the reply is made: the Locked methods count on it for the world's state, and
  // started_ is guarded by it as well.
  std::lock_guard lock(world_.mutex_);
  std::int64_t uid = 0;
  const Character* me = world_.enteredLocked(connection, &uid);
  if (!me) return arenaRefusal(kErrorNotEntered);
  if (action == "arenaEnter") return enterLocked(*me, uid);
  if (action == "arenaStart") return startLocked(connection, *me, uid, data);
  if (action == "arenaEnd") return endLocked(*me, uid, data);
  if (action == "arenaBuy") return buyLocked(*me, uid);
  // The last name in actions() falls through to here, so a new action needs its own branch above.
  return rewardLocked(*me, data);
}

// Reads without changing the record, so a missing or older day is answered as a fresh one instead
// of being reset. Two bought and three used leave kArenaChallenges - 1.
std::int64_t ArenaActions::challengesLeft(const object& record) {
  const value* day = record.if_contains("arenaDay");
  if (!day || !day->is_object() || jsonField(day->get_object(), "day") != currentDay())
    return kArenaChallenges;
  const object& uses = day->get_object();
  return std::max<std::int64_t>(0, kArenaChallenges + jsonField(uses, "bought") - jsonField(uses, "used"));
}

Reply ArenaActions::enterLocked(const Character& me, std::int64_t uid) {
  const object* record = world_.recordLocked(me, uid);
  if (!record) return world_.storeFailed();
  const std::vector<std::int64_t> ranking = world_.rankingLocked();
  const auto at = std::find(ranking.begin(), ranking.end(), me.id);
  if (at == ranking.end()) return arenaRefusal(kErrorNotOnLadder);
  const std::size_t place = static_cast<std::size_t>(at - ranking.begin());
  // The card row: the places just above the player's, he last.
  const std::size_t first = place >= kArenaRivals ? place - kArenaRivals : 0;
  array rivals;
  // Runs up to and including the player's own index. The leader, at index 0, gets only his own
  // card.
  for (std::size_t i = first; i <= place; ++i) {
    std::optional<object> one = world_.battleDataLocked(ranking[i]);
    // A character without battle data is left out, but the others keep their true ladder places in
    // "rk".
    if (!one) continue;
    const object& player = one->at("player").as_object();
    const std::int64_t power = world_.arenaPowerLocked(ranking[i]);
    rivals.push_back(object{{"rid", player.at("rid")},
                            {"pid", ranking[i]},
                            {"rk", static_cast<std::int64_t>(i + 1)},
                            {"n", player.at("name")},
                            {"CBE", power},
                            {"level", player.at("level")}});
  }
  array logs;
  for (const ArenaLogLine& line : world_.store_->arenaLog(me.id)) {
    logs.push_back(object{
        {"ct", line.at}, {"n", line.other}, {"t", line.kind}, {"fid", line.record}, {"rk", line.place}});
  }
  const std::int64_t rank = static_cast<std::int64_t>(place + 1);
  const std::int64_t silver = arenaSilverOf(rank), training = arenaTrainingOf(rank);
  // The second number of each pair is a fifth of the first: place 1 answers silver 5000 and 1000,
  // training 200 and 40.
  return Reply{1, std::nullopt,
               object{{"rk", rank},
                      {"c", challengesLeft(*record)},
                      {"coin1", array{silver, silver / 5}},
                      {"train", array{training, training / 5}},
                      {"rivals", std::move(rivals)},
                      {"logs", std::move(logs)}}};
}

Reply ArenaActions::startLocked(std::uint64_t /*connection*/, const Character& me, std::int64_t uid,
                                const object& data) {
  // Here "rk" carries the rival's character id, not a place; it is looked up among the ids of the
  // ladder.
  const std::optional<std::int64_t> rival = jsonWholeAt(data, "rk");
  const std::vector<std::int64_t> ranking = world_.rankingLocked();
  if (!rival || *rival < 1 || std::find(ranking.begin(), ranking.end(), *rival) == ranking.end()) {
    return arenaRefusal(kErrorNotOnLadder);
  }
  if (*rival == me.id) return arenaRefusal(kErrorChallengeSelf);
  const object* record = world_.recordLocked(me, uid);
  if (!record) return world_.storeFailed();
  if (challengesLeft(*record) < 1) return arenaRefusal(kErrorNoChallengesLeft);
  // Fetched before the challenge is counted, so a rival without battle data costs nothing.
  std::optional<object> found = world_.battleDataLocked(*rival);
  if (!found) return arenaRefusal(kErrorNotOnLadder);
  // Counted at the start, so a fight that is never ended still uses up a challenge. arenaDay first
  // clears the counts of an earlier day.
  if (!world_.changeRecordLocked(me, uid, [](object& r) {
        object& day = arenaDay(r);
        day["used"] = jsonField(day, "used") + 1;
      })) {
    return world_.storeFailed();
  }
  // One open challenge per character: starting another replaces the rival, and a result against
  // the former one is then refused.
  started_[me.id] = *rival;
  return Reply{1, std::nullopt, std::move(*found)};
}

Reply ArenaActions::endLocked(const Character& me, std::int64_t uid, const object& data) {
  const std::optional<std::int64_t> outcome = jsonWholeAt(data, "isOK");
  const std::optional<std::int64_t> rival = jsonWholeAt(data, "rid");
  const value* submission = data.if_contains("fp");
  if (!outcome || (*outcome != 0 && *outcome != 1) || !rival) return arenaRefusal(kErrorBadRequest);
  auto started = started_.find(me.id);
  // Without this match a result could be sent with no challenge counted for it, or sent twice
  // after one start.
  if (started == started_.end() || started->second != *rival) return arenaRefusal(kErrorNoChallenge);
  if (!submission || !submission->is_string() || !decodeFightSubmission(submission->get_string())) {
    return arenaRefusal(kErrorBadArenaRecord);
  }
  // The name is only for the player's log line; it stays empty when neither source knows the
  // rival.
  std::optional<SimulatedPlayer> other = world_.presenceLocked(*rival);
  std::string otherName;
  if (other) {
    otherName = other->name;
  } else if (std::optional<object> data2 = world_.battleDataLocked(*rival)) {
    otherName = std::string(data2->at("player").at("name").as_string());
  }
  object* record = world_.recordLocked(me, uid);
  if (!record) return world_.storeFailed();

  // The places: a win over a rival above swaps them.
  std::vector<std::int64_t> ranking = world_.rankingLocked();
  auto mine = std::find(ranking.begin(), ranking.end(), me.id);
  auto theirs = std::find(ranking.begin(), ranking.end(), *rival);
  const bool won = *outcome == 1;
  // The smaller index is the higher place. On a ladder A, B, C a win of C over A gives C, B, A; a
  // loss, or a win over someone lower, moves nobody.
  if (won && mine != ranking.end() && theirs != ranking.end() && theirs < mine) std::iter_swap(mine, theirs);
  // Searches the ladder after the swap, so both log lines carry the new places.
  auto placeOf = [&](std::int64_t id) {
    return static_cast<std::int64_t>(std::find(ranking.begin(), ranking.end(), id) - ranking.begin() + 1);
  };
  // Stored ahead of the transaction because both log lines need its id.
  const std::int64_t replay = reports_.store(std::string(submission->get_string()));
  const std::int64_t now = arenaNow();
  object changed = *record;
  object& player = jsonObject(changed, "player");
  const std::int64_t silver = jsonField(player, "coin1") + (won ? kArenaWinSilver : kArenaLossSilver);
  player["coin1"] = silver;
  // The kind tells each side's view: 1 and 2 are the challenger's win and loss, 3 and 4 the
  // rival's successful and failed defence.
  const ArenaLogLine mineLine{me.id, now, otherName, won ? 1 : 2, replay, placeOf(me.id)};
  const ArenaLogLine theirLine{*rival, now, me.name, won ? 4 : 3, replay, placeOf(*rival)};
  WorldStore& store = *world_.store_;
  // Ladder, both log lines and the silver belong together; the first write that fails stops the
  // chain and makes the whole result count as not kept.
  const bool kept = store.transaction([&] {
    return store.putArenaLadder(ranking) && store.addArenaLogLine(mineLine) &&
           store.addArenaLogLine(theirLine) && store.putRecord(me.id, changed);
  });
  if (!kept) return world_.storeFailed();
  // Only after the store has kept everything does the memory change. The open challenge goes last,
  // so after a failed save the same result can be sent again.
  world_.records_[me.id] = std::move(changed);
  started_.erase(me.id);
  return Reply{1, std::nullopt, object{{"coin1", silver}}};
}

Reply ArenaActions::buyLocked(const Character& me, std::int64_t uid) {
  const object* record = world_.recordLocked(me, uid);
  if (!record) return world_.storeFailed();
  // Payment and count are worked out on a copy, so a refusal halfway leaves the real record alone.
  object changed = *record;
  object& day = arenaDay(changed);
  if (jsonField(day, "bought") >= kArenaMostBuys) return arenaRefusal(kErrorNoMoreBuys);
  object& player = jsonObject(changed, "player");
  if (!payIngotsGiftFirst(player, kArenaPrice)) return arenaRefusal(kErrorArenaIngots);
  day["bought"] = jsonField(day, "bought") + 1;
  const object answer{
      {"coin2", player.at("coin2")}, {"coin3", player.at("coin3")}, {"c", challengesLeft(changed)}};
  // Puts the finished copy in place of the record in one change, so the ingots are never paid
  // without the extra challenge.
  if (!world_.changeRecordLocked(me, uid, [&](object& r) { r = changed; })) return world_.storeFailed();
  return Reply{1, std::nullopt, answer};
}

Reply ArenaActions::rewardLocked(const Character& me, const object& data) {
  const std::vector<std::int64_t> ranking = world_.rankingLocked();
  const auto at = std::find(ranking.begin(), ranking.end(), me.id);
  if (at == ranking.end()) return arenaRefusal(kErrorNotOnLadder);
  const std::int64_t place = static_cast<std::int64_t>(at - ranking.begin()) + 1;
  // The client must name the place it holds now; if the ladder has moved since it was shown, the
  // request is refused.
  if (jsonWholeAt(data, "rk") != place) return arenaRefusal(kErrorBadRequest);
  if (place <= 3) {
    // Entry `place` of "1:3|2:2|3:1" names the reward row.
    const std::string rewards = worldSetting(world_.tables_, "arenaRewards");
    std::size_t start = 0;
    // Steps past one bar per place. For place 2 of "1:3|2:2|3:1" start becomes 4, the entry is
    // "2:2" and the reward id 2. The position decides, as the number before the colon is not
    // compared.
    for (std::int64_t k = 1; k < place && start != std::string::npos; ++k) {
      start = rewards.find('|', start);
      if (start != std::string::npos) ++start;
    }
    std::int64_t rewardId = 0;
    if (start != std::string::npos) {
      const std::string entry = rewards.substr(start, rewards.find('|', start) - start);
      const std::size_t colon = entry.find(':');
      if (colon != std::string::npos) rewardId = jsonInteger(value(entry.substr(colon + 1)));
    }
    const value* rows = world_.tables_ ? world_.tables_->table("reward") : nullptr;
    if (rows && rows->is_array()) {
      for (const value& row : rows->as_array()) {
        if (!row.is_object() || jsonField(row.as_object(), "id") != rewardId) continue;
        const value* text = row.as_object().if_contains("reward");
        // Unusable goods end the search and fall back to the plain silver below, as a missing row
        // does.
        if (!text || !text->is_string()) break;
        boost::system::error_code ec;
        value entries = boost::json::parse(text->get_string(), ec);
        if (ec || !entries.is_array()) break;
        return Reply{1, std::nullopt, std::move(entries)};
      }
    }
  }
  // Places from 4 on, and a top place without a usable reward row, get silver by place: 4700 for
  // place 4.
  return Reply{1, std::nullopt, array{value(object{{"t", "i"}, {"i", 1}, {"c", arenaSilverOf(place)}})}};
}

}  // namespace standin
