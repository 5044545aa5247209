#pragma once
// The whole stand-in as the client meets it, on 127.0.0.1: the web server
// with the server list; its game servers (one unless serverCount says more,
// all of them these same endpoints), whose login endpoint (the host and port
// of an entry in the list) answers "loginSNS" with the address of the game
// endpoint, and whose player list is served on the login port + 1; and
// the game endpoint itself; and the channel's sign-in and session check on the
// web server. One World holds the accounts and characters, kept in
// ServersOptions::dataFile, and the grids of the maps, read from the map
// files served among the resources.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/object.hpp>

#include "tools/standin/ArenaActions.h"
#include "tools/standin/BossEvents.h"
#include "tools/standin/ChannelSite.h"
#include "tools/standin/ChapterChallenge.h"
#include "tools/standin/DailyActions.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/GuildPractice.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/SimulatedGuilds.h"
#include "tools/standin/SimulatedPlayers.h"
#include "tools/standin/SocialActions.h"
#include "tools/standin/TicketService.h"
#include "tools/standin/WebEndpoint.h"
#include "tools/standin/WebResources.h"
#include "tools/standin/World.h"

namespace standin {

struct ServersOptions {
  std::uint16_t gamePort = 0;   // 0: ports the system chooses
  std::uint16_t loginPort = 0;  // the player list takes the next port
  std::uint16_t webPort = 0;
  // The client's bundle version, which names the server list files.
  std::string bundleVersion = "1.0.0";
  // The folder of the sample world's tables; empty: SampleWorld::defaultFolder().
  std::string worldFolder;
  // The folder of the resources served under "res_url" (made by
  // tools/world-resources); empty: Servers::defaultResourcesFolder().
  std::string resourcesFolder;
  // Game servers in the list, ids 1, 2, ...; every one is this stand-in
  // (the same login and game endpoints, the same world).
  int serverCount = 1;
  // The SQLite file that keeps the world (made when missing); empty: a
  // database in memory, gone with the servers.
  std::string dataFile;
  // Empties the data file first.
  bool fresh = false;
  // New characters get the showcase bag (ShowcaseBag.h).
  bool showcaseBag = false;
  // New characters get the hero company (HeroCompany.h).
  bool heroCompany = false;
  // Where the login and game endpoints log their connections and requests
  // (none: nowhere); it must outlive the servers.
  ActivityLog* log = nullptr;
  // Simulated players on the town (SimulatedPlayers.h), one turn each
  // `simulatedTurn` on the servers' own clock; 0: none (tests play their own).
  int simulatedPlayers = 0;
  std::uint32_t simulatedSeed = 1;
  std::chrono::milliseconds simulatedTurn{800};
  // How often one of them says something (SimulatedPlayers::chat); 0: never.
  std::chrono::milliseconds simulatedChat{5000};
  // The dozen guilds of simulated players (SimulatedGuilds.h), filled at
  // the start, one turn each `simulatedGuildTurn`; off: none.
  bool simulatedGuilds = false;
  std::uint32_t simulatedGuildSeed = 1;
  std::chrono::milliseconds simulatedGuildTurn{4000};
  // How often a member of the simulated guilds opens or joins a practice
  // team (GuildPractice::turn); 0: never.
  std::chrono::milliseconds simulatedPractice{4000};
  // The channel site pays a top-up order at once, without its pay page.
  bool autoPay = false;
  // Each character made gets every feature open (World::setAllFeatures).
  bool allFeatures = false;
  // Each character's first entry brings SocialActions::welcomeMails().
  bool welcomeMail = false;
  // How often the sitting characters are pushed their experience
  // (World::pushSittingExperience); 0: never (tests push themselves).
  std::chrono::milliseconds sittingPush{60000};
  // The world boss (and the guilds' bosses with it) opens this many seconds
  // after the start (BossEvents::openIn); nothing: only the guilds' weekly
  // bosses run.
  std::optional<std::int64_t> bossIn;
  // The boss events' clock, seconds since 1970 (none: the system's), and how
  // often their notices are looked at (BossEvents::tick); 0: never (tests
  // tick themselves).
  BossClock bossClock;
  std::chrono::milliseconds bossTick{1000};
  // The clock won battles' rewards are paced by, milliseconds since 1970
  // (World::setBattleClock; none: the system's).
  std::function<std::int64_t()> battleClock;
};

class Servers {
 public:
  // Reads the sample world, its maps and the world's database and starts every
  // endpoint. Throws std::runtime_error when either cannot be read, and ListenError
  // (Listening.h) when an endpoint cannot listen (with
  // system-chosen ports, after a few tries to find a login port whose next
  // port is free).
  explicit Servers(const ServersOptions& options = {});
  ~Servers();
  Servers(const Servers&) = delete;
  Servers& operator=(const Servers&) = delete;

  World& world() { return world_; }
  GameEndpoint& game() { return *game_; }
  GameEndpoint& login() { return *login_; }
  WebEndpoint& web() { return *web_; }
  WebEndpoint& playerList() { return *playerList_; }
  // The resource server under the list's "res_url" (kResourcesPrefix on the
  // web endpoint): the files of the resources folder.
  WebResources& resources() { return *resources_; }
  // The channel's sign-in and session check, on the web endpoint.
  ChannelSite& channel() { return *channel_; }
  // The battle replays kept on the web endpoint, which "fightReport" points at.
  FightReports& fightReports() { return *fightReports_; }
  ArenaActions& arena() { return *arena_; }
  // The support-ticket service under the list's "bug_url" (kTicketPrefix).
  TicketService& tickets() { return *tickets_; }
  // The chat, mail and friends' actions on the game endpoint.
  SocialActions& social() { return *social_; }
  // Whether each character's first entry brings the welcome mail
  // (ServersOptions::welcomeMail), from the next first entry on.
  void setWelcomeMail(bool on) { welcomeMail_ = on; }
  // The guilds' actions on the game endpoint.
  GuildActions& guilds() { return *guilds_; }
  // The simulated guilds; null unless ServersOptions::simulatedGuilds.
  SimulatedGuilds* simulatedGuilds() { return simulatedGuilds_.get(); }
  // The world's and the guilds' boss events on the game endpoint.
  BossEvents& bosses() { return *bosses_; }
  // The guilds' practice teams on the game endpoint.
  GuildPractice& practice() { return *practice_; }
  // The chapter challenge on the game endpoint.
  ChapterChallenge& challenge() { return *challenge_; }
  const SampleWorld& sampleWorld() const { return sampleWorld_; }

  // The id of the first game server in the list (the others count on from it).
  static constexpr int kServerId = 1;
  // The data version the server list announces ("db_ver"); the tables are
  // served under it.
  static constexpr std::string_view kDbVersion = "1";
  // Where the resources are served on the web endpoint ("res_url").
  static constexpr std::string_view kResourcesPrefix = "/game/res";
  // The server list being served.
  const boost::json::object& serverList() const { return serverList_; }
  // tools/standin/resources in the source tree.
  static std::string defaultResourcesFolder();
  // The client's settings that point it at these servers.
  boost::json::object clientSettings() const;

 private:
  World world_;
  SampleWorld sampleWorld_;
  std::unique_ptr<GameEndpoint> game_;
  std::unique_ptr<GameEndpoint> login_;
  std::unique_ptr<WebEndpoint> playerList_;
  std::unique_ptr<WebEndpoint> web_;
  std::unique_ptr<WebResources> resources_;
  std::unique_ptr<ChannelSite> channel_;
  std::unique_ptr<FightReports> fightReports_;
  std::unique_ptr<ArenaActions> arena_;
  std::unique_ptr<TicketService> tickets_;
  boost::json::object serverList_;
  std::unique_ptr<SocialActions> social_;
  std::unique_ptr<GuildActions> guilds_;
  std::unique_ptr<SimulatedPlayers> simulated_;
  std::unique_ptr<Ticker> ticker_;
  std::unique_ptr<Ticker> chatTicker_;
  std::unique_ptr<GuildPractice> practice_;
  std::unique_ptr<ChapterChallenge> challenge_;
  std::unique_ptr<Ticker> practiceTicker_;
  std::unique_ptr<Ticker> sittingTicker_;
  std::unique_ptr<SimulatedGuilds> simulatedGuilds_;
  std::unique_ptr<Ticker> guildTicker_;
  std::unique_ptr<BossEvents> bosses_;
  std::unique_ptr<DailyActions> daily_;
  std::unique_ptr<Ticker> bossTicker_;
  std::atomic<bool> welcomeMail_{false};
};

}  // namespace standin
