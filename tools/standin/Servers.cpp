#include "tools/standin/Servers.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "tools/standin/CashCowActions.h"
#include "tools/standin/FishingActions.h"
#include "tools/standin/Listening.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SampleActivities.h"
#include "tools/standin/WebSite.h"

namespace standin {

namespace buildpaths {
// The source tree's resource folder (tools/standin/CMakeLists.txt, vx_build_paths).
extern const char* const kResourcesDir;
}  // namespace buildpaths

namespace {

constexpr int kPortTries = 20;
// The map the simulated players walk on.
constexpr std::int64_t kTownMapId = 1;

}  // namespace

Servers::Servers(const ServersOptions& options) {
  std::string error;
  auto world = SampleWorld::load(
      options.worldFolder.empty() ? SampleWorld::defaultFolder() : options.worldFolder, &error);
  if (!world) {
    throw std::runtime_error("the sample world cannot be read: " + error);
  }
  sampleWorld_ = std::move(*world);
  auto grids = loadMapGrids(
      sampleWorld_, options.resourcesFolder.empty() ? defaultResourcesFolder() : options.resourcesFolder, &error);
  if (!grids) {
    throw std::runtime_error("the sample world's maps cannot be read: " + error);
  }
  world_.setMapGrids(std::move(*grids));
  if (!options.dataFile.empty()) {
    std::unique_ptr<WorldStore> store = WorldStore::open(options.dataFile, options.fresh, &error);
    if (!store || !world_.load(std::move(store), &error)) {
      throw std::runtime_error("the world's database cannot be read: " + error);
    }
  }

  game_ = std::make_unique<GameEndpoint>(options.gamePort);
  // The player list lies on the login port + 1: with a system-chosen login
  // port, try again when the next one is taken.
  for (int attempt = 1;; ++attempt) {
    login_ = std::make_unique<GameEndpoint>(options.loginPort);
    if (login_->port() == 65535) {
      if (options.loginPort != 0 || attempt == kPortTries) {
        // No port after it for the player list.
        throw ListenError(login_->port(), make_error_code(boost::system::errc::address_not_available));
      }
      continue;
    }
    try {
      playerList_ = std::make_unique<WebEndpoint>(static_cast<std::uint16_t>(login_->port() + 1));
      break;
    } catch (const ListenError&) {
      if (options.loginPort != 0 || attempt == kPortTries) throw;
    }
  }
  game_->setLog(options.log);
  login_->setLog(options.log);
  web_ = std::make_unique<WebEndpoint>(options.webPort);
  web_->setLog(options.log);
  playerList_->setLog(options.log);
  resources_ = std::make_unique<WebResources>(
      *web_, std::string(kResourcesPrefix),
      options.resourcesFolder.empty() ? defaultResourcesFolder() : options.resourcesFolder);

  channel_ = std::make_unique<ChannelSite>(*web_);
  channel_->setAutoPay(options.autoPay);
  channel_->setPaidHandler(
      [this](const std::string& order, std::int64_t amount) { return world_.payTopupOrder(order, amount); });

  world_.serveLogin(*login_, "127.0.0.1", game_->port());
  world_.setSampleWorld(&sampleWorld_);
  world_.setShowcaseBag(options.showcaseBag);
  world_.setHeroCompany(options.heroCompany);
  world_.setAllFeatures(options.allFeatures);
  world_.setBattleClock(options.battleClock);
  world_.serveGame(*game_);
  social_ = std::make_unique<SocialActions>(world_);
  social_->serve(*game_);
  guilds_ = std::make_unique<GuildActions>(world_);
  guilds_->serve(*game_);
  // The welcome mail goes into the record before the entry's "init" is read
  // (World::onFirstEnter), which brings it: no push.
  welcomeMail_ = options.welcomeMail;
  world_.onFirstEnter([this](std::uint64_t, std::int64_t characterId) {
    if (welcomeMail_) social_->sendMail(characterId, SocialActions::welcomeMails(), false);
  });
  fightReports_ = std::make_unique<FightReports>(*web_);
  // The arena's ladder, challenges and their replays (its "arenaStart"
  // counts the day's challenges on top of the world's battle data).
  arena_ = std::make_unique<ArenaActions>(world_, *fightReports_);
  arena_->serve(*game_);
  tickets_ = std::make_unique<TicketService>(*web_, kTicketPrefix);
  practice_ = std::make_unique<GuildPractice>(world_, fightReports_.get());
  practice_->serve(*game_);
  bosses_ = std::make_unique<BossEvents>(world_, fightReports_.get(), options.bossClock);
  bosses_->serve(*game_);
  guilds_->setBossActivity([this](std::int64_t guild) { return bosses_->guildActivityLocked(guild); });
  // The client listens to the boss events once its map is on screen.
  game_->onRequest("mapPlayers", [this](const Request& r) {
    Reply reply = world_.mapPlayers(r.connection);
    if (reply.status == 1) bosses_->ready(r.connection);
    return std::optional<Reply>(std::move(reply));
  });
  challenge_ = std::make_unique<ChapterChallenge>(world_, *fightReports_);
  challenge_->serve(*game_);
  // The daily window's "actiInfo" {"allyOnly": 0}, each counter from its
  // feature; the guild's list ({"allyOnly": 1}) stays the guild's.
  daily_ = std::make_unique<DailyActions>(world_, options.bossClock);
  daily_->addReader([this](const Request& r) {
    std::optional<Reply> enter = arena_->act(r.connection, "arenaEnter", {});
    if (!enter || enter->status != 1 || !enter->data.is_object()) return boost::json::object{};
    return boost::json::object{{"arena", jsonField(enter->data.as_object(), "c")}};
  });
  daily_->addReader([this](const Request& r) {
    std::optional<Reply> guild = guilds_->act(r.connection, "actiInfo", {{"allyOnly", 1}});
    if (!guild || guild->status != 1 || !guild->data.is_object()) return boost::json::object{};
    return guild->data.as_object();
  });
  daily_->addReader([this](const Request& r) {
    std::optional<Reply> teams = practice_->act(r.connection, "allyTTBoxList", {});
    if (!teams || teams->status != 1 || !teams->data.is_array()) return boost::json::object{};
    return boost::json::object{{"allyFight", static_cast<std::int64_t>(teams->data.as_array().size())}};
  });
  // The fishing row's free baits left and the cash cow row's exchanges left
  // (none while it is closed to the asker), as their windows are answered.
  daily_->addReader([this](const Request& r) {
    const std::optional<boost::json::object> record = world_.enteredRecord(r.connection);
    if (!record) return boost::json::object{};
    const std::int64_t day = currentDay();
    boost::json::object counts{{"fish", fishFreeBaitsLeft(*record, day)}};
    if (std::optional<std::int64_t> left = cashCowExchangesLeft(*record, &sampleWorld_, day)) {
      counts["ctreenum"] = *left;
    }
    return counts;
  });
  daily_->addReader([this, clock = options.bossClock](const Request&) {
    const std::int64_t now = clock ? clock()
                                   : std::chrono::duration_cast<std::chrono::seconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count();
    std::optional<BossEvent> boss = bosses_->current(kWorldBoss);
    const bool open = boss && boss->starts <= now && now < boss->ends && boss->hp > 0;
    boost::json::object answer{{"wBoss", open ? 1 : 0}};
    // The event waiting or open: its own times, as seconds of the day.
    if (boss) {
      answer["wBossStart"] = DailyActions::secondOfDay(boss->starts);
      answer["wBossEnd"] = DailyActions::secondOfDay(boss->ends);
    }
    return answer;
  });
  game_->onRequest("actiInfo", [this](const Request& r) -> std::optional<Reply> {
    if (DailyActions::allyOnly(r.data) == 1) return guilds_->act(r.connection, r.action, r.data);
    return daily_->info(r);
  });
  // A member who leaves or loses his guild leaves his practice team with it.
  for (const char* action : {"allyQuit", "allyKick", "allyDismiss"}) {
    game_->onRequest(action, [this](const Request& r) {
      const std::vector<PracticeTeam> before = practice_->allTeams();
      std::optional<Reply> reply = guilds_->act(r.connection, r.action, r.data);
      if (reply && reply->status == 1) practice_->guildsChanged(before);
      return reply;
    });
  }
  // A member whose character leaves the game, or whose link goes, leaves his
  // practice team first.
  game_->onRequest("leave", [this](const Request& r) {
    practice_->connectionClosed(r.connection);
    bosses_->forget(r.connection);
    return std::optional<Reply>(world_.leave(r.connection));
  });
  game_->onRequest("logout", [this](const Request& r) {
    practice_->connectionClosed(r.connection);
    bosses_->forget(r.connection);
    return std::optional<Reply>(world_.logout(r.connection));
  });
  game_->onClose([this](std::uint64_t connection) {
    practice_->connectionClosed(connection);
    bosses_->forget(connection);
    world_.logout(connection);
  });
  game_->onRequest("fightReport", [this](const Request& r) {
    // A game action like the others: refused before "enter".
    if (!world_.entered(r.connection))
      return std::optional<Reply>(Reply{0, boost::json::value("未进入游戏")});
    return std::optional<Reply>(fightReports_->answer(r.data));
  });
  servePlayerList(*playerList_, [this](const std::string& sns, const std::string& sid) {
    return world_.playersOf(sns, sid);
  });

  static constexpr const char* kNumbers[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  boost::json::array servers;
  for (int id = kServerId; id < kServerId + std::max(options.serverCount, 1); ++id) {
    const int index = (id - kServerId) % 9;
    servers.push_back(boost::json::object{{"id", id},
                                          {"name", std::string("本地") + kNumbers[index] + "区"},
                                          {"host", "127.0.0.1"},
                                          {"port", login_->port()},
                                          {"status", 1}});
  }
  serverList_ = boost::json::object{{"current", kServerId},
                                    {"servers", std::move(servers)},
                                    {"activity", sampleActivities(web_->url(""))},
                                    {"db_ver", kDbVersion},
                                    {"db_path", web_->url(kTablesFolder)},
                                    {"res_url", web_->url(kResourcesPrefix)},
                                    {"bug_url", web_->url(kTicketPrefix)},
                                    {"client_ver", options.bundleVersion},
                                    {"notice", "欢迎来到本地服务器。"}};
  serveServerList(*web_, options.bundleVersion, serverList_);
  serveTables(*web_, kDbVersion, sampleWorld_);

  if (options.simulatedPlayers > 0) {
    simulated_ = std::make_unique<SimulatedPlayers>(world_, kTownMapId, options.simulatedPlayers,
                                                    options.simulatedSeed);
    // They are on the town before anyone comes.
    for (int i = 0; i < options.simulatedPlayers; ++i) simulated_->turn();
    ticker_ = std::make_unique<Ticker>(options.simulatedTurn, [this] { simulated_->turn(); });
    simulated_->setChatSink([this](int channel, const std::string& text, const std::string& sender) {
      social_->announce(channel, text, sender);
    });
    if (options.simulatedChat.count() > 0) {
      chatTicker_ = std::make_unique<Ticker>(options.simulatedChat, [this] { simulated_->chat(); });
    }
  }
  if (options.simulatedGuilds) {
    simulatedGuilds_ = std::make_unique<SimulatedGuilds>(*guilds_, options.simulatedGuildSeed);
    if (!simulatedGuilds_->fill()) std::cerr << "standin: not every simulated guild could be made\n";
    if (options.simulatedGuildTurn.count() > 0) {
      guildTicker_ =
          std::make_unique<Ticker>(options.simulatedGuildTurn, [this] { simulatedGuilds_->turn(); });
    }
    // Their members open practice teams and join them, the players' too.
    if (options.simulatedPractice.count() > 0) {
      practiceTicker_ = std::make_unique<Ticker>(
          options.simulatedPractice,
          [this, random = std::mt19937(options.simulatedGuildSeed)]() mutable { practice_->turn(random); });
    }
  }
  if (options.bossIn) bosses_->openIn(*options.bossIn);
  if (options.bossTick.count() > 0) {
    bossTicker_ = std::make_unique<Ticker>(options.bossTick, [this] { bosses_->tick(); });
  }
  if (options.sittingPush.count() > 0) {
    sittingTicker_ = std::make_unique<Ticker>(options.sittingPush, [this] { world_.pushSittingExperience(); });
  }
}

Servers::~Servers() {
  // The simulated players leave while the game endpoint can still tell it;
  // nothing is pushed once it goes.
  ticker_.reset();
  chatTicker_.reset();
  practiceTicker_.reset();
  sittingTicker_.reset();
  guildTicker_.reset();
  bossTicker_.reset();
  simulated_.reset();
  world_.setPushSink(nullptr);
  world_.onFirstEnter(nullptr);
  // The game endpoint's handlers reach the replays: it stops before they go.
  game_.reset();
}

std::string Servers::defaultResourcesFolder() { return buildpaths::kResourcesDir; }

boost::json::object Servers::clientSettings() const {
  return {{"GameWebServer", web_->url("")},
          {"GameServerListPlainFallback", true},
          {"ChannelSdkServer", web_->url("")}};
}

}  // namespace standin
