/*
 * Founds a fixed set of guilds through GuildActions and then lets their players act, one event for
 * each turn. Players are not stored here: a running number gives each one's id, name, role and
 * level, so the same number is the same player in every run. Call fill before the first turn, as
 * it also moves the applicants' numbers past those of the members. Both take the mutex, and the
 * private steps count on it being held.
 */
#include "tools/standin/SimulatedGuilds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

namespace standin {

namespace {

constexpr std::array<std::string_view, 16> kFamilies{"赵", "钱", "孙", "李", "周", "吴", "郑", "王",
                                                     "冯", "陈", "褚", "卫", "蒋", "沈", "韩", "杨"};
constexpr std::array<std::string_view, 16> kGivens{"子墨", "听风", "若雪", "长歌", "归尘", "惊鸿",
                                                   "无忌", "如玉", "清扬", "问天", "星河", "晚照",
                                                   "飞燕", "孤城", "落英", "寒江"};
constexpr std::array<std::string_view, 8> kGuildSayings{
    "今天帮会活动大家都来啊", "招财猫摸了吗？",   "谁一起去刻碑？",       "帮主威武！",
    "组队修炼缺一人",         "新来的兄弟报个到", "晚上八点半打帮会首领", "帮会经验快升级了"};
// How long ago their members went off line, in seconds, in turn; 0: on line.
constexpr std::array<std::int64_t, 8> kAway{0, 59,         3 * 3600,    2 * 86400,
                                            0, 40 * 86400, 200 * 86400, 400 * 86400};
// Members of the guilds after the first, in turn.
constexpr std::array<int, 11> kSizes{3, 8, 5, 12, 4, 6, 10, 3, 7, 9, 5};

std::int64_t simulatedGuildNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The duties of the largest guild's members after the leader: two vice
// leaders, two elders, three of duty 4 and 5 each, the rest ordinary.
std::int64_t largeGuildDuty(int index) {
  // The index counts from 1, as the leader is the founder and is not admitted. In the guild of 30
  // this leaves indexes 11 to 29, nineteen members, with duty 6.
  if (index <= 2) return 2;
  if (index <= 4) return 3;
  if (index <= 7) return 4;
  if (index <= 10) return 5;
  return 6;
}

}  // namespace

SimulatedGuilds::SimulatedGuilds(GuildActions& guilds, std::uint32_t seed) : guilds_(guilds), random_(seed) {}

const std::vector<std::string>& SimulatedGuilds::guildNames() {
  static const std::vector<std::string> names{"青龙会", "白虎堂", "朱雀门", "玄武帮", "天机阁", "逍遥派",
                                              "听雨楼", "落霞庄", "凌云殿", "碧水宫", "铁剑门", "明月山庄"};
  return names;
}

std::uint32_t SimulatedGuilds::draw(std::uint32_t below) {
  return below == 0 ? 0 : static_cast<std::uint32_t>(random_() % below);
}

ListedPlayer SimulatedGuilds::playerNumbered(std::int64_t number) const {
  const auto family = static_cast<std::size_t>(number % 16);
  // The quotient shifts the given name after each round of sixteen family names, so the first 256
  // numbers all have different names. Number 17 has family 1 and given (1 + 119) % 16 = 8, role 6
  // and level 5 + 221 % 40 = 26.
  const auto given = static_cast<std::size_t>((number / 16 + number * 7) % 16);
  return ListedPlayer{kFirstId + number, std::string(kFamilies[family]) + std::string(kGivens[given]),
                      1 + number % 6, 5 + (number * 13) % 40};
}

bool SimulatedGuilds::fill() {
  std::lock_guard lock(mutex_);
  const std::vector<Guild> present = guilds_.guilds();
  const std::int64_t now = simulatedGuildNow();
  std::int64_t number = 0;
  bool filled = true;
  for (int g = 0; g < kGuildCount; ++g) {
    const int size = g == 0 ? kLargestGuild : kSizes[static_cast<std::size_t>(g - 1)];
    const std::int64_t first = number;
    // The number moves on even for a guild that is skipped below, so each guild keeps the same
    // players whichever others are already there: the first has numbers 0 to 29, the second 30 to
    // 32, the third starts at 33.
    number += size;
    const std::string& name = guildNames()[static_cast<std::size_t>(g)];
    // The name alone decides. A guild that is already there is left as it is, and its members are
    // not counted or added to.
    if (std::any_of(present.begin(), present.end(), [&](const Guild& guild) { return guild.name == name; })) {
      continue;
    }
    const Reply founded = guilds_.found(playerNumbered(first), name, g == 0 ? 3 : 1 + g % 3);
    if (founded.status != 1) {
      filled = false;
      continue;
    }
    const std::int64_t guild = founded.data.at("aid").as_int64();
    for (int i = 1; i < size; ++i) {
      const std::int64_t duty = g == 0 ? largeGuildDuty(i) : (i == 1 ? 2 : 6);
      // The turn goes by the player's number, not his place in the guild: number 31 takes entry 7
      // and left 400 days ago. An entry of 0 is passed on as 0, which stands for being on line,
      // and not as the present time.
      const std::int64_t away = kAway[static_cast<std::size_t>(first + i) % kAway.size()];
      if (guilds_.admit(guild, playerNumbered(first + i), duty, away == 0 ? 0 : now - away).status != 1) {
        filled = false;
      }
    }
    // The leaders are on line and off in turn too.
    const std::int64_t away = kAway[static_cast<std::size_t>(first) % kAway.size()];
    guilds_.setLeftAt(kFirstId + first, away == 0 ? 0 : now - away);
  }
  // The twelve guilds use numbers 0 to 101, so the first applicant is number 102. The maximum
  // keeps a second call from handing out applicants' numbers again.
  nextApplicant_ = std::max(nextApplicant_, number);
  return filled;
}

bool SimulatedGuilds::decideOne() {
  for (const Guild& guild : guilds_.guilds()) {
    const std::vector<GuildMember> members = guilds_.members(guild.id);
    // A guild counts as theirs by its first member, who must hold duty 1, so this relies on the
    // member list starting with the leader.
    if (members.empty() || members.front().duty != 1 || !isTheirs(members.front().player)) continue;
    const std::vector<GuildApplication> waiting = guilds_.applications(guild.id);
    if (waiting.empty()) continue;
    // A full guild refuses; otherwise the applicant is taken.
    const Reply accepted = guilds_.decide(members.front().player, waiting.front().player, true);
    // An application that could not be accepted must leave the list. If it stayed first in line,
    // this step would take up each later turn, and nobody would apply, chat or go off line any
    // more.
    if (accepted.status != 1) guilds_.decide(members.front().player, waiting.front().player, false);
    return true;
  }
  return false;
}

bool SimulatedGuilds::applyOne() {
  std::vector<std::int64_t> open;
  for (const Guild& guild : guilds_.guilds()) {
    const std::vector<GuildMember> members = guilds_.members(guild.id);
    if (members.empty() || isTheirs(members.front().player)) continue;
    const std::vector<GuildApplication> waiting = guilds_.applications(guild.id);
    const auto theirs = std::count_if(waiting.begin(), waiting.end(),
                                      [](const GuildApplication& a) { return isTheirs(a.player); });
    if (static_cast<std::size_t>(theirs) < kMostWaiting) open.push_back(guild.id);
  }
  if (open.empty()) return false;
  const std::int64_t guild = open[draw(static_cast<std::uint32_t>(open.size()))];
  // The number is used up even when the application is refused, so the next try comes from another
  // player.
  return guilds_.apply(playerNumbered(nextApplicant_++), guild).status == 1;
}

bool SimulatedGuilds::chatOne() {
  const std::vector<Guild> all = guilds_.guilds();
  if (all.empty()) return false;
  const std::vector<GuildMember> members =
      guilds_.members(all[draw(static_cast<std::uint32_t>(all.size()))].id);
  std::vector<std::int64_t> speakers;
  for (const GuildMember& member : members) {
    if (isTheirs(member.player) && member.leftAt == 0) speakers.push_back(member.player);
  }
  // Just the one drawn guild is looked at. When none of their players is on line there, the turn
  // passes on to toggleOne, even if other guilds have speakers.
  if (speakers.empty()) return false;
  const std::int64_t speaker = speakers[draw(static_cast<std::uint32_t>(speakers.size()))];
  return guilds_.sayInGuild(speaker, std::string(kGuildSayings[draw(kGuildSayings.size())]));
}

bool SimulatedGuilds::toggleOne() {
  const std::vector<Guild> all = guilds_.guilds();
  if (all.empty()) return false;
  std::vector<GuildMember> theirs;
  for (const GuildMember& member : guilds_.members(all[draw(static_cast<std::uint32_t>(all.size()))].id)) {
    if (isTheirs(member.player)) theirs.push_back(member);
  }
  if (theirs.empty()) return false;
  const GuildMember& member = theirs[draw(static_cast<std::uint32_t>(theirs.size()))];
  return guilds_.setLeftAt(member.player, member.leftAt == 0 ? simulatedGuildNow() : 0);
}

void SimulatedGuilds::turn() {
  std::lock_guard lock(mutex_);
  if (decideOne()) return;
  // A step that finds nothing to do hands on to the next: 0 tries an application, then a line of
  // chat, then a toggle; 1 starts at the chat; 2 goes straight to the toggle.
  switch (draw(3)) {
    case 0:
      if (applyOne()) return;
      [[fallthrough]];
    case 1:
      if (chatOne()) return;
      [[fallthrough]];
    default:
      toggleOne();
  }
}

}  // namespace standin
