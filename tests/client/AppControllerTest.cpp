// The application's delegate on a headless surface: the launch (folders,
// settings, the version, the device branch, the channel SDK started), the
// game scene run at the first reshape only, the life-cycle events guarded by
// the visible controller, the orientations and the push token's text.

#include <sys/xattr.h>

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/SNSHelper.h"
#include "data/DeviceIdentity.h"
#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItem.h"
#include "engine/support/VxConfiguration.h"
#include "main/AppController.h"
#include "main/MyNavigationController.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/ChannelSdk.h"
#include "platform/sdk/StandinChannelSdk.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/ScopedVirtualClock.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "tests/support/engine/LoggingScene.h"
#include "tools/standin/Servers.h"
#include "tools/standin/WebSite.h"
#include "world/Game.h"
#include "world/PlayerSitManager.h"

namespace {

using platform::Dict;

// An SDK that only counts: the launch must configure and start it.
class CountingSdk final : public platform::ChannelSdk {
 public:
  int initialised = 0;
  void setDebugMode(bool) override {}
  void setCpId(std::int64_t) override {}
  void setGameId(std::int64_t) override {}
  void setServerId(std::int64_t) override {}
  void setLogLevel(int) override {}
  void setGameName(const std::string&) override {}
  void setOrientation(int) override {}
  void initialise() override { ++initialised; }
  void login() override {}
  void setHidePaymentHistory(bool) override {}
  void setAllowChangeAccount(bool) override {}
  void enterUserCenter() override {}
  std::string sessionId() const override { return {}; }
  bool isDebugMode() const override { return false; }
  void pay(const Dict&) override {}
};

// The game's life-cycle notifications, in order.
class ControllerNotes final : public platform::Object {
 public:
  std::vector<std::string> names;
  void onNote(const platform::Notification& note) { names.push_back(note.name); }
};

// A screen of the channel SDK put over the director.
class SdkScreen final : public platform::Object {};

class AppControllerTest : public vxtest::HeadlessDirector {
 protected:
  AppControllerTest() : HeadlessDirector(960, 640) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    platform::FileLocations::shared().reset();
    platform::ChannelSdk::setShared(&sdk_);
    SNSHelper::resetShared();
    Game::isRetinaDisplay(false);
    for (std::string_view name : {kConnPost_gameResignActive, kConnPost_gameBecomeActive,
                                  kConnPost_gameEnterBackground, kConnPost_gameEnterForeground}) {
      GameConnection::addPost(name, notes_.get(), VX_SEL(ControllerNotes::onNote));
    }
  }

  void TearDown() override {
    controller_.reset();
    GameConnection::removePostTarget(notes_.get());
    // The launch starts the link and the static-data store, whose fetches
    // and timers must not reach the next test of the process.
    GameConnection::stopAll();
    GameDB::stopAll();
    Game::stopAll();
    Game::isRetinaDisplay(false);
    SNSHelper::resetShared();
    platform::ChannelSdk::setShared(nullptr);
    HeadlessDirector::TearDown();
    platform::FileLocations::shared().reset();
  }

  // Launches on a surface of the device's size.
  void launch(const platform::DeviceProfile& device) {
    VxConfiguration::sharedConfiguration()->setDeviceProfile(device);
    gl_ = vxtest::HeadlessGL::context(device.pixelWidth(), device.pixelHeight());
    ASSERT_NE(gl_, nullptr);
    controller_ = make<AppController>();
    controller_->setWindow(gl_);
    ASSERT_TRUE(controller_->applicationDidFinishLaunchingWithOptions(Dict{}));
    ASSERT_TRUE(controller_->glView());
    ASSERT_EQ(controller_->director(), VxDirector::sharedDirector());
  }

  vxtest::ScopedHome home_;
  CountingSdk sdk_;
  Ref<ControllerNotes> notes_ = make<ControllerNotes>();
  std::vector<std::string> sceneLog_;  // outlives the director's end in TearDown
  Ref<AppController> controller_;
};

TEST_F(AppControllerTest, TheLaunchPreparesTheFoldersTheSettingsAndTheChannelSdk) {
  // A later launch of the same version: nothing is wiped.
  platform::UserDefaults::standard().setString("vorn_version", platform::Device::current().bundleVersion());
  platform::UserDefaults::standard().setBool("qy_clean_cache", false);
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  const std::filesystem::path library = platform::FileLocations::shared().libraryDir();
  for (std::string_view folder : AppController::kLocalFolders) {
    EXPECT_TRUE(std::filesystem::is_directory(library / folder)) << folder;
  }
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("qy_version"),
            platform::Device::current().bundleShortVersion());
  // The bundle's settings: the cellular switch on, the cache wipe off, up to
  // 20 other players on the map.
  EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("qy_use3g"));
  EXPECT_FALSE(platform::UserDefaults::standard().objectForKey("qy_clean_cache").is_null());
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("qy_people_count_value"), 20);
  EXPECT_EQ(sdk_.initialised, 1);

  // The navigation controller sits over the director and is its delegate.
  MyNavigationController* nav = controller_->navController();
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->rootViewController(), controller_->director());
  EXPECT_EQ(nav->visibleViewController(), controller_->director());
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_EQ(controller_->director()->delegate(), nav);
}

// A retina phone: scale 2, the retina flag handed to the game, no file
// suffix; a pad: scale 1, no retina flag.
TEST_F(AppControllerTest, TheDeviceDecidesRetinaAndFileSuffixes) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  EXPECT_EQ(controller_->director()->contentScaleFactor(), 2.0f);
  EXPECT_TRUE(Game::supportRetinaDisplay());
  EXPECT_TRUE(Game::checkDeviceTypeIsCanRun());
  EXPECT_EQ(controller_->glView()->bounds().size.width, 480);
}

TEST_F(AppControllerTest, APadKeepsScaleOneAndAPlainPhoneHasNoRetina) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Pad, 1, false));
  EXPECT_EQ(controller_->director()->contentScaleFactor(), 1.0f);
  EXPECT_FALSE(Game::supportRetinaDisplay());
  EXPECT_TRUE(Game::checkDeviceTypeIsCanRun());
  EXPECT_EQ(controller_->glView()->bounds().size.width, 1024);
}

// The window is resized while a screen shows: the pad's 1024 x 768 points are
// scaled to fit the new 1200 x 1200 surface (by 1.171875, 900 pixels high,
// centred), the bars above and below keep the clear colour, and a tap on a
// button at its new place reaches it, through the shell's event pump.
TEST_F(AppControllerTest, AfterAResizeTheSceneFitsTheWindowAndATapReachesAButtonAtItsNewPlace) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Pad, 1, false));
  VxDirector* director = controller_->director();
  director->drawScene();
  auto scene = VxScene::node();
  scene->addChild(VxLayerColor::layerWithColor(_vxColor4B{200, 0, 0, 255}));
  int taps = 0;
  auto button = VxMenuItem::itemWithBlock([&taps](platform::Object*) { ++taps; });
  button->setContentSize(CGSize{100, 60});
  button->setPosition(CGPoint{312, 216});  // from the menu's origin, the centre: (824, 600) in the scene
  scene->addChild(VxMenu::menuWithItems({button}));
  director->replaceScene(scene);
  director->drawScene();

  platform::Application app;
  app.setDelegate(controller_.get());
  const CGSize points = controller_->glView()->bounds().size;
  app.setViewSize(points.width, points.height);
  app.setWindowSize(gl_->pixelWidth(), gl_->pixelHeight());
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = resize.window.data2 = 1200;
  app.inject(resize);
  app.poll();
  ASSERT_EQ(gl_->pixelWidth(), 1200);
  ASSERT_EQ(gl_->pixelHeight(), 1200);
  EXPECT_EQ(controller_->glView()->bounds().size, points) << "the scene keeps its design size";

  glClearColor(0, 0, 0, 1);
  director->drawScene();
  glFinish();
  const std::vector<std::uint8_t> pixels = gl_->readPixels();
  const auto at = [&pixels](int x, int y) { return vxtest::pixelAt(pixels, 1200, x, y); };  // y from the top
  for (int x : {0, 600, 1199}) {
    for (int y : {0, 149, 1050, 1199}) EXPECT_LT(at(x, y).r, 20) << "bar at " << x << "," << y;
    for (int y : {150, 600, 1049}) EXPECT_GT(at(x, y).r, 150) << "scene at " << x << "," << y;
  }

  // The button's centre, (824, 600) in points, is at (966, 347) in the window.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event tap{};
    tap.type = type;
    tap.button.button = SDL_BUTTON_LEFT;
    tap.button.x = 966;
    tap.button.y = 347;
    app.inject(tap);
  }
  app.poll();
  EXPECT_EQ(taps, 1);
  app.setDelegate(nullptr);
}

TEST_F(AppControllerTest, APhoneWithoutRetinaLeavesTheFlagUnset) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 1, false));
  EXPECT_EQ(controller_->director()->contentScaleFactor(), 1.0f);
  EXPECT_FALSE(Game::supportRetinaDisplay());
  EXPECT_FALSE(Game::checkDeviceTypeIsCanRun());
}

TEST_F(AppControllerTest, TheFirstReshapeRunsTheGameOnce) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  VxDirector* director = controller_->director();
  director->drawScene();
  ASSERT_EQ(director->runningScene(), Game::shared());
  EXPECT_TRUE(Game::shared()->isRunning());

  // Rotations between the two landscape sides reshape again: nothing changes.
  for (int i = 0; i < 3; ++i) {
    controller_->glView()->layoutSubviews();
    director->drawScene();
    EXPECT_EQ(director->runningScene(), Game::shared());
  }

  // A reshape while another scene runs does not replace it.
  Ref<vxtest::LoggingScene> other = vxtest::LoggingScene::named("other", &sceneLog_);
  director->replaceScene(other);
  director->drawScene();
  ASSERT_EQ(director->runningScene(), other.get());
  controller_->navController()->directorDidReshapeProjection(director);
  director->drawScene();
  EXPECT_EQ(director->runningScene(), other.get());
}

TEST_F(AppControllerTest, LifeCycleEventsReachTheDirectorAndTheGameOnlyWhileTheDirectorShows) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  VxDirector* director = controller_->director();
  director->startAnimation();  // as the executable does once launched
  director->drawScene();
  ASSERT_TRUE(director->isAnimating());
  struct Case {
    const char* name;
    void (AppController::*handler)();
  };
  const std::vector<Case> cases = {
      {"will resign active", &AppController::applicationWillResignActive},
      {"did become active", &AppController::applicationDidBecomeActive},
      {"did enter background", &AppController::applicationDidEnterBackground},
      {"will enter foreground", &AppController::applicationWillEnterForeground},
  };

  // An SDK screen on top: the director keeps running, the game hears nothing.
  Ref<SdkScreen> screen = make<SdkScreen>();
  controller_->navController()->pushViewController(screen.get());
  EXPECT_FALSE(controller_->isDirectorVisible());
  for (const Case& c : cases) {
    (controller_.get()->*c.handler)();
    EXPECT_FALSE(director->isPaused()) << c.name;
    EXPECT_TRUE(director->isAnimating()) << c.name;
    EXPECT_TRUE(notes_->names.empty()) << c.name;
  }
  controller_->navController()->popViewController();
  controller_->navController()->popViewController();  // never the root
  EXPECT_TRUE(controller_->isDirectorVisible());

  // The director shows: each event in turn.
  controller_->applicationWillResignActive();
  EXPECT_TRUE(director->isPaused());
  controller_->applicationDidBecomeActive();
  EXPECT_FALSE(director->isPaused());
  EXPECT_TRUE(director->nextDeltaTimeZero());
  controller_->applicationDidEnterBackground();
  EXPECT_FALSE(director->isAnimating());
  controller_->applicationWillEnterForeground();
  EXPECT_TRUE(director->isAnimating());
  controller_->applicationDidReceiveMemoryWarning();
  EXPECT_EQ(notes_->names,
            (std::vector<std::string>{"ConnPost_gameResignActive", "ConnPost_gameBecomeActive",
                                      "ConnPost_gameEnterBackground", "ConnPost_gameEnterForeground"}));

  director->setNextDeltaTimeZero(false);
  controller_->applicationSignificantTimeChange();
  EXPECT_TRUE(director->nextDeltaTimeZero());
  EXPECT_TRUE(controller_->applicationOpenURL("vexgame://x", "other"));
  EXPECT_TRUE(controller_->applicationHandleOpenURL("vexgame://x"));
}

TEST_F(AppControllerTest, TerminatingEndsTheGameInProgressAndItsSharedManagersFirst) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  VxDirector* director = controller_->director();
  director->drawScene();
  ASSERT_EQ(director->runningScene(), Game::shared());
  Game::shared()->setIsInGameing(true);
  ASSERT_NE(PlayerSitManager::shared(), nullptr);
  controller_->applicationWillTerminate();
  EXPECT_EQ(PlayerSitManager::existing(), nullptr) << "left to the exit handlers";
  ASSERT_NE(Game::existing(), nullptr);
  EXPECT_FALSE(Game::existing()->isInGameing());
}

TEST_F(AppControllerTest, OrientationsAreLandscapeForTheGameAndAnyButUpsideDownForTheWindow) {
  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  MyNavigationController* nav = controller_->navController();
  EXPECT_EQ(nav->supportedInterfaceOrientations(), UIInterfaceOrientationMaskLandscape);
  const std::vector<std::pair<int, bool>> cases = {
      {UIInterfaceOrientationLandscapeLeft, true},
      {UIInterfaceOrientationLandscapeRight, true},
      {UIInterfaceOrientationPortrait, false},
      {UIInterfaceOrientationPortraitUpsideDown, false},
  };
  for (auto [orientation, answer] : cases) {
    EXPECT_EQ(nav->shouldAutorotateToInterfaceOrientation(orientation), answer) << orientation;
  }
  const int window = controller_->applicationSupportedInterfaceOrientationsForWindow(gl_);
  EXPECT_EQ(window & UIInterfaceOrientationMaskPortraitUpsideDown, 0);
  EXPECT_EQ(window & UIInterfaceOrientationMaskLandscape, UIInterfaceOrientationMaskLandscape);
  EXPECT_NE(window & UIInterfaceOrientationMaskPortrait, 0);
}

TEST(AppControllerToken, TheDescriptionBecomesTheBareHexDigits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<ab cd>", "abcd"}, {"<0a1b2c3d 4e5f6071 82>", "0a1b2c3d4e5f607182"}, {"abcd", "abcd"}, {"<>", ""},
      {"<<ab>>", "ab"},
  };
  for (const auto& [description, token] : cases) {
    EXPECT_EQ(AppController::deviceTokenFromDescription(description), token) << description;
  }
  const std::uint8_t bytes[] = {0xab, 0xcd, 0x01, 0x02, 0x03};
  EXPECT_EQ(AppController::tokenDescription(bytes), "<abcd0102 03>");
}

TEST(AppControllerToken, ARegisteredTokenIsTheDeviceToken) {
  vxtest::ScopedHome home;
  platform::FileLocations::shared().reset();
  Ref<AppController> controller = make<AppController>();
  const std::uint8_t bytes[] = {0xab, 0xcd, 0xef, 0x01, 0x23};
  controller->applicationDidRegisterForRemoteNotificationsWithDeviceToken(bytes);
  EXPECT_EQ(DeviceIdentity::current().deviceToken(), "abcdef0123");
  platform::FileLocations::shared().reset();
}

TEST(AppControllerFolders, FoldersAreMadeAndMarkedAndAFileInTheWayIsRefused) {
  vxtest::TempDir dir;
  const std::filesystem::path folder = dir.path() / "a" / "b";
  const bool marked = AppController::addSkipBackupAttributeToItemAtURL(folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  if (marked) {
    char value[16] = {};
    const ssize_t size = ::getxattr(folder.c_str(), AppController::kSkipBackupAttribute, value, sizeof value);
    EXPECT_EQ(std::string(value, size > 0 ? size : 0), "false");
  }
  // Marking again is harmless.
  EXPECT_EQ(AppController::addSkipBackupAttributeToItemAtURL(folder), marked);
  vxtest::writeFile(dir.path() / "file", "x");
  EXPECT_FALSE(AppController::addSkipBackupAttributeToItemAtURL(dir.path() / "file"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "file"));
}

// Defaults of the settings bundle fill only keys the user never set; a
// bundle without settings registers nothing.
TEST(AppControllerSettings, TheSettingsBundleFillsOnlyMissingKeys) {
  vxtest::TempDir bundle;
  vxtest::writeFile(bundle.path() / "Settings.bundle" / "Root.plist",
                    R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>PreferenceSpecifiers</key><array>
<dict><key>Key</key><string>test_setting_new</string><key>DefaultValue</key><integer>5</integer></dict>
<dict><key>Key</key><string>test_setting_set</string><key>DefaultValue</key><string>bundle</string></dict>
<dict><key>Title</key><string>no key</string><key>DefaultValue</key><true/></dict>
<dict><key>Key</key><string>test_setting_nodefault</string></dict>
</array></dict></plist>)");
  // The process's device reads the bundle once: made now, it keeps the real
  // bundle's facts for the tests that follow.
  platform::Device::current();
  const char* previous = std::getenv("VEXGAME_BUNDLE");
  const std::string saved = previous ? previous : "";
  ::setenv("VEXGAME_BUNDLE", bundle.path().c_str(), 1);
  platform::FileLocations::shared().reset();
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setString("test_setting_set", "user");

  Ref<AppController> controller = make<AppController>();
  controller->registerDefaultsFromSettingsBundle();
  EXPECT_EQ(defaults.integerForKey("test_setting_new"), 5);
  EXPECT_EQ(defaults.stringForKey("test_setting_set"), "user");
  EXPECT_TRUE(defaults.objectForKey("test_setting_nodefault").is_null());

  // Without the file: nothing.
  std::filesystem::remove_all(bundle.path() / "Settings.bundle");
  defaults.removeObjectForKey("test_setting_new");
  controller->registerDefaultsFromSettingsBundle();
  EXPECT_TRUE(defaults.objectForKey("test_setting_new").is_null());

  for (const char* key : {"test_setting_new", "test_setting_set"}) defaults.removeObjectForKey(key);
  if (previous) {
    ::setenv("VEXGAME_BUNDLE", saved.c_str(), 1);
  } else {
    ::unsetenv("VEXGAME_BUNDLE");
  }
  platform::FileLocations::shared().reset();
}

// ---- Start-up through the game scene (its version and cache-wipe tables are
// tests/world/GameTest.cpp's) ----

// The scene's start wipes the caches when the table says so, then stores the
// bundle's version and turns the clean-cache setting off.
TEST_F(AppControllerTest, TheGameSceneWipesStaleCachesWhenItStarts) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool cleanCache;
    bool wiped;
  };
  const std::string bundle = platform::Device::current().bundleVersion();
  const std::vector<Case> cases = {
      {"same version", bundle, false, false},
      {"other version", "0.0.1", false, true},
      {"no version", std::nullopt, false, true},
      {"clean-cache setting", bundle, true, true},
  };
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const Case& c : cases) {
    if (c.stored) {
      defaults.setString("vorn_version", *c.stored);
    } else {
      defaults.removeObjectForKey("vorn_version");
    }
    defaults.setBool("qy_clean_cache", c.cleanCache);
    const std::filesystem::path stale = platform::FileLocations::shared().libraryDir() / "GameData" / "stale";
    vxtest::writeFile(stale, "x");

    launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
    controller_->director()->drawScene();
    ASSERT_EQ(controller_->director()->runningScene(), Game::shared()) << c.name;
    EXPECT_EQ(!std::filesystem::exists(stale), c.wiped) << c.name;
    EXPECT_EQ(defaults.stringForKey("vorn_version"), bundle) << c.name;
    EXPECT_FALSE(defaults.boolForKey("qy_clean_cache")) << c.name;

    controller_->director()->end();
    controller_.reset();
    Game::stopAll();
    SNSHelper::resetShared();
  }
}

// A first launch from an empty home wipes its caches before it makes their
// folders: the folders it made and marked, and what lands in them before the
// scene starts, are still there once the scene has started.
TEST_F(AppControllerTest, AFirstLaunchKeepsTheFoldersItMadeAndWhatItDownloads) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.removeObjectForKey("vorn_version");
  defaults.removeObjectForKey("qy_clean_cache");
  const std::filesystem::path library = platform::FileLocations::shared().libraryDir();
  ASSERT_FALSE(std::filesystem::exists(library / "GameData"));

  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  const std::filesystem::path downloaded = library / "Resources" / "images" / "downloaded.png";
  vxtest::writeFile(downloaded, "x");
  controller_->director()->drawScene();
  ASSERT_EQ(controller_->director()->runningScene(), Game::shared());

  // The mark is checked where the file system keeps user attributes.
  char value[16] = {};
  const bool marks = ::getxattr(library.c_str(), AppController::kSkipBackupAttribute, value, sizeof value) >= 0 ||
                     errno != ENOTSUP;
  for (std::string_view folder : AppController::kLocalFolders) {
    const std::filesystem::path path = library / folder;
    EXPECT_TRUE(std::filesystem::is_directory(path)) << folder;
    if (marks) {
      EXPECT_GT(::getxattr(path.c_str(), AppController::kSkipBackupAttribute, value, sizeof value), 0) << folder;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(downloaded));
  EXPECT_EQ(defaults.stringForKey("vorn_version"), platform::Device::current().bundleVersion());
  controller_->director()->end();
}

// The stand-in SDK starts; once it reports success, the game scene asks for
// the server list 0.005 s later (on the virtual clock), not before.
TEST_F(AppControllerTest, ASuccessfulSdkStartAsksForTheServerListShortlyAfter) {
  standin::Servers servers;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setString("GameWebServer", servers.web().url(""));
  defaults.setString("ChannelSdkServer", servers.web().url(""));
  defaults.setString("vorn_version", platform::Device::current().bundleVersion());
  platform::StandinChannelSdk sdk(platform::RunLoop::main());
  platform::ChannelSdk::setShared(&sdk);
  ScopedVirtualClock clock;
  const std::string list = standin::serverListPath(platform::Device::current().bundleVersion(), true);

  launch(platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, false));
  controller_->director()->drawScene();  // the scene starts and becomes the wrapper's delegate
  for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce();
  EXPECT_EQ(servers.web().receivedFor(list), 0u);
  clock.advance(Game::kServersInfoDelay * 0.8);
  for (int i = 0; i < 5; ++i) platform::RunLoop::main().runOnce();
  EXPECT_EQ(servers.web().receivedFor(list), 0u);
  clock.advance(Game::kServersInfoDelay * 0.2);
  EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return servers.web().receivedFor(list) > 0; }, 10.0));

  GameConnection::stopAll();
  controller_->director()->end();
  controller_.reset();
  Game::stopAll();
  SNSHelper::resetShared();
  platform::ChannelSdk::setShared(nullptr);
  defaults.removeObjectForKey("GameWebServer");
  defaults.removeObjectForKey("ChannelSdkServer");
}

}  // namespace
