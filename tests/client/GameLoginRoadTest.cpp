// The game scene's road against the stand-in servers in-process: from the
// first frame through the channel login, the server list and the static
// data to the start screen; the next launch in the same home, whose stored
// static data goes straight to the start screen; the login that finds no
// character and opens the creation page; a new character entering the world
// with its map fetched and shown; a switch to a character on another server (the world left, a
// logout, a new login); the return to the foreground with the socket closed;
// a login that enters the last character left when none is chosen (the
// in-game browser closing as the world is left); map
// downloads that keep failing, the whole map or its picture pack alone
// (three retries, then the alert whose OK goes back to the start screen);
// and a refused "enterMap" that reloads the map being left. Time of the
// scene's timers is the virtual clock; the links to the stand-in are real
// sockets on 127.0.0.1.

#include "app/InAppBrowser.h"
#include "heroes/PlayerPanel.h"
#include "hud/GameUIRoleHead.h"
#include "platform/app/SystemBrowser.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/WebSite.h"
#include "ui/VxModalPresenter.h"
#include "world/AnimationRole.h"
#include "world/WorldHooks.h"

namespace {

class GameLoginRoadTest : public vxtest::ClientRoadFixture {
 protected:
  // A map some of whose files cannot be downloaded: three more tries, then
  // the alert, whose OK quits to the start screen.
  void expectMapDownloadGivesUp(std::initializer_list<const char*> failing) {
    for (const char* file : failing) {
      standin::ResourceFault fault;
      fault.status = 404;
      servers_.resources().setFault(file, fault);
    }
    ASSERT_NO_FATAL_FAILURE(toStartScreen());
    GameConnection::post(kConnPost_passStart);
    ASSERT_TRUE(pumpUntil([] { return GameStart::current() && GameStart::current()->layerCreate(); }));
    GameConnection::share().newPlayer("流云", 1);

    const std::string pack = servers_.resources().path("gmaps/town01.qy");
    ASSERT_TRUE(pumpUntil([] {
      return gameui::AlertManager::hasAlertShared() && gameui::AlertManager::shared()->hasAlert();
    })) << "pack asked "
        << servers_.web().receivedFor(pack) << " times; in the world " << Game::checkIsInGameing()
        << "; failures " << game()->mapDownloadFailures() << "; loading "
        << (GameLoading::existing() ? GameLoading::existing()->message() : "none");
    EXPECT_EQ(servers_.web().receivedFor(pack), 1u + Game::kMapDownloadRetries);
    EXPECT_FALSE(MapManager::existing() && MapManager::existing()->isLoadMapOver());
    EXPECT_TRUE(GameLoading::isShowing()) << "the loading screen stays under the alert";

    // Nothing more is tried while the alert is up.
    advance(20.0);
    EXPECT_EQ(servers_.web().receivedFor(pack), 1u + Game::kMapDownloadRetries);

    // Its OK quits to the start screen.
    std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
    ASSERT_EQ(alerts.size(), 1u);
    alerts[0]->selectOK(nullptr);
    EXPECT_FALSE(game()->isInGameing());
    EXPECT_TRUE(GameStart::isOpen());
  }
};

using vxtest::Notes;

TEST_F(GameLoginRoadTest, FromTheFirstFrameToTheWorldAndBackThroughEveryLoginTurn) {
  servers_.game().keepRequests();
  servers_.login().keepRequests();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  // Start-up took the list's server and static data version, and stored the
  // bundle version against the next start's cache wipe.
  EXPECT_EQ(GameConnection::share().currentServerId(), standin::Servers::kServerId);
  EXPECT_EQ(GameConfigure::shared().serverId(), standin::Servers::kServerId);
  EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(Game::kCleanCacheKey));
  EXPECT_FALSE(platform::stringValue(platform::UserDefaults::standard().objectForKey(Game::kVornVersionKey)).empty());

  // An account without characters: the creation page.
  GameConnection::post(kConnPost_passStart);
  ASSERT_TRUE(pumpUntil([] { return GameStart::current() && GameStart::current()->layerCreate(); }));
  EXPECT_EQ(GameConnection::share().currentPlayerId(), -1);
  advance(1.0);
  EXPECT_FALSE(GameLoading::isShowing());

  // A new character enters: its map is fetched, loaded and shown with the
  // player on it and the HUD above.
  GameConnection::share().newPlayer("青山", 1);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }))
      << "in the world " << Game::checkIsInGameing() << "; map "
      << (MapManager::existing() ? MapManager::existing()->mapId() : -1) << " loaded "
      << (MapManager::existing() && MapManager::existing()->isLoadMapOver()) << "; download failures "
      << (game() ? game()->mapDownloadFailures() : -1) << "; loading "
      << (GameLoading::existing() ? GameLoading::existing()->message() : "none");
  const std::int32_t first = GameConfigure::shared().playerId();
  EXPECT_GT(first, 0);
  EXPECT_FALSE(GameStart::isOpen());
  ASSERT_TRUE(GameLayer::isShowing());
  EXPECT_EQ(GameLayer::shared()->parent(), game());
  ASSERT_TRUE(GameUI::existing());
  EXPECT_EQ(GameUI::existing()->parent(), game());
  EXPECT_EQ(GameUI::existing()->zOrder(), 10);
  // The role head shows the player's level; the hero it tells the character
  // window reaches the window.
  GameUIRoleHead* head = GameUI::existing()->roleHead();
  ASSERT_NE(head, nullptr);
  ASSERT_NE(head->levelLabel(), nullptr);
  EXPECT_EQ(head->levelLabel()->string(), "Lv" + std::to_string(std::min(GameConfigure::shared().getPlayerLevel(), 99)));
  gameworld::callHook(gameworld::worldHooks().setPlayerPanelShowRole, 4);
  EXPECT_EQ(PlayerPanel::showRole(), 4);
  PlayerPanel::setShowRole(0);
  RolePlayer* player = RoleManager::shared()->player();
  ASSERT_TRUE(player->parent());
  EXPECT_EQ(player->parent(), GameLayer::shared()->content());
  EXPECT_TRUE(player->visible());
  ASSERT_NE(player->viewer(), nullptr);
  EXPECT_GT(player->viewer()->contentSize().width, 0) << "the figure (its placeholder until its pack is there) is drawn";
  // The game-start flag set on entering is taken by the quest manager,
  // which chooses the new character's opening quest a moment after it starts
  // (the clock stood still while the map came).
  EXPECT_TRUE(pumpUntil([this] { return !game()->bStartGame(); }));
  EXPECT_FALSE(game()->bStartGame());

  // The camera shows the player clamped to the map; 1.38 s after the map
  // came, a tap on an open tile walks him there along the path, recording
  // the tile with "move" first, and the camera follows.
  MapManager* map = MapManager::existing();
  VxNode* content = GameLayer::shared()->content();
  const CGSize window{width_, height_};
  EXPECT_FALSE(GameLayer::cameraOffset(content->position(), player->position(), window, map->size()));
  advance(1.5);
  const CGPoint startTile = map->getPositionToTile(player->position());
  const CGPoint targetTile = map->getNearOpenTiledPoint(CGPoint{startTile.x + 6, startTile.y + 3}, 1, 30);
  ASSERT_TRUE(map->tiledPointIsOpen(targetTile));
  const CGPoint target = map->getTileToPosition(targetTile);
  EXPECT_TRUE(GameLayer::shared()->isTakingTouches());
  tap(CGPoint{target.x + content->position().x, target.y + content->position().y});
  // The path is searched in the background; the walk starts when it comes back.
  ASSERT_TRUE(pumpUntil([&] { return player->isMoving(); }));
  ASSERT_TRUE(pumpUntil([&] { return !player->isMoving(); }));
  EXPECT_FLOAT_EQ(player->position().x, target.x);
  EXPECT_FLOAT_EQ(player->position().y, target.y);
  const std::string pos = "{" + std::to_string(static_cast<int>(targetTile.x)) + ", " +
                          std::to_string(static_cast<int>(targetTile.y)) + "}";
  ASSERT_TRUE(pumpUntil([&] {
    for (const standin::Request& request : servers_.game().received()) {
      if (request.action == "move" && platform::stringValue(platform::get(platform::Value(request.data), "pos")) == pos) return true;
    }
    return false;
  }));
  if (auto offset = GameLayer::cameraOffset(content->position(), player->position(), window, map->size())) {
    EXPECT_NEAR(offset->x, content->position().x, 5.0f);
    EXPECT_NEAR(offset->y, content->position().y, 5.0f);
  }

  // A scripted move of a standing player is followed only while isAction.
  auto cameraSettled = [&] {
    auto offset = GameLayer::cameraOffset(content->position(), player->position(), window, map->size());
    return !offset || (offset->x == content->position().x && offset->y == content->position().y);
  };
  const CGPoint resting = content->position();
  player->setPosition(map->getTileToPosition(startTile));
  advance(0.25);
  EXPECT_EQ(content->position().x, resting.x);
  EXPECT_EQ(content->position().y, resting.y);
  ASSERT_FALSE(cameraSettled()) << "the camera would move";
  GameLayer::shared()->setIsAction(true);
  advance(0.25);
  EXPECT_TRUE(cameraSettled());
  GameLayer::shared()->setIsAction(false);

  // The one-second clock.
  const std::int64_t before = GameConnection::share().server_time();
  advance(3.0);
  EXPECT_EQ(GameConnection::share().server_time(), before + 3);

  // In the game, a character on another server: the world is left, the
  // link logs out and logs in to the chosen server.
  const std::size_t loginsBefore = servers_.login().received().size();
  GameConnection::post(kConnPost_selectServerPlayer,
                       platform::Value(platform::Dict{{"sid", 2}, {"pid", first}}));
  EXPECT_FALSE(game()->isInGameing());
  EXPECT_FALSE(GameLayer::isShowing());
  EXPECT_EQ(GameConfigure::shared().serverId(), 2);
  EXPECT_EQ(GameConnection::share().currentServerId(), 2);
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_GT(servers_.login().received().size(), loginsBefore);
  EXPECT_EQ(GameConfigure::shared().playerId(), first);

  // Back in the foreground with the socket closed: the world is left and
  // "ConnPost_passStart" comes 0.05 s later, which logs in again.
  Game::becomeActive();  // the launch's activation
  // The socket closed while in the background: the link reports it (its
  // alert shows) before the application becomes active again.
  GameConnection::share().disconnect();
  ASSERT_TRUE(pumpUntil([this] { return notes_->count(kConnPost_disconnect) == 1; }));
  EXPECT_FALSE(GameConnection::share().isConnection());
  const double closedAt = now();
  Game::becomeActive();
  EXPECT_FALSE(game()->isInGameing());
  ASSERT_TRUE(pumpUntil([this, closedAt] {
    const Notes::Note* note = notes_->last(kConnPost_passStart);
    return note && note->at > closedAt;
  }));
  EXPECT_NEAR(notes_->last(kConnPost_passStart)->at - closedAt, Game::kReenterDelay, 2 * kStep);
  // No character chosen: the one that left last is entered.
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_EQ(GameConfigure::shared().playerId(), first);
}

// Counts the static-data pass's notifications while it lives.
class LoginRoadDataPass : public platform::Object {
 public:
  ~LoginRoadDataPass() override { GameConnection::removePostTarget(this); }
  int seen = 0;
  void onNote(const platform::Notification&) { ++seen; }
};

TEST_F(GameLoginRoadTest, ALaunchWhoseStaticDataIsStoredGoesStraightToTheStartScreen) {
  Ref<LoginRoadDataPass> pass = make<LoginRoadDataPass>();
  for (std::string_view name :
       {kConnPost_updateDB_start, kConnPost_updateDB_progress, kConnPost_updateDB_reload}) {
    GameConnection::addPost(name, pass.get(), VX_SEL(LoginRoadDataPass::onNote));
  }
  const std::string tables = std::string(standin::kTablesFolder) + "/";
  const auto tableRequests = [&] {
    std::size_t count = 0;
    for (const standin::WebRequest& request : servers_.web().received()) {
      if (request.path.starts_with(tables)) ++count;
    }
    return count;
  };

  // The first launch fetches and stores every table, the loading screen
  // counting them.
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  EXPECT_GT(pass->seen, 0);
  EXPECT_EQ(tableRequests(), static_cast<std::size_t>(GameDB::kTableCount));

  // The next launch in the same home: the stored version is the list's, so
  // the check ends the pass at once, with no table asked for and no count
  // on the loading screen. Only the scene's own timers stand between the
  // launch and the start screen: the server list's request, a moment after
  // the client's version check, and the loading screen's fade.
  GameStart::hide();
  GameLoading::urgentHide();
  Game::stopAll();
  GameDB::stopAll();
  GameConnection::stopAll();
  GameConnection::share().setServerInfo({});
  SNSHelper::resetShared();
  installGameServices();
  pass->seen = 0;
  const double launchedAt = now();
  Game::isRetinaDisplay(true);
  scene_ = Game::shared();
  scene_->setContentSize(director_->winSize());
  SNSHelper::initSNS({});
  director_->replaceScene(scene_);
  director_->drawScene();
  ASSERT_TRUE(pumpUntil([] { return GameStart::isOpen() && !GameLoading::isShowing(); }));
  EXPECT_EQ(notes_->count(kConnPost_updateDB_Over), 2);
  EXPECT_EQ(pass->seen, 0);
  EXPECT_EQ(tableRequests(), static_cast<std::size_t>(GameDB::kTableCount));
  EXPECT_LE(now() - launchedAt, Game::kServersInfoDelay + GameLoading::kHideDelay + 4 * kStep);
}

TEST_F(GameLoginRoadTest, ANewCharacterWithoutCurrentIdEntersTheLastOneLeft) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t id = createAndEnter("白石");
  ASSERT_GT(id, 0);

  // Quit to the start screen, with the in-game browser open: it closes with
  // the world. Logged in again with no character chosen.
  {
    platform::ScopedBrowserLauncher launcher([](const std::string&) { return true; });
    ASSERT_NE(InAppBrowser::show("a.example", "公告"), nullptr);
    // The world's hook is the browser's hide.
    ASSERT_TRUE(gameworld::worldHooks().hideBrowser);
    gameworld::worldHooks().hideBrowser();
    EXPECT_EQ(VxModalPresenter::presentedView(), nullptr);
    ASSERT_NE(InAppBrowser::show("a.example", "公告"), nullptr);
  }
  ASSERT_NE(VxModalPresenter::presentedView(), nullptr);
  Game::quitGame();
  EXPECT_FALSE(game()->isInGameing());
  EXPECT_TRUE(GameStart::isOpen());
  EXPECT_EQ(VxModalPresenter::presentedView(), nullptr);
  GameConnection::share().setCurrentPlayerId(0);
  const int entersBefore = notes_->count(kConnPost_enter);
  GameConnection::post(kConnPost_passStart);
  ASSERT_TRUE(pumpUntil([&] { return notes_->count(kConnPost_enter) > entersBefore && mapShown(1); }));
  EXPECT_EQ(GameConnection::share().currentPlayerId(), id);
}

TEST_F(GameLoginRoadTest, AMapThatCannotBeDownloadedIsTriedThreeTimesMoreThenTheAlertLeadsToTheStartScreen) {
  expectMapDownloadGivesUp({"gmaps/town01.qy", "gmaps/town01-a.map", "gmaps/town01-m.map"});
}

TEST_F(GameLoginRoadTest, APicturePackThatCannotBeDownloadedBesideItsMapFilesAlsoEndsInTheAlert) {
  // The map files arrive; the retry must still count the missing pack.
  expectMapDownloadGivesUp({"gmaps/town01.qy"});
}

TEST_F(GameLoginRoadTest, ARefusedMapEntryShowsTheServersErrorAndReloadsTheMapBeingLeft) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("归雁"), 0);

  // A map the server refuses: map 1 comes back, the loading screen goes.
  // (A map of the static data that the client cannot show is refused
  // before the server is asked: MapSwitchStopsTest.)
  servers_.game().onAction("enterMap", [](const std::string&, const boost::json::object&) {
    return std::optional<standin::Reply>(standin::Reply{0, boost::json::value("此地暂不可往")});
  });
  game()->trunToMap(2);
  ASSERT_TRUE(pumpUntil([this] { return game()->isTurnning(); }));
  ASSERT_TRUE(pumpUntil([this] { return !game()->isTurnning(); }));
  EXPECT_EQ(gameui::ShowItem::queuedCount() + static_cast<std::size_t>(gameui::ShowItem::tipsOnScreen()), 1u)
      << "the server's error as a toast";
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1); }));
  EXPECT_TRUE(RoleManager::shared()->player()->parent());
  servers_.world().serveGame(servers_.game());

  // A known map with its files fetched: the switch ends with the call.
  struct Called : platform::Object {
    int calls = 0;
    void arrived() { ++calls; }
  };
  Ref<Called> called = make<Called>();
  game()->trunToMap(2, called.get(), VX_SEL(Called::arrived));
  ASSERT_TRUE(pumpUntil([this] { return !game()->isTurnning() && mapShown(2); }));
  EXPECT_EQ(called->calls, 1);
  EXPECT_EQ(GameConfigure::shared().getPlayerLastMapId(), 1) << "the map left is recorded";
}

}  // namespace
