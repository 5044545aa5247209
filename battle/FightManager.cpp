/*
 * Takes a battle from the request to start it through to the return to the map. A start method
 * stores its input and shows the loading screen, which calls a step method here; local kinds go
 * straight on to FightAction, the others ask the server first and pass its reply on. A result
 * given to seleFightResult, or a record downloaded for a replay, is later shown by FightPlayer
 * after a short delay. One shared manager exists until checkEndFight or stopAll drops it, so steps
 * that arrive late check that they still belong to it. temp_data_ carries input to the next step,
 * while resource_ keeps what fightAgain can start from.
 */
#include "battle/FightManager.h"

#include <fmt/format.h>

#include <utility>

#include "app/GameLoading.h"
#include "battle/FightAction.h"
#include "battle/FightPlayer.h"
#include "battle/fightReplay.h"
#include "battle/fightSettings.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "platform/net/HttpClient.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/InfoAlert.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "world/GameEffects.h"
#include "world/GameLayer.h"
#include "world/PlayerSit.h"

namespace {

// The function-local static is built on first use, which avoids any dependence on initialisation
// order between source files. It stays null until shared() fills it.
Ref<FightManager>& sharedFightManager() {
  static Ref<FightManager> manager;
  return manager;
}

// Whether `manager` is still the one the class holds: a step that the
// loading screen or a timer delivers to a manager that has gone does nothing.
bool isCurrentFightManager(const FightManager* manager) { return sharedFightManager().get() == manager; }

bool replySucceeded(const platform::Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

// The reply's "d" when it is a dictionary.
std::optional<platform::Dict> replyData(const platform::Value& reply) {
  const platform::Value& data = platform::get(reply, "d");
  if (!data.is_object()) return std::nullopt;
  // Returns a copy, so the result outlives the reply it came from.
  return data.get_object();
}

// A step of the loading screen or of a timer, performed on the manager.
FightManager::Call fightStep(std::string_view name, void (FightManager::*step)()) {
  return FightManager::Call(name, [step](platform::Object* target) {
    // The cast turns a null target, or one of another type, into a step that does nothing.
    if (auto* manager = dynamic_cast<FightManager*>(target)) (manager->*step)();
  });
}

void showMapAndHud() {
  GameLayer::shared()->showMap();
  // The HUD is shown only if it already exists; none is created for this.
  if (GameUI* hud = GameUI::existing()) hud->displayUI();
}

}  // namespace

// ---- Class-level ----

FightManager* FightManager::shared() {
  // Creates the manager on demand, so calling this is enough to make isFighting() return non-null.
  // Code that only asks about a battle should use the queries below, which never create one.
  Ref<FightManager>& manager = sharedFightManager();
  if (!manager) manager = make<FightManager>();
  return manager.get();
}

FightManager* FightManager::isFighting() { return sharedFightManager().get(); }

bool FightManager::isWinFight() {
  const FightManager* manager = isFighting();
  return manager && manager->isWin();
}

// Gives 0 when there is no manager, as currentFightId does.
std::int32_t FightManager::getFightType() {
  const FightManager* manager = isFighting();
  return manager ? manager->type() : 0;
}

std::int32_t FightManager::currentFightId() {
  const FightManager* manager = isFighting();
  return manager ? manager->fightId() : 0;
}

void FightManager::checkEndFight() {
  // The local reference keeps the manager alive while the starter's call runs, since that call may
  // drop or replace the shared one.
  Ref<FightManager> manager = sharedFightManager();
  if (!manager) return;
  manager->finishAfterMap();
  // The starter's call may have started another battle: only this one is
  // forgotten.
  if (sharedFightManager() == manager) sharedFightManager().reset();
}

void FightManager::stopAll() {
  // The manager is taken out of the shared slot before anything is cancelled, and the local
  // reference keeps it alive until the end of this function.
  Ref<FightManager> manager = std::move(sharedFightManager());
  if (manager) manager->cancelPending();
  FightAction::stopAll();
  FightPlayer::stopAll();
}

void FightManager::stopAllByError() {
  GameLoading::urgentHide();
  stopAll();
  // The manager has been dropped by now, so the step that brings back the map is a static function
  // instead of a method on it.
  GameLoading::showMessage("", [] { repeatShowMapByError(); }, false);
}

void FightManager::repeatShowMapByError() {
  showMapAndHud();
  // removeAllUI switched the map's touches off. The normal ending restores them in finishAfterMap,
  // which this path never reaches.
  GameLayer::shared()->setTouchEnabled(true);
}

// Asked when a server reply arrives, not when the request is sent, because a talk, a window or an
// effect may have begun in between.
bool FightManager::checkCanStartFight() {
  if (gameui::gameHooks().isQuestTalking()) return false;
  if (gameui::Window* windows = gameui::Window::existing(); windows && windows->isHasWindow()) return false;
  if (GameEffects::checkIsEffects()) return false;
  return true;
}

// The checks make it touch only what is there. After this the map takes no touches until the
// battle's end or the error path turns them on again.
void FightManager::removeAllUI() {
  if (GameUI* hud = GameUI::existing()) hud->removeUI();
  if (GameLayer::isShowing()) {
    GameLayer* map = GameLayer::shared();
    map->removeMap();
    map->setTouchEnabled(false);
  }
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
  if (gameui::AlertManager::hasAlertShared()) gameui::AlertManager::shared()->closeAlert();
  gameui::MovingAlert::removeBanner();
  PlayerSit::hide();
  FightPlayer::hide();
}

void FightManager::cleanMemory() {
  // The order matters: sprite frames hold on to their textures, so dropping unused frames first
  // lets those textures count as unused in the next step.
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
  // Nothing on disk changes with a battle: the paths found stay.
  if (VxDirector* director = VxDirector::sharedDirector()) director->purgeCachedDataKeepingFilePaths();
}

// ---- Life ----

FightManager::FightManager() = default;

// A live request holds the manager, so none can be left when it goes; only
// its timers and download are stopped (also at the process's exit, when the
// link may have gone before it).
FightManager::~FightManager() {
  for (platform::RunLoop::TimerId timer : timers_) platform::RunLoop::main().cancelTimer(timer);
  if (download_) download_->cancel();
}

// Emptying the list and the handle makes a second call harmless, as when the starter's call in
// finishAfterMap reaches stopAll and the method then cancels once more. The error path's timer is
// not in timers_ and so survives this.
void FightManager::cancelPending() {
  for (platform::RunLoop::TimerId timer : timers_) platform::RunLoop::main().cancelTimer(timer);
  timers_.clear();
  if (download_) download_->cancel();
  download_.reset();
  GameConnection::freeRequest(this);
}

void FightManager::after(double delay, void (FightManager::*step)()) {
  // The weak reference keeps the timer from prolonging the manager's life. Once locked, the strong
  // one holds it through the step, which may itself drop the shared manager.
  platform::WeakRef<FightManager> weak(this);
  timers_.push_back(platform::RunLoop::main().scheduleTimer(delay, false, [weak, step] {
    Ref<FightManager> manager = weak.lock();
    if (manager && isCurrentFightManager(manager.get())) (manager.get()->*step)();
  }));
}

// ---- Starting ----

void FightManager::begin(std::int32_t type, platform::Object* target, const Call& call, const Call& sele,
                         const Call& step) {
  // Common end of the start methods. They fill temp_data_ before calling it, and everything else
  // is stored before the loading screen appears, so the step finds it all set. The target is
  // locked again before each use and may have gone by then.
  target_ = target;
  call_ = call;
  sele_ = sele;
  type_ = type;
  showLoading(step);
}

void FightManager::showLoading(const Call& step) { GameLoading::showFight("", this, step, false); }

void FightManager::startFightById(std::int32_t fightId, platform::Object* target, const Call& call) {
  // The battle under way, asked for again. A fight id below 1 goes on to the
  // driver, which cannot load it, so the manager takes its failure path
  // instead of staying with no battle to show.
  if (fightId == fightId_ && fightId >= 1) return;
  fightId_ = fightId;
  temp_data_ = nullptr;
  begin(FightTypeById, target, call, {}, fightStep("startFight", &FightManager::startFight));
}

void FightManager::startFightAbyss(const platform::Dict& floor, platform::Object* target, const Call& call) {
  fightId_ = 0;
  resource_ = floor;
  // Kept beside resource_ on purpose: the step consumes temp_data_, while the copy in resource_
  // lets fightAgain start the same battle.
  temp_data_ = floor;
  begin(FightTypeAbyss, target, call, {}, fightStep("startFightAbyss", &FightManager::startFightAbyss));
}

void FightManager::startCustomizeFight(const platform::Dict& fight, platform::Object* target, const Call& call) {
  fightId_ = 0;
  resource_ = fight;
  temp_data_ = fight;
  begin(FightTypeCustomize, target, call, {}, fightStep("startCustomizeFight", &FightManager::startCustomizeFight));
}

void FightManager::startFightPlayerByOrder(std::int32_t rank, platform::Object* target, const Call& call) {
  fightId_ = 0;
  // Already in the form the server request takes: rank 5 becomes "rk::5", which
  // takeRequestParameter hands over unchanged.
  temp_data_ = platform::Value(fmt::format("rk::{}", rank));
  begin(FightTypePlayerByOrder, target, call, {}, fightStep("startFightPlayerByOrder", &FightManager::startFightPlayerByOrder));
}

void FightManager::startFightPlayerBySociality(std::int32_t playerId, platform::Object* target,
                                               const Call& call) {
  fightId_ = 0;
  temp_data_ = platform::Value(fmt::format("pid::{}", playerId));
  begin(FightTypePlayerBySociality, target, call, {}, fightStep("startFightPlayerBySociality", &FightManager::startFightPlayerBySociality));
}

void FightManager::startFightBoss(const platform::Dict& boss, platform::Object* target, const Call& call) {
  startFightBoss(boss, target, call, {});
}

void FightManager::startFightBoss(const platform::Dict& boss, platform::Object* target, const Call& call,
                                  const Call& sele) {
  fightId_ = 0;
  temp_data_ = boss;
  // The boss data lives only in temp_data_ and is gone once the step has run; fightAgain has no
  // case for this kind.
  begin(FightTypeBoss, target, call, sele, fightStep("startFightWorldboss", &FightManager::startFightWorldboss));
}

void FightManager::playFightRecord(std::int32_t recordId, platform::Object* target, const Call& call) {
  temp_data_ = platform::Value(fmt::format("id::{}", recordId));
  begin(FightTypeRecord, target, call, {}, fightStep("loadFightReport", &FightManager::loadFightReport));
}

void FightManager::startFightById(std::int32_t fightId, std::int32_t teamId, platform::Object* target,
                                  const Call& call, const Call& sele) {
  // The id is not part of the request. It waits here until didFightByTeam passes it to the driver
  // together with the reply.
  fightId_ = fightId;
  temp_data_ = platform::Value(fmt::format("tid::{}", teamId));
  begin(FightTypeByTeam, target, call, sele, fightStep("startFightByTeam", &FightManager::startFightByTeam));
}

void FightManager::startFightTeam(std::int32_t selfTeamId, std::int32_t targetTeamId, platform::Object* target,
                                  const Call& call, const Call& sele) {
  // Holds both ids because the teams are asked for one after the other, and the second id has to
  // outlast the first request.
  temp_data_ = platform::Dict{{"selfTeamId", selfTeamId}, {"targetTeamId", targetTeamId}};
  begin(FightTypeTeamByTeam, target, call, sele, fightStep("startLoadSelfTeam", &FightManager::startLoadSelfTeam));
}

// ---- Steps: local kinds ----

platform::Value FightManager::beginLocalStep() {
  // The UI goes before the memory is cleaned, so that pictures only it used can be freed. The
  // input is handed out and temp_data_ left null, so it can be taken only once.
  removeAllUI();
  cleanMemory();
  return std::exchange(temp_data_, nullptr);
}

void FightManager::startFight() {
  if (!isCurrentFightManager(this)) return;
  // The returned input is dropped: this kind needs nothing but the fight id.
  beginLocalStep();
  FightAction::startFight(fightId_);
}

void FightManager::startFightAbyss() {
  if (!isCurrentFightManager(this)) return;
  FightAction::startFightAbyss(platform::dictValue(beginLocalStep()));
}

void FightManager::startCustomizeFight() {
  if (!isCurrentFightManager(this)) return;
  FightAction::startCustomizeFight(platform::dictValue(beginLocalStep()));
}

void FightManager::startFightWorldboss() {
  if (!isCurrentFightManager(this)) return;
  const platform::Value boss = beginLocalStep();
  if (!boss.is_object()) {
    // The screen is already cleared here, so a missing boss has to take the error path, which
    // brings the map back.
    fightLoadFailed();
    return;
  }
  FightAction::startFightWorldBoss(boss.get_object());
}

// The repeat step for both player kinds: it starts from the reply kept in resource_ and sends no
// new request.
void FightManager::startByPlayer() {
  if (!isCurrentFightManager(this)) return;
  removeAllUI();
  const platform::Dict data = platform::dictValue(temp_data_);
  temp_data_ = nullptr;
  FightAction::startByPlayer(data);
}

// ---- Steps: kinds that ask the server ----

std::string FightManager::takeRequestParameter() {
  // Taking the text clears temp_data_, so each stored parameter serves a single request.
  std::string parameter = platform::stringValue(temp_data_);
  temp_data_ = nullptr;
  return parameter;
}

void FightManager::startFightPlayerByOrder() {
  if (!isCurrentFightManager(this)) return;
  removeAllUI();
  // Unlike the local steps, the request steps leave cleaning memory to the handling of the reply.
  GameConnection::request("arenaStart", takeRequestParameter(), this, VX_SEL(FightManager::didArenaStart));
}

void FightManager::startFightPlayerBySociality() {
  if (!isCurrentFightManager(this)) return;
  removeAllUI();
  GameConnection::request("socialFight", takeRequestParameter(), this, VX_SEL(FightManager::didPveStart));
}

void FightManager::startFightByTeam() {
  if (!isCurrentFightManager(this)) return;
  removeAllUI();
  GameConnection::request("TeamFight", takeRequestParameter(), this, VX_SEL(FightManager::didFightByTeam));
}

void FightManager::startLoadSelfTeam() {
  if (!isCurrentFightManager(this)) return;
  removeAllUI();
  resource_.clear();
  // Reads temp_data_ without clearing it, because startLoadTargetTeam still needs the other id.
  const std::int32_t team = platform::intValue(platform::get(temp_data_, "selfTeamId"));
  GameConnection::request("TeamFight", fmt::format("tid::{}", team), this, VX_SEL(FightManager::didLoadSelfTeam));
}

void FightManager::startLoadTargetTeam() {
  // Makes no check for the current manager: its caller, didLoadSelfTeam, has just made it.
  const std::int32_t team = platform::intValue(platform::get(temp_data_, "targetTeamId"));
  GameConnection::request("TeamFight", fmt::format("tid::{}", team), this,
                          VX_SEL(FightManager::didLoadTargetTeam));
}

void FightManager::loadFightReport() {
  if (!isCurrentFightManager(this)) return;
  removeAllUI();
  GameConnection::request("fightReport", takeRequestParameter(), this, VX_SEL(FightManager::didLoadFightReport));
}

// ---- Replies ----

bool FightManager::takeStartReply(const platform::Value& reply, bool checkCanStart) {
  cleanMemory();
  // Emptied before the reply is judged, so a failed start leaves no older data behind for
  // fightAgain.
  resource_.clear();
  std::optional<platform::Dict> data = replySucceeded(reply) ? replyData(reply) : std::nullopt;
  // A refused, malformed or untimely reply all take the error path. False tells the caller to
  // stop, with nothing left for it to clean up.
  if (!data || (checkCanStart && !checkCanStartFight())) {
    scheduleErrorPath();
    return false;
  }
  resource_ = std::move(*data);
  return true;
}

void FightManager::didArenaStart(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (!isCurrentFightManager(this)) return;
  if (takeStartReply(reply, false)) FightAction::startByPlayer(resource_);
}

void FightManager::didPveStart(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (!isCurrentFightManager(this)) return;
  // The only reply handler that also requires the player to be free of talks, windows and effects
  // at this moment.
  if (takeStartReply(reply, true)) FightAction::startByPlayer(resource_);
}

void FightManager::didFightByTeam(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (!isCurrentFightManager(this)) return;
  if (takeStartReply(reply, false)) FightAction::startByTeam(resource_, fightId_);
}

void FightManager::didLoadSelfTeam(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (!isCurrentFightManager(this)) return;
  std::optional<platform::Dict> data = replySucceeded(reply) ? replyData(reply) : std::nullopt;
  if (!data) {
    scheduleErrorPath();
    return;
  }
  // Replaces the whole dictionary, so only "team1" is in it when the second request goes out;
  // didLoadTargetTeam adds "team2" and passes the pair on.
  resource_ = platform::Dict{{"team1", std::move(*data)}};
  startLoadTargetTeam();
}

void FightManager::didLoadTargetTeam(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (!isCurrentFightManager(this)) return;
  std::optional<platform::Dict> data = replySucceeded(reply) ? replyData(reply) : std::nullopt;
  if (!data) {
    scheduleErrorPath();
    return;
  }
  resource_["team2"] = std::move(*data);
  // Both ids have been used by now, so the input can go.
  temp_data_ = nullptr;
  FightAction::startByTeams(resource_);
}

void FightManager::didLoadFightReport(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (!isCurrentFightManager(this)) return;
  cleanMemory();
  if (!replySucceeded(reply)) {
    gameui::ShowItem::showItemAct(gameui::localizedText("fight_read_fail"));
    // A replay that can't be shown says why and returns to the map through endFight, not through
    // the delayed error path that stops everything.
    endFight();
    return;
  }
  const std::string url = platform::stringValue(platform::get(platform::get(reply, "d"), "url"));
  // Replays come only from the game's own web hosts.
  if (!fightReplayAddressAllowed(url, fightReplayHosts())) {
    gameui::ShowItem::showItemAct(gameui::localizedText("fight_replay_refused"));
    endFight();
    return;
  }
  // The client is made for the first download and kept for later ones.
  if (!http_) http_ = std::make_unique<platform::HttpClient>(platform::RunLoop::main());
  platform::HttpRequestOptions options;
  options.url = url;
  options.timeoutSeconds = kDownloadTimeout;
  // Base64 of a compressed stream is never much longer than what it inflates to.
  options.maxBodyBytes = static_cast<std::int64_t>(fightReplayMaxLength()) / 3 * 4 + 4096;
  platform::WeakRef<FightManager> weak(this);
  download_ = http_->get(options, platform::wholeAnswerHandlers([weak](int status, std::string body) {
    Ref<FightManager> manager = weak.lock();
    if (!manager) return;
    // The finished download is let go before its body is handled, so a later cancelPending has
    // nothing stale to cancel.
    manager->download_.reset();
    if (status >= 200 && status < 300) {
      manager->didDownloadFightReport(std::move(body));
    } else {
      // Any status outside 200 to 299 is passed on as no body at all, so the next method has one
      // failure case to handle.
      manager->didDownloadFightReport(std::nullopt);
    }
  }));
}

void FightManager::didDownloadFightReport(const std::optional<std::string>& body) {
  if (!isCurrentFightManager(this)) return;
  // A missing body and one that fails to decode both leave record empty and end the battle.
  std::optional<platform::Dict> record =
      body ? fightReplayDecode(*body, fightSubmissionPassPhrase(), fightReplayMaxLength()) : std::nullopt;
  if (!record) {
    endFight();
    return;
  }
  playFight(*record);
}

// ---- The result and the playback ----

void FightManager::seleFightResult(platform::Dict record, bool isUserWin) {
  // The record is stored before the starter is told, so the called code may ask for its playback
  // with playFightResult at once.
  fightData_ = std::move(record);
  Ref<platform::Object> target = target_.lock();
  if (target && sele_) {
    // Set before the call, so isWinFight already gives this outcome inside it.
    isWin_ = isUserWin;
    sele_(target.get());
  }
}

void FightManager::playFightResult() { after(kPlayDelay, &FightManager::doPlayFight); }

// Reached through after(), which has already checked that the manager is current. The driver's
// state is cleared before the playback is built from fightData_.
void FightManager::doPlayFight() {
  cleanMemory();
  FightAction::cleanFight();
  FightPlayer::showByDict(fightData_);
}

void FightManager::playFight(const platform::Dict& record) {
  // Differs from seleFightResult in telling nobody: a replay has no result to report, so the
  // record goes straight to the delayed playback.
  fightData_ = record;
  after(kPlayDelay, &FightManager::doPlayFight);
}

void FightManager::fightLoadFailed() { scheduleErrorPath(); }

void FightManager::scheduleErrorPath() {
  // The error path lets this manager go; the timer must not be cancelled by it.
  platform::WeakRef<FightManager> weak(this);
  platform::RunLoop::main().scheduleTimer(kErrorDelay, false, [weak] {
    Ref<FightManager> manager = weak.lock();
    // If another manager has taken over during the delay, the failure of this one must not stop
    // the new battle.
    if (manager && isCurrentFightManager(manager.get())) stopAllByError();
  });
}

void FightManager::endFight() {
  // The playback is hidden before memory is cleaned, so that its pictures can be freed. The
  // manager itself stays until checkEndFight; this only leads back to the map.
  FightPlayer::hide();
  cleanMemory();
  GameLoading::showMessage("", this, VX_SEL(FightManager::doEndFight), false);
}

void FightManager::doEndFight() {
  if (!isCurrentFightManager(this)) return;
  showMapAndHud();
}

void FightManager::finishAfterMap() {
  // Keeps the object alive to the last line, since the starter's call may release other references
  // to it.
  Ref<FightManager> self(this);
  Ref<platform::Object> target = target_.lock();
  // A copy is called, so code that changes call_ in the meantime can't disturb the call in
  // progress.
  const Call call = call_;
  if (target && call) call(target.get());
  target_ = platform::WeakRef<platform::Object>();
  call_ = {};
  sele_ = {};
  if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(true);
  fightId_ = -1;
  isWin_ = false;
  dieLeftkindCount_ = 0;
  // After this getFigthSub returns an empty text, so the record has to be read before the battle
  // is finished.
  fightData_.clear();
  cancelPending();
}

void FightManager::fightAgain() {
  // With neither a fight id nor kept data there is nothing to repeat, so the player goes back to
  // the map. An arena battle has id 0 and passes only because resource_ holds its reply.
  if (fightId_ < 1 && resource_.empty()) {
    endFight();
    return;
  }
  switch (type_) {
    case FightTypeById:
      temp_data_ = nullptr;
      // Uses showLoading and not begin, so the target, its calls and the type stay set and the
      // starter is still told after the repeated battle.
      showLoading(fightStep("startFight", &FightManager::startFight));
      break;
    case FightTypeAbyss:
      temp_data_ = resource_;
      showLoading(fightStep("startFightAbyss", &FightManager::startFightAbyss));
      break;
    case FightTypeCustomize:
      temp_data_ = resource_;
      showLoading(fightStep("startCustomizeFight", &FightManager::startCustomizeFight));
      break;
    case FightTypePlayerByOrder:
    case FightTypePlayerBySociality:
      // Starts from the server's earlier reply, so a repeat sends no new "arenaStart" or
      // "socialFight" request.
      temp_data_ = resource_;
      showLoading(fightStep("startByPlayer", &FightManager::startByPlayer));
      break;
    default:
      break;
  }
}

// ---- What the last battle left ----

std::string FightManager::getFigthSub() const {
  // Without a record there is nothing to encode, and the caller gets an empty text.
  if (fightData_.empty()) return "";
  return fightSubmissionText(fightData_, fightSubmissionPassPhrase());
}

std::int32_t FightManager::getTargetDamage(std::int32_t memberId) const {
  // Damages are keyed by the member id written as decimal text, so member 7 is looked up under
  // "7". getUserDamage does the same for the user's side.
  return platform::intValue(platform::get(targetDamages_, std::to_string(memberId)));
}

std::int32_t FightManager::getUserDamage(std::int32_t memberId) const {
  return platform::intValue(platform::get(userDamages_, std::to_string(memberId)));
}
