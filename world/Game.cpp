/*
 * Runs the game's root scene from launch into the world and out again. onEnter checks network and
 * device and registers for the notifications posted on GameConnection; onConnection then walks the
 * login road, where one post triggers the next request, until startAll builds the world. A map
 * change runs from trunToMap through download, loading screen, server request and doShowMap, while
 * onLoadingMap follows the map's loading. endAll takes the world down and comes before a quit, a
 * re-entry or a change of character. The scene, the target map id and the pending login action are
 * kept once per process.
 */
#include "world/Game.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "app/GameLoading.h"
#include "app/GameResourceLoader.h"
#include "app/GameSoundManager.h"
#include "app/GameStart.h"
#include "app/SNSHelper.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "data/GameFilter.h"
#include "data/PlayerDataHelper.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameLinkSettings.h"
#include "net/gameNotifications.h"
#include "platform/app/Device.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/SystemBrowser.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"
#include "world/GameTipsHelper.h"
#include "world/GameTouchPoint.h"
#include "world/HudHooks.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/PlayerSitManager.h"
#include "world/RoleManager.h"
#include "world/StageManager.h"
#include "world/TiledMapInfo.h"
#include "world/WorldHooks.h"
#include "world/WorldMap.h"

using gameui::localizedFormat;
using gameui::localizedText;
using gameworld::askHook;
using gameworld::callHook;
using gameworld::hudHooks;
using gameworld::worldHooks;
using platform::Value;

namespace {

// One value each for the process.
struct GameClassState {
  // This reference keeps the scene alive. shared() fills it on demand, existing() reads it without
  // creating anything, and stopAll moves it out.
  Ref<Game> scene;
  bool retina = false;
  std::int32_t targetMapId = 0;
  // A selector of the scene to perform once the channel login finished.
  platform::Selector<> pendingAction;
  // The first activation after the launch, or after stopAll, is merely noted here; from the second
  // on, becomeActive reloads the players or re-enters the game.
  bool activatedOnce = false;
  // While this is empty, networkStatus() reports Wi-Fi. stopAll resets neither this source nor
  // `retina`, so both outlive the scene.
  Game::NetworkStatusSource networkStatus;
};

GameClassState& classState() {
  static GameClassState state;
  return state;
}

// Timers on the main run loop that die with the scene: each holds the scene
// weakly and is cancelled when the scene goes.
void after(Game* scene, double seconds, void (Game::*method)()) {
  // The run loop may outlive the scene, so the timer must not own it. A timer that fires too late
  // finds nothing to lock and does nothing; the strong reference taken on firing keeps the scene
  // alive for the length of the call, even if the method drops it through stopAll.
  platform::WeakRef<Game> weak(scene);
  platform::RunLoop::main().scheduleTimer(seconds, false, [weak, method] {
    if (Ref<Game> alive = weak.lock()) ((*alive).*method)();
  });
}

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

std::string bundleVersion() { return platform::Device::current().bundleVersion(); }

std::string upper(std::string text) {
  // The unsigned char parameter keeps bytes above 127 from reaching toupper as negative values,
  // for which its behaviour is undefined.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Keeps empty parts: "1.2.3" gives three parts, "1.2." gives "1", "2" and an empty one, and an
// empty text gives one empty part. checkVersion relies on this when it counts the parts.
std::vector<std::string> splitDots(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    parts.emplace_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Turns three parts into one comparable number: "1.12.3" becomes 10000 + 1200 + 3 = 11203. The
// caller must have checked that there are three parts, as they are indexed without a test, and the
// order holds while the second and third stay below 100.
std::int64_t versionValue(const std::vector<std::string>& parts) {
  auto part = [&](std::size_t i) { return static_cast<std::int64_t>(platform::intValue(Value(parts[i]))); };
  return part(0) * 10000 + part(1) * 100 + part(2);
}

const Value& serverListValue(std::string_view key) {
  return platform::get(GameConnection::share().serverInfo(), key);
}

void showLoading(const std::string& message, bool loading) { GameLoading::showMessage(message, loading); }

// The loading screen's bar, when the screen shows.
void showBar(float fraction) {
  // Goes through existing() so that moving the bar does not bring up a loading screen that nobody
  // asked for.
  if (GameLoading* loading = GameLoading::existing()) loading->showPercent(fraction);
}

// The alert text of a refused "enter" (or "leave"): the server's own text,
// or the table's text of its error code, else the network error; a reply
// that did not decode has neither.
std::string entryErrorText(const Value& reply) {
  // The failure reply is sorted out first, because it stands for "no answer" and its text is the
  // link's own, not the server's. An "m" that is empty, of another type or without a table entry
  // also ends at the network error.
  if (reply != GameConnectionRequest::failureReply()) {
    const Value& m = platform::get(reply, "m");
    // Escaped so that markup characters in the text appear as written instead of being read as
    // markup.
    if (m.is_string() && !m.as_string().empty()) return gameui::markupEscape(std::string(m.as_string()));
    if (m.is_number()) {
      const std::string text = GameDB::shared()->getErrorMsg(platform::int64Value(m));
      if (!text.empty()) return gameui::markupEscape(text);
    }
  }
  return localizedText("game_network_error");
}

// Whether every file of a map row is present (nothing left to download).
bool mapFilesPresent(const Value& row) {
  // No list at all means that the row can be neither fetched nor shown, which is not the same as
  // an empty list; an empty list alone counts as complete.
  const std::optional<std::vector<std::string>> missing = MapManager::missingMapFiles(row);
  return missing && missing->empty();
}

}  // namespace

// ---- The process's scene.

Game* Game::shared() {
  // The first call creates the scene. Code that should merely look whether one is there must use
  // existing(), or it would start a new scene after stopAll.
  Ref<Game>& scene = classState().scene;
  if (!scene) scene = makeNode<Game>();
  return scene.get();
}

Game* Game::existing() { return classState().scene.get(); }

void Game::stopAll() {
  // Moving the reference out first makes existing() return null during the clean-up, so code
  // called from there no longer finds the scene that is going. The local reference keeps the
  // object valid until the end of the function.
  Ref<Game> scene = std::move(classState().scene);
  classState().pendingAction = {};
  classState().activatedOnce = false;
  classState().targetMapId = 0;
  if (!scene) return;
  // Done before the clean-up, so that no post reaches the scene while it is being taken apart.
  GameConnection::removePostTarget(scene.get());
  // A scene that never ran has no parent to clean it up on removal: its
  // scheduled steps would keep it (and its scheduler) alive.
  if (scene->parent()) {
    scene->removeFromParentAndCleanup(true);
  } else {
    scene->cleanup();
  }
}

bool Game::checkIsInGameing() {
  const Game* scene = existing();
  return scene && scene->isInGameing();
}

// ---- Device and version.

bool Game::iPhoneRuningOnGame() {
  // Anything that is not of the pad idiom counts as a phone, and so does a device whose
  // configuration is not available.
  VxConfiguration* configuration = VxConfiguration::sharedConfiguration();
  if (!configuration) return true;
  return configuration->deviceProfile().idiom() != platform::DeviceProfile::Idiom::Pad;
}

void Game::isRetinaDisplay(bool retina) { classState().retina = retina; }
bool Game::supportRetinaDisplay() { return classState().retina; }

// A pad may run with or without a Retina display, a phone only with one. The flag starts as false,
// so isRetinaDisplay has to be called before this is asked on a phone.
bool Game::checkDeviceTypeIsCanRun() { return !(iPhoneRuningOnGame() && !supportRetinaDisplay()); }

std::string Game::deviceRefusal() {
  return localizedFormat("game_no_support", {bundleDisplayName(), deviceModel()});
}

std::string Game::deviceModel() {
  const std::string& machine = platform::Device::current().machine();
  // Cuts the machine name at its comma: "iPad2,5" gives "iPad2". Without a comma find returns
  // npos, and substr then keeps the whole name.
  return machine.substr(0, machine.find(','));
}

// True means that the device may run the game. Only the model "iPad1", in upper or lower case,
// gives false; an unknown, empty model passes.
bool Game::checkUncompatibleDevice() {
  const std::string model = deviceModel();
  if (model.empty()) return true;
  return upper(model) != upper("iPad1");
}

bool Game::checkVersion(std::string_view serverVersion) { return checkVersion(serverVersion, bundleVersion()); }

// True means that the client has to be updated. Server "1.2.0" is 10200 and bundle "1.1.9" is
// 10109, so this answers true; equal versions answer false. If either side does not have exactly
// three parts the answer is true as well, which leads to the update alert.
bool Game::checkVersion(std::string_view serverVersion, std::string_view bundle) {
  const std::vector<std::string> server = splitDots(serverVersion);
  const std::vector<std::string> ours = splitDots(bundle);
  if (server.size() != 3 || ours.size() != 3) return true;
  return versionValue(ours) < versionValue(server);
}

// Decides for the wipe when in doubt: a stored version that is missing or not a string, or an
// empty bundle version, counts as a change. Otherwise the two versions are compared without regard
// to case.
bool Game::needsCacheWipe(const Value& storedVersion, std::string_view bundle, bool cleanCache) {
  if (cleanCache) return true;
  if (!storedVersion.is_string() || bundle.empty()) return true;
  return upper(std::string(storedVersion.as_string())) != upper(std::string(bundle));
}

void Game::wipeStaleCaches() {
  const std::string bundle = bundleVersion();
  if (needsCacheWipe(defaults().objectForKey(kVornVersionKey), bundle, defaults().boolForKey(kCleanCacheKey))) {
    GameDB::cleanCache();
    GameResourceLoader::cleanCache();
  }
  // Written after the wipe, so that a launch broken off in between repeats it. Clearing the
  // setting makes the requested wipe happen once, and the stored version lets the next call with
  // the same bundle leave the caches alone.
  defaults().setBool(kCleanCacheKey, false);
  defaults().setString(kVornVersionKey, bundle);
  defaults().synchronize();
}

// ---- Memory and life cycle.

void Game::cleanMemory() {
  // The frames go first: a cached frame holds its texture, which would still count as used if the
  // textures were swept before it.
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
  if (VxDirector* director = VxDirector::sharedDirector()) director->purgeCachedData();
}

void Game::receiveMemoryWarning() {
  GameDB::freeMemory();
  cleanMemory();
}

// Only notes the destination. The later steps of a map change read it again through targetMapId(),
// so it has to stay in place until the change is over; mapSwitchFailed and endJumpMaps set it back
// to the map the player is still on.
void Game::setMapId(std::int32_t mapId) { classState().targetMapId = mapId; }
std::int32_t Game::targetMapId() { return classState().targetMapId; }

void Game::resignActive() { GameConnection::post(kConnPost_gameResignActive); }
void Game::enterBackground() { GameConnection::post(kConnPost_gameEnterBackground); }
void Game::enterForeground() { GameConnection::post(kConnPost_gameEnterForeground); }

// The post goes out on every activation, the first included. After that, a live link gets its
// players reloaded, a link lost while in the world leads to a full re-entry, and a link lost
// outside the world needs nothing here.
void Game::becomeActive() {
  GameConnection::post(kConnPost_gameBecomeActive);
  GameClassState& state = classState();
  if (!state.activatedOnce) {
    state.activatedOnce = true;
    return;
  }
  Game* scene = existing();
  if (!scene) return;
  if (GameConnection::share().isConnection()) {
    RoleManager::reloadPlayers();
  } else if (scene->isInGameing()) {
    reenterGame();
  }
}

void Game::quitGame() {
  GameConnection::stopAll();
  if (Game* scene = existing()) scene->endAll();
  // Has to follow endAll, which hides the start screen and leaves the loading screen up; delayHide
  // then takes that loading screen away.
  GameStart::show();
  GameLoading::delayHide();
}

void Game::reenterGame() {
  GameConnection::stopAll();
  Game* scene = existing();
  if (!scene) return;
  scene->endAll();
  // When the delay is over, doReenterGame posts passStart, and onConnection answers it with
  // loginGame, the same road as from the start screen.
  after(scene, kReenterDelay, &Game::doReenterGameOnScene);
}

Game::NetworkStatusSource Game::setNetworkStatusSource(NetworkStatusSource source) {
  // The former source is handed back so that a caller can put it in place again later; setting an
  // empty source restores the Wi-Fi answer.
  NetworkStatusSource previous = std::move(classState().networkStatus);
  classState().networkStatus = std::move(source);
  return previous;
}

int Game::networkStatus() {
  const NetworkStatusSource& source = classState().networkStatus;
  return source ? source() : kReachableViaWiFi;
}

std::string Game::bundleDisplayName() { return localizedText("CFBundleDisplayName"); }

std::string Game::updatePageAddress() {
  const std::string page = gameWebServer() + std::string(kDownloadPagePath);
  return gameui::formatText(kDownloadQueryFormat,
                            {page, static_cast<long long>(kDownloadClientType), bundleVersion()});
}

void Game::doReenterGame() { GameConnection::post(kConnPost_passStart); }
void Game::doReenterGameOnScene() { doReenterGame(); }
void Game::confirmQuit() { quitGame(); }

void Game::retryEntry() {
  GameConnection& link = GameConnection::share();
  // Noted before the link is stopped and set again afterwards, so that playerList enters the same
  // character instead of falling back to the one of the last login.
  const std::int32_t playerId = link.currentPlayerId();
  if (isInGameing_) endAll();
  // The old connection may still owe its answers: a new one starts clean.
  GameConnection::stopAll();
  link.setCurrentPlayerId(playerId);
  loginGame();
}

void Game::retryStaticData() {
  GameDB::shared()->checkOutVersion(platform::intValue(serverListValue("db_ver")));
}

// ---- The scene.

bool Game::init() {
  if (!VxScene::init()) return false;
  return true;
}

Game::~Game() { GameConnection::removePostTarget(this); }

void Game::onEnter() {
  VxScene::onEnter();
  // A scene can be entered more than once, but the start-up runs a single time. The flag is set
  // before the checks, so a start that ended with the network or device error is not repeated by
  // entering again; in that case no observers are registered either.
  if (entered_) return;
  entered_ = true;

  // 1-2: a new client version or the clean-cache setting wipes the caches
  // (the launch did it already, before it made their folders).
  wipeStaleCaches();

  // 3: the network.
  const int status = networkStatus();
  // A mobile connection counts as no network unless the kUse3gKey setting allows it.
  if (status == kNotReachable || (status == kReachableViaWWAN && !defaults().boolForKey(kUse3gKey))) {
    showLoadingError(localizedText("game_network_error"));
    return;
  }
  // 4: the device.
  if (!checkDeviceTypeIsCanRun()) {
    showLoadingError(deviceRefusal());
    return;
  }
  // 5-6.
  registerObservers();
  GameLoading::isInGameing(false);
  showLoading("", false);
  GameTouchPoint::start();
  GameResourceLoader::downloadPercentHandle([](double fraction) { GameLoading::downloadPercent(fraction); });
  isCanBackToMap_ = true;
  isMustCheckLogin_ = true;
  GameConfigure::shared().start();
  callHook(worldHooks().sendTracking);
  // The helper gets this scene to report to: checkVersion is answered in didCheckVersion, which
  // goes on to the server info, and logins and logouts arrive in didLogin and didLogout.
  SNSHelper::shared()->start(this);
  SNSHelper::shared()->checkVersion();
}

void Game::registerObservers() {
  // Each name is bound to one handler, which tells the posts apart by name. A new branch in
  // onConnection or onLoadingMap stays silent until its name is listed here too.
  for (std::string_view name :
       {kConnPost_getServersInfo, kConnPost_getServersInfoError, kConnPost_updateDB_start,
        kConnPost_updateDB_progress, kConnPost_updateDB_reload, kConnPost_updateDB_Over,
        kConnPost_updateDB_error, kConnPost_passStart, kConnPost_selectServerPlayer, kConnPost_login,
        kConnPost_playerList, kConnPost_init, kConnPost_disconnect, kConnPost_connect_timeout,
        kConnPost_start, kConnPost_enter, kConnPost_InGame_New, kConnPost_enterError}) {
    GameConnection::addPost(name, this, VX_SEL(Game::onConnection));
  }
  for (std::string_view name :
       {kConnPost_loadMap_start, kConnPost_loadMapInit, kConnPost_loadMap_progress, kConnPost_loadMapOver}) {
    GameConnection::addPost(name, this, VX_SEL(Game::onLoadingMap));
  }
  GameConnection::addPost(kConnPost_CreateRoleError, this, VX_SEL(Game::onCreateError));
  GameConnection::addPost(kConnPost_goodsGive, this, VX_SEL(Game::onGoodsGive));
}

void Game::showLoadingError(const std::string& text) {
  GameLoading::isInGameing(false);
  showLoading("", false);
  GameLoading::showError(text);
}

// ---- The login road.

void Game::didCheckVersion(SNSHelper*, int action) {
  // Action 2 ends the start-up here, with no server info requested; any other value goes on after
  // a short delay.
  if (action == 2) return;
  platform::RunLoop::main().scheduleTimer(kServersInfoDelay, false,
                                          [] { GameConnection::share().loadServersInfo(); });
}

// An ordinary start passes through the branches in about this order: getServersInfo, the updateDB
// posts, passStart once the player leaves the start screen, login, playerList, start, then enter
// and init in either order. Each branch does its step and sends the request whose answer is the
// next post.
void Game::onConnection(const platform::Notification& note) {
  const std::string_view name = note.name;
  GameConnection& link = GameConnection::share();
  if (name == kConnPost_getServersInfo) {
    // True means that the server wants a newer client. The player is asked first, and declining
    // leads to the same startInitServerInfo as an up-to-date client.
    if (checkVersion(platform::stringValue(serverListValue("client_ver")))) {
      showUpdateAlert();
    } else {
      startInitServerInfo();
    }
  } else if (name == kConnPost_getServersInfoError) {
    // Start-up stays on the loading screen with the error.
    showLoading(localizedText("game_network_error"), false);
  } else if (name == kConnPost_updateDB_error) {
    // The static data's download gave up after its retries: the loading
    // screen says so, and the alert's button tries again.
    showLoading(localizedText("game_network_error"), false);
    gameui::AlertManager::shared()->showError(localizedText("game_db_download_error"), this,
                                              VX_SEL(Game::retryStaticData), this);
  } else if (name == kConnPost_updateDB_start) {
    showLoading(localizedText("loading..."), false);
  } else if (name == kConnPost_updateDB_progress) {
    updateDBProgress(note.value, false);
  } else if (name == kConnPost_updateDB_reload) {
    updateDBProgress(note.value, true);
  } else if (name == kConnPost_updateDB_Over) {
    GameLoading::hide();
    GameStart::show();
    GameSoundManager::shared()->playWelcome();
    GameFilter::share();
    // The login is prompted at most once per scene. The flag falls whether or not a prompt was
    // needed, so a later run of the static data's update does not ask again.
    if (!SNSHelper::shared()->isLogined() && isMustCheckLogin_) SNSHelper::shared()->login();
    isMustCheckLogin_ = false;
  } else if (name == kConnPost_passStart) {
    loginGame();
  } else if (name == kConnPost_selectServerPlayer) {
    selectServerPlayer(note.value);
  } else if (name == kConnPost_login) {
    link.getPlayers();
  } else if (name == kConnPost_InGame_New) {
    endAll();
    showLoading("", true);
  } else if (name == kConnPost_playerList) {
    playerList();
  } else if (name == kConnPost_start) {
    // Clears what an earlier entry left: an old record must not count for this character, and an
    // old wait must not start the world.
    recordSinceStart_ = startAllOnRecord_ = false;
    stopAwaitingRecord();
    // Marks the "enter" reply as outstanding. Only while this is set does a failure reply lead to
    // the offer to try again.
    enterOwed_ = true;
    GameStart::hide();
    showLoading(localizedText("starting"), true);
    showBar(0);
  } else if (name == kConnPost_enter) {
    // The world starts from the entered character's record, which the
    // server pushes as "init" about the reply: it waits for one that has
    // not come yet, for at most the link's reply time-out.
    enterOwed_ = false;
    // Of the reply and the record, whichever comes second schedules startAll: here if the record
    // is already in, otherwise in the "init" branch.
    if (recordSinceStart_) {
      after(this, kStartAllDelay, &Game::startAll);
    } else {
      startAllOnRecord_ = true;
      awaitRecord();
    }
  } else if (name == kConnPost_init) {
    recordSinceStart_ = true;
    if (startAllOnRecord_) {
      // Cleared before startAll is scheduled, so that a further "init" does not schedule it a
      // second time.
      startAllOnRecord_ = false;
      stopAwaitingRecord();
      after(this, kStartAllDelay, &Game::startAll);
    }
  } else if (name == kConnPost_disconnect) {
    // The world stays on screen behind the alert, so the fight and the player's movement are
    // halted now; the teardown itself waits until the player confirms and quitGame runs.
    if (isInGameing_) {
      if (gameworld::askHook(worldHooks().isFighting, false)) callHook(worldHooks().setFightIsPlay, false);
      if (RoleManager* roles = RoleManager::existing()) {
        if (RolePlayer* player = roles->player()) player->stopMoveAndTask();
      }
    }
    gameui::AlertManager::shared()->showError(localizedText("game_netword_disconn"), this, VX_SEL(Game::confirmQuit),
                                      this);
  } else if (name == kConnPost_connect_timeout) {
    gameui::AlertManager::shared()->showError(localizedText("game_netword_timeout"), this, VX_SEL(Game::confirmQuit),
                                      this);
  } else if (name == kConnPost_enterError) {
    // "enter" without an answer (the link's failure reply after its
    // time-out) may well pass another time; a refusal is the server's word.
    if (std::exchange(enterOwed_, false) && note.value == GameConnectionRequest::failureReply()) {
      stopEntryWithRetry();
    } else {
      // A failure reply that comes while no "enter" is owed ends here too, and entryErrorText
      // turns it into the network error.
      stopEntry(entryErrorText(note.value));
    }
  }
}

void Game::updateDBProgress(const Value& info, bool reload) {
  const double index = platform::doubleValue(platform::get(info, "index"));
  const double total = platform::doubleValue(platform::get(info, "total"));
  // Written as a negation so that a total that is missing, zero or not a number ends here, before
  // the division.
  if (!(total > 0)) return;
  // Download and reload each fill half of the bar. With index 30 of total 60, the download shows
  // 30 / 120 = 25 percent and the reload (30 + 60) / 120 = 75 percent.
  const double f = (reload ? index + total : index) / (2 * total);
  showLoading(localizedFormat("loading_percent", {f * 100, std::string("%")}), false);
  showBar(static_cast<float>(f));
}

// Outside the world the choice is stored and the login starts. In the world, a character of the
// same server is entered over the existing link without a new login, while another server needs a
// logout first. A negative "pid" on the same server opens character creation and leaves the world
// running.
void Game::selectServerPlayer(const Value& info) {
  const std::int32_t sid = platform::intValue(platform::get(info, "sid"));
  const std::int32_t pid = platform::intValue(platform::get(info, "pid"));
  GameConnection& link = GameConnection::share();
  auto choose = [&] {
    GameConfigure::shared().setServerId(sid);
    link.setCurrentServerId(sid);
    link.setCurrentPlayerId(pid);
    loginGame();
  };
  if (!isInGameing_) {
    choose();
  } else if (sid == GameConfigure::shared().serverId()) {
    if (pid < 0) {
      GameLoading::hide();
      GameStart::create();
    } else {
      endAll();
      link.enterPlayer(pid);
    }
  } else {
    endAll();
    link.logout();
    choose();
  }
}

void Game::playerList() {
  GameConnection& link = GameConnection::share();
  GameConfigure& store = GameConfigure::shared();
  // The order of these tests matters. A negative id asks for character creation and 0 means that
  // none is chosen yet; an account without characters is set to -1 first, so the next line no
  // longer replaces it with the last login.
  if (store.getPlayerCount() == 0) link.setCurrentPlayerId(-1);
  if (link.currentPlayerId() == 0) link.setCurrentPlayerId(store.getLastLoginPlayerId());
  if (link.currentPlayerId() < 0) {
    GameLoading::hide();
    GameStart::create();
  } else {
    link.enterCurrentPlayer();
  }
}

void Game::showUpdateAlert() {
  const std::string message = localizedFormat(
      "game_up_new_version", {bundleDisplayName(), platform::stringValue(serverListValue("client_ver"))});
  gameui::AlertManager::shared()->showMessage(localizedText("game_up_tips") + "\n" + message, this,
                                      VX_SEL(Game::updateChosen), VX_SEL(Game::updateDeclined), this);
}

// Index 1 stands for accepting the update and 0 for declining it.
void Game::updateChosen() { alertViewDidDismiss(1); }
void Game::updateDeclined() { alertViewDidDismiss(0); }

void Game::alertViewDidDismiss(int buttonIndex) {
  if (buttonIndex == 1) {
    // Start-up does not go on from here: the loading screen keeps the update message while the
    // browser opens the download page.
    showLoading(localizedText("updateGame"), false);
    platform::SystemBrowser::openURL(updatePageAddress());
  } else if (buttonIndex == 0) {
    startInitServerInfo();
  }
}

void Game::startInitServerInfo() {
  GameConfigure& store = GameConfigure::shared();
  GameConnection& link = GameConnection::share();
  // An id below 1 means that no server was stored yet, so the link's current one is adopted and
  // stored. Otherwise the stored choice overrides the link's.
  if (store.serverId() < 1) {
    store.setServerId(link.currentServerId());
  } else {
    link.setCurrentServerId(store.serverId());
  }
  GameResourceLoader::shared()->setDownloadPath(platform::stringValue(serverListValue("res_url")));
  GameDB::shared()->checkOutVersion(platform::intValue(serverListValue("db_ver")));
}

void Game::loginGame() {
  if (!SNSHelper::shared()->isLogined()) {
    // Without a channel login this method leaves itself behind as the pending action. The helper's
    // didLogin leads to checkUserState, which schedules fireParentAction, and that runs loginGame
    // again.
    classState().pendingAction = VX_SEL(Game::loginGame);
    SNSHelper::shared()->loginUser();
    return;
  }
  GameStart::hide();
  showLoading(localizedText("login"), true);
  showBar(0);
  GameConnection::share().loginSNSUser(SNSHelper::getUserInfo());
}

void Game::didLogin(SNSHelper*) { checkUserState(); }
void Game::didLogout(SNSHelper*) { checkUserState(); }

void Game::checkUserState() {
  // In the world only a lost login matters, and it quits the game; a login that still stands
  // changes nothing. The pending action is left for the time outside the world.
  if (isInGameing_) {
    if (!SNSHelper::shared()->isLogined()) quitGame();
    return;
  }
  GameStart::updateUserInfo();
  if (classState().pendingAction) after(this, kStartAllDelay, &Game::fireParentAction);
}

void Game::fireParentAction() {
  // Taken out and cleared before it runs, because loginGame may store itself again; clearing
  // afterwards would lose that new action.
  platform::Selector<> action = std::move(classState().pendingAction);
  classState().pendingAction = {};
  if (action) action(this);
}

void Game::onCreateError(const platform::Notification& note) {
  GameLoading::hide();
  GameStart::create();
  const Value& m = platform::get(note.value, "m");
  if (m.is_number()) {
    // Code 10 is shown as the text for a name already in use, by a scheduled step; a text sent by
    // the server is shown at once.
    if (platform::intValue(m) == 10) scheduleOnce(VX_SEL(Game::showDoubleNameError), kDoubleNameDelay);
  } else if (m.is_string()) {
    gameui::ShowItem::showItemAct(std::string(m.as_string()));
  }
}

void Game::showDoubleNameError(float) { gameui::ShowItem::showItemAct(localizedText("game_has_palyer_name")); }

void Game::onGoodsGive(const platform::Notification&) {
  GameConfigure& store = GameConfigure::shared();
  if (!store.checkPlayerIsFirstRecharge()) return;
  // Closed before the HUD is refreshed, so that the HUD already finds the new state.
  store.closePlayerFirstRecharge();
  callHook(hudHooks().updateStatus);
}

platform::Dict Game::getLoginUserInfo() const {
  GameConnection& link = GameConnection::share();
  const Value& server = link.getServerInfoById(link.currentServerId());
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  platform::Dict info;
  info["serverId"] = platform::get(server, "id");
  info["serverName"] = platform::get(server, "name");
  info["serverHost"] = platform::get(server, "host");
  info["serverPort"] = platform::get(server, "port");
  info["snsType"] = SNSHelper::getHelperType();
  info["snsUserId"] = SNSHelper::shared()->getUserId();
  info["uid"] = platform::get(player, "uid");
  info["playerId"] = platform::get(player, "id");
  info["playerName"] = platform::get(player, "name");
  info["clientVersion"] = bundleVersion();
  info["dbVersion"] = serverListValue("db_ver");
  return info;
}

// ---- The stay in the world.

void Game::startAll() {
  // Runs again from the top after a map download, so everything above the download check must bear
  // repeating; the stay in the world begins only below it.
  GameConfigure& store = GameConfigure::shared();
  // A map without a row, without "tiledFile" or with a name the check
  // refuses can be neither fetched nor shown.
  if (!MapManager::missingMapFiles(store.getUserMapInfo())) {
    stopEntry(localizedText("game_network_error"));
    return;
  }
  if (MapManager::checkDownloadMapSource(store.getUserMapInfo(), this, VX_SEL(Game::afterStartAllDownload))) {
    // Lets afterStartAllDownload act on the finished download. endAll clears it, and a download
    // that ends after that is ignored.
    awaitingMapDownload_ = true;
    return;
  }
  mapDownloadFailures_ = 0;
  GameConnection& link = GameConnection::share();
  const Value& server = link.getServerInfoById(link.currentServerId());
  const platform::Dict player = store.getPlayerInfo();
  platform::Dict userInfo;
  userInfo["playerId"] = platform::get(player, "id");
  userInfo["playerName"] = platform::get(player, "name");
  userInfo["serverId"] = platform::stringValue(platform::get(server, "id"));
  userInfo["serverName"] = platform::get(server, "name");
  SNSHelper::shared()->enterUserInfo(userInfo);
  callHook(worldHooks().clearChatHistory);
  GameTouchPoint::start();
  GameFilter::stopAll();
  // Set before the layers are created, so that code which asks checkIsInGameing() while they are
  // being built already gets true.
  bStartGame_ = true;
  isInGameing_ = true;
  GameLoading::isInGameing(true);
  store.loadData();
  // The tutorial's stored step is read now, with the record: a window asking
  // for it before would take the unread step for a large one.
  Intro::readCurrenStep();
  addChild(Ref<VxNode>(GameLayer::shared()), 0);
  // The HUD hook may supply nothing, and the world then runs without a HUD. z 10 puts the HUD
  // above the map layer at 0.
  if (VxNode* hud = askHook(hudHooks().root, static_cast<VxNode*>(nullptr))) addChild(Ref<VxNode>(hud), 10);
  // showMap reports the start of the load through the loadMap_start post, and onLoadingMap sets
  // the flag there. It has to be cleared before the call, so that its value afterwards speaks of
  // this load alone.
  mapLoadStarted_ = false;
  GameLayer::shared()->showMap();
  // A display file that did not read starts no map load, which would never
  // end. The file goes from the store, so that the next try fetches it anew.
  if (!mapLoadStarted_) {
    const platform::Value mapInfo = store.getUserMapInfo();
    if (auto display = worldmap::displayMapFile(platform::stringValue(platform::get(mapInfo, "tiledFile")))) {
      GameResourceLoader::removeStoredFile(*display);
    }
    // The layers added above stay in place for now; confirming the alert runs quitGame, whose
    // endAll removes them.
    stopEntry(localizedText("game_network_error"));
    return;
  }
  // The services start only after the map's load has begun, so a display file that does not read
  // leaves no task, clock or reporter running.
  callHook(worldHooks().startTasks);
  callHook(hudHooks().displayUI);
  callHook(hudHooks().updateStatus);
  PlayerSitManager::shared()->start();
  callHook(worldHooks().startWorldBoss);
  callHook(worldHooks().startUnionBoss);
  callHook(worldHooks().startReporter, getLoginUserInfo(), platform::stringValue(serverListValue("bug_url")));
  schedule(VX_SEL(Game::checkTime), 1.0f);
  callHook(worldHooks().startMail);
  GameTipsHelper::start();
  StageManager::shared()->checkStageOnInit();
  callHook(worldHooks().checkStartActivity);
  GameConnectionHelper::shared().start();
}

void Game::checkTime(float) {
  GameConnection& link = GameConnection::share();
  // Carries the link's server time forward between the server's own messages: one scheduled call
  // counts as one second, whatever the step's real length.
  link.setServer_time(link.server_time() + 1);
}

// Also runs when the world was never completed, for example from retryEntry or after a failed
// entry. It keeps the scene and its observers, so the login road can start over at once, and it
// ends with an empty loading screen that the caller has to replace or hide.
void Game::endAll() {
  const gameworld::WorldHooks& hooks = worldHooks();
  stopAwaitingRecord();
  enterOwed_ = false;
  // A map download under way or its next attempt no longer leads anywhere.
  awaitingMapDownload_ = false;
  mapDownloadFailures_ = 0;
  // A timer id of 0 means that none is pending. Cancelling here keeps a back-off begun in this
  // world from restarting its step in the next one.
  if (mapRetryTimer_ != 0) platform::RunLoop::main().cancelTimer(mapRetryTimer_);
  mapRetryTimer_ = 0;
  // Lowered before the parts are stopped, so that code running during the teardown no longer takes
  // the world as active.
  isInGameing_ = false;
  GameConnectionHelper::stopAll();
  callHook(hooks.stopActivity);
  GameStart::hide();
  GameLoading::isInGameing(false);
  GameResourceLoader::stopAll();
  GameTipsHelper::stopAll();
  GameTouchPoint::stopAll();
  callHook(hooks.stopRoleOption);
  callHook(hooks.stopTasks);
  callHook(hooks.stopMail);
  WorldMap::stopAll();
  callHook(hooks.stopFishing);
  callHook(hooks.stopMining);
  callHook(hooks.stopFoodHall);
  callHook(hooks.stopArena);
  callHook(hooks.stopTimeBox);
  callHook(hooks.stopWorldBoss);
  callHook(hooks.stopUnionBoss);
  callHook(hooks.stopAbyss);
  callHook(hooks.stopUnion);
  StageManager::stopAll();
  GameEffects::stopAll();
  gameui::AlertManager::stopAll();
  callHook(hooks.stopFight);
  PlayerSitManager::stopAll();
  Intro::stopAll();
  callHook(hooks.stopStageTask);
  callHook(hudHooks().stopAll);
  gameui::Window::stopAll();
  GameLayer::stopAll();
  GameFilter::stopAll();
  PlayerDataHelper::stopAll();
  callHook(hooks.stopSocial);
  callHook(hooks.stopReporter);
  // Comes after the single parts have been stopped, and takes whatever is still attached to the
  // scene.
  removeAllChildrenWithCleanup(true);
  GameLoading::stopAll();
  // Touch points were stopped above but are also used outside the world, so they start anew. In
  // the same way the next line brings back a loading screen after stopAll dropped the old one.
  GameTouchPoint::start();
  showLoading("", false);
  callHook(hooks.hideReporter);
  callHook(hooks.hideBrowser);
}

// ---- Map load progress.

void Game::onLoadingMap(const platform::Notification& note) {
  const std::string_view name = note.name;
  if (name == kConnPost_loadMap_start) {
    // Tells startAll, which is still waiting inside its showMap call, that the display file was
    // read and progress will follow.
    mapLoadStarted_ = true;
    map_count_ = 0;
    map_total_ = platform::intValue(note.value);
    showBar(0);
    // A display map that built no layer has no progress to come: it is
    // loaded now, or the loading screen would stay for ever.
    if (map_total_ <= 0) GameConnection::post(kConnPost_loadMapOver);
  } else if (name == kConnPost_loadMapInit) {
    checkSystemByMapInit();
  } else if (name == kConnPost_loadMap_progress) {
    ++map_count_;
    // With a total of 12, the sixth post sets the bar to 0.5 and the twelfth posts loadMapOver
    // instead of moving it. The test for equality posts the end once, even if further progress
    // arrives, and the branch below does not divide by a total of 0.
    if (map_count_ == map_total_) {
      GameConnection::post(kConnPost_loadMapOver);
    } else if (map_total_ > 0) {
      showBar(static_cast<float>(map_count_) / static_cast<float>(map_total_));
    }
  } else if (name == kConnPost_loadMapOver) {
    GameLoading::hide();
    // The follow-up checks wait a moment after the loading screen is hidden; they run after the
    // first map of a stay and after every later change.
    after(this, kMapOverDelay, &Game::checkSystemByMapOver);
  }
}

void Game::checkSystemByMapInit() { callHook(worldHooks().checkTaskStepByInit); }

void Game::checkSystemByMapOver() {
  const gameworld::WorldHooks& hooks = worldHooks();
  isCanBackToMap_ = true;
  mapDownloadFailures_ = 0;
  // The call is delayed, so the managers may have gone in the meantime; existing() skips them
  // instead of creating new ones.
  if (MapManager* map = MapManager::existing()) map->setIsLoadMapOver(true);
  if (RoleManager* roles = RoleManager::existing()) roles->loadOtherPlayers();
  callHook(hooks.checkAbyssStatus);
  callHook(hooks.checkWorldBossStatus);
  callHook(hooks.checkUnionBossStatus);
  callHook(hooks.checkUnionStatus);
  callHook(hooks.checkTimeBoxStatus);
  callHook(hooks.checkMiningStatus);
  callHook(hooks.checkFishingStatus);
  callHook(hooks.checkTaskStepByOver);
  if (gameui::AlertManager::hasAlertShared()) gameui::AlertManager::shared()->checkStatus();
  callHook(hudHooks().updateStatus);
  callHook(hooks.updateWorldBossTips);
  StageManager::shared()->checkStageRunOnMap();
  callHook(hooks.checkEndFight);
  callHook(hooks.mapShown);
}

// ---- Map switching.

void Game::trunToMap(std::int32_t mapId) {
  setMapId(mapId);
  if (Intro* intro = Intro::existing()) intro->hideCurrenTips();
  // 0 stands for no current map. checkShowWorldMap compares both ids to decide whether this change
  // is travelled on the world map.
  const std::int32_t current = MapManager::existing() ? MapManager::existing()->mapId() : 0;
  if (WorldMap::checkShowWorldMap(mapId, current)) {
    // The world map travels first and runs the map change itself.
    WorldMap::show(mapId, nullptr, {});
    return;
  }
  doTrunToMap();
}

void Game::trunToMap(std::int32_t mapId, platform::Object* target, const Call& call) {
  // The call is made by doShowMap once the new map is there, and dropped if the change fails. The
  // target is held weakly, so one that has gone by then is skipped. Without both parts an earlier
  // waiting call is cleared, so that it is not run for this map.
  if (target && call) {
    trunTarget_ = platform::WeakRef<platform::Object>(target);
    trunCall_ = call;
  } else {
    trunTarget_ = {};
    trunCall_ = {};
  }
  trunToMap(mapId);
}

void Game::backToMap(platform::Object* target, const Call& call) {
  if (!isCanBackToMap_) return;
  isTurnning_ = true;
  // Unlike the call given to trunToMap, this one runs at once, before the change begins.
  if (target && call) call(target);
  std::int32_t mapId = GameConfigure::shared().getPlayerLastMapId();
  // A last map id below 1 means that none is known; the map of the chosen chapter takes its place.
  if (mapId < 1) mapId = platform::intValue(platform::get(GameConfigure::shared().getChooseChapter(), "mid"));
  trunToMap(mapId);
}

void Game::doTrunToMap() {
  isTurnning_ = true;
  // Read from the shared target instead of a parameter, because this step is also run again by
  // afterTrunDownload, which passes nothing on.
  const std::int32_t mapId = targetMapId();
  if (MapManager::checkDownloadMapSourceById(mapId, this, VX_SEL(Game::afterTrunDownload))) {
    awaitingMapDownload_ = true;
    showLoading(localizedText("load_map"), false);
    return;
  }
  // Nothing of the map shown has gone yet: a map of the static data that
  // cannot be shown is refused here, before it is left and before the server
  // hears of it. A map id without a row is the server's to refuse.
  const Value row = GameDB::shared()->getMapInfo(mapId);
  const MapManager::MapCheck check =
      row.is_object() ? MapManager::checkMapCanShow(row) : MapManager::MapCheck{true, {}};
  if (!check.canShow) {
    // A file that does not read is fetched anew by the next try.
    for (const std::string& file : check.unreadableFiles) GameResourceLoader::removeStoredFile(file);
    mapSwitchFailed(localizedText("game_map_load_error"));
    return;
  }
  PlayerSitManager::shared()->stopSit();
  // The old map stays until the loading screen calls showMap back; from there on, a failure has to
  // bring the map back instead of merely closing an alert.
  GameLoading::showMessage("", this, VX_SEL(Game::showMap), true);
  showBar(0);
}

void Game::showMap() {
  // The loading screen calls back a scene it holds: one stopped since does
  // nothing (its step would keep it alive, scheduled on no running scene).
  if (existing() != this) return;
  if (MapManager* map = MapManager::existing()) {
    // Kept for endJumpMaps, which returns to this map if the server refuses the new one.
    mapBeingLeft_ = map->mapId();
    map->logParentMap();
  }
  if (gameui::AlertManager::hasAlertShared()) gameui::AlertManager::shared()->closeAlert();
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
  if (GameLayer::isShowing()) GameLayer::shared()->removeMap();
  // Placed after the map's removal, when its pictures are no longer in use and can leave the
  // caches before the next map loads its own.
  cleanMemory();
  scheduleOnce(VX_SEL(Game::doJumpMaps), kJumpDelay);
}

void Game::doJumpMaps(float) {
  // For target map 5 the argument reads "mid::5". The map on screen is already gone, so
  // endJumpMaps has to end in a showMap whatever the answer.
  GameConnection::request("enterMap", fmt::format("mid::{}", targetMapId()), this, VX_SEL(Game::endJumpMaps));
}

void Game::endJumpMaps(const Value& reply, const Value&) {
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    doShowMap();
    return;
  }
  // The server refused the map: its error is shown and the map being left
  // comes back, so that the player is never left on the loading screen.
  const Value& m = platform::get(reply, "m");
  if (reply == GameConnectionRequest::failureReply()) {
    // No answer came (or none that reads): the link's own text is no word for a player.
    gameui::ShowItem::showItemAct(localizedText("game_network_error"));
  } else if (m.is_string() && !m.as_string().empty()) {
    gameui::ShowItem::showItemAct(std::string(m.as_string()));
  } else {
    gameui::ShowItem::showErrorAct(m);
  }
  if (mapBeingLeft_ > 0) {
    // Both the shared target and the manager's go back before showMap below, which would otherwise
    // load the refused map. With no known id the targets stay as they are.
    setMapId(mapBeingLeft_);
    if (MapManager* map = MapManager::existing()) map->setTargetMapId(mapBeingLeft_);
  }
  trunTarget_ = {};
  trunCall_ = {};
  if (GameLayer::isShowing()) GameLayer::shared()->showMap();
  // A world-map travel that led here goes too: it would keep every touch.
  WorldMap::stopAll();
  isTurnning_ = false;
}

void Game::doShowMap() {
  // The manager learns of the new map only now, after the server has agreed, and has to know it
  // before showMap builds it.
  if (MapManager* map = MapManager::existing()) map->setTargetMapId(targetMapId());
  if (GameLayer::isShowing()) GameLayer::shared()->showMap();
  callHook(hudHooks().updateStatus);
  WorldMap::stopAll();
  isTurnning_ = false;
  Ref<platform::Object> target = trunTarget_.lock();
  // Moved to locals and cleared before the call, because the receiver may start another map change
  // with a waiting call of its own, and clearing afterwards would wipe that one.
  Call call = std::move(trunCall_);
  trunTarget_ = {};
  trunCall_ = {};
  if (target && call) call(target.get());
}

// ---- Map downloads.

void Game::afterStartAllDownload() { retryAfterMapDownload(GameConfigure::shared().getUserMapInfo(), &Game::startAll); }

void Game::afterTrunDownload() {
  retryAfterMapDownload(GameDB::shared()->getMapInfo(targetMapId()), &Game::doTrunToMap);
}

void Game::retryAfterMapDownload(const Value& row, void (Game::*step)()) {
  // A download that ends after endAll or mapSwitchFailed finds the flag down and leads nowhere.
  // Clearing it next makes each started download count once.
  if (!awaitingMapDownload_) return;
  awaitingMapDownload_ = false;
  if (mapFilesPresent(row)) {
    mapDownloadFailures_ = 0;
    (this->*step)();
    return;
  }
  // The files are still missing: the next attempt after a back-off of 1, 2,
  // 4 s; after the third, the error alert.
  ++mapDownloadFailures_;
  // Counted before the test, so the failures within the limit each earn another attempt and the
  // one beyond it gives up.
  if (mapDownloadFailures_ > kMapDownloadRetries) {
    mapDownloadFailed(step);
    return;
  }
  platform::WeakRef<Game> weak(this);
  // The exponent is the failure count less one, so failures 1, 2 and 3 wait 1, 2 and 4 times
  // kMapRetryDelay. The id is kept so that endAll can cancel the wait.
  mapRetryTimer_ = platform::RunLoop::main().scheduleTimer(
      kMapRetryDelay * std::pow(2.0, mapDownloadFailures_ - 1), false, [weak, step] {
        if (Ref<Game> alive = weak.lock()) {
          // The timer is spent, so its id is cleared first; the step may fail again and store a
          // new one, which must not be overwritten.
          alive->mapRetryTimer_ = 0;
          ((*alive).*step)();
        }
      });
}

void Game::mapDownloadFailed(void (Game::*step)()) {
  mapDownloadFailures_ = 0;
  // In the world there is still a map to stay on, so only the change is given up. At entry there
  // is none, and the alert leads back to the start screen.
  if (step == &Game::doTrunToMap && isInGameing_) {
    mapSwitchFailed(localizedText("game_map_download_error"));
    return;
  }
  stopEntry(localizedText("game_map_download_error"));
}

// Serves the failures that come before showMap removes the old map. That map is still standing, so
// it is enough to reset the state and uncover it; a refusal after the removal is handled by
// endJumpMaps, which has to load it again.
void Game::mapSwitchFailed(const std::string& text) {
  isTurnning_ = false;
  awaitingMapDownload_ = false;
  mapDownloadFailures_ = 0;
  // Whoever waited for the new map is not called: it was never reached.
  trunTarget_ = {};
  trunCall_ = {};
  if (MapManager* map = MapManager::existing()) {
    // The target goes back to the map still shown, so that later readers of targetMapId() do not
    // act on the one that failed.
    if (map->mapId() > 0) setMapId(map->mapId());
  }
  // A world-map travel that led here goes too: it would keep every touch.
  WorldMap::stopAll();
  GameLoading::urgentHide();
  // No target and no selector: closing this alert just leaves the player where he was.
  gameui::AlertManager::shared()->showError(text, nullptr, {}, this);
}

void Game::stopEntry(const std::string& text) {
  isTurnning_ = false;
  // With the wait called off, a record that arrives late no longer starts the world behind the
  // alert.
  startAllOnRecord_ = false;
  stopAwaitingRecord();
  hangUnderLoadingLogo(
      gameui::AlertManager::shared()->showError(text, this, VX_SEL(Game::confirmQuit), this));
}

void Game::stopEntryWithRetry() {
  isTurnning_ = false;
  startAllOnRecord_ = false;
  stopAwaitingRecord();
  // Accepting leads to retryEntry, which logs in again with the same character; declining quits to
  // the start screen.
  hangUnderLoadingLogo(gameui::AlertManager::shared()->showMessage(
      localizedText("game_enter_timeout"), this, VX_SEL(Game::retryEntry), VX_SEL(Game::confirmQuit), this));
}

void Game::hangUnderLoadingLogo(gameui::GameAlert* alert) {
  const std::optional<float> foot = GameLoading::logoFoot();
  // Without an alert or a loading logo to measure from, the alert keeps its own place.
  if (!alert || !foot) return;
  // The logo's foot is converted into this scene's coordinates before it is used. The alert hangs
  // 8 points below it on a pad and 4 on a phone, centred across the scene.
  const float y = convertToNodeSpace(CGPoint{0, *foot - (gameui::onPad() ? 8.0f : 4.0f)}).y;
  alert->setHangPoint(CGPoint{contentSize().width / 2, y});
}

void Game::awaitRecord() {
  // Ends an earlier wait first, so that one timer at most is running and recordTimer_ names it.
  stopAwaitingRecord();
  platform::WeakRef<Game> weak(this);
  recordTimer_ = platform::RunLoop::main().scheduleTimer(gameReplyTimeout(), false, [weak] {
    Ref<Game> alive = weak.lock();
    if (!alive) return;
    // The timer has fired, so its id is cleared before stopEntryWithRetry calls
    // stopAwaitingRecord, which would otherwise cancel a spent id.
    alive->recordTimer_ = 0;
    if (alive->startAllOnRecord_) alive->stopEntryWithRetry();
  });
}

void Game::stopAwaitingRecord() {
  // The exchange clears the id while handing it over, so a second call finds 0 and does nothing.
  if (recordTimer_ != 0) platform::RunLoop::main().cancelTimer(std::exchange(recordTimer_, 0));
}

// ---- Children.

void Game::showAll() {
  // The child array may be null, so it is tested before its count is read. Every child becomes
  // visible, including one that was hidden before hideOther was called.
  if (!children()) return;
  for (std::uint32_t i = 0; i < children()->count(); ++i) {
    static_cast<VxNode*>(children()->objectAtIndex(i))->setVisible(true);
  }
}

void Game::hideOther(VxNode* node) {
  if (!children()) return;
  for (std::uint32_t i = 0; i < children()->count(); ++i) {
    VxNode* child = static_cast<VxNode*>(children()->objectAtIndex(i));
    // Shows `node` again if it was hidden. A null node, or one that is not a child of the scene,
    // matches nothing and hides all children.
    child->setVisible(child == node);
  }
}
