/*
 * Serves the guild requests of game clients and the same operations for other callers in the
 * process. Public methods lock the world's mutex and pass to a method ending in "Locked"; act()
 * first finds the character behind the connection. The Locked methods read the store, refuse with
 * an error code at the first failed rule, and otherwise fill a Change with database writes, whole
 * new character records and pushes. commitLocked() keeps writes and records in one transaction
 * and, after it succeeds, updates the records in memory and sends the pushes. Duties are numbers
 * from 1, the leader, to 6, given on joining.
 */
#include "tools/standin/GuildActions.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <utility>

#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SocialActions.h"

namespace standin {

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// A refusal has 0 first and the code second; successful replies below have 1, no code and their
// data third.
Reply guildRefusal(int code) { return Reply{0, value(code)}; }

// Whole seconds of the wall clock. Joining times, applications and log entries are stamped with
// it, and a method that writes several rows takes it once so that they agree.
std::int64_t guildNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The integer under `key`: a number or decimal text holding one (18
// characters at most, a minus included); nothing otherwise (a fraction, text
// with more in it, absent).
std::optional<std::int64_t> guildInteger(const object& data, std::string_view key) {
  // Eighteen digits reach at most 999,999,999,999,999,999, which fits a signed 64-bit integer, so
  // text that passes the length check cannot overflow it.
  const value* found = data.if_contains(key);
  // Text counts its minus among its 18 characters at most.
  if (found && found->is_string() && found->get_string().size() > 18) return std::nullopt;
  return found ? jsonWhole(*found, WholeSign::Minus) : std::nullopt;
}

// Nothing for an absent key or a value that is not a string; an empty string is still returned, so
// callers must refuse it themselves where it matters.
std::optional<std::string> guildText(const object& data, std::string_view key) {
  const value* found = data.if_contains(key);
  if (!found || !found->is_string()) return std::nullopt;
  return std::string(found->get_string());
}

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool wellFormedUtf8(std::string_view text) {
  // The lead byte gives the length and the first bits, and each following byte adds six more. For
  // "修" (E4 BF AE): E4 leaves 4, BF makes 0x13F and AE makes 0x4FEE, a valid three-byte character.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
      code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      code = lead & 0x07;
    } else {
      // Reached by a continuation byte with no lead before it, by C0 and C1, and by F5 and above,
      // which would lie past U+10FFFF.
      return false;
    }
    // A character cut off by the end of the text is refused here, which also keeps the loop below
    // from reading past the end.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // A continuation byte has the form 10xxxxxx. Anything else means that the character ended
      // too early.
      if ((next & 0xc0) != 0x80) return false;
      code = (code << 6) | (next & 0x3f);
    }
    // The lead alone does not rule out the remaining bad forms. E0 80 80 has length 3 but decodes
    // to 0, below 0x800, so it is overlong; ED A0 80 decodes to 0xD800, a surrogate.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff)) {
      return false;
    }
    i += length;
  }
  return true;
}

// Whether `text` holds a pictograph as the client's fields refuse them: a
// four-byte character from U+1F000 to U+1FFFF (lead F0, second byte 9F or
// below from 80) or a three-byte one of U+2000 to U+27BF (lead E2, second
// byte 80 to 9E).
bool holdsPictograph(std::string_view text) {
  // Two neighbouring bytes are enough to decide, so the loop stops one short of the end; text of
  // zero or one byte holds none. The condition is written as i + 1 < size because size - 1 would
  // wrap around for empty text.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xf0 && next >= 0x80 && next <= 0x9f) return true;
    if (lead == 0xe2 && next >= 0x80 && next <= 0x9e) return true;
  }
  return false;
}

// Whether `text` holds a control character; line breaks pass when `lines`.
bool holdsControl(std::string_view text, bool lines) {
  // Bytes are compared unsigned: where char is signed, the bytes of a Chinese character would be
  // negative and count as below 0x20. Tabs and carriage returns are refused even when line breaks
  // pass.
  return std::any_of(text.begin(), text.end(), [lines](char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (lines && byte == '\n') return false;
    return byte < 0x20 || byte == 0x7f;
  });
}

// The member's name, role and level as a listed player.
ListedPlayer guildListedOf(const GuildMember& member) {
  // These are the values stored with the membership, which can lag behind the player's present
  // ones; callers use them when playerLocked() finds nothing or nothing fresher.
  return ListedPlayer{member.player, member.name, member.roleId, member.level};
}

// The "ally_level" row of a level; null without one.
const object* guildLevelRow(const SampleWorld* tables, std::int64_t level) {
  // The returned pointer leads into the tables themselves, so it is good only as long as they are.
  // Callers must handle null, which comes back for missing tables as well as for a level without a
  // row.
  const value* table = tables ? tables->table("ally_level") : nullptr;
  if (!table || !table->is_array()) return nullptr;
  for (const value& row : table->get_array()) {
    if (row.is_object() && jsonField(row.get_object(), "id") == level) return &row.get_object();
  }
  return nullptr;
}

// The row of one tablet by its id, null without tables. activityLocked() takes the price and the
// reward from it.
const object* guildGraveRow(const SampleWorld* tables, std::int64_t id) {
  return tables ? tables->row("ally_grave", id) : nullptr;
}

// Accepts both forms a table may use for a flag: true or false, or a number where anything but 0
// is true. An absent key is false.
bool guildFlag(const object& row, std::string_view key) {
  const value* found = row.if_contains(key);
  if (!found) return false;
  if (found->is_bool()) return found->get_bool();
  return jsonInteger(*found) != 0;
}

// The first whole number in `text` ("修为+30": 30); 0 without one.
std::int64_t guildFirstNumber(std::string_view text) {
  std::int64_t number = 0;
  bool seen = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      // Digits stop being added once the number has reached 1,000,000,000, so long text cannot
      // overflow: "12345678901" gives 1,234,567,890 and the last digit is passed over.
      if (number < 1'000'000'000) number = number * 10 + (c - '0');
      seen = true;
    } else if (seen) {
      // The first character after the digits ends the number, so "+30/50" gives 30 and not 3050.
      break;
    }
  }
  return number;
}

// The day's uses of the activities, started afresh on a new day.
object& guildDailyUses(object& record) {
  object& uses = jsonObject(record, "allyDay");
  const std::int64_t day = currentDay();
  // The assignment goes through the reference, so the fresh counters land in the record itself.
  // The stored day is what makes yesterday's counts void; no timer resets them.
  if (jsonField(uses, "day") != day) uses = object{{"day", day}, {"cat", 0}, {"grave1", 0}, {"grave2", 0}};
  return uses;
}

// Reads the counters without changing the record, so asking for them writes nothing. With 3 uses a
// day and 1 counted today, 2 are left; counters of another day, or none, leave the full 3. The
// result does not go below 0, even if the limit was lowered after the uses were counted.
std::int64_t guildUsesLeft(const object& record, std::string_view key, std::int64_t perDay) {
  const value* uses = record.if_contains("allyDay");
  if (!uses || !uses->is_object() || jsonField(uses->get_object(), "day") != currentDay()) return perDay;
  return std::max<std::int64_t>(0, perDay - jsonField(uses->get_object(), key));
}

object& guildPlayerFields(object& record) { return jsonObject(record, "player"); }

}  // namespace

// Looks up what a duty may do in the "ally_right" table. Without tables or without a row for the
// duty the result is value-initialised, and callers test a single right of it.
GuildRights guildRights(const SampleWorld* tables, std::int64_t duty) {
  const value* table = tables ? tables->table("ally_right") : nullptr;
  if (!table || !table->is_array()) return {};
  for (const value& row : table->get_array()) {
    if (!row.is_object() || jsonField(row.get_object(), "duty") != duty) continue;
    const object& rights = row.get_object();
    // The flags fill the struct by position, so this order must match the order of its fields:
    // check, post, change, kick.
    return GuildRights{guildFlag(rights, "check"), guildFlag(rights, "post"), guildFlag(rights, "change"),
                       guildFlag(rights, "kick")};
  }
  return {};
}

std::string firstGuildNotice(std::string_view name) {
  return "欢迎加入" + std::string(name) + "！每晚八点公会领地集合，一起招财猫和篆刻，不见不散！";
}

std::string firstGuildIntro(std::string_view name) {
  return std::string(name) + "广纳各路豪杰，同心协力。";
}

// Gives the error code for a name that cannot be used, or nothing when it passes. Whether the name
// is taken is a separate question, which createLocked() asks the store.
std::optional<int> guildNameRefusal(std::string_view name) {
  // The length is counted in bytes and the limit itself is too long: the longest name has
  // kGuildNameBytes - 1 bytes. A Chinese character usually takes three of them.
  if (name.empty() || name.size() >= kGuildNameBytes || !wellFormedUtf8(name) || holdsPictograph(name) ||
      holdsControl(name, false)) {
    return kErrorGuildNameInvalid;
  }
  // The search is by bytes. That is sound in UTF-8 because the bytes of multi-byte characters are
  // 0x80 or more and cannot match these ASCII tokens.
  for (std::string_view token : {" ", "*", "|", "#", "^", "{!", "}", "~", "!", "@", "$", "%",
                                 "&", "(", ")", "+", "_", "-",  "=", "<", ">", "?", ":"}) {
    if (name.find(token) != std::string_view::npos) return kErrorGuildNameInvalid;
  }
  return std::nullopt;
}

// ---- The work under the world's lock ----

// One change of the guilds: its database writes, the records of characters
// it changes and the pushes that follow once it is kept.
struct GuildActions::Change {
  // Runs first inside the transaction and may be left empty. Returning false gives up the whole
  // change.
  std::function<bool(WorldStore&)> writes;
  // Whole records, not differences: the stored record is replaced by the one given here, so it
  // must start as a copy of the current one.
  std::map<std::int64_t, object> records;  // character id -> the record as it becomes
  struct Push {
    std::int64_t player;
    std::string name;
    value data;
  };
  // Sent after the transaction has been kept, to the sessions that have entered as that player;
  // for a player with no session nothing is sent.
  std::vector<Push> pushes;
};

// Searches the characters of every account. The pointer leads into the world's accounts, so it
// must not be used after the lock is released. `uid` may be null and is written only when the
// character is found.
const Character* GuildActions::characterLocked(std::int64_t id, std::int64_t* uid) const {
  for (const auto& [accountUid, account] : world_.accounts_) {
    for (const Character& character : account.characters) {
      if (character.id != id) continue;
      if (uid) *uid = accountUid;
      return &character;
    }
  }
  return nullptr;
}

// Tries the freshest source first: a character, then a simulated player, then the copy kept with a
// guild membership. Nothing comes back when the id is in none of them.
std::optional<ListedPlayer> GuildActions::playerLocked(std::int64_t id) {
  std::int64_t uid = 0;
  if (const Character* character = characterLocked(id, &uid)) {
    // The level in the record is preferred to the character's own field, which serves when there
    // is no record or it has no "player" object.
    const object* record = world_.recordLocked(*character, uid);
    std::int64_t level = character->level;
    if (record) {
      if (const value* player = record->if_contains("player"); player && player->is_object()) {
        level = std::max<std::int64_t>(1, jsonField(player->get_object(), "level"));
      }
    }
    return ListedPlayer{character->id, character->name, character->roleId, level};
  }
  if (auto simulated = world_.simulated_.find(id); simulated != world_.simulated_.end()) {
    const SimulatedPlayer& player = simulated->second;
    return ListedPlayer{player.id, player.name, player.roleId, player.level};
  }
  // The membership's copy is the last resort, for a member who is neither a character nor a
  // simulated player in the world now.
  if (std::optional<GuildMember> member = world_.store_->membership(id)) return guildListedOf(*member);
  return std::nullopt;
}

// Simulated players count as on line whether or not a session exists; a character does when some
// session has entered as him.
bool GuildActions::onLineLocked(std::int64_t id) const {
  if (world_.simulated_.contains(id)) return true;
  return std::any_of(world_.sessions_.begin(), world_.sessions_.end(),
                     [id](const auto& session) { return session.second.entered == id; });
}

// Gives when a member left, with 0 kept for "on line now". A character's own logout time goes
// before the time stored with the membership.
std::int64_t GuildActions::leftAtLocked(const GuildMember& member) const {
  if (onLineLocked(member.player)) return 0;
  if (const Character* character = characterLocked(member.player, nullptr)) {
    // Without a logout time the joining time stands in, raised to at least 1. A 0 here would show
    // an absent member as on line.
    return character->tLogout > 0 ? character->tLogout : std::max<std::int64_t>(member.joined, 1);
  }
  return member.leftAt > 0 ? member.leftAt : std::max<std::int64_t>(member.joined, 1);
}

// Places count from 1: the player at index 4 of the ranking is fifth. 0 means that he is not in
// it. The ranking is passed in so that a caller listing many members fetches it once.
std::int64_t GuildActions::arenaRankLocked(std::int64_t id, const std::vector<std::int64_t>& ranking) const {
  auto found = std::find(ranking.begin(), ranking.end(), id);
  return found == ranking.end() ? 0 : static_cast<std::int64_t>(found - ranking.begin()) + 1;
}

// A guild's rank is its place in the order the store lists guilds. listLocked() numbers its rows
// by the same order, so the two agree.
std::int64_t GuildActions::guildRankLocked(std::int64_t guild) const {
  const std::vector<Guild> all = world_.store_->guilds();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].id == guild) return static_cast<std::int64_t>(i) + 1;
  }
  return 0;
}

// The guild as clients are sent it. It is read from the store as it stands, so members added by a
// Change that is not yet committed are not counted; decideLocked() corrects for that.
object GuildActions::guildRecordLocked(const Guild& guild) const {
  const std::vector<GuildMember> members = world_.store_->members(guild.id);
  std::string leader;
  // The leader is not stored with the guild but found as the member with duty 1. The name stays
  // empty when there is none.
  for (const GuildMember& member : members) {
    if (member.duty == 1) leader = member.name;
  }
  const object* row = guildLevelRow(world_.tables_, guild.level);
  return object{{"id", guild.id},
                {"name", guild.name},
                {"rank", guildRankLocked(guild.id)},
                {"mCount", static_cast<std::int64_t>(members.size())},
                {"maxNum", row ? jsonField(*row, "maxNum") : 0},
                {"level", guild.level},
                {"exp", guild.exp},
                {"pn", leader},
                {"post", guild.post},
                {"info", guild.info}};
}

// Prepares the change of "ally" in a player's record: a value sets it, nothing removes it. False
// means that a character's record could not be had, and callers then give up before anything is
// written.
bool GuildActions::noteRecordLocked(Change& change, std::int64_t player, const std::optional<object>& ally) {
  std::int64_t uid = 0;
  const Character* character = characterLocked(player, &uid);
  if (!character) return true;  // a simulated player keeps no record
  // The record is copied on first use, and later calls for the same player go on with that copy.
  // Copying again would lose what the change has already put in it.
  auto pending = change.records.find(player);
  if (pending == change.records.end()) {
    const object* record = world_.recordLocked(*character, uid);
    if (!record) return false;
    pending = change.records.emplace(player, *record).first;
  }
  if (ally) {
    pending->second["ally"] = *ally;
  } else {
    pending->second.erase("ally");
  }
  return true;
}

// The short form of a membership kept in a character's record. It repeats the guild's name and the
// duty, so whatever changes a member's duty must write it again through noteRecordLocked().
object GuildActions::recordAllyOf(const Guild& guild, std::int64_t duty) {
  return object{{"id", guild.id}, {"n", guild.name}, {"duty", duty}};
}

// Keeps a change in a fixed order: database first, then the records in memory, then the pushes. If
// the transaction fails, memory is untouched and nobody is told. The records are moved out, so a
// Change can be committed once.
bool GuildActions::commitLocked(Change& change) {
  WorldStore& store = *world_.store_;
  const bool kept = store.transaction([&] {
    // The writes run before the records are stored because a write may still complete a record:
    // createLocked() learns the new guild's id here and puts it in the founder's "ally".
    if (change.writes && !change.writes(store)) return false;
    for (const auto& [id, record] : change.records) {
      if (!store.putRecord(id, record)) return false;
    }
    return true;
  });
  if (!kept) {
    std::cerr << "standin: the world's database refused a guild change: " << store.lastError() << '\n';
    return false;
  }
  // The players on a character's map see his guild's name change.
  for (auto& [id, record] : change.records) {
    // The presence has to be taken before the record is replaced; afterwards the old guild name
    // would be gone and there would be nothing to compare with.
    const std::optional<SimulatedPlayer> before = world_.presenceLocked(id);
    world_.records_[id] = std::move(record);
    world_.announceLocked(before, world_.presenceLocked(id));
  }
  // Without a sink the change is still kept and counts as a success; the pushes are dropped.
  if (world_.pushSink_) {
    for (Change::Push& push : change.pushes) {
      for (const auto& [connection, session] : world_.sessions_) {
        // The player is matched by the character the session has entered as, so someone who has
        // not entered gets nothing and learns of the change when he next asks.
        if (session.entered == push.player) world_.pushSink_(connection, push.name, push.data);
      }
    }
  }
  return true;
}

// `success` is built before the commit, so this serves replies whose values are known by then.
// createLocked() needs the new guild's id and therefore calls commitLocked() itself.
Reply GuildActions::keptOr(Change& change, Reply success) {
  return commitLocked(change) ? std::move(success) : guildRefusal(kErrorNotKept);
}

// ---- The actions ----

Reply GuildActions::ownLocked(std::int64_t actor) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  // A membership whose guild is not in the store ends in the same refusal as no membership. `me`
  // is safe to read below because `guild` can be set only when `me` is.
  std::optional<Guild> guild = me ? world_.store_->guild(me->guild) : std::nullopt;
  if (!guild) return guildRefusal(kErrorNoGuild);
  return Reply{1, std::nullopt, object{{"duty", me->duty}, {"ally", guildRecordLocked(*guild)}}};
}

Reply GuildActions::listLocked(std::int64_t actor, const object& data) {
  std::optional<std::int64_t> page = guildInteger(data, "page");
  // Pages count from 1. The bounds are checked before the page is multiplied below, so the start
  // index can be neither negative nor overflowing.
  if (!page || *page < 1 || *page > 100000) return guildRefusal(kErrorBadRequest);
  const std::vector<Guild> all = world_.store_->guilds();
  // The actor's applications are fetched once, before the loop, to mark the guilds he has already
  // applied to.
  std::vector<std::int64_t> appliedTo;
  for (const GuildApplication& application : world_.store_->applicationsOf(actor)) {
    appliedTo.push_back(application.guild);
  }
  array rows;
  // With ten guilds to a page, page 3 would start at index 20 and its first row have rank 21. A
  // page past the last guild gives an empty list and still succeeds.
  const std::size_t first = static_cast<std::size_t>(*page - 1) * kGuildsPerPage;
  for (std::size_t i = first; i < all.size() && i < first + kGuildsPerPage; ++i) {
    const Guild& guild = all[i];
    const std::vector<GuildMember> members = world_.store_->members(guild.id);
    std::string leader;
    for (const GuildMember& member : members) {
      if (member.duty == 1) leader = member.name;
    }
    const bool applied = std::find(appliedTo.begin(), appliedTo.end(), guild.id) != appliedTo.end();
    rows.push_back(object{{"rank", static_cast<std::int64_t>(i) + 1},
                          {"n", guild.name},
                          {"pn", leader},
                          {"lv", guild.level},
                          {"c", static_cast<std::int64_t>(members.size())},
                          {"aid", guild.id},
                          {"pin", applied ? 1 : 0}});
  }
  return Reply{1, std::nullopt, std::move(rows)};
}

// Lists the members of any guild by its id; the asker need not belong to it or to any other. An
// unknown guild is refused, so an empty list is not used to say so.
Reply GuildActions::otherMembersLocked(const object& data) {
  std::optional<std::int64_t> id = guildInteger(data, "aid");
  if (!id) return guildRefusal(kErrorBadRequest);
  if (!world_.store_->guild(*id)) return guildRefusal(kErrorNoSuchGuild);
  const std::vector<std::int64_t> ranking = world_.rankingLocked();
  array rows;
  for (const GuildMember& member : world_.store_->members(*id)) {
    // Name and level are the player's present ones where he can be found, and those stored with
    // the membership otherwise. Duty comes from the membership in either case.
    const ListedPlayer now = playerLocked(member.player).value_or(guildListedOf(member));
    rows.push_back(object{{"n", now.name},
                          {"lv", now.level},
                          {"duty", member.duty},
                          {"pvp", arenaRankLocked(member.player, ranking)}});
  }
  return Reply{1, std::nullopt, std::move(rows)};
}

// Whether `guild` has room for one more of `duty` beside the members it has
// (`leaving` not counted), by its level's "maxNum" and "dt%dNum".
bool GuildActions::roomForLocked(const Guild& guild, std::int64_t duty, std::int64_t leaving) const {
  // A level without a row has no known limits, so there is no room in it at all.
  const object* row = guildLevelRow(world_.tables_, guild.level);
  if (!row) return false;
  std::int64_t all = 0;
  std::int64_t ofDuty = 0;
  for (const GuildMember& member : world_.store_->members(guild.id)) {
    // A member who changes duty is passed as `leaving`, since he frees his old place; callers
    // adding someone new pass 0 to leave nobody out.
    if (member.player == leaving) continue;
    ++all;
    if (member.duty == duty) ++ofDuty;
  }
  // For duty 6 the key is "dt6Num". Both limits must have a place free: with "maxNum" 20 and 20
  // members there is no room, while with one of the 20 as `leaving` 19 are counted and the duty's
  // own limit decides.
  const std::string key = "dt" + std::to_string(duty) + "Num";
  return all < jsonField(*row, "maxNum") && ofDuty < jsonField(*row, key);
}

// Files an application for the player; he becomes a member when decideLocked() accepts it. His
// name, role and level are stored with it, so applicants can be listed even if he cannot be found
// later.
Reply GuildActions::applyLocked(const ListedPlayer& player, std::int64_t guildId) {
  if (world_.store_->membership(player.id)) return guildRefusal(kErrorInGuild);
  std::optional<Guild> guild = world_.store_->guild(guildId);
  if (!guild) return guildRefusal(kErrorNoSuchGuild);
  const std::vector<GuildApplication> mine = world_.store_->applicationsOf(player.id);
  // A repeated application is looked for before the number of applications, so a player at the
  // limit who applies to the same guild again is told that he has applied already.
  if (std::any_of(mine.begin(), mine.end(), [&](const GuildApplication& a) { return a.guild == guildId; })) {
    return guildRefusal(kErrorAppliedAlready);
  }
  if (mine.size() >= kMostApplications) return guildRefusal(kErrorTooManyApplications);
  // New members come in with duty 6, so that is the place that must be free. The application
  // reserves nothing, and decideLocked() checks the room again.
  if (!roomForLocked(*guild, 6, 0)) return guildRefusal(kErrorGuildFull);
  Change change;
  GuildApplication application{guildId, player.id, player.name, player.roleId, player.level, guildNow()};
  change.writes = [application](WorldStore& store) { return store.putApplication(application); };
  return keptOr(change, Reply{1, std::nullopt, object{{"aid", guildId}}});
}

// Founds a guild with `founder` as its leader. `paid` is for a character founding it by request,
// who pays kGuildPrice in silver; found() passes false. The reply differs too: the silver left
// when paid, the new guild's id otherwise.
Reply GuildActions::createLocked(const ListedPlayer& founder, const std::string& name, bool paid,
                                 std::int64_t level) {
  // These checks and the commit happen under one hold of the lock, so no other request through
  // this class can take the name or enrol the founder in between.
  if (world_.store_->membership(founder.id)) return guildRefusal(kErrorInGuild);
  if (std::optional<int> refusal = guildNameRefusal(name)) return guildRefusal(*refusal);
  if (world_.store_->guildNamed(name)) return guildRefusal(kErrorGuildNameTaken);
  if (!guildLevelRow(world_.tables_, level)) return guildRefusal(kErrorBadRequest);
  Change change;
  // A character's record gets "ally" (and pays, when it pays) in the same
  // transaction; a simulated player keeps no record.
  if (!noteRecordLocked(change, founder.id, object{})) return guildRefusal(kErrorNotKept);
  // The empty "ally" noted above is a placeholder until the id is known. For a simulated player no
  // record was noted, and the iterator is the end.
  auto record = change.records.find(founder.id);
  object delta;
  if (paid) {
    // Only a character has a record to take silver from, so nobody else can pay.
    if (record == change.records.end()) return guildRefusal(kErrorNotEntered);
    object& fields = guildPlayerFields(record->second);
    const std::int64_t silver = jsonField(fields, "coin1");
    // Exactly the price is enough and leaves 0. The new amount goes into the pending record, so
    // the silver is taken only if the guild is kept as well.
    if (silver < kGuildPrice) return guildRefusal(kErrorNoSilver);
    fields["coin1"] = silver - kGuildPrice;
    delta["coin1"] = silver - kGuildPrice;
  }
  const std::int64_t now = guildNow();
  Guild guild{0, name, level, 0, firstGuildNotice(name), firstGuildIntro(name), now};
  // Captures by reference, so that the id and "ally" set inside are seen outside. That holds
  // because commitLocked() runs the function before this method returns; it must not be stored for
  // later.
  change.writes = [&](WorldStore& store) {
    std::optional<std::int64_t> id = store.addGuild(guild);
    if (!id) return false;
    guild.id = *id;
    // commitLocked() stores the records after this function has run, so the "ally" set here is
    // what reaches the database.
    if (record != change.records.end()) record->second["ally"] = recordAllyOf(guild, 1);
    const GuildMember leader{*id, founder.id, founder.name, founder.roleId, founder.level, 1, 0, now, 0};
    // A founder's open applications go with his founding, or another guild could still find him
    // among its applicants.
    return store.putMember(leader) && store.removeApplicationsOf(founder.id) &&
           store.addLogEntry(GuildLogEntry{0, *id, kLogJoined, founder.name, "", 0, now});
  };
  if (!commitLocked(change)) return guildRefusal(kErrorNotKept);
  if (paid) return Reply{1, std::nullopt, std::move(delta)};
  return Reply{1, std::nullopt, object{{"aid", guild.id}}};
}

// Replaces the notice and the introduction together. Both texts must be sent, even if one has not
// changed; an empty one is accepted and clears what was there.
Reply GuildActions::postLocked(std::int64_t actor, const object& data) {
  std::optional<std::string> notice = guildText(data, "ct");
  std::optional<std::string> intro = guildText(data, "inf");
  if (!notice || !intro) return guildRefusal(kErrorBadRequest);
  std::optional<GuildMember> me = world_.store_->membership(actor);
  std::optional<Guild> guild = me ? world_.store_->guild(me->guild) : std::nullopt;
  if (!guild) return guildRefusal(kErrorNoGuild);
  // The right is checked before the contents, so a member without it is told so whatever he sent.
  if (!guildRights(world_.tables_, me->duty).post) return guildRefusal(kErrorNoRight);
  if (!wellFormedUtf8(*notice) || !wellFormedUtf8(*intro) || holdsControl(*notice, true) ||
      holdsControl(*intro, true)) {
    return guildRefusal(kErrorBadRequest);
  }
  // The limits are in bytes, not characters: a text of 10 Chinese characters of three bytes each
  // counts as 30.
  if (notice->size() > kMostNoticeBytes || intro->size() > kMostIntroBytes)
    return guildRefusal(kErrorTextTooLong);
  // Starts from a copy of the stored guild because putGuild() is given the whole row; level,
  // experience and name have to go back as they were.
  Guild changed = *guild;
  changed.post = *notice;
  changed.info = *intro;
  Change change;
  change.writes = [changed](WorldStore& store) { return store.putGuild(changed); };
  return keptOr(change, Reply{1, std::nullopt, object{{"post", changed.post}, {"info", changed.info}}});
}

Reply GuildActions::membersLocked(std::int64_t actor) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  if (!me) return guildRefusal(kErrorNoGuild);
  // The arena ranking is the same for the whole list, so it is fetched once here and searched for
  // each member.
  const std::vector<std::int64_t> ranking = world_.rankingLocked();
  array rows;
  for (const GuildMember& member : world_.store_->members(me->guild)) {
    const ListedPlayer now = playerLocked(member.player).value_or(guildListedOf(member));
    rows.push_back(object{{"pid", member.player},
                          {"n", now.name},
                          {"duty", member.duty},
                          {"lv", now.level},
                          {"pvp", arenaRankLocked(member.player, ranking)},
                          {"exp", member.contribution},
                          {"dt", leftAtLocked(member)}});
  }
  return Reply{1, std::nullopt, std::move(rows)};
}

// The actor's and the target's memberships in one guild, the actor holding
// the right that `has` picks and not outranked; a refusal otherwise.
std::optional<Reply> GuildActions::checkOverLocked(std::int64_t actor, std::int64_t target,
                                                   bool GuildRights::*right, GuildMember& me,
                                                   GuildMember& them) {
  // The checks go from the actor to the target, and the first that fails decides the code. `me`
  // and `them` are filled only when nothing is refused, so callers must not read them otherwise.
  std::optional<GuildMember> mine = world_.store_->membership(actor);
  if (!mine) return guildRefusal(kErrorNoGuild);
  // `right` points to one field of GuildRights, which lets dutyLocked() and kickLocked() share
  // these checks with different rights.
  if (!(guildRights(world_.tables_, mine->duty).*right)) return guildRefusal(kErrorNoRight);
  if (target == actor) return guildRefusal(kErrorListsSelf);
  std::optional<GuildMember> theirs = world_.store_->membership(target);
  if (!theirs || theirs->guild != mine->guild) return guildRefusal(kErrorNotMember);
  // A lower number is a higher duty. An actor of duty 3 is refused over a member of duty 2, but
  // passes over one of duty 3, since equals do not outrank each other.
  if (theirs->duty < mine->duty) return guildRefusal(kErrorOutranked);
  me = *mine;
  them = *theirs;
  return std::nullopt;
}

// Changes a member's duty. Giving duty 1 is a handover that changes two members, and any other
// duty changes one and needs a free place.
Reply GuildActions::dutyLocked(std::int64_t actor, std::int64_t target, std::int64_t duty) {
  if (duty < 1 || duty > 6) return guildRefusal(kErrorBadRequest);
  GuildMember me;
  GuildMember them;
  if (std::optional<Reply> refused = checkOverLocked(actor, target, &GuildRights::change, me, them))
    return *refused;
  // Nobody gives a duty above his own, nor the one the member holds.
  if (duty < me.duty || duty == them.duty) return guildRefusal(kErrorBadRequest);
  std::optional<Guild> guild = world_.store_->guild(me.guild);
  if (!guild) return guildRefusal(kErrorNoGuild);
  Change change;
  const std::int64_t now = guildNow();
  if (duty == 1) {
    // The leader hands over: the two swap, so every duty's count stays.
    GuildMember newLeader = them;
    // If the leader hands over to a member of duty 4, that member gets 1 and the old leader 4. The
    // number of members of each duty is unchanged, which is why no room is checked.
    newLeader.duty = 1;
    GuildMember oldLeader = me;
    oldLeader.duty = them.duty;
    change.writes = [=](WorldStore& store) {
      // Both memberships and two log entries, one for each side of the swap, stand or fall
      // together; a half-done swap would leave two leaders or none.
      return store.putMember(newLeader) && store.putMember(oldLeader) &&
             store.addLogEntry(
                 GuildLogEntry{0, guild->id, kLogDutyGiven, oldLeader.name, newLeader.name, 1, now}) &&
             store.addLogEntry(GuildLogEntry{0, guild->id, kLogDutyGiven, newLeader.name, oldLeader.name,
                                             oldLeader.duty, now});
    };
    // The "ally" in both records repeats the duty, so both have to change with the memberships.
    if (!noteRecordLocked(change, newLeader.player, recordAllyOf(*guild, 1)) ||
        !noteRecordLocked(change, oldLeader.player, recordAllyOf(*guild, oldLeader.duty))) {
      return guildRefusal(kErrorNotKept);
    }
  } else {
    // The member himself is not counted. Otherwise no duty could be changed in a guild that has
    // reached its "maxNum".
    if (!roomForLocked(*guild, duty, them.player)) return guildRefusal(kErrorDutyFull);
    GuildMember changed = them;
    changed.duty = duty;
    change.writes = [=](WorldStore& store) {
      return store.putMember(changed) &&
             store.addLogEntry(GuildLogEntry{0, guild->id, kLogDutyGiven, me.name, changed.name, duty, now});
    };
    if (!noteRecordLocked(change, changed.player, recordAllyOf(*guild, duty)))
      return guildRefusal(kErrorNotKept);
  }
  return keptOr(change, Reply{1, std::nullopt, object{{"pid", target}, {"duty", duty}}});
}

// Takes `member` out of his guild in `change`: his record loses "ally" and,
// when `told`, he is pushed "allyUpdate" {"kick": 1}.
bool GuildActions::dropMemberLocked(Change& change, const GuildMember& member, bool told) {
  // For a member without a character there is no record to change, and this succeeds. It only
  // prepares: the caller's writes must take the membership itself out of the store.
  if (!noteRecordLocked(change, member.player, std::nullopt)) return false;
  if (told) change.pushes.push_back({member.player, "allyUpdate", object{{"kick", 1}}});
  return true;
}

// Expels a member. He is told by a push, since the request was not his, and the push goes out
// after the removal has been kept.
Reply GuildActions::kickLocked(std::int64_t actor, std::int64_t target) {
  GuildMember me;
  GuildMember them;
  if (std::optional<Reply> refused = checkOverLocked(actor, target, &GuildRights::kick, me, them))
    return *refused;
  // The leader is never expelled (nobody outranks him, and no other has duty 1).
  if (them.duty == 1) return guildRefusal(kErrorOutranked);
  Change change;
  const std::int64_t now = guildNow();
  // The lambda copies what it uses. The log entry names both players as text, so it can still be
  // shown once the membership is gone.
  change.writes = [=](WorldStore& store) {
    return store.removeMember(them.player) &&
           store.addLogEntry(GuildLogEntry{0, them.guild, kLogExpelled, me.name, them.name, 0, now});
  };
  if (!dropMemberLocked(change, them, true)) return guildRefusal(kErrorNotKept);
  return keptOr(change, Reply{1, std::nullopt, object{{"pid", target}}});
}

Reply GuildActions::quitLocked(std::int64_t actor) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  if (!me) return guildRefusal(kErrorNoGuild);
  // The leader has to hand over his duty through dutyLocked() or dissolve the guild; leaving would
  // give a guild without duty 1.
  if (me->duty == 1) return guildRefusal(kErrorLeaderStays);
  Change change;
  const GuildMember leaving = *me;
  const std::int64_t now = guildNow();
  change.writes = [=](WorldStore& store) {
    return store.removeMember(leaving.player) &&
           store.addLogEntry(GuildLogEntry{0, leaving.guild, kLogLeft, leaving.name, "", 0, now});
  };
  // No push here: the one who leaves learns of it from the reply.
  if (!dropMemberLocked(change, leaving, false)) return guildRefusal(kErrorNotKept);
  return keptOr(change, Reply{1, std::nullopt, object{}});
}

Reply GuildActions::dismissLocked(std::int64_t actor) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  if (!me) return guildRefusal(kErrorNoGuild);
  // Tested on the duty itself and not on a right from the table, so no table entry can let another
  // member dissolve the guild.
  if (me->duty != 1) return guildRefusal(kErrorNoRight);
  Change change;
  const std::int64_t guild = me->guild;
  // The store is asked for one removal of the guild, with no removeMember() call for its members.
  // The loop below deals with their records and pushes.
  change.writes = [guild](WorldStore& store) { return store.removeGuild(guild); };
  // The members are read now, while the guild still exists, because the writes run later in
  // commitLocked(). The actor is dropped without a push, as his reply tells him. If one member's
  // record cannot be had, the whole dismissal is given up.
  for (const GuildMember& member : world_.store_->members(guild)) {
    if (!dropMemberLocked(change, member, member.player != actor)) return guildRefusal(kErrorNotKept);
  }
  return keptOr(change, Reply{1, std::nullopt, object{}});
}

Reply GuildActions::applicantsLocked(std::int64_t actor) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  if (!me) return guildRefusal(kErrorNoGuild);
  if (!guildRights(world_.tables_, me->duty).check) return guildRefusal(kErrorNoRight);
  const std::vector<std::int64_t> ranking = world_.rankingLocked();
  array rows;
  for (const GuildApplication& application : world_.store_->applications(me->guild)) {
    // An applicant who can no longer be found is shown as he was when he applied.
    const ListedPlayer now = playerLocked(application.player)
                                 .value_or(ListedPlayer{application.player, application.name,
                                                        application.roleId, application.level});
    rows.push_back(object{{"pid", application.player},
                          {"name", now.name},
                          {"lv", now.level},
                          {"pvp", arenaRankLocked(application.player, ranking)}});
  }
  return Reply{1, std::nullopt, std::move(rows)};
}

// Accepts or turns down an application. Each ending that finds one takes it away, except a full
// guild or a failed commit, which leave it open for another try.
Reply GuildActions::decideLocked(std::int64_t actor, std::int64_t applicant, bool accept) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  std::optional<Guild> guild = me ? world_.store_->guild(me->guild) : std::nullopt;
  if (!guild) return guildRefusal(kErrorNoGuild);
  if (!guildRights(world_.tables_, me->duty).check) return guildRefusal(kErrorNoRight);
  const std::vector<GuildApplication> applications = world_.store_->applications(guild->id);
  // Looked for among this guild's own applications, so an officer cannot decide on someone who
  // applied elsewhere.
  auto application = std::find_if(applications.begin(), applications.end(),
                                  [&](const GuildApplication& a) { return a.player == applicant; });
  if (application == applications.end()) return guildRefusal(kErrorNoApplication);
  Change change;
  const std::int64_t guildId = guild->id;
  if (!accept) {
    change.writes = [=](WorldStore& store) { return store.removeApplication(guildId, applicant); };
    // Turning someone down needs no room and changes no record, and the applicant is not pushed
    // anything.
    return keptOr(change, Reply{1, std::nullopt, object{{"pid", applicant}, {"state", 0}}});
  }
  if (world_.store_->membership(applicant)) {
    // He joined elsewhere meanwhile: the application goes all the same.
    Change dropped;
    dropped.writes = [=](WorldStore& store) { return store.removeApplication(guildId, applicant); };
    // The reply is the same whether or not this removal is kept: he is in another guild and cannot
    // join.
    commitLocked(dropped);
    return guildRefusal(kErrorJoinedElsewhere);
  }
  // Checked again because places may have been filled since he applied.
  if (!roomForLocked(*guild, 6, 0)) return guildRefusal(kErrorGuildFull);
  const ListedPlayer joining = playerLocked(applicant).value_or(
      ListedPlayer{applicant, application->name, application->roleId, application->level});
  const std::int64_t now = guildNow();
  // The membership starts with duty 6, no contribution and no leaving time, and takes his present
  // name and level where he can be found.
  const GuildMember member{guildId, applicant, joining.name, joining.roleId, joining.level, 6, 0, now, 0};
  change.writes = [=](WorldStore& store) {
    // Joining withdraws his applications to other guilds too, not just the one accepted here.
    return store.putMember(member) && store.removeApplicationsOf(applicant) &&
           store.addLogEntry(GuildLogEntry{0, guildId, kLogJoined, member.name, "", 0, now});
  };
  if (!noteRecordLocked(change, applicant, recordAllyOf(*guild, 6))) return guildRefusal(kErrorNotKept);
  // What he is pushed is his guild as it is once he is in it.
  object pushed = guildRecordLocked(*guild);
  // The guild's record was read before the commit, so he is not yet counted: with 11 members
  // stored he is sent 12.
  pushed["mCount"] = jsonField(pushed, "mCount") + 1;
  pushed["duty"] = 6;
  change.pushes.push_back({applicant, "allyUpdate", object{{"apply", object{{"ally", std::move(pushed)}}}}});
  return keptOr(change, Reply{1, std::nullopt, object{{"pid", applicant}, {"state", 1}}});
}

Reply GuildActions::logLocked(std::int64_t actor) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  if (!me) return guildRefusal(kErrorNoGuild);
  array rows;
  // The store is asked for at most kLogEntriesShown entries, so a long log does not make the reply
  // grow without end.
  for (const GuildLogEntry& entry : world_.store_->guildLog(me->guild, kLogEntriesShown)) {
    rows.push_back(object{
        {"ct", entry.at}, {"t", entry.type}, {"n1", entry.name1}, {"n2", entry.name2}, {"v1", entry.value1}});
  }
  return Reply{1, std::nullopt, std::move(rows)};
}

// Serves five actions on one character's record. "actiInfo", "allyCatEnter" and "allyGraveEnter"
// only read what is left for today, "allyCat" uses the cat, and whatever else comes here is
// treated as "allyGrave".
Reply GuildActions::activityLocked(std::int64_t actor, const Character& character, std::int64_t uid,
                                   const std::string& action, const object& data) {
  std::optional<GuildMember> me = world_.store_->membership(actor);
  std::optional<Guild> guild = me ? world_.store_->guild(me->guild) : std::nullopt;
  if (!guild) return guildRefusal(kErrorNoGuild);
  const object* stored = world_.recordLocked(character, uid);
  if (!stored) return guildRefusal(kErrorNotKept);
  const std::int64_t catLeft = guildUsesLeft(*stored, "cat", kCatUsesPerDay);
  const std::int64_t silverLeft = guildUsesLeft(*stored, "grave1", kSilverEngravingsPerDay);
  const std::int64_t ingotLeft = guildUsesLeft(*stored, "grave2", kIngotEngravingsPerDay);
  if (action == "actiInfo") {
    if (guildInteger(data, "allyOnly") != 1) return guildRefusal(kErrorBadRequest);
    object counts{{"cat", catLeft},
                  {"grave", silverLeft + ingotLeft},
                  {"allyBoss", 2},
                  {"allyBossTime", kGuildBossTime}};
    // What the callback gives overwrites the defaults above under the same keys and may add
    // others. It is called with the world's lock held.
    if (bossActivity_) {
      for (const auto& [key, v] : bossActivity_(guild->id)) counts[key] = v;
    }
    return Reply{1, std::nullopt, std::move(counts)};
  }
  if (action == "allyCatEnter") return Reply{1, std::nullopt, object{{"cn", catLeft}}};
  if (action == "allyGraveEnter")
    return Reply{1, std::nullopt, object{{"gn1", silverLeft}, {"gn2", ingotLeft}}};

  Change change;
  // Work is done on a copy, so a refusal further down leaves the stored record as it was.
  object record = *stored;
  object& fields = guildPlayerFields(record);
  if (action == "allyCat") {
    if (catLeft < 1) return guildRefusal(kErrorNoUsesLeft);
    object& uses = guildDailyUses(record);
    uses["cat"] = jsonField(uses, "cat") + 1;
    fields["coin1"] = jsonField(fields, "coin1") + kCatSilverPerLevel * guild->level;
    object delta{{"coin1", jsonField(fields, "coin1")},
                 {"coin2", jsonField(fields, "coin2")},
                 {"coin3", jsonField(fields, "coin3")}};
    change.records.emplace(actor, std::move(record));
    return keptOr(change, Reply{1, std::nullopt, std::move(delta)});
  }
  // "allyGrave"
  std::optional<std::int64_t> tablet = guildInteger(data, "type");
  const object* row = tablet ? guildGraveRow(world_.tables_, *tablet) : nullptr;
  if (!row) return guildRefusal(kErrorBadRequest);
  std::string currency = "coin1";
  // The first of "coin3" and "coin2" with a price of 1 or more is the currency; silver is left
  // when neither has one. A row with prices in both is charged in "coin3" alone.
  for (const char* kind : {"coin3", "coin2"}) {
    if (jsonField(*row, kind) >= 1) {
      currency = kind;
      break;
    }
  }
  // A negative price in the table counts as 0, since subtracting it would give the player money.
  const std::int64_t price = std::max<std::int64_t>(0, jsonField(*row, currency));
  const bool silver = currency == "coin1";
  // Silver engravings and those paid in the other two currencies have separate daily limits, so
  // using up one leaves the other open.
  if ((silver ? silverLeft : ingotLeft) < 1) return guildRefusal(kErrorNoUsesLeft);
  if (jsonField(fields, currency) < price) return guildRefusal(silver ? kErrorNoSilver : kErrorNoIngot);
  // The reward depends on the guild's level before this engraving raises it. At level 3 the key is
  // "lv3arm", and a text of "修为+30" there gives 30; without such a text the reward is 0.
  const std::string rewardKey = "lv" + std::to_string(guild->level) + "arm";
  const value* rewardText = row->if_contains(rewardKey);
  const std::int64_t train =
      rewardText && rewardText->is_string() ? guildFirstNumber(rewardText->get_string()) : 0;
  fields[currency] = jsonField(fields, currency) - price;
  fields["train"] = jsonField(fields, "train") + train;
  object& uses = guildDailyUses(record);
  const char* counted = silver ? "grave1" : "grave2";
  uses[counted] = jsonField(uses, counted) + 1;
  object delta{{"coin1", jsonField(fields, "coin1")},
               {"coin2", jsonField(fields, "coin2")},
               {"coin3", jsonField(fields, "coin3")},
               {"train", jsonField(fields, "train")}};
  change.records.emplace(actor, std::move(record));
  // The guild and the member gain by it; the guild rises a level each time
  // its experience reaches the next level's.
  Guild grown = *guild;
  // The gain grows with the tablet's id: tablet 3 brings three times kEngraveExpPerTablet, to the
  // guild and to the member's contribution alike.
  const std::int64_t gained = *tablet * kEngraveExpPerTablet;
  grown.exp += gained;
  // One gain may raise several levels, and what is left over is carried on. At level 2 with 250,
  // if level 3 needs 100 and level 4 needs 200, the guild ends at level 3 with 150. Without a row
  // for the next level the experience just adds up.
  while (const object* next = guildLevelRow(world_.tables_, grown.level + 1)) {
    const std::int64_t needed = jsonField(*next, "exp");
    // A level that asks for less than 1 stops the rise; otherwise such rows would be climbed for
    // nothing.
    if (needed < 1 || grown.exp < needed) break;
    grown.exp -= needed;
    ++grown.level;
  }
  GuildMember contributor = *me;
  // The contribution is the member's own sum and is not reduced when the guild spends experience
  // on a level.
  contributor.contribution += gained;
  const std::int64_t now = guildNow();
  // Guild, membership and log entry are kept together with the character's record, so the price is
  // not taken without the gain.
  change.writes = [=](WorldStore& store) {
    return store.putGuild(grown) && store.putMember(contributor) &&
           store.addLogEntry(GuildLogEntry{0, grown.id, kLogContributed, contributor.name, "", gained, now});
  };
  return keptOr(change, Reply{1, std::nullopt, std::move(delta)});
}

// ---- Entry points ----

GuildActions::GuildActions(World& world) : world_(world) {}

// serve() registers these names and act() refuses others, so an action has to be listed here to be
// reached. It also needs a branch in act(): a name without one falls through to activityLocked().
const std::vector<std::string_view>& GuildActions::actions() {
  static const std::vector<std::string_view> served{
      "allyOwn",      "allyAllyList",   "allyOtherMembers", "allyApply", "allyCreate",
      "allyCPost",    "allyMembers",    "allyCDuty",        "allyKick",  "allyQuit",
      "allyDismiss",  "allyApplicants", "allyHDApply",      "allyLog",   "actiInfo",
      "allyCatEnter", "allyCat",        "allyGraveEnter",   "allyGrave"};
  return served;
}

void GuildActions::serve(GameEndpoint& game) {
  for (std::string_view action : actions()) {
    // The handler keeps `this`, so this object must outlive the endpoint's use of it.
    game.onRequest(std::string(action),
                   [this](const Request& r) { return act(r.connection, r.action, r.data); });
  }
}

// Nothing means that the action is not one of these, which is different from a refusal: the caller
// can then try elsewhere.
std::optional<Reply> GuildActions::act(std::uint64_t connection, const std::string& action,
                                       const object& data) {
  const auto& served = actions();
  if (std::find(served.begin(), served.end(), action) == served.end()) return std::nullopt;
  // Held until the reply is made. The character pointer and everything the Locked methods read
  // depend on it.
  std::lock_guard lock(world_.mutex_);
  std::int64_t uid = 0;
  const Character* character = world_.enteredLocked(connection, &uid);
  if (!character) return guildRefusal(kErrorNotEntered);
  const std::int64_t me = character->id;
  if (action == "allyOwn") return ownLocked(me);
  if (action == "allyAllyList") return listLocked(me, data);
  if (action == "allyOtherMembers") return otherMembersLocked(data);
  if (action == "allyApply" || action == "allyCreate") {
    // Both actions store the player's name, role and level, so they need him as he is now and not
    // just his id.
    std::optional<ListedPlayer> player = playerLocked(me);
    if (!player) return guildRefusal(kErrorNotKept);
    if (action == "allyCreate") {
      std::optional<std::string> name = guildText(data, "name");
      if (!name) return guildRefusal(kErrorBadRequest);
      // A guild founded by request costs silver and starts at level 1.
      return createLocked(*player, *name, true, 1);
    }
    std::optional<std::int64_t> guild = guildInteger(data, "aid");
    if (!guild) return guildRefusal(kErrorBadRequest);
    return applyLocked(*player, *guild);
  }
  if (action == "allyCPost") return postLocked(me, data);
  if (action == "allyMembers") return membersLocked(me);
  if (action == "allyCDuty" || action == "allyKick" || action == "allyHDApply") {
    // These three name another player under "pid", so it is read and checked in one place.
    std::optional<std::int64_t> target = guildInteger(data, "pid");
    if (!target) return guildRefusal(kErrorBadRequest);
    if (action == "allyKick") return kickLocked(me, *target);
    if (action == "allyCDuty") {
      std::optional<std::int64_t> duty = guildInteger(data, "duty");
      if (!duty) return guildRefusal(kErrorBadRequest);
      return dutyLocked(me, *target, *duty);
    }
    std::optional<std::int64_t> state = guildInteger(data, "state");
    // An absent "state" is refused here too, because an empty optional equals neither 0 nor 1.
    if (state != 0 && state != 1) return guildRefusal(kErrorBadRequest);
    return decideLocked(me, *target, state == 1);
  }
  if (action == "allyQuit") return quitLocked(me);
  if (action == "allyDismiss") return dismissLocked(me);
  if (action == "allyApplicants") return applicantsLocked(me);
  if (action == "allyLog") return logLocked(me);
  // What remains of the served names are the activities, which need the character and his account
  // to reach his record.
  return activityLocked(me, *character, uid, action, data);
}

// Founds a guild without payment and at a level of the caller's choice, which must have a row in
// "ally_level". This and the methods below take the lock themselves, so code already holding it
// must call the Locked ones instead.
Reply GuildActions::found(const ListedPlayer& leader, const std::string& name, std::int64_t level) {
  std::lock_guard lock(world_.mutex_);
  return createLocked(leader, name, false, level);
}

// Puts a player straight into a guild with any duty, with no application and no officer's right
// needed. The limits of the guild's level still hold, and he must not be in a guild.
Reply GuildActions::admit(std::int64_t guildId, const ListedPlayer& player, std::int64_t duty,
                          std::int64_t leftAt) {
  std::lock_guard lock(world_.mutex_);
  if (duty < 1 || duty > 6) return guildRefusal(kErrorBadRequest);
  if (world_.store_->membership(player.id)) return guildRefusal(kErrorInGuild);
  std::optional<Guild> guild = world_.store_->guild(guildId);
  if (!guild) return guildRefusal(kErrorNoSuchGuild);
  // The code follows the duty asked for: duty 6 reports a full guild, a higher one a full duty,
  // whichever of the two limits was reached.
  if (!roomForLocked(*guild, duty, 0)) return guildRefusal(duty == 6 ? kErrorGuildFull : kErrorDutyFull);
  const std::int64_t now = guildNow();
  const GuildMember member{guildId, player.id, player.name, player.roleId, player.level,
                           duty,    0,         now,         leftAt};
  Change change;
  change.writes = [=](WorldStore& store) {
    // As with an accepted application, his open applications end with the joining.
    return store.putMember(member) && store.removeApplicationsOf(player.id) &&
           store.addLogEntry(GuildLogEntry{0, guildId, kLogJoined, member.name, "", 0, now});
  };
  if (!noteRecordLocked(change, player.id, recordAllyOf(*guild, duty))) return guildRefusal(kErrorNotKept);
  return keptOr(change, Reply{1, std::nullopt, object{{"pid", player.id}, {"duty", duty}}});
}

Reply GuildActions::apply(const ListedPlayer& player, std::int64_t guild) {
  std::lock_guard lock(world_.mutex_);
  return applyLocked(player, guild);
}

// The same rules as for a request by a client: `by` must be a member with the "check" right.
Reply GuildActions::decide(std::int64_t by, std::int64_t applicant, bool accept) {
  std::lock_guard lock(world_.mutex_);
  return decideLocked(by, applicant, accept);
}

// `by` is held to the same right and rank as a client would be, also when he is a simulated
// player.
Reply GuildActions::giveDuty(std::int64_t by, std::int64_t member, std::int64_t duty) {
  std::lock_guard lock(world_.mutex_);
  return dutyLocked(by, member, duty);
}

Reply GuildActions::expel(std::int64_t by, std::int64_t member) {
  std::lock_guard lock(world_.mutex_);
  return kickLocked(by, member);
}

// A leader is refused here as well and has to hand over first.
Reply GuildActions::leave(std::int64_t player) {
  std::lock_guard lock(world_.mutex_);
  return quitLocked(player);
}

// Tells whether the sender is in a guild, not whether anyone heard him. Without a sink nothing is
// sent, and a member still gets true.
bool GuildActions::sayInGuild(std::int64_t sender, const std::string& text) {
  std::lock_guard lock(world_.mutex_);
  std::optional<GuildMember> member = world_.store_->membership(sender);
  if (!member || !world_.pushSink_) return member.has_value();
  std::vector<std::int64_t> listeners;
  // The sender is among his guild's members, so his own session gets the line too.
  for (const GuildMember& other : world_.store_->members(member->guild)) listeners.push_back(other.player);
  // The inner array is wrapped in a value so that the result is a list holding one line, [[kind,
  // text, name]], and not the bare line itself.
  const array lines{value(array{kChatGuild, text, member->name})};
  for (const auto& [connection, session] : world_.sessions_) {
    if (std::find(listeners.begin(), listeners.end(), session.entered) != listeners.end()) {
      world_.pushSink_(connection, "chatMsg", lines);
    }
  }
  return true;
}

// Sets the stored leaving time of a member. leftAtLocked() uses it for members who are neither on
// line nor characters, as a character's logout time goes before it.
bool GuildActions::setLeftAt(std::int64_t player, std::int64_t leftAt) {
  std::lock_guard lock(world_.mutex_);
  std::optional<GuildMember> member = world_.store_->membership(player);
  if (!member) return false;
  // Changes the copy just read; the rest of the membership goes back to the store as it was.
  member->leftAt = leftAt;
  Change change;
  change.writes = [changed = *member](WorldStore& store) { return store.putMember(changed); };
  return commitLocked(change);
}

// These last four give back results by value, so callers may go on reading them after the lock is
// released, though they may be out of date by then.
std::vector<Guild> GuildActions::guilds() const {
  std::lock_guard lock(world_.mutex_);
  return world_.store_->guilds();
}

std::optional<GuildMember> GuildActions::membership(std::int64_t player) const {
  std::lock_guard lock(world_.mutex_);
  return world_.store_->membership(player);
}

std::vector<GuildMember> GuildActions::members(std::int64_t guild) const {
  std::lock_guard lock(world_.mutex_);
  return world_.store_->members(guild);
}

std::vector<GuildApplication> GuildActions::applications(std::int64_t guild) const {
  std::lock_guard lock(world_.mutex_);
  return world_.store_->applications(guild);
}

}  // namespace standin
