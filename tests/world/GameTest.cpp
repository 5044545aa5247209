// The game scene without servers: the version and cache-wipe rules, the
// checks that stop start-up on entering (no network, cellular data not
// allowed, a phone without retina display), the loading screen's texts and
// bar during the static-data update and the map load (a map without
// layers included), the end of a stay in the world in its fixed order, the
// disconnection alert, a refused character creation, the alert of a refused
// entry, and the guards of the map switch.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppHooks.h"
#include "app/GameLoading.h"
#include "app/GameResourceLoader.h"
#include "app/GameStart.h"
#include "app/SNSHelper.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/support/VxFileUtils.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/KeptGlobals.h"
#include "tests/support/TempDir.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/GameTouchPoint.h"
#include "world/RoleManager.h"
#include "world/WorldHooks.h"
#include "world/installWorldAppHooks.h"
#include "world/installWorldUiHooks.h"

namespace fs = std::filesystem;

namespace {

using Idiom = platform::DeviceProfile::Idiom;

// Pins how two versions are compared. Parts are compared as numbers from the left and the first
// difference decides: "1.2.10" is newer than "1.2.9" since 10 > 9, and "1.3.0" beats "1.2.99"
// before the last part counts. Leading zeros change nothing, and parts that are not numbers count
// as 0, so "x.y.z" equals "0.0.0". If either side does not have exactly three parts, the update is
// offered, even for "1.2.3" against "1.2".
TEST(GameVersion, AnUpdateIsOfferedForANewerServerVersionOrAnUnreadableOne) {
  struct Case {
    const char* server;
    const char* bundle;
    bool offered;
  };
  const Case cases[] = {
      {"1.2.10", "1.2.9", true},   {"1.2", "1.2.9", true},     {"", "1.2.9", true},
      {"1.2.3", "1.2.3", false},   {"1.2.3", "1.2.4", false},  {"2.0.0", "1.99.99", true},
      {"1.2.3.4", "1.2.3", true},  {"1.2.3", "1.2", true},     {"1.3.0", "1.2.99", true},
      {"1.2.3", "01.02.03", false}, {"x.y.z", "0.0.0", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Game::checkVersion(c.server, c.bundle), c.offered) << c.server << " against " << c.bundle;
  }
}

// One reason is enough for a wipe: no stored version, a different one, an empty bundle version, or
// the clean-cache flag, which wins even when the versions match. The stored value must be a text
// to match: the number 102 does not pass for "1.0.2".
TEST(GameVersion, TheCachesAreWipedForANewOrMissingVersionOrWhenAsked) {
  struct Case {
    platform::Value stored;
    const char* bundle;
    bool cleanCache;
    bool wiped;
  };
  const Case cases[] = {
      {platform::Value("1.0.2"), "1.0.2", false, false},
      {platform::Value("1.0.2"), "1.0.3", false, true},
      {platform::Value(), "1.0.2", false, true},
      {platform::Value("1.0.2"), "1.0.2", true, true},
      {platform::Value("1.0.2b"), "1.0.2B", false, false},  // case is ignored
      {platform::Value("1.0.2"), "", false, true},
      {platform::Value(102), "1.0.2", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Game::needsCacheWipe(c.stored, c.bundle, c.cleanCache), c.wiped)
        << platform::toJson(c.stored) << " against " << c.bundle << (c.cleanCache ? " (clean cache)" : "");
  }
}

// Runs the real game scene on the overlay fixture's director, with the world's hooks installed and
// the start-up settings cleared after each test. The tests drive the scene by posting connection
// notifications, as the link to a server would, and read the outcome from the loading screen, the
// alerts, the toasts and the scene's state.
class GameSceneTest : public vxtest::OverlayFixture {
 protected:
  // Set in the constructor because gtest calls SetUp after it, so the base class finds the flag
  // already set when its own set-up runs.
  GameSceneTest() { bundleResources_ = true; }

  void SetUp() override {
    // The file locations are shared by the whole process. They are reset here, before the base
    // set-up, and once more at the end of TearDown, so that one test does not go on with the
    // locations of another.
    platform::FileLocations::shared().reset();
    vxtest::OverlayFixture::SetUp();
    // A failed ASSERT in the base set-up returns from that function alone; without this check the
    // hooks would be installed on a half-built fixture.
    if (HasFatalFailure()) return;
    // The panel makers are put aside before the install calls below, which may replace them; in
    // the other order the replaced makers would be the ones kept.
    keptMakers_.keepPanelMakers(worldWindowMakers());
    installWorldUiHooks();
    installWorldAppHooks();
    SNSHelper::resetShared();
  }

  // Stops what a test may have left running, since these managers are shared and would carry their
  // state into the next test. The start and loading screens go before the game scene, and the base
  // tear-down comes after all of it, while the director is still there.
  void TearDown() override {
    GameStart::hide();
    GameLoading::urgentHide();
    Game::stopAll();
    Game::setNetworkStatusSource(nullptr);
    GameUI::stopAll();
    GameLayer::stopAll();
    RoleManager::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    SNSHelper::resetShared();
    GameResourceLoader::purgeShared();
    GameConfigure::stopAll();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // The settings outlive a game that is stopped. A version left here would make the next test's
    // first entry look like a second start and keep its caches.
    for (std::string_view key : {Game::kVornVersionKey, Game::kCleanCacheKey, Game::kUse3gKey}) {
      defaults.removeObjectForKey(key);
    }
    // Drops the fixture's hold on the scene before the base class takes down what the scene ran
    // on.
    scene_ = nullptr;
    vxtest::OverlayFixture::TearDown();
    platform::FileLocations::shared().reset();
  }

  // Starts the game scene as a fresh launch on the given device. The display kind is set before
  // Game::shared() is called, so that it is known before the start-up checks run. A test may enter
  // more than once: the first scene is run, a later one replaces it. The frame drawn at the end
  // lets the new scene take over before the caller looks at it.
  void enter(Idiom idiom = Idiom::Pad, bool retina = true) {
    Game::isRetinaDisplay(retina);
    scene_ = Game::shared();
    start(idiom);
    if (director_->runningScene()) {
      director_->replaceScene(scene_);
    } else {
      director_->runWithScene(scene_);
    }
    director_->drawScene();
  }
  Game* game() const { return Game::existing(); }
  std::string loadingMessage() const {
    GameLoading* loading = GameLoading::existing();
    return loading ? loading->message() : "<none>";
  }
  // Counts waiting toasts and those already on screen together, so the result does not depend on
  // whether the queue has shown its next toast yet.
  int toasts() const {
    return static_cast<int>(gameui::ShowItem::queuedCount()) + gameui::ShowItem::tipsOnScreen();
  }
  // The player's map is the stand-in's town, its files in the store as a
  // download leaves them (after enter(), whose cache wipe would take them).
  void townInStore() {
    const fs::path served = vxtest::resourcesDir() / ".." / "tools" / "standin" / "resources" / "gmaps";
    const fs::path store = fs::path(GameResourceLoader::storePath()) / "gmaps";
    // Makes "gmaps" as well as "town01" below it; the two map files go into "gmaps" itself, beside
    // the folder.
    fs::create_directories(store / "town01");
    for (const char* file : {"town01-a.map", "town01-m.map"}) {
      fs::copy_file(served / file, store / file, fs::copy_options::overwrite_existing);
    }
    GameResourceLoader::shared();  // the store on the search path
    // Forgets earlier file lookups, so that a path looked up before the copy is searched for again
    // and found in the store.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    // Works on a copy of the present rows and changes the map lookup alone, so the other static
    // tables go on answering as before. The new lookup ignores the id: whatever map the player's
    // record names, it is town01.
    GameConfigure::StaticRows rows = GameConfigure::shared().staticRows();
    rows.map = [](std::int64_t) {
      return platform::Value(platform::Dict{{"id", 1}, {"type", 1}, {"tiledFile", "town01"}});
    };
    GameConfigure::shared().setStaticRows(rows);
  }

  // Members are destroyed after TearDown, in reverse order, so the stop calls there still run with
  // the hooks and the temporary home in place.
  vxtest::ScopedHome home_;
  gameapp::ScopedAppHooks appHooks_{{}};
  gameworld::ScopedWorldHooks worldHooks_;
  vxtest::KeptGlobals keptMakers_;
};

// A marker file in the store shows whether an entry wiped it: gone after a wipe, still there
// otherwise.
TEST_F(GameSceneTest, EnteringWipesTheCachesOnANewVersionOnlyAndStoresTheVersion) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const fs::path store = GameResourceLoader::storePath();
  const fs::path kept = store / "gmaps" / "kept.txt";
  vxtest::writeFile(kept, "x");

  // No version stored: wiped.
  enter();
  EXPECT_FALSE(fs::exists(kept));
  const std::string version = platform::stringValue(defaults.objectForKey(Game::kVornVersionKey));
  EXPECT_FALSE(version.empty());
  EXPECT_FALSE(defaults.boolForKey(Game::kCleanCacheKey));

  // The same version again: kept; the clean-cache setting: wiped, then reset.
  for (bool clean : {false, true}) {
    // The game and the resource loader are both dropped so that enter() goes through start-up
    // again, while the version stored by the first entry stays in the settings. The marker is
    // written anew because the entry before may have removed it.
    Game::stopAll();
    GameResourceLoader::purgeShared();
    vxtest::writeFile(kept, "x");
    defaults.setBool(Game::kCleanCacheKey, clean);
    enter();
    EXPECT_EQ(fs::exists(kept), !clean) << (clean ? "clean cache asked" : "same version");
    // The request for a clean cache is used up by one entry; if it stayed set, the caches would be
    // wiped at each start.
    EXPECT_FALSE(defaults.boolForKey(Game::kCleanCacheKey));
  }
}

TEST_F(GameSceneTest, NoNetworkCellularDataNotAllowedOrAnOldPhoneStopStartUpOnTheLoadingScreen) {
  struct Case {
    const char* what;
    int status;
    bool use3g;
    Idiom idiom;
    bool retina;
    const char* error;  // null: start-up goes on
  };
  // Each refusal has a neighbour that differs in one respect and goes on: cellular data with the
  // setting on, a pad in place of a phone. The cellular setting does not matter on a local
  // network, which passes with it off.
  const Case cases[] = {
      {"no network", Game::kNotReachable, true, Idiom::Pad, true, "game_network_error"},
      {"cellular data not allowed", Game::kReachableViaWWAN, false, Idiom::Pad, true, "game_network_error"},
      {"cellular data allowed", Game::kReachableViaWWAN, true, Idiom::Pad, true, nullptr},
      {"a local network", Game::kReachableViaWiFi, false, Idiom::Phone, true, nullptr},
      {"a phone without retina display", Game::kReachableViaWiFi, false, Idiom::Phone, false, "game_no_support"},
      {"a pad without retina display", Game::kReachableViaWiFi, false, Idiom::Pad, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene and the loading screen outlive a pass of the loop; without both calls a case could
    // read the message left by the one before.
    Game::stopAll();
    GameLoading::urgentHide();
    // The status is captured by value, because the source stays installed after this pass of the
    // loop, until the next case or TearDown replaces it.
    Game::setNetworkStatusSource([status = c.status] { return status; });
    platform::UserDefaults::standard().setBool(Game::kUse3gKey, c.use3g);
    enter(c.idiom, c.retina);
    ASSERT_TRUE(GameLoading::isShowing());
    if (!c.error) {
      EXPECT_EQ(loadingMessage(), "");
      // The observers are on: the static-data update shows its text.
      GameConnection::post(kConnPost_updateDB_start);
      EXPECT_EQ(loadingMessage(), gameui::localizedText("loading..."));
      continue;
    }
    // The text for an unsupported device has places for the app's name and the device's model; the
    // network error takes no arguments.
    const std::string expected = std::string(c.error) == "game_no_support"
                                     ? gameui::localizedFormat(c.error, {Game::bundleDisplayName(), Game::deviceModel()})
                                     : gameui::localizedText(c.error);
    EXPECT_EQ(loadingMessage(), expected);
    // Nothing else started: no observers.
    GameConnection::post(kConnPost_updateDB_start);
    EXPECT_EQ(loadingMessage(), expected);
  }
}

// The update has two phases that share one bar, each filling half of it. 15 of 60 is a quarter:
// during the download that gives 25 / 2 = 12.5 %, during the reload 50 + 12.5 = 62.5 %. The text
// shows the percentage, the bar the same value as a fraction.
TEST_F(GameSceneTest, TheStaticDataUpdateAndTheMapLoadMoveTheLoadingScreensTextAndBar) {
  enter();
  GameConnection::post(kConnPost_updateDB_progress, platform::Value(platform::Dict{{"index", 15}, {"total", 60}}));
  EXPECT_EQ(loadingMessage(), gameui::localizedFormat("loading_percent", {12.5, std::string("%")}));
  EXPECT_FLOAT_EQ(GameLoading::existing()->percent(), 0.125f);
  GameConnection::post(kConnPost_updateDB_reload, platform::Value(platform::Dict{{"index", 15}, {"total", 60}}));
  EXPECT_EQ(loadingMessage(), gameui::localizedFormat("loading_percent", {62.5, std::string("%")}));
  EXPECT_FLOAT_EQ(GameLoading::existing()->percent(), 0.625f);
  // A total of 0 moves nothing.
  GameConnection::post(kConnPost_updateDB_progress, platform::Value(platform::Dict{{"index", 1}, {"total", 0}}));
  // Still the 0.625 left by the reload: the total is a divisor, so a report with 0 has to be
  // ignored.
  EXPECT_FLOAT_EQ(GameLoading::existing()->percent(), 0.625f);

  // Three steps: the bar shows 1/3 and 2/3; the third posts the end.
  struct Over : platform::Object {
    int count = 0;
    void seen(const platform::Notification&) { ++count; }
  };
  Ref<Over> over = make<Over>();
  GameConnection::addPost(kConnPost_loadMapOver, over.get(), VX_SEL(Over::seen));
  GameConnection::post(kConnPost_loadMap_start, platform::Value(3));
  EXPECT_EQ(game()->mapTotal(), 3);
  EXPECT_FLOAT_EQ(GameLoading::existing()->percent(), 0.0f);
  GameConnection::post(kConnPost_loadMap_progress);
  EXPECT_FLOAT_EQ(GameLoading::existing()->percent(), 1.0f / 3);
  GameConnection::post(kConnPost_loadMap_progress);
  EXPECT_FLOAT_EQ(GameLoading::existing()->percent(), 2.0f / 3);
  EXPECT_EQ(over->count, 0);
  GameConnection::post(kConnPost_loadMap_progress);
  EXPECT_EQ(over->count, 1);
  EXPECT_FLOAT_EQ(GameLoading::existing()->percent(), 2.0f / 3) << "no bar update for the last step";
  // Taken off before the reference goes out of scope, so that a later post does not reach this
  // test's counter.
  GameConnection::removePostTarget(over.get());
}

TEST_F(GameSceneTest, ADisplayMapThatBuiltNoLayerIsLoadedAtOnce) {
  enter();
  struct Over : platform::Object {
    int count = 0;
    void seen(const platform::Notification&) { ++count; }
  };
  Ref<Over> over = make<Over>();
  GameConnection::addPost(kConnPost_loadMapOver, over.get(), VX_SEL(Over::seen));
  // Puts a loading screen up first, so that its absence at the end shows that the end of the map
  // load took it away.
  GameLoading::showMessage(gameui::localizedText("starting"), true);
  // No progress will ever come for a map without layers.
  GameConnection::post(kConnPost_loadMap_start, platform::Value(0));
  EXPECT_EQ(over->count, 1);
  advance(1.0);
  EXPECT_FALSE(GameLoading::isShowing());
  GameConnection::removePostTarget(over.get());
}

// Replaces the stop hooks with recorders and sets up a stay in the world by hand, with the in-game
// flag, the world layer and the HUD, but no map loaded. Comparing the whole list catches a hook
// that is left out, called twice or moved.
TEST_F(GameSceneTest, EndAllStopsTheFeaturesInItsFixedOrderAndLeavesTheEmptyLoadingScreen) {
  std::vector<std::string> stopped;
  gameworld::WorldHooks& hooks = gameworld::worldHooks();
  // The name is copied into the inner function, which outlives this call of record; the list is
  // held by reference, so all the recorders append to the same one.
  auto record = [&](const char* name) { return [&stopped, name] { stopped.push_back(name); }; };
  hooks.stopActivity = record("GameActivity");
  hooks.stopTasks = record("TaskManager");
  hooks.stopMail = record("GameMail");
  hooks.stopFishing = record("FishingManager");
  hooks.stopMining = record("MiningManager");
  hooks.stopFoodHall = record("EatFoot");
  hooks.stopTimeBox = record("TimeBox");
  hooks.stopWorldBoss = record("WorldBossManager");
  hooks.stopUnionBoss = record("UnionBossManager");
  hooks.stopAbyss = record("AbyssManager");
  hooks.stopUnion = record("UnionManager");
  hooks.stopFight = record("FightManager");
  hooks.stopStageTask = record("StageTask");
  hooks.stopSocial = record("SocialHelper");
  hooks.stopReporter = record("GameReporter");
  hooks.hideReporter = record("GameReporter::hide");
  hooks.hideBrowser = record("InAppBrowser::hide");

  enter();
  game()->setIsInGameing(true);
  game()->addChild(Ref<VxNode>(GameLayer::shared()), 0);
  game()->addChild(Ref<VxNode>(GameUI::shared()), 10);
  game()->endAll();
  EXPECT_EQ(stopped, (std::vector<std::string>{"GameActivity", "TaskManager", "GameMail", "FishingManager",
                                               "MiningManager", "EatFoot", "TimeBox", "WorldBossManager",
                                               "UnionBossManager", "AbyssManager", "UnionManager",
                                               "FightManager", "StageTask", "SocialHelper", "GameReporter",
                                               "GameReporter::hide", "InAppBrowser::hide"}));
  EXPECT_FALSE(game()->isInGameing());
  EXPECT_FALSE(GameLayer::isShowing());
  // Asked through existing(), because shared() would make a new HUD and hide whether the old one
  // was stopped.
  EXPECT_EQ(GameUI::existing(), nullptr);
  EXPECT_FALSE(GameLoading::inGame());
  ASSERT_TRUE(GameLoading::isShowing());
  EXPECT_EQ(loadingMessage(), "");
  // The loading screen is the scene's only child besides the touch cursor,
  // started anew on top.
  ASSERT_TRUE(game()->children());
  EXPECT_EQ(game()->children()->count(), 2u);
  ASSERT_NE(GameTouchPoint::instance(), nullptr);
  EXPECT_EQ(GameTouchPoint::instance()->parent(), game());
}

TEST_F(GameSceneTest, ADisconnectionInTheWorldStopsTheBattleAndTheWalkAndItsAlertQuitsToTheStartScreen) {
  bool fighting = true;
  std::vector<bool> played;
  // Both hooks capture by reference, so the test can change the answer and read the calls while
  // the scene runs.
  gameworld::worldHooks().isFighting = [&] { return fighting; };
  gameworld::worldHooks().setFightIsPlay = [&](bool play) { played.push_back(play); };
  enter();
  game()->setIsInGameing(true);
  // The own player walking.
  RoleManager::shared()->setPlayer(RolePlayer::node());
  RolePlayer* player = RoleManager::shared()->player();
  // A walk needs a mover that knows whom it moves and how fast before it gets a path; the check
  // below makes sure he really walks, or the stop after the disconnection would prove nothing.
  player->setActionMove(ActionMove::create());
  player->actionMove()->setViewer(player);
  player->actionMove()->setSpeed(100);
  player->actionMove()->moveTo({ActionMove::Item{std::string("{10, 10}")}});
  ASSERT_TRUE(player->isMoving());

  GameConnection::post(kConnPost_disconnect);
  EXPECT_EQ(played, std::vector<bool>{false});
  EXPECT_FALSE(player->isMoving());
  std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), gameui::localizedText("game_netword_disconn"));
  // Calls the button's handler directly, as a press on OK would; leaving the world happens here
  // and not when the alert appears.
  alerts[0]->selectOK(nullptr);
  EXPECT_FALSE(game()->isInGameing());
  EXPECT_TRUE(GameStart::isOpen());

  // A connect time-out outside the world: only the alert.
  GameStart::hide();
  // The battle is still reported as running, so the empty list afterwards shows that being outside
  // the world is what keeps the battle from being touched.
  fighting = true;
  played.clear();
  GameConnection::post(kConnPost_connect_timeout);
  EXPECT_TRUE(played.empty());
  alerts = onScene<gameui::MessageAlert>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), gameui::localizedText("game_netword_timeout"));
}

// The reply's "m" is shown when it is a text that is not empty. An empty or absent one, or a
// number without an entry in the error table, falls back to the network error, so the player does
// not face a blank alert.
TEST_F(GameSceneTest, ARefusedEntryAlertsWithTheServersTextOrTheNetworkError) {
  enter();
  struct Case {
    const char* reply;
    std::string text;
  };
  const std::string networkError = gameui::localizedText("game_network_error");
  const Case cases[] = {
      {R"({"s":0,"m":"角色已冻结"})", "角色已冻结"},
      // The server's text is not markup.
      {R"({"s":0,"m":"角色|已冻结#ff0000"})", gameui::markupEscape("角色|已冻结#ff0000")},
      {R"({"s":0,"m":""})", networkError},
      {R"({"s":0})", networkError},
      // A code the error table does not know.
      {R"({"s":0,"m":987654})", networkError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Each entry attempt begins with this notification, so every case starts from the state of a
    // player who has just asked to enter.
    GameConnection::post(kConnPost_start);
    GameConnection::post(kConnPost_enterError, *platform::parseJson(c.reply));
    std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), c.text);
    alerts[0]->selectOK(nullptr);
    EXPECT_TRUE(GameStart::isOpen());
    // Closed again so that the next case's check sees a start screen opened by its own alert.
    GameStart::hide();
    advance(1.5);  // the alert queue's pause
  }

  // No answer (the link's failure reply after its time-out, or a reply that
  // did not decode): the alert offers to try again; its cancel goes back.
  GameConnection::post(kConnPost_start);
  // The link's own failure reply is told apart from a server's refusal: it gets another text and a
  // second button, whereas a refusal with no text gets the network error.
  GameConnection::post(kConnPost_enterError, GameConnectionRequest::failureReply());
  std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), gameui::localizedText("game_enter_timeout"));
  EXPECT_EQ(alerts[0]->type(), gameui::MessageAlert::kTypeConfirmCancel);
  alerts[0]->selectN0(nullptr);
  EXPECT_TRUE(GameStart::isOpen());
}

// A static-data update that gave up leaves the error on the loading screen
// and an alert whose button starts the update again.
TEST_F(GameSceneTest, AFailedStaticDataUpdateShowsAnAlertThatStartsItAgain) {
  struct Starts : platform::Object {
    int count = 0;
    void seen(const platform::Notification&) { ++count; }
  };
  Ref<Starts> starts = make<Starts>();
  // Listens from before the entry, so the count of 0 further down shows that neither entering nor
  // the failure starts an update by itself; the press on the alert's button does.
  GameConnection::addPost(kConnPost_updateDB_start, starts.get(), VX_SEL(Starts::seen));
  enter();
  GameConnection::post(kConnPost_updateDB_error);
  EXPECT_EQ(loadingMessage(), gameui::localizedText("game_network_error"));
  std::vector<gameui::MessageAlert*> alerts = onScene<gameui::MessageAlert>();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), gameui::localizedText("game_db_download_error"));
  EXPECT_EQ(starts->count, 0);
  alerts[0]->selectOK(nullptr);
  EXPECT_EQ(starts->count, 1);
  GameConnection::removePostTarget(starts.get());
  // The restarted update may have brought the database manager up, and GameSceneTest::TearDown
  // does not stop it.
  GameDB::stopAll();
}

// The reply to the entry and the character's record are two notifications that may come in either
// order. The world needs both, so the later one starts it, and the test plays both orders.
TEST_F(GameSceneTest, TheWorldStartsOnceTheEnteredCharactersRecordHasCome) {
  enter();
  townInStore();
  // The reply to "enter" before the record: the world waits.
  GameConnection::post(kConnPost_start);
  GameConnection::post(kConnPost_enter);
  advance(0.5);
  EXPECT_FALSE(game()->isInGameing());
  GameConnection::post(kConnPost_init);
  advance(0.5);
  EXPECT_TRUE(game()->isInGameing());
  // Leaves the world again, which clears the in-game flag; otherwise the last check would pass on
  // the first half's result.
  game()->endAll();

  // The record first: the reply starts the world.
  GameConnection::post(kConnPost_start);
  GameConnection::post(kConnPost_init);
  GameConnection::post(kConnPost_enter);
  advance(0.5);
  EXPECT_TRUE(game()->isInGameing());
}

// Three kinds of "m" take three ways: code 10 shows its toast after a second, a text shows at
// once, and code 11 shows none. The toasts add up over the test, so the expected counts go 0, 1, 2
// and stay at 2.
TEST_F(GameSceneTest, ARefusedCreationGoesBackToCreationWithTheTakenNameLaterOrTheServersText) {
  enter();
  GameConnection::post(kConnPost_CreateRoleError, platform::Value(platform::Dict{{"s", 0}, {"m", 10}}));
  ASSERT_TRUE(GameStart::current());
  EXPECT_TRUE(GameStart::current()->layerCreate());
  EXPECT_EQ(toasts(), 0);
  // One frame more than the second, so that rounding in the summed frame times cannot leave the
  // timer just short of firing.
  advance(1.0 + kStep);
  EXPECT_EQ(toasts(), 1) << "the taken name, 1 s later";

  GameConnection::post(kConnPost_CreateRoleError, platform::Value(platform::Dict{{"s", 0}, {"m", "名字太长"}}));
  EXPECT_EQ(toasts(), 2) << "a text at once";
  GameConnection::post(kConnPost_CreateRoleError, platform::Value(platform::Dict{{"s", 0}, {"m", 11}}));
  // Twice the delay of the taken name, so a toast that was merely late would be counted too.
  advance(2.0);
  EXPECT_EQ(toasts(), 2) << "another code: no toast";
}

TEST_F(GameSceneTest, BackToMapWaitsForTheMapAndTheLoginInfoNamesTheServerAndThePlayer) {
  enter();
  // The callback takes no argument, unlike the notification handlers in the tests above; backToMap
  // gets it as a target and a selector.
  struct Called : platform::Object {
    int calls = 0;
    void back() { ++calls; }
  };
  Ref<Called> called = make<Called>();
  game()->setIsCanBackToMap(false);
  game()->backToMap(called.get(), VX_SEL(Called::back));
  // With the way back closed, the request is turned down before anything begins: no callback, and
  // no map switch marked as under way.
  EXPECT_EQ(called->calls, 0);
  EXPECT_FALSE(game()->isTurnning());

  GameConnection::share().setServerInfo(platform::Value(platform::Dict{
      {"db_ver", "7"},
      {"servers", platform::List{platform::Dict{{"id", 3}, {"name", "三区"}, {"host", "h"}, {"port", 9}}}}}));
  // The id picks the entry in the server list above; its name, host and port come back under the
  // login info's own keys, while "dbVersion" is taken from the top level of the server info.
  GameConnection::share().setCurrentServerId(3);
  const platform::Dict info = game()->getLoginUserInfo();
  EXPECT_EQ(platform::intValue(platform::get(info, "serverId")), 3);
  EXPECT_EQ(platform::stringValue(platform::get(info, "serverName")), "三区");
  EXPECT_EQ(platform::stringValue(platform::get(info, "serverHost")), "h");
  EXPECT_EQ(platform::intValue(platform::get(info, "serverPort")), 9);
  EXPECT_EQ(platform::intValue(platform::get(info, "snsType")), 8);
  EXPECT_EQ(platform::stringValue(platform::get(info, "dbVersion")), "7");
  EXPECT_FALSE(platform::stringValue(platform::get(info, "clientVersion")).empty());
  // The connection is shared between tests and the fixture does not reset it, so the made-up
  // server list is cleared here.
  GameConnection::share().setServerInfo({});
}

}  // namespace
