// Every way the road into the world can stop, against the stand-in servers
// in-process: the server refuses "enter", or the "leave" before a switch or a
// creation in the world; the map's row has no usable "tiledFile"; its display
// file does not read; its files cannot be downloaded. Each ends in the error
// alert over the loading screen, whose OK quits to the start screen with the
// link stopped; once the fault has gone, the next start reaches the world.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/FileLocations.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/localizedFormat.h"

namespace {

class EntryStopsTest;

struct Stop {
  const char* name;
  // The character enters the world before the fault is set.
  bool inWorldFirst;
  std::function<void(EntryStopsTest&)> arrange;
  // What the player does that meets the fault (in the world or from the
  // start screen).
  std::function<void(EntryStopsTest&)> trigger;
  std::function<void(EntryStopsTest&)> undo;
  // The alert's text: a text of the bundle by key, or the server's own.
  const char* key;
  const char* serverText;
};

void PrintTo(const Stop& stop, std::ostream* os) { *os << stop.name; }

class EntryStopsTest : public vxtest::ClientRoadFixture, public ::testing::WithParamInterface<Stop> {
 public:
  standin::Servers& servers() { return servers_; }

  // From the start screen of an account without characters, a new one.
  void createNew() {
    GameConnection::post(kConnPost_passStart);
    ASSERT_TRUE(pumpUntil([] { return GameStart::current() && GameStart::current()->layerCreate(); }));
    GameConnection::share().newPlayer("石径", 1);
  }
  // The server answers `action` with a refusal.
  void refuse(const char* action, std::optional<const char*> text) {
    std::optional<boost::json::value> message;
    if (text) message = boost::json::value(*text);
    servers_.game().onAction(action, [message](auto&, auto&) {
      return std::optional<standin::Reply>(standin::Reply{0, message});
    });
  }
  // The stand-in's own answers again.
  void serveWorld() { servers_.world().serveGame(servers_.game()); }
  // The map rows the client reads, with map 1's "tiledFile" changed
  // (nothing: left out).
  void mapFileIs(std::optional<std::string> tiledFile) {
    GameConfigure::StaticRows rows = GameConfigure::shared().staticRows();
    auto read = GameConfigure::defaultStaticRows().map;
    rows.map = [read, tiledFile](std::int64_t id) {
      platform::Value row = read(id);
      if (id == 1 && row.is_object()) {
        if (tiledFile) {
          row.as_object()["tiledFile"] = *tiledFile;
        } else {
          row.as_object().erase("tiledFile");
        }
      }
      return row;
    };
    GameConfigure::shared().setStaticRows(rows);
  }
  void mapRowsAsServed() {
    GameConfigure::StaticRows rows = GameConfigure::shared().staticRows();
    rows.map = GameConfigure::defaultStaticRows().map;
    GameConfigure::shared().setStaticRows(rows);
  }
  std::string savedDisplayFile_;
};

const char* const kMapFiles[] = {"gmaps/town01.qy", "gmaps/town01-a.map", "gmaps/town01-m.map"};

const Stop kStops[] = {
    {"EnterRefusedWithTheServersText", false,
     [](EntryStopsTest& t) { t.refuse("enter", "角色暂时无法进入"); },
     [](EntryStopsTest& t) { t.createNew(); }, [](EntryStopsTest& t) { t.serveWorld(); }, nullptr,
     "角色暂时无法进入"},
    {"EnterRefusedWithoutText", false, [](EntryStopsTest& t) { t.refuse("enter", std::nullopt); },
     [](EntryStopsTest& t) { t.createNew(); }, [](EntryStopsTest& t) { t.serveWorld(); },
     "game_network_error", nullptr},
    {"LeaveRefusedBeforeASwitchInTheWorld", true, [](EntryStopsTest& t) { t.refuse("leave", "稍后再试"); },
     [](EntryStopsTest&) {
       GameConnection::post(kConnPost_selectServerPlayer,
                            platform::Value(platform::Dict{{"sid", standin::Servers::kServerId},
                                                           {"pid", GameConfigure::shared().playerId()}}));
     },
     [](EntryStopsTest& t) { t.serveWorld(); }, nullptr, "稍后再试"},
    {"LeaveRefusedBeforeACreationInTheWorld", true, [](EntryStopsTest& t) { t.refuse("leave", "稍后再试"); },
     [](EntryStopsTest&) { GameConnection::share().newPlayer("新苗", 2); },
     [](EntryStopsTest& t) { t.serveWorld(); }, nullptr, "稍后再试"},
    {"AMapRowWithoutTiledFile", false, [](EntryStopsTest& t) { t.mapFileIs(std::nullopt); },
     [](EntryStopsTest& t) { t.createNew(); }, [](EntryStopsTest& t) { t.mapRowsAsServed(); },
     "game_network_error", nullptr},
    {"AMapFileNameTheCheckRefuses", false, [](EntryStopsTest& t) { t.mapFileIs("../town01"); },
     [](EntryStopsTest& t) { t.createNew(); }, [](EntryStopsTest& t) { t.mapRowsAsServed(); },
     "game_network_error", nullptr},
    {"ADisplayFileThatDoesNotRead", false,
     [](EntryStopsTest& t) {
       t.savedDisplayFile_ = *t.servers().resources().bytes("gmaps/town01-m.map");
       t.servers().resources().put("gmaps/town01-m.map", std::string(600, 'x'));
     },
     [](EntryStopsTest& t) { t.createNew(); },
     [](EntryStopsTest& t) { t.servers().resources().put("gmaps/town01-m.map", t.savedDisplayFile_); },
     "game_network_error", nullptr},
    {"MapFilesThatCannotBeDownloaded", false,
     [](EntryStopsTest& t) {
       for (const char* file : kMapFiles) {
         standin::ResourceFault fault;
         fault.status = 404;
         t.servers().resources().setFault(file, fault);
       }
     },
     [](EntryStopsTest& t) { t.createNew(); },
     [](EntryStopsTest& t) {
       for (const char* file : kMapFiles) t.servers().resources().clearFault(file);
     },
     "game_map_download_error", nullptr},
};

TEST_P(EntryStopsTest, EndsInTheAlertWhoseOkLeadsToTheStartScreenFromWhichTheNextTryEnters) {
  const Stop& stop = GetParam();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  if (stop.inWorldFirst) {
    ASSERT_GT(createAndEnter("归途"), 0);
  }
  stop.arrange(*this);
  ASSERT_NO_FATAL_FAILURE(stop.trigger(*this));

  auto alertShown = [] {
    return gameui::AlertManager::hasAlertShared() && gameui::AlertManager::shared()->hasAlert();
  };
  ASSERT_TRUE(pumpUntil(alertShown)) << "in the world " << Game::checkIsInGameing() << "; loading "
                                     << (GameLoading::existing() ? GameLoading::existing()->message()
                                                                 : "none");
  std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), stop.key ? gameui::localizedText(stop.key) : std::string(stop.serverText));
  EXPECT_TRUE(GameLoading::isShowing()) << "the loading screen stays under the alert";
  EXPECT_FALSE(mapShown(1));

  // Nothing goes on while the alert is up.
  const int enters = notes_->count(kConnPost_enter);
  advance(10.0);
  EXPECT_EQ(notes_->count(kConnPost_enter), enters);
  EXPECT_EQ(onScene<gameui::MessageAlert>().size(), 1u);

  // OK: the start screen, the world left and the link stopped.
  alerts[0]->selectOK(nullptr);
  EXPECT_FALSE(game()->isInGameing());
  EXPECT_TRUE(GameStart::isOpen());
  EXPECT_EQ(GameConnection::share().actionType(), GameConnection::kStateIdle);
  EXPECT_FALSE(GameConnection::share().isConnection());

  // The fault gone, the next start enters the world: the character made on
  // the way, or the one that was in it.
  stop.undo(*this);
  GameConnection::post(kConnPost_passStart);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }))
      << "in the world " << Game::checkIsInGameing() << "; loading "
      << (GameLoading::existing() ? GameLoading::existing()->message() : "none");
  EXPECT_FALSE(gameui::AlertManager::shared()->hasAlert());
}

INSTANTIATE_TEST_SUITE_P(EveryStop, EntryStopsTest, ::testing::ValuesIn(kStops),
                         [](const ::testing::TestParamInfo<Stop>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
