/*
 * Answers the boss actions, works out when a boss event runs and tells the clients about it.
 * Windows of time are computed from the stored world boss and the guilds' weekly times;
 * eventLocked() turns a window into a stored event, and the actions read and change that event and
 * the player's row in it. A battle goes from startLocked(), which remembers the event in fights_,
 * to finishLocked(), which takes the damage off and pushes HP and ranking. The methods ending in
 * Locked share one rule: the caller holds the world's mutex, which the public entry points take.
 * Notices go only to connections that ready() has put in told_.
 */
#include "tools/standin/BossEvents.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <iostream>
#include <utility>

#include <boost/json/parse.hpp>

#include "tools/standin/GuildActions.h"
#include "tools/standin/GuildPractice.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SocialActions.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

constexpr std::int64_t kSecondsPerDay = 86400;

Reply bossRefusal(int code) { return Reply{0, value(code)}; }

// Days and weeks since 1970 in UTC; a week from Monday 00:00 (1 January 1970
// was a Thursday).
std::int64_t bossDayOf(std::int64_t at) {
  // Division truncates towards zero, so times before 1970 are shifted first to round down: -1
  // gives -86400 / 86400 = -1, not day 0.
  return at >= 0 ? at / kSecondsPerDay : (at - kSecondsPerDay + 1) / kSecondsPerDay;
}
std::int64_t bossWeekOf(std::int64_t at) {
  // Adding 3 makes the Monday before 1 January 1970 the start of week 0: day 3 (Sunday) gives 6 /
  // 7 = 0, day 4 (Monday) gives 7 / 7 = 1.
  const std::int64_t days = bossDayOf(at) + 3;
  return days >= 0 ? days / 7 : (days - 6) / 7;
}
// Inverse of bossWeekOf() for a week's first second: week 1 gives (7 - 3) * 86400 = 345600, Monday
// 5 January 1970. The 3 here and there must stay the same.
std::int64_t bossWeekStart(std::int64_t week) { return (week * 7 - 3) * kSecondsPerDay; }
// 0 Monday .. 6 Sunday.
std::int64_t bossWeekday(std::int64_t at) { return (bossDayOf(at) + 3) - bossWeekOf(at) * 7; }

// The seconds from the week's start of a boss time "day-HH-MM" (day 1-7, one
// of kGuildBossTimes); nothing for another text.
std::optional<std::int64_t> bossTimeOffset(std::string_view time) {
  // The length is tested first, so the indexing here and below stays inside the text. The clock's
  // own digits and dash need no test, since it must equal a listed time.
  if (time.size() != 7 || time[1] != '-' || time[0] < '1' || time[0] > '7') return std::nullopt;
  const std::string_view clock = time.substr(2);
  if (std::find(kGuildBossTimes.begin(), kGuildBossTimes.end(), clock) == kGuildBossTimes.end()) {
    return std::nullopt;
  }
  // "3-20-30" gives day 2, so 172800 + 72000 + 1800 = 246600 seconds after Monday 00:00.
  const std::int64_t day = time[0] - '1';
  const std::int64_t hour = (clock[0] - '0') * 10 + (clock[1] - '0');
  const std::int64_t minute = (clock[3] - '0') * 10 + (clock[4] - '0');
  return day * kSecondsPerDay + hour * 3600 + minute * 60;
}

bool bossWaiting(const BossEvent& event, std::int64_t at) { return at < event.starts; }
// The end is exclusive, and an event without HP is closed even while its time still runs. Such an
// event is neither waiting nor open.
bool bossOpen(const BossEvent& event, std::int64_t at) {
  return event.starts <= at && at < event.ends && event.hp > 0;
}

}  // namespace

// Fixed steps below 400000, then one second more for each further 10000: 450000 gives 5 + 75 = 80.
// The bounds belong to the higher step, so 100000 already gives 35.
std::int64_t bossCoolDown(std::int64_t hurt) {
  if (hurt < 100000) return 20;
  if (hurt < 200000) return 35;
  if (hurt < 300000) return 50;
  if (hurt < 400000) return 75;
  // The client's reckoning: double, narrowed to float, truncated.
  return static_cast<std::int64_t>(static_cast<float>(static_cast<double>(hurt - 400000) * 0.0001 + 75.0));
}

BossEvents::BossEvents(World& world, FightReports* reports, BossClock clock)
    : world_(world), reports_(reports), clock_(std::move(clock)) {}

// Reads clock_, which setClock() replaces under the world's mutex, so callers hold that mutex too.
std::int64_t BossEvents::now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

const std::vector<std::string_view>& BossEvents::actions() {
  // The names are matched exactly, including the lower-case "b" of "allybossCdTimes" and
  // "allybossCdEnd". A name added here needs its own branch in act(), because act() treats what is
  // left over as "bossAddBuff".
  static const std::vector<std::string_view> list = {
      "bossEnter",    "bossStart",       "bossFinish",    "bossExit",        "bossCdTimes",
      "bossCdEnd",    "bossAddBuff",     "allyBossEnter", "allyBossStart",   "allyBossFinish",
      "allyBossExit", "allybossCdTimes", "allybossCdEnd", "allyGetBossTime", "allySetBossTime"};
  return list;
}

void BossEvents::serve(GameEndpoint& game) {
  for (std::string_view action : actions()) {
    // The handler captures this object, so it must live as long as the endpoint may call the
    // handler.
    game.onRequest(std::string(action),
                   [this](const Request& r) { return act(r.connection, r.action, r.data); });
  }
}

std::optional<Reply> BossEvents::act(std::uint64_t connection, const std::string& action,
                                     const boost::json::object& data) {
  const auto& known = actions();
  if (std::find(known.begin(), known.end(), action) == known.end()) return std::nullopt;
  // Held until the reply is built, so the checks and the writes of one action are not interleaved
  // with another action, tick() or openIn().
  std::lock_guard lock(world_.mutex_);
  std::int64_t uid = 0;
  const Character* me = world_.enteredLocked(connection, &uid);
  if (!me) return bossRefusal(kErrorNotEntered);
  const bool guild = action.starts_with("ally");
  const std::int64_t kind = guild ? kGuildBoss : kWorldBoss;
  // The guild methods below dereference guildOfLocked() without testing it, and setTimeLocked()
  // does the same with the membership. They rely on this check under the same lock.
  if (guild && !guildOfLocked(me->id)) return bossRefusal(kErrorNoGuild);
  if (action == "allyGetBossTime") return getTimeLocked(*me);
  if (action == "allySetBossTime") return setTimeLocked(*me, data);
  if (action == "bossEnter" || action == "allyBossEnter") return enterLocked(kind, *me, uid);
  if (action == "bossStart" || action == "allyBossStart") return startLocked(kind, *me, uid);
  if (action == "bossFinish" || action == "allyBossFinish") return finishLocked(kind, *me, data);
  if (action == "bossExit" || action == "allyBossExit") {
    // Erasing a battle that was never begun does nothing, so leaving twice also succeeds.
    fights_.erase({kind, me->id});
    return Reply{};
  }
  if (action == "bossCdTimes" || action == "allybossCdTimes") return coolTimesLocked(kind, *me);
  if (action == "bossCdEnd" || action == "allybossCdEnd") return coolEndLocked(kind, *me, uid);
  // Only "bossAddBuff" gets here; the other listed names have returned above.
  return addBuffLocked(*me, uid);
}

void BossEvents::openIn(std::int64_t seconds) {
  std::lock_guard lock(world_.mutex_);
  const std::int64_t at = now();
  // Only the end time counts, not the HP: a world boss already beaten still blocks a new one until
  // its window is over.
  if (std::optional<BossEvent> latest = world_.store_->latestBossEvent(kWorldBoss, 0);
      latest && latest->ends > at) {
    return;
  }
  // A negative delay counts as 0 and opens the boss at once.
  const std::int64_t starts = at + std::max<std::int64_t>(seconds, 0);
  // Storing the event is all the scheduling there is: nextWindowLocked() finds it as the latest
  // world boss and also offers its window to the guilds.
  if (!eventLocked(kWorldBoss, 0, Window{starts, starts + lengthLocked()})) {
    std::cerr << "standin: no world boss: its \"boss_level\" row " << kWorldBossRow
              << " has no boss with HP, or the database refused it\n";
  }
}

void BossEvents::ready(std::uint64_t connection) {
  std::lock_guard lock(world_.mutex_);
  // A second call for the same connection keeps its set of told events, so showing the map again
  // does not repeat a notice.
  told_.try_emplace(connection);
  noticeLocked(connection);
}

void BossEvents::forget(std::uint64_t connection) {
  std::lock_guard lock(world_.mutex_);
  told_.erase(connection);
}

void BossEvents::tick() {
  std::lock_guard lock(world_.mutex_);
  // The keys are copied first, so told_ is not being walked while the notices go out.
  std::vector<std::uint64_t> connections;
  for (const auto& [connection, told] : told_) connections.push_back(connection);
  for (std::uint64_t connection : connections) noticeLocked(connection);
}

void BossEvents::setClock(BossClock clock) {
  std::lock_guard lock(world_.mutex_);
  clock_ = std::move(clock);
}

std::optional<BossEvent> BossEvents::current(std::int64_t kind, std::int64_t guild) {
  std::lock_guard lock(world_.mutex_);
  return currentLocked(kind, guild);
}

boost::json::object BossEvents::guildActivityLocked(std::int64_t guild) {
  const std::int64_t at = now();
  const std::optional<GuildBossTime> stored = world_.store_->guildBossTime(guild);
  // This is the time last chosen, even when it only holds from next week.
  object activity{{"allyBoss", 0}, {"allyBossTime", stored ? stored->time : std::string(kGuildBossTime)}};
  // The window may be the world boss's, since guild bosses run alongside it. A boss beaten early
  // stays at 0 until its window ends, because that window is still the next one.
  if (std::optional<Window> next = nextWindowLocked(kGuildBoss, guild, at)) {
    if (next->starts <= at) {
      std::optional<BossEvent> event = eventLocked(kGuildBoss, guild, *next);
      if (event && bossOpen(*event, at)) activity["allyBoss"] = 1;
    } else if (bossWeekOf(next->starts) == bossWeekOf(at)) {
      activity["allyBoss"] = 2;
    }
  }
  return activity;
}

// ---- Under the world's lock.

std::int64_t BossEvents::settingLocked(std::string_view key, std::int64_t fallback) const {
  const SampleWorld* tables = world_.tables_;
  const value* setting = tables ? tables->setting(key) : nullptr;
  // The fallback serves for missing tables, a missing setting and a value that is no whole number.
  // Negative numbers may come through, so callers clamp lengths and prices themselves.
  return setting ? jsonWhole(*setting, WholeSign::Minus).value_or(fallback) : fallback;
}

std::int64_t BossEvents::lengthLocked() const {
  const std::int64_t length = settingLocked("bossAllyTimes", kDefaultBossLength);
  // A length of 0 or less would give windows that are never open, so the default replaces it.
  return length > 0 ? length : kDefaultBossLength;
}

std::int64_t BossEvents::levelLocked(const Character& me, std::int64_t uid) {
  const object* record = world_.recordLocked(me, uid);
  const value* player = record ? record->if_contains("player") : nullptr;
  // The level in the character's record wins over the one in Character, as long as it is at least
  // 1.
  if (player && player->is_object() && jsonField(player->get_object(), "level") >= 1) {
    return jsonField(player->get_object(), "level");
  }
  return me.level;
}

std::string BossEvents::guildTimeLocked(std::int64_t guild, std::int64_t week) {
  const std::optional<GuildBossTime> stored = world_.store_->guildBossTime(guild);
  if (!stored) return std::string(kGuildBossTime);
  // A time set after this week's boss came has sinceWeek at next week. With sinceWeek 2801, week
  // 2800 still gets the earlier time, or the default when none was kept, and week 2801 the new
  // one.
  if (week >= stored->sinceWeek) return stored->time;
  return stored->earlier.empty() ? std::string(kGuildBossTime) : stored->earlier;
}

std::optional<BossEvents::Window> BossEvents::nextWindowLocked(std::int64_t kind, std::int64_t guild,
                                                               std::int64_t at) {
  std::vector<Window> windows;
  // The world boss, which the guilds' bosses keep company.
  if (std::optional<BossEvent> world = world_.store_->latestBossEvent(kWorldBoss, 0)) {
    windows.push_back(Window{world->starts, world->ends});
  }
  if (kind == kGuildBoss) {
    const std::int64_t length = lengthLocked();
    // Next week is needed too: once this week's window has ended, the following one is the next.
    for (std::int64_t week = bossWeekOf(at); week <= bossWeekOf(at) + 1; ++week) {
      if (std::optional<std::int64_t> offset = bossTimeOffset(guildTimeLocked(guild, week))) {
        windows.push_back(Window{bossWeekStart(week) + *offset, bossWeekStart(week) + *offset + length});
      }
    }
  }
  std::optional<Window> next;
  for (const Window& window : windows) {
    // The earliest start wins among windows not yet over. With 12:00 to 12:30 and 12:20 to 12:50,
    // the first is returned until 12:30 and then the second. HP plays no part here.
    if (window.ends > at && (!next || window.starts < next->starts)) next = window;
  }
  return next;
}

std::optional<BossEvent> BossEvents::eventLocked(std::int64_t kind, std::int64_t guild,
                                                 const Window& window) {
  // An event is known by kind, guild and start. A stored one keeps its own end and HP, so a later
  // change of the length setting or the row does not touch it.
  if (std::optional<BossEvent> stored = world_.store_->bossEvent(kind, guild, window.starts)) return stored;
  const std::int64_t row = kind == kWorldBoss ? kWorldBossRow : kGuildBossRow;
  const SampleWorld* tables = world_.tables_;
  const value* rows = tables ? tables->table("boss_level") : nullptr;
  if (!rows || !rows->is_array()) return std::nullopt;
  for (const value& entry : rows->get_array()) {
    if (!entry.is_object() || jsonField(entry.get_object(), "id") != row) continue;
    const std::int64_t hp = jsonField(entry.get_object(), "hp");
    // The first row with the wanted id decides; without HP or a positive "mid" there is no event.
    if (hp < 1 || jsonField(entry.get_object(), "mid") < 1) return std::nullopt;
    BossEvent event{kind, guild, window.starts, window.ends, row, hp, hp};
    if (!world_.store_->transaction([&] { return world_.store_->putBossEvent(event); })) {
      world_.storeFailed();
      return std::nullopt;
    }
    return event;
  }
  return std::nullopt;
}

std::optional<BossEvent> BossEvents::currentLocked(std::int64_t kind, std::int64_t guild) {
  const std::int64_t at = now();
  std::optional<Window> next = nextWindowLocked(kind, guild, at);
  // For a start at 12:00 there is nothing before 11:55. The first call after that creates the
  // event. It may already be beaten, so callers still test bossWaiting() or bossOpen().
  if (!next || at < next->starts - kBossNoticeLead) return std::nullopt;
  return eventLocked(kind, guild, *next);
}

std::optional<std::int64_t> BossEvents::guildOfLocked(std::int64_t player) {
  std::optional<GuildMember> membership = world_.store_->membership(player);
  if (!membership) return std::nullopt;
  return membership->guild;
}

void BossEvents::noticeLocked(std::uint64_t connection) {
  auto told = told_.find(connection);
  const Character* me = world_.enteredLocked(connection);
  // Leaves before anything is marked as told, so a notice that cannot go out yet is tried again at
  // the next tick.
  if (told == told_.end() || !me || !world_.pushSink_) return;
  const std::int64_t at = now();
  auto tell = [&](std::int64_t kind, std::int64_t guild, const char* push) {
    std::optional<BossEvent> event = currentLocked(kind, guild);
    if (!event || !(bossWaiting(*event, at) || bossOpen(*event, at))) return;
    // The start is part of the key, so next week's boss of the same guild counts as new, while
    // further ticks for this one stop here.
    if (!told->second.insert({kind, guild, event->starts}).second) return;
    world_.pushSink_(connection, push, object{{"times", std::max<std::int64_t>(event->starts - at, 0)}});
  };
  tell(kWorldBoss, 0, "bossNotice");
  if (std::optional<std::int64_t> guild = guildOfLocked(me->id)) tell(kGuildBoss, *guild, "allyBossNotice");
}

std::vector<std::uint64_t> BossEvents::audienceLocked(std::int64_t kind, std::int64_t guild) {
  std::vector<std::uint64_t> audience;
  for (const auto& [connection, told] : told_) {
    const Character* who = world_.enteredLocked(connection);
    if (!who) continue;
    // A player without a guild compares unequal to any guild number and is skipped too.
    if (kind == kGuildBoss && guildOfLocked(who->id) != guild) continue;
    audience.push_back(connection);
  }
  return audience;
}

boost::json::object BossEvents::rankingLocked(const BossEvent& event) {
  array hurts;
  array names;
  for (const BossFighter& fighter : world_.store_->bossFighters(event)) {
    // Stopping here instead of skipping relies on the store listing the greatest damage first.
    // Fighters who only bought buffs have 0 damage and are left out.
    if (fighter.hurt < 1 || hurts.size() >= kBossRankRows) break;
    hurts.push_back(fighter.hurt);
    names.push_back(value(fighter.name));
  }
  return object{{"hurts", std::move(hurts)}, {"names", std::move(names)}};
}

boost::json::object BossEvents::buffOf(std::int64_t bought) {
  if (bought < 1) return object{};
  // Three buffs give {"ATK_P": 30}.
  return object{{"ATK_P", bought * kBossBuffPercent}};
}

Reply BossEvents::enterLocked(std::int64_t kind, const Character& me, std::int64_t uid) {
  if (kind == kWorldBoss && levelLocked(me, uid) < settingLocked("enterBossLevel", 0)) {
    return bossRefusal(kErrorBossLevel);
  }
  const std::int64_t guild = kind == kGuildBoss ? *guildOfLocked(me.id) : 0;
  const std::int64_t at = now();
  std::optional<BossEvent> event = currentLocked(kind, guild);
  if (!event || !(bossWaiting(*event, at) || bossOpen(*event, at))) return bossRefusal(kErrorBossNotOpen);
  // "eTime" runs to the end even while the event waits: 300 seconds before the start of an 1800
  // second event it is 2100.
  object d{{"eTime", event->ends - at}, {"blid", event->bossLevel}, {"hp", event->hp}, {"mhp", event->maxHp}};
  if (kind == kWorldBoss) {
    std::optional<BossFighter> fighter = world_.store_->bossFighter(*event, me.id);
    d["buff"] = buffOf(fighter ? fighter->buffs : 0);
  }
  return Reply{1, std::nullopt, std::move(d)};
}

Reply BossEvents::startLocked(std::int64_t kind, const Character& me, std::int64_t uid) {
  if (kind == kWorldBoss && levelLocked(me, uid) < settingLocked("enterBossLevel", 0)) {
    return bossRefusal(kErrorBossLevel);
  }
  const std::int64_t guild = kind == kGuildBoss ? *guildOfLocked(me.id) : 0;
  const std::int64_t at = now();
  std::optional<BossEvent> event = currentLocked(kind, guild);
  if (!event || !bossOpen(*event, at)) return bossRefusal(kErrorBossNotOpen);
  std::optional<BossFighter> fighter = world_.store_->bossFighter(*event, me.id);
  // With a cool-down until 102, a start at 100 is accepted and one at 99 refused.
  if (fighter && fighter->coolUntil - at > kBossFightGrace) return bossRefusal(kErrorBossCooling);
  // finishLocked() finds its event by this start. Starting again overwrites the entry, and the
  // entries live in memory only.
  fights_[{kind, me.id}] = event->starts;
  return Reply{};
}

Reply BossEvents::finishLocked(std::int64_t kind, const Character& me, const boost::json::object& data) {
  const std::int64_t guild = kind == kGuildBoss ? *guildOfLocked(me.id) : 0;
  auto fight = fights_.find({kind, me.id});
  // Looked up by the remembered start rather than by currentLocked(), so the damage goes to the
  // event the battle was begun in, even if another is current by now.
  std::optional<BossEvent> event =
      fight != fights_.end() ? world_.store_->bossEvent(kind, guild, fight->second) : std::nullopt;
  if (!event) return bossRefusal(kErrorNoBossFight);
  const std::optional<std::int64_t> hurt = jsonWholeAt(data, "hurt", WholeSign::Minus);
  // A refusal from here on leaves the fights_ entry, so the client can report the same battle
  // again.
  if (!hurt || *hurt < 0 || *hurt > event->maxHp) return bossRefusal(kErrorBadRequest);
  // A world boss battle that took more than a tenth of the boss's HP is
  // proved by its record.
  std::optional<std::string> submission;
  // With a maximum of 1000000, a damage of 100000 passes without a record and 100001 needs one.
  if (kind == kWorldBoss && *hurt * 10 > event->maxHp) {
    const value* news = data.if_contains("news");
    const std::optional<std::string> json =
        news && news->is_string() ? decodeFightSubmission(news->get_string()) : std::nullopt;
    boost::system::error_code error;
    const value record = json ? boost::json::parse(*json, error) : value();
    if (!reports_ || !json || error || !record.is_object()) return bossRefusal(kErrorBadRecord);
    submission = std::string(news->get_string());
  }
  const std::int64_t at = now();
  // A hit of 1000 on a boss with 300 left takes 300 and credits 300, while the cool-down below is
  // reckoned from the full 1000.
  const std::int64_t dealt = std::min(*hurt, event->hp);
  event->hp -= dealt;
  BossFighter fighter = world_.store_->bossFighter(*event, me.id)
                            .value_or(BossFighter{kind, guild, event->starts, me.id, me.name, 0, 0, 0, 0});
  fighter.name = me.name;
  fighter.hurt += dealt;
  // A battle without damage leaves an earlier cool-down as it was.
  if (*hurt > 0) {
    fighter.coolTotal = bossCoolDown(*hurt);
    fighter.coolUntil = at + fighter.coolTotal;
  }
  // Both rows go in one transaction; otherwise the boss could lose HP that no fighter is credited
  // with.
  if (!world_.store_->transaction(
          [&] { return world_.store_->putBossEvent(*event) && world_.store_->putBossFighter(fighter); })) {
    world_.storeFailed();
    return bossRefusal(kErrorNotKept);
  }
  // Only after the rows are kept is the battle used up, so one start counts for one report, and a
  // replay is stored only for a report that counted.
  fights_.erase(fight);
  if (submission) reports_->store(std::move(*submission));
  object ranking = rankingLocked(*event);
  if (world_.pushSink_) {
    const char* hpPush = kind == kWorldBoss ? "bossHp" : "allyBossHp";
    const char* rankPush = kind == kWorldBoss ? "bossRank" : "allyBossRank";
    for (std::uint64_t to : audienceLocked(kind, guild)) {
      world_.pushSink_(to, hpPush, object{{"hp", event->hp}});
      world_.pushSink_(to, rankPush, ranking);
    }
  }
  object d{{"hurt", fighter.hurt}, {"hurts", ranking["hurts"]}, {"names", ranking["names"]}};
  return Reply{1, std::nullopt, std::move(d)};
}

Reply BossEvents::coolTimesLocked(std::int64_t kind, const Character& me) {
  const std::int64_t guild = kind == kGuildBoss ? *guildOfLocked(me.id) : 0;
  object d{{"times", 0}, {"mtimes", 0}};
  const std::int64_t at = now();
  if (std::optional<BossEvent> event = currentLocked(kind, guild)) {
    std::optional<BossFighter> fighter = world_.store_->bossFighter(*event, me.id);
    if (fighter && fighter->coolUntil > at) {
      // Cool-downs belong to a fighter's row in one event, so with no current event both values
      // stay 0.
      d["times"] = fighter->coolUntil - at;
      d["mtimes"] = fighter->coolTotal;
    }
  }
  return Reply{1, std::nullopt, std::move(d)};
}

Reply BossEvents::coolEndLocked(std::int64_t kind, const Character& me, std::int64_t uid) {
  const std::int64_t guild = kind == kGuildBoss ? *guildOfLocked(me.id) : 0;
  const std::int64_t at = now();
  std::optional<BossEvent> event = currentLocked(kind, guild);
  std::optional<BossFighter> fighter = event ? world_.store_->bossFighter(*event, me.id) : std::nullopt;
  if (!fighter || fighter->coolUntil <= at) return bossRefusal(kErrorNotCooling);
  // The price goes by the full length, not by what is left: at 2 ingots a second, a 35 second
  // cool-down costs 70 even with 5 seconds to go. A negative setting counts as 0, so the price is
  // never below 0.
  const std::int64_t price = std::max<std::int64_t>(settingLocked("bossCdCoin2", 0), 0) * fighter->coolTotal;
  object* stored = world_.recordLocked(me, uid);
  if (!stored) return bossRefusal(kErrorNotKept);
  // Payment is made on a copy that replaces the loaded record only after the transaction
  // succeeded, so a refusal leaves the record in memory unchanged.
  object changed = *stored;
  object& player = jsonObject(changed, "player");
  if (!payIngotsGiftFirst(player, price)) return bossRefusal(kErrorNoIngot);
  fighter->coolUntil = at;
  fighter->coolTotal = 0;
  if (!world_.store_->transaction([&] {
        return world_.store_->putRecord(me.id, changed) && world_.store_->putBossFighter(*fighter);
      })) {
    world_.storeFailed();
    return bossRefusal(kErrorNotKept);
  }
  // Built before the move below, because player refers into the copy that is moved from.
  object update{
      {"coin1", jsonField(player, "coin1")}, {"coin2", player["coin2"]}, {"coin3", player["coin3"]}};
  *stored = std::move(changed);
  object d{{"update", std::move(update)}};
  if (kind == kWorldBoss) d["buff"] = buffOf(fighter->buffs);
  return Reply{1, std::nullopt, std::move(d)};
}

Reply BossEvents::addBuffLocked(const Character& me, std::int64_t uid) {
  const std::int64_t at = now();
  std::optional<BossEvent> event = currentLocked(kWorldBoss, 0);
  if (!event || !(bossWaiting(*event, at) || bossOpen(*event, at))) return bossRefusal(kErrorBossNotOpen);
  // A player may buy before fighting; the new row then has 0 damage, which rankingLocked() leaves
  // out.
  BossFighter fighter = world_.store_->bossFighter(*event, me.id)
                            .value_or(BossFighter{kWorldBoss, 0, event->starts, me.id, me.name, 0, 0, 0, 0});
  if (fighter.buffs >= kMostBossBuffs) return bossRefusal(kErrorBossBuffsFull);
  const std::int64_t price = std::max<std::int64_t>(settingLocked("bossBuffCoin2", 0), 0);
  object* stored = world_.recordLocked(me, uid);
  if (!stored) return bossRefusal(kErrorNotKept);
  // As in coolEndLocked(), the copy is paid from and stored together with the fighter, so ingots
  // and buff change together or not at all.
  object changed = *stored;
  object& player = jsonObject(changed, "player");
  if (!payIngotsGiftFirst(player, price)) return bossRefusal(kErrorNoIngot);
  fighter.buffs += 1;
  if (!world_.store_->transaction([&] {
        return world_.store_->putRecord(me.id, changed) && world_.store_->putBossFighter(fighter);
      })) {
    world_.storeFailed();
    return bossRefusal(kErrorNotKept);
  }
  object update{
      {"coin1", jsonField(player, "coin1")}, {"coin2", player["coin2"]}, {"coin3", player["coin3"]}};
  *stored = std::move(changed);
  return Reply{1, std::nullopt, object{{"buff", buffOf(fighter.buffs)}, {"update", std::move(update)}}};
}

Reply BossEvents::getTimeLocked(const Character& me) {
  const std::int64_t guild = *guildOfLocked(me.id);
  const std::int64_t at = now();
  const std::int64_t week = bossWeekOf(at);
  const std::optional<GuildBossTime> stored = world_.store_->guildBossTime(guild);
  // "isfight" goes by the time in force this week, while "t" may already be the one chosen for the
  // next.
  const std::optional<std::int64_t> offset = bossTimeOffset(guildTimeLocked(guild, week));
  const bool fought = offset && bossWeekStart(week) + *offset <= at;
  return Reply{1, std::nullopt,
               object{{"t", stored ? stored->time : std::string(kGuildBossTime)},
                      {"isfight", fought ? 1 : 0},
                      {"w", fought ? 0 : bossWeekday(at)}}};
}

Reply BossEvents::setTimeLocked(const Character& me, const boost::json::object& data) {
  std::optional<GuildMember> membership = world_.store_->membership(me.id);
  if (!guildRights(world_.tables_, membership->duty).post) return bossRefusal(kErrorNoRight);
  const value* time = data.if_contains("t");
  const std::optional<std::int64_t> offset =
      time && time->is_string() ? bossTimeOffset(time->get_string()) : std::nullopt;
  if (!offset) return bossRefusal(kErrorBossTimeInvalid);
  const std::int64_t guild = membership->guild;
  const std::int64_t at = now();
  const std::int64_t week = bossWeekOf(at);
  const std::optional<std::int64_t> inForce = bossTimeOffset(guildTimeLocked(guild, week));
  // True from the boss's start on, not from its end, so a change during the fight waits for next
  // week too.
  const bool fought = inForce && bossWeekStart(week) + *inForce <= at;
  GuildBossTime setting{guild, std::string(time->get_string()), week, ""};
  if (fought) {
    // This week's boss has come: the new time holds from next week.
    setting.sinceWeek = week + 1;
    // Takes the time this week's boss came at, not the last choice. After a boss at "1-12-00",
    // choosing "5-20-00" and then "6-21-00" still keeps "1-12-00", so no second weekly boss
    // appears this week.
    setting.earlier = guildTimeLocked(guild, week);
  } else {
    // A start exactly now is still accepted. The new time then holds at once, since sinceWeek is
    // this week.
    if (bossWeekStart(week) + *offset < at) return bossRefusal(kErrorBossTimePassed);
    if (std::optional<GuildBossTime> stored = world_.store_->guildBossTime(guild))
      setting.earlier = stored->earlier;
  }
  if (!world_.store_->transaction([&] { return world_.store_->putGuildBossTime(setting); })) {
    world_.storeFailed();
    return bossRefusal(kErrorNotKept);
  }
  return Reply{};
}

}  // namespace standin
