#include "main/installWorldHooks.h"

#include "app/AdServiceHelper.h"
#include "app/AppHooks.h"
#include "app/GameReporter.h"
#include "app/InAppBrowser.h"
#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "dungeons/AbyssManager.h"
#include "dungeons/Arena.h"
#include "dungeons/TimeBox.h"
#include "dungeons/WorldBossManager.h"
#include "guild/UnionManager.h"
#include "guild/UnionPractice.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "guild/UnionPracticeCreatJoin.h"
#include "heroes/PlayerPanel.h"
#include "minigames/EatFoot.h"
#include "minigames/CashCowManager.h"
#include "minigames/FishingManager.h"
#include "minigames/MiningManager.h"
#include "quest/StageTask.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/TaskPattern.h"
#include "quest/TaskTalk.h"
#include "social/ListenChatData.h"
#include "social/LowerLeftChat.h"
#include "social/RoleOption.h"
#include "ui/uiDevice.h"
#include "world/StageManager.h"
#include "world/WorldHooks.h"

void installWorldFeatureHooks() {
  gameworld::WorldHooks& hooks = gameworld::worldHooks();
  hooks.isFighting = [] { return FightManager::isFighting() != nullptr; };
  hooks.setFightIsPlay = [](bool play) {
    if (FightManager* manager = FightManager::isFighting()) manager->setIsPlay(play);
  };
  hooks.checkEndFight = [] { FightManager::checkEndFight(); };
  // The innkeeper's food hall.
  hooks.showFoodHall = [] { EatFoot::show(); };
  hooks.stopFight = [] { FightManager::stopAll(); };
  // An NPC's battle has no starter to call back.
  hooks.startFightById = [](int fightId) { FightManager::shared()->startFightById(fightId, nullptr, {}); };
  hooks.startFightByIdWithCall = [](int fightId, platform::Object* target, const platform::Selector<>& call) {
    FightManager::shared()->startFightById(fightId, target, call);
  };
  hooks.isWinFight = [] { return FightManager::isWinFight(); };
  hooks.startStageById = [](int stageId) { StageManager::shared()->startStageById(stageId); };
  hooks.checkStageMonsterInit = [] {
    const TaskManager* tasks = TaskManager::existing();
    return tasks && tasks->checkStageMonsterInit();
  };
  hooks.endStageStep = [](int stageId) {
    TaskManager* tasks = TaskManager::existing();
    return tasks && tasks->endStageStep(stageId);
  };
  hooks.startTasks = [] { TaskManager::shared()->start(); };
  hooks.stopTasks = [] { TaskManager::stopAll(); };
  hooks.checkTaskStepByInit = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->checkStepStatusByInit();
  };
  hooks.checkTaskStepByOver = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->checkStepStatusByOver();
  };
  hooks.checkCanSkipChapter = [] {
    const TaskManager* tasks = TaskManager::existing();
    return tasks && tasks->checkCanSkipChapter();
  };
  hooks.skipChapter = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->skipChapter();
  };
  hooks.checkTaskStepRunning = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->checkStepRuning();
  };
  hooks.stopTask = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->stopTask();
  };
  hooks.executeTask = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->executeTask();
  };
  hooks.freeTaskStep = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->freeTaskStep();
  };
  hooks.isTaskTalking = [] { return TaskTalk::isTalking() || StageTask::isTalking(); };
  hooks.showStageTask = [](const platform::Value& script, platform::Object* target, const platform::Selector<>& call) {
    StageTask::show(script, target, call);
  };
  hooks.removeStageTask = [] { StageTask::remove(); };
  hooks.stopStageTask = [] { StageTask::stopAll(); };
  // The quest tracker beside the HUD.
  hooks.checkTaskPattern = [] { TaskPattern::shared()->checkStatus(); };
  hooks.closeTaskPattern = [] { TaskPattern::close(); };
  hooks.detachTaskPattern = [] { TaskPattern::display(); };
  hooks.relayTaskPattern = [] {
    if (TaskPattern::isHasTaskPattern()) TaskPattern::existing()->changeUI();
  };
  hooks.updateTaskPattern = [](int taskIcon, int stepIcon, int type) {
    TaskPattern::shared()->updateStatus(taskIcon, stepIcon, type);
  };
  hooks.endTaskPatternPointOut = [] {
    if (TaskPattern* tracker = TaskPattern::existing()) tracker->endPointOut();
  };
  hooks.setPlayerPanelShowRole = [](int roleId) { PlayerPanel::setShowRole(roleId); };
  // The quest list is the running quest manager's: without one nothing is
  // known to be missing.
  hooks.isTaskUncompleted = [](int taskId) {
    const TaskManager* tasks = TaskManager::existing();
    return tasks && !tasks->isCompleteTask(taskId);
  };
  hooks.checkTaskWalk = [](const platform::Point& tile) {
    TaskManager* tasks = TaskManager::existing();
    if (Task* task = tasks ? tasks->runingTask() : nullptr) task->checkPlayerWalk(tile);
  };
  // The game start empties the overall chat history; the channel
  // histories go too when another player than the last one starts.
  hooks.clearChatHistory = [] {
    const platform::Dict player = GameConfigure::shared().getPlayerInfo();
    ListenChatData::share()->startGame(platform::intValue(platform::get(player, "id")));
  };
  // The action ring: a figure binds the ring (made on first use); unbinding
  // and letting a figure go never make one.
  hooks.bindRoleOption = [](RolePlayer* figure) {
    RoleOption* ring = figure ? RoleOption::shared() : RoleOption::existing();
    if (ring) ring->binding(figure);
  };
  hooks.setRoleOptionRole = [](RolePlayer* figure) {
    RoleOption* ring = figure ? RoleOption::shared() : RoleOption::existing();
    if (ring) ring->setRole(figure);
  };
  hooks.roleOptionRole = []() -> RolePlayer* {
    RoleOption* ring = RoleOption::existing();
    return ring ? ring->role() : nullptr;
  };
  hooks.stopRoleOption = [] { RoleOption::stopAll(); };
  hooks.makeChatStrip = []() -> Ref<VxNode> { return LowerLeftChat::node(); };
  // A guild chat line's practice link joins that team.
  hooks.joinPracticeTeam = [](int teamId, int boxId) { UnionPracticeCreatJoin::joinTeam(teamId, boxId); };
  // The guild map: stopped at the game's end (with the practice windows, the
  // team screen and what they wait for), checked after every map load, left
  // by the HUD's back button.
  hooks.stopUnion = [] {
    UnionManager::stopAll();
    UnionPracticeCreatJoin::stopAll();
    UnionPractice::stopAll();
    UnionPracticeConfigTeam::stopAll();
  };
  hooks.checkUnionStatus = [] { UnionManager::checkStatus(); };
  hooks.quitUnion = [] { UnionManager::quitUnion(); };
  // The world boss: its state lives from the game's start to its end, its
  // screen on the boss map; near the boss the function bar ignores taps.
  hooks.startWorldBoss = [] { WorldBossManager::startAll(); };
  hooks.stopWorldBoss = [] { WorldBossManager::stopAll(); };
  hooks.checkWorldBossStatus = [] { WorldBossManager::checkStatus(); };
  hooks.checkWorldBossTouch = [] { return WorldBossManager::checkWorldBossTouch(); };
  // The arena: the HUD's button turns to its map; the game's end cancels
  // the window's return after a battle.
  hooks.enterArena = [] { Arena::enterArena(); };
  hooks.stopArena = [] { Arena::stopAll(); };
  // The chapter challenge: stopped at the game's end, checked after every
  // map load, hidden with the HUD's special systems, entered from the
  // function bar and the quest step.
  hooks.stopTimeBox = [] { TimeBox::stopAll(); };
  hooks.checkTimeBoxStatus = [] { TimeBox::checkStatus(); };
  hooks.visibleTimeBox = [](bool visible) { TimeBox::visibleTimeBox(visible); };
  hooks.enterTimeBox = [] { TimeBox::enterTimeBox(); };
  // The abyss tower: stopped at the game's end, checked after every map
  // load, left by the HUD's back button on one of its floors.
  hooks.stopAbyss = [] { AbyssManager::stopAll(); };
  hooks.checkAbyssStatus = [] { AbyssManager::checkStatus(); };
  hooks.quitAbyss = [] { AbyssManager::quitAbyss(); };
  // The cash cow: open from the player level "ctreeOpen" (the daily list's
  // row and the window's callers ask).
  hooks.isCashCowOpen = [] { return CashCowManager::checkOpenSystem(); };
  // The fishing ground: stopped at the game's end, checked after every map
  // load; a turn under way keeps the automatic sitting away.
  hooks.stopFishing = [] { FishingManager::stopAll(); };
  hooks.isFishing = [] { return FishingManager::checkIsFishing(); };
  hooks.checkFishingStatus = [] { FishingManager::checkStatus(); };
  hooks.stopMining = [] { MiningManager::stopAll(); };
  hooks.stopFoodHall = [] { EatFoot::stopAll(); };
  hooks.isMining = [] { return MiningManager::isMining(); };
  hooks.isMiningLoading = [] { return MiningManager::isShowLoading(); };
  hooks.checkMiningStatus = [] { MiningManager::checkStatus(); };
  hooks.sendTracking = [] { AdServiceHelper::shared()->sendTracking(); };
  hooks.hideBrowser = [] { InAppBrowser::hide(); };
  // Support tickets: a server list without "bug_url" leaves the reporter
  // without a base address, so it sends nothing.
  hooks.startReporter = [](const platform::Dict& loginInfo, const std::string& baseUri) {
    GameReporter* reporter = GameReporter::shared();
    reporter->setBaseUri(baseUri.empty() ? std::nullopt : std::optional<std::string>(baseUri));
    reporter->setReportData(loginInfo);
    reporter->setWinSize(gameui::windowSize());
    reporter->start();
  };
  hooks.stopReporter = [] { GameReporter::stopAll(); };
  hooks.hideReporter = [] { GameReporter::shared()->hide(); };

  // The settings window's server switch stops the running quest step.
  gameapp::appHooks().stopTask = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->stopTask();
  };
  // Its ticket button opens the ticket screens.
  gameapp::appHooks().showReporter = [] { GameReporter::shared()->show(); };
  // The loading screens empty the chat strip's text line.
  gameapp::appHooks().clearChatText = [] { LowerLeftChat::clearText(); };
}
