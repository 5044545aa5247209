#pragma once
// The whole client's game scene against the stand-in servers in-process, on
// a headless pad: the scene's timers run on the virtual clock, the links to
// the stand-in are real sockets on 127.0.0.1, pumped by pumpUntil.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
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
#include "events/GameActivity.h"
#include "hud/GameUI.h"
#include "main/installGame.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PendingDispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/image/PngCodec.h"
#include "platform/net/ActiveHttp.h"
#include "quest/TaskPattern.h"
#include "social/ListenChatData.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "tests/support/TempDir.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/Servers.h"
#include "ui/AlertManager.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/GameHooks.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "world/AnimationHelper.h"
#include "world/AnimationViewer.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"

namespace vxtest {


// Records the notifications of the road with the virtual time they came at.
class Notes : public platform::Object {
 public:
  struct Note {
    std::string name;
    double at;
  };
  std::vector<Note> seen;
  std::function<double()> now;

  void onNote(const platform::Notification& note) { seen.push_back({note.name, now ? now() : 0}); }
  int count(std::string_view name) const {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const Note& n) { return n.name == name; }));
  }
  const Note* last(std::string_view name) const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
      if (it->name == name) return &*it;
    }
    return nullptr;
  }
};

class ClientRoadFixture : public vxtest::OverlayFixture {
 protected:
  ClientRoadFixture() { bundleResources_ = true; }

  void SetUp() override {
    platform::FileLocations::shared().reset();
    vxtest::OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    // Only this test's folders are searched: files downloaded into folders
    // of earlier tests (or runs) must not stand in for the stand-in's.
    savedSearchPath_ = VxFileUtils::sharedFileUtils()->searchPath();
    std::vector<std::string> bundleOnly;
    for (const std::string& path : savedSearchPath_) {
      if (path.empty() || path.front() != '/') bundleOnly.push_back(path);
    }
    VxFileUtils::sharedFileUtils()->setSearchPath(bundleOnly);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    // The loader made anew adds this home's store to the search paths.
    GameResourceLoader::purgeShared();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    for (const auto& [key, value] : servers_.clientSettings()) defaults.setObject(key, value);
    GameConnection::stopAll();
    // A static-data download an earlier test of this process left under way
    // (against servers now gone) would go on failing here and end in its
    // alert over the map.
    GameDB::stopAll();
    GameConnection::share().setServerInfo({});
    GameConnection::share().setCurrentPlayerId(0);
    SNSHelper::resetShared();
    installGameServices();
    // The luck draw's check would open the activity window over the map 2 s
    // after play starts (the stand-in grants draws to every new character):
    // only the roads that ask for it have it.
    if (!luckCheckAtStart_) GameActivity::setLuckCheck(nullptr);
    notes_->now = [this] { return now(); };
    for (std::string_view name :
         {kConnPost_passStart, kConnPost_login, kConnPost_playerList, kConnPost_enter, kConnPost_loadMapOver,
          kConnPost_updateDB_Over, kConnPost_disconnect}) {
      GameConnection::addPost(name, notes_.get(), VX_SEL(Notes::onNote));
    }
  }

  void TearDown() override {
    GameConnection::removePostTarget(notes_.get());
    if (Game* game = Game::existing()) {
      if (game->isInGameing()) game->endAll();
    }
    GameStart::hide();
    GameLoading::urgentHide();
    Game::stopAll();
    // The tutorial's step is the process's, read again for the next
    // character (as the creation page and the character list do; roads make
    // their characters without them).
    Intro::stopAll();
    Intro::resetCurrenStep();
    GameUI::stopAll();
    GameLayer::stopAll();
    MapManager::stopAll();
    RoleManager::stopAll();
    gameui::AlertManager::stopAll();
    // Each test's stand-in numbers its first character alike: the chat
    // history the receiver keeps across game starts goes with the test.
    ListenChatData::stop();
    GameConnection::stopAll();
    GameConnection::share().setServerInfo({});
    SNSHelper::resetShared();
    GameResourceLoader::downloadPercentHandle(nullptr);
    GameResourceLoader::purgeShared();
    GameDB::stopAll();
    GameConfigure::stopAll();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    for (const auto& [key, value] : servers_.clientSettings()) defaults.removeObjectForKey(key);
    // The process keeps its settings and toasts from test to test (and from
    // one --gtest_repeat round to the next): the account and server a test
    // chose, and toasts still queued, must not reach the next test.
    for (std::string_view key :
         {Game::kVornVersionKey, Game::kCleanCacheKey, std::string_view("currentUser"),
          std::string_view("currentServer"), std::string_view("uids")}) {
      defaults.removeObjectForKey(key);
    }
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    scene_ = nullptr;
    VxFileUtils::sharedFileUtils()->setSearchPath(savedSearchPath_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    vxtest::OverlayFixture::TearDown();
    platform::FileLocations::shared().reset();
  }

  // The game scene running on the device (a pad unless a test chose a
  // retina phone), entered; the channel SDK started.
  void startGame() {
    Game::isRetinaDisplay(true);
    scene_ = Game::shared();
    start(device_, tallPhone_);
    // The client makes its scene once the view is there, at the screen's
    // size; here the scene came first.
    scene_->setContentSize(director_->winSize());
    SNSHelper::initSNS({});
    director_->runWithScene(scene_);
    director_->drawScene();
  }

  // Turns of the run loop and steps of the virtual clock until `done`; false
  // after `bound` seconds of real time, with what the road was waiting on
  // printed. Real time is waited on only while real work is outstanding
  // (realWorkOutstanding): no virtual time passes then, since the stand-in
  // answers and background work lands in real time, and however slowly a busy
  // machine lets them, no time-out or retry on the virtual clock may overtake
  // them (a connection's 8 s time-out would otherwise end the sign-in with an
  // alert nobody answers). Otherwise the posted work runs and the clock steps
  // at once. The clock stands for as long as the work lasts, up to the
  // bound, unless the road set a realWorkHold_: slowness alone never turns
  // into a time-out. A road that waits on a virtual time-out while the
  // stand-in stays silent steps the clock itself (advance).
  bool pumpUntil(const std::function<bool()>& done, double bound = 120.0) {
    using Clock = std::chrono::steady_clock;
    platform::RunLoop& loop = platform::RunLoop::main();
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(bound);
    bool busy = false;
    Clock::time_point busySince = start;
    while (!done()) {
      if (Clock::now() > deadline) {
        std::fprintf(stderr, "pumpUntil gave up after %.0f s: %s\n", bound, roadState().c_str());
        return false;
      }
      if (realWorkOutstanding()) {
        loop.runUntil([&] { return done() || !realWorkOutstanding(); }, 0.01);
        if (done()) break;
      }
      runPosted();
      if (done()) break;
      if (realWorkOutstanding()) {
        if (!busy) busySince = Clock::now();
        busy = true;
        if (!realWorkHold_ || Clock::now() - busySince < std::chrono::duration<double>(*realWorkHold_)) continue;
      } else {
        busy = false;
      }
      step();
    }
    return true;
  }
  // A tap on the HUD's quest tracker, once it is on screen (taps within
  // half a second of the last are its own to ignore).
  void tapTracker() {
    ASSERT_TRUE(pumpUntil([] {
      TaskPattern* tracker = TaskPattern::shared();
      return tracker && tracker->parent() && tracker->visible();
    }));
    advance(0.6);
    TaskPattern* tracker = TaskPattern::shared();
    const CGSize size = tracker->contentSize();
    tap(tracker->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
  }
  // Real seconds after which outstanding work lets the clock go on; none:
  // it holds the clock for as long as it lasts.
  std::optional<double> realWorkHold_;

  // Turns of the run loop without waiting, so that work posted by work
  // posted in this step runs before the clock moves, as it would between two
  // frames of the game.
  static void runPosted() {
    for (int turn = 0; turn < kPostedTurns; ++turn) platform::RunLoop::main().runOnce();
  }
  static constexpr int kPostedTurns = 8;

  // Work that answers in real time: the link owing an answer, HTTP transfers
  // (resources, maps, static data, the channel's sign-in) and background jobs
  // whose results post to the main loop.
  static bool realWorkOutstanding() {
    return linkBusy() || platform::activeHttpRequests() > 0 ||
           platform::pendingDispatchTasks() > 0;
  }

  // The link is connecting for a sign-in, or connected with a request that
  // waits for its reply or an entry that waits for the character's record,
  // which the server pushes about the answer to "enter" (no request waits
  // for it: the game's own time-out does).
  static bool linkBusy() {
    GameConnection& link = GameConnection::share();
    const std::int32_t state = link.actionType();
    const bool connected = link.isConnection();
    if (!connected) return state == GameConnection::kStateLoginSNS || state == GameConnection::kStateLoginServer;
    return pendingReplies() > 0 || recordOwed();
  }
  static bool recordOwed() {
    Game* game = Game::existing();
    return game && game->awaitsRecord();
  }
  static int pendingReplies() {
    const auto& live = GameConnectionRequest::liveRequests();
    return static_cast<int>(std::count_if(live.begin(), live.end(), [](const auto& request) {
      return request->tag() != GameConnectionRequest::kPushTag && (request->target() || request->call());
    }));
  }

  // Where the road stands: the link, the scene's screens and the player.
  std::string roadState() const {
    GameConnection& link = GameConnection::share();
    std::string state = "virtual time " + std::to_string(now()) + "; link state " +
                        std::to_string(link.actionType()) + (link.isConnection() ? " connected" : " not connected") +
                        ", replies owed " + std::to_string(pendingReplies()) +
                        (recordOwed() ? ", the record owed" : "");
    state += "; HTTP transfers " + std::to_string(platform::activeHttpRequests()) +
             ", background jobs " + std::to_string(platform::pendingDispatchTasks());
    state += "; start screen " + std::string(GameStart::isOpen() ? "open" : "closed");
    state += "; in the world " + std::string(Game::checkIsInGameing() ? "yes" : "no");
    if (MapManager* map = MapManager::existing()) {
      state += "; map " + std::to_string(map->mapId()) + (map->isLoadMapOver() ? " loaded" : " loading");
    }
    state += "; loading screen " + (GameLoading::existing() ? "\"" + GameLoading::existing()->message() + "\"" : "none");
    for (gameui::MessageAlert* alert : onScene<gameui::MessageAlert>()) state += "; alert \"" + alert->message() + "\"";
    if (gameui::Window::existing()) state += "; a window is open";
    if (RoleManager* roles = RoleManager::existing()) {
      if (RolePlayer* player = roles->player()) {
        state += "; player at " + std::to_string(player->position().x) + "," + std::to_string(player->position().y) +
                 (player->isMoving() ? " moving" : " standing") + (player->isCanRun() ? "" : ", cannot run");
      }
    }
    if (GameLayer::isShowing()) {
      state += GameLayer::shared()->isTakingTouches() ? "; the map takes touches" : "; the map takes no touches";
    }
    return state;
  }

  Game* game() const { return Game::existing(); }
  bool mapShown(int mapId) const {
    MapManager* map = MapManager::existing();
    return Game::checkIsInGameing() && map && map->mapId() == mapId && map->isLoadMapOver() &&
           !GameLoading::isShowing();
  }
  // To the start screen with the channel user signed in.
  void toStartScreen() {
    startGame();
    ASSERT_TRUE(pumpUntil([] { return GameStart::isOpen() && SNSHelper::shared()->isLogined(); }));
    EXPECT_EQ(notes_->count(kConnPost_updateDB_Over), 1);
  }
  // Through the creation page to a new character in the world on map 1.
  std::int32_t createAndEnter(const std::string& name) {
    GameConnection::post(kConnPost_passStart);
    EXPECT_TRUE(pumpUntil([] { return GameStart::current() && GameStart::current()->layerCreate(); }));
    GameConnection::share().newPlayer(name, 1);
    EXPECT_TRUE(pumpUntil([this] { return mapShown(1); }));
    return GameConfigure::shared().playerId();
  }
  // Pumps until no picture or figure on the scene still waits for its
  // download, no downloading ring is shown and no figure's frames are still
  // being read, so that a picture taken next shows the screen as it settles
  // rather than its placeholders; false after `bound` seconds. The scene is
  // drawn as the game draws it each frame (at most once a frame of real
  // time): some pictures, as the bag's icons, are made when first drawn, and
  // their downloads start only then.
  bool pumpUntilDownloaded(double bound = 30.0) {
    auto drawn = std::chrono::steady_clock::time_point{};
    return pumpUntil(
        [this, &drawn] {
          if (const auto now = std::chrono::steady_clock::now();
              now - drawn >= std::chrono::milliseconds(16)) {
            scene_->visit();
            drawn = now;
          }
          return vxtest::downloadsSettled(scene_.get());
        },
        bound);
  }
  // The wait cursors that touches play where the finger went down (each
  // plays once and removes itself), on the game scene above everything.
  static int touchCursors() {
    VxNode* scene = gameui::gameHooks().gameScene();
    int found = 0;
    for (std::uint32_t i = 0; scene && scene->children() && i < scene->children()->count(); ++i) {
      auto* node = dynamic_cast<AnimationViewer*>(scene->children()->objectAtIndex(i));
      found += node && node->zOrder() == std::numeric_limits<int>::max();
    }
    return found;
  }
  // Lets the cursors of the last touches play out (under a second) and the
  // screen's downloads land, then draws the scene and keeps the picture as
  // client-road/<name>.png in the test output folder, for a person to look
  // at. A picture that still shows a placeholder (a ring, a downloading
  // figure, a grey statue) or a touch's cursor is a fault of the screen or of
  // the road's files, not a finished screen.
  void saveScreen(const std::string& name) {
    for (int i = 0; i < kCursorSteps && touchCursors() > 0; ++i) step();
    EXPECT_TRUE(pumpUntilDownloaded()) << name << " waits for its downloads: " << roadState();
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << name << " is kept with placeholders on it";
    EXPECT_EQ(touchCursors(), 0) << name << ": a touch's wait cursor is still playing";
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = viewWidth_ * scale_;  // in pixels: the retina phone has two a point
    const int h = viewHeight_ * scale_;
    const auto folder = vxtest::testOutputDir() / "client-road";
    std::filesystem::create_directories(folder);
    const std::filesystem::path shot = folder / (name + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, static_cast<std::size_t>(w) * 4));
  }

  // Steps of the clock a touch's cursor plays out in, with room to spare.
  static constexpr int kCursorSteps = 64;

  Idiom device_ = Idiom::Pad;
  bool tallPhone_ = false;  // a phone of 568 x 320 points
  bool luckCheckAtStart_ = false;  // set in a road's constructor
  vxtest::ScopedHome home_;
  standin::Servers servers_{[this] {
    standin::ServersOptions options;
    options.serverCount = 2;
    // The boss events keep a Monday morning far from any guild's boss time,
    // whatever the day the road runs (a road of its own sets another).
    options.bossClock = [] { return std::int64_t{1797235200}; };
    // A won battle is paid no sooner than a battle plays, on the clock the
    // road plays it on.
    options.battleClock = [clock = &clock_] { return static_cast<std::int64_t>(clock->timeOfDay() * 1000); };
    return options;
  }()};
  gameapp::ScopedAppHooks appHooks_{{}};
  gameworld::ScopedWorldHooks worldHooks_;
  Ref<Notes> notes_ = make<Notes>();
  std::vector<std::string> savedSearchPath_;
};

}  // namespace vxtest
