#pragma once
// The game scene: the one scene the director runs, parent of everything on
// screen (start screen, loading screen, world layer, HUD, windows, alerts,
// tutorial). It drives the client from the first frame to the world and
// back: the cache wipe and the device and network checks on entering, the
// login road over the server link's notifications and the channel login's
// callbacks, the stay in the world (startAll ... endAll, the managers
// stopped in one fixed order), the map switches, the one-second server
// clock and the return to the foreground.
//
// Made on first use (Game::shared) and kept for the process; stopAll forgets
// it (tests). Main thread only: notification handlers, timers and alert
// callbacks all run there.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/SNSHelper.h"
#include "engine/core/VxScene.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

namespace gameui {
class GameAlert;
}

class Game : public VxScene, public SNSHelperDelegate {
 public:
  using Call = platform::Selector<>;

  // Seconds after the channel SDK's start before the server list is asked.
  static constexpr double kServersInfoDelay = 0.005;
  // Seconds after "ConnPost_enter" before the world starts.
  static constexpr double kStartAllDelay = 0.001;
  // Seconds between the socket's end and the new login on re-activation.
  static constexpr double kReenterDelay = 0.05;
  // Seconds after the map's last layer before the map-over checks.
  static constexpr double kMapOverDelay = 0.05;
  // Seconds between the scene's removal of the old map and "enterMap".
  static constexpr float kJumpDelay = 0.01f;
  // Seconds before the toast of a taken name.
  static constexpr float kDoubleNameDelay = 1.0f;
  // Map downloads that may fail in a row before the error alert.
  static constexpr int kMapDownloadRetries = 3;
  // The first back-off between map download attempts (doubles each time).
  static constexpr double kMapRetryDelay = 1.0;
  // The update page: path on the web host, query format, client type.
  static constexpr std::string_view kDownloadPagePath = "/action/download.php";
  static constexpr std::string_view kDownloadQueryFormat = "%@?type=%d&ver=%@";
  static constexpr int kDownloadClientType = 8;
  // User defaults.
  static constexpr std::string_view kVornVersionKey = "vorn_version";
  static constexpr std::string_view kCleanCacheKey = "qy_clean_cache";
  static constexpr std::string_view kUse3gKey = "qy_use3g";
  // Network status: not reachable, through the cellular network, through a
  // local network.
  static constexpr int kNotReachable = 0;
  static constexpr int kReachableViaWWAN = 1;
  static constexpr int kReachableViaWiFi = 2;
  using NetworkStatusSource = std::function<int()>;

  // ---- The process's scene.

  // The scene, made on first use and kept.
  static Game* shared();
  // The scene when it exists, without making it.
  static Game* existing();
  // Forgets the scene (tests), its timers and observers with it.
  static void stopAll();
  // Whether the scene exists and the player is in the world.
  static bool checkIsInGameing();

  // ---- Device and version.

  // YES unless the device is a pad.
  static bool iPhoneRuningOnGame();
  static void isRetinaDisplay(bool retina);
  static bool supportRetinaDisplay();
  // NO on a phone without retina display.
  static bool checkDeviceTypeIsCanRun();
  // Why the game does not run on this device: the text of "game_no_support"
  // with the game's name and the device model.
  static std::string deviceRefusal();
  // NO on the first-generation pad ("iPad1", case ignored).
  static bool checkUncompatibleDevice();
  // The device model, cut before its first ",".
  static std::string deviceModel();
  // YES when the server's version is newer than the bundle's, or when either
  // is not three numbers joined by ".".
  static bool checkVersion(std::string_view serverVersion);
  static bool checkVersion(std::string_view serverVersion, std::string_view bundleVersion);
  // Whether the stored version and the clean-cache flag ask for a cache wipe.
  static bool needsCacheWipe(const platform::Value& storedVersion, std::string_view bundleVersion,
                             bool cleanCache);
  // Wipes the static-data and resource caches when needsCacheWipe says so,
  // then stores the bundle's version and turns the clean-cache flag off. The
  // launch runs it before it makes the cache folders; the scene's start runs
  // it again (then a no-op).
  static void wipeStaleCaches();

  // ---- Memory and life cycle.

  static void cleanMemory();
  static void receiveMemoryWarning();
  static void setMapId(std::int32_t mapId);
  static std::int32_t targetMapId();
  static void resignActive();
  static void becomeActive();
  static void enterBackground();
  static void enterForeground();
  // Leaves the world for the start screen.
  static void quitGame();
  // Leaves the world and logs in again 0.05 s later.
  static void reenterGame();
  static void doReenterGame();
  // The network status the scene checks on entering: the source set here,
  // or "through a local network" when none is set (the platform has no
  // reachability service; a missing network shows as the server list's
  // failure instead). Returns the previous source.
  static NetworkStatusSource setNetworkStatusSource(NetworkStatusSource source);
  static int networkStatus();
  // The application's name shown in messages ("CFBundleDisplayName").
  static std::string bundleDisplayName();
  // The update page's address for the bundle's version.
  static std::string updatePageAddress();

  // ---- The scene.

  bool init() override;
  ~Game() override;
  void onEnter() override;

  // Notification handlers.
  void onConnection(const platform::Notification& note);
  void onLoadingMap(const platform::Notification& note);
  void onCreateError(const platform::Notification& note);
  void onGoodsGive(const platform::Notification& note);

  void startInitServerInfo();
  void loginGame();
  void fireParentAction();
  // Enters the world (again after a map download).
  void startAll();
  // Leaves the world: every manager stopped in the fixed order.
  void endAll();
  platform::Dict getLoginUserInfo() const;
  void checkTime(float dt);
  void checkSystemByMapInit();
  void checkSystemByMapOver();

  // Map switching.
  void trunToMap(std::int32_t mapId);
  void trunToMap(std::int32_t mapId, platform::Object* target, const Call& call);
  void backToMap(platform::Object* target, const Call& call);
  void doTrunToMap();
  void showMap();
  void doJumpMaps(float dt);
  void endJumpMaps(const platform::Value& reply, const platform::Value& args);
  void doShowMap();
  // Every child visible / every child but `node` hidden.
  void showAll();
  void hideOther(VxNode* node);
  void showDoubleNameError(float dt);

  // The update alert's buttons: 1 opens the update page, 0 goes on.
  void alertViewDidDismiss(int buttonIndex);
  void updateChosen();
  void updateDeclined();
  // The confirmation of the disconnection and error alerts: quitGame.
  void confirmQuit();
  // The OK of the alert of an entry without answer: a new sign-in on a new
  // connection that enters the same character (its cancel is confirmQuit).
  void retryEntry();
  // The confirmation of the static-data error alert: the version check again,
  // which fetches the tables still missing.
  void retryStaticData();

  // The channel login's callbacks (SNSHelperDelegate).
  void didLogin(SNSHelper* helper) override;
  void didLogout(SNSHelper* helper) override;
  // The channel SDK started: any action but 2 asks for the server list.
  void didCheckVersion(SNSHelper* helper, int action) override;
  void pauseExit() override {}

  // Properties.
  bool bStartGame() const { return bStartGame_; }
  void setBStartGame(bool value) { bStartGame_ = value; }
  bool isTurnning() const { return isTurnning_; }
  void setIsTurnning(bool value) { isTurnning_ = value; }
  bool isInGameing() const { return isInGameing_; }
  void setIsInGameing(bool value) { isInGameing_ = value; }
  bool isCanBackToMap() const { return isCanBackToMap_; }
  void setIsCanBackToMap(bool value) { isCanBackToMap_ = value; }
  bool isMustCheckLogin() const { return isMustCheckLogin_; }
  int mapCount() const { return map_count_; }
  int mapTotal() const { return map_total_; }
  // Failed map downloads in a row (reset by a map shown or a new switch).
  int mapDownloadFailures() const { return mapDownloadFailures_; }
  // "enter" has been answered and the entered character's record ("init")
  // is still awaited, for at most the link's reply time-out.
  bool awaitsRecord() const { return recordTimer_ != 0; }

  // Older names kept for the UI hooks.
  bool isInGame() const { return isInGameing_; }
  void setInGame(bool inGame) { isInGameing_ = inGame; }

 private:
  void checkUserState();
  void registerObservers();
  void showLoadingError(const std::string& text);
  void updateDBProgress(const platform::Value& info, bool reload);
  void selectServerPlayer(const platform::Value& info);
  void playerList();
  void showUpdateAlert();
  // A map download ended: false when the files are still missing and the
  // retries are used up (the error alert is shown).
  void retryAfterMapDownload(const platform::Value& row, void (Game::*step)());
  void doReenterGameOnScene();
  void mapDownloadFailed(void (Game::*step)());
  // The way into the world stopped: the error alert, whose OK quits to the
  // start screen (the link stopped, so that the next start logs in anew).
  void stopEntry(const std::string& text);
  // "enter" got no answer, or its character's record ("init") did not follow
  // within the link's reply time-out: the alert whose buttons try again
  // (retryEntry) or go back to the start screen (confirmQuit).
  void stopEntryWithRetry();
  // An alert over the loading screen's title logo hangs under its plate
  // rather than hiding it.
  void hangUnderLoadingLogo(gameui::GameAlert* alert);
  void awaitRecord();
  void stopAwaitingRecord();
  // A switch inside the world to a map that cannot be shown: the loading
  // screen goes, the alert says why, and the player stays on the map shown.
  void mapSwitchFailed(const std::string& text);
  void afterStartAllDownload();
  void afterTrunDownload();

  int map_count_ = 0;
  int map_total_ = 0;
  bool bStartGame_ = false;
  bool isTurnning_ = false;
  bool isInGameing_ = false;
  bool isCanBackToMap_ = false;
  bool isMustCheckLogin_ = false;
  bool entered_ = false;
  platform::WeakRef<platform::Object> trunTarget_;
  Call trunCall_;
  int mapDownloadFailures_ = 0;
  // A map download started by startAll or doTrunToMap whose end is awaited,
  // and the timer of the next attempt; endAll drops both.
  bool awaitingMapDownload_ = false;
  // The entered character's record ("init") has come since the last
  // "start"; an "enter" reply that came first waits for it to start the world.
  bool recordSinceStart_ = false;
  bool startAllOnRecord_ = false;
  // "enter" is on its way (from "ConnPost_start" to its answer).
  bool enterOwed_ = false;
  // The wait for "init" after the answer to "enter" (0: none).
  std::uint64_t recordTimer_ = 0;
  std::uint64_t mapRetryTimer_ = 0;
  // "ConnPost_loadMap_start" came since startAll asked for the map.
  bool mapLoadStarted_ = false;
  std::int32_t mapBeingLeft_ = 0;
};
