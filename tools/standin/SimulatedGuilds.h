#pragma once
// Guilds the stand-in fills with players it plays itself, so that the guild
// list, another guild's members and a guild's applicants have someone in
// them: a dozen guilds, the first of them at level 3 with 30 members and
// every duty, the others smaller; their members went off line at times from
// a minute to over a year ago, a quarter of them being on line. Their members
// are simulated players (ids from kFirstId) known only to their guild. Then,
// one turn at a time: a guild led by one of them decides the application
// waiting longest (a character's too: it is accepted while there is room);
// a player of theirs applies to a guild a character leads; a member says a
// line on his guild's channel; or a member goes off line or comes back.
// Everything follows from the seed. Nothing here keeps time: a test calls
// turn() itself, ./run.sh's stand-in runs a Ticker.

#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "tools/standin/GuildActions.h"

namespace standin {

class SimulatedGuilds {
 public:
  // Ids of their players count on from here, clear of the characters', the
  // rankings' generated players and the players on the map.
  static constexpr std::int64_t kFirstId = 700001;
  static constexpr int kGuildCount = 12;
  static constexpr int kLargestGuild = 30;
  // The most applications of theirs waiting in one guild a character leads.
  static constexpr std::size_t kMostWaiting = 3;

  // Works on `guilds`, which must outlive it.
  SimulatedGuilds(GuildActions& guilds, std::uint32_t seed);

  // Founds and fills each of the dozen guilds that is not there yet (a
  // world kept in a file has them from the last time); false when one
  // cannot be made.
  bool fill();
  // One thing happens, as above; nothing when nothing can.
  void turn();

  // The guilds' names, in the order founded.
  static const std::vector<std::string>& guildNames();
  // Whether `id` is one of their players.
  static bool isTheirs(std::int64_t id) { return id >= kFirstId && id < kFirstId + 100000; }

 private:
  std::uint32_t draw(std::uint32_t below);
  ListedPlayer playerNumbered(std::int64_t number) const;
  // Their guild's leader deciding an application; false when none waits.
  bool decideOne();
  bool applyOne();
  bool chatOne();
  bool toggleOne();

  GuildActions& guilds_;
  std::mt19937 random_;
  std::int64_t nextApplicant_ = 0;
  std::mutex mutex_;
};

}  // namespace standin
