/*
 * Holds one process-wide table of callbacks and puts a stub into each empty one. The table is
 * built on the first call of gameHooks() and refilled on every call, so an emptied hook gets its
 * default at the next access. Fetch the table through gameHooks() for each use: a reference kept
 * across such an assignment still sees the empty function.
 */
#include "ui/GameHooks.h"

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "ui/AnimationPlayer.h"

namespace gameui {

namespace {

// R is deduced from both the hook and the answer, so the two types must match exactly: a plain ""
// for errorText would not compile, hence std::string().
template <class R, class... Args>
void orDefault(std::function<R(Args...)>& hook, R answer) {
  if (!hook) hook = [answer](Args...) { return answer; };
}

template <class... Args>
void orNothing(std::function<void(Args...)>& hook) {
  if (!hook) hook = [](Args...) {};
}

GameHooks makeDefaults() {
  GameHooks hooks;
  fillDefaults(hooks);
  return hooks;
}

}  // namespace

void fillDefaults(GameHooks& hooks) {
  if (!hooks.gameScene) {
    // Asks the director at each call, since the running scene changes; orDefault would keep
    // returning the one captured here.
    hooks.gameScene = []() -> VxNode* { return VxDirector::sharedDirector()->runningScene(); };
  }
  orDefault(hooks.isInGame, false);
  orDefault(hooks.mapExists, false);
  orDefault(hooks.mapTouchEnabled, false);
  orNothing(hooks.setMapTouchEnabled);
  orNothing(hooks.stopPlayerMove);
  orNothing(hooks.hideTutorialTips);
  orNothing(hooks.advanceTutorial);
  if (!hooks.mapContent) hooks.mapContent = []() -> VxNode* { return nullptr; };
  orNothing(hooks.coverScreen);
  orNothing(hooks.shadeHud);
  orDefault(hooks.playerRoleId, 0);
  // Needs its own lambda so that each call makes a new player instead of sharing a single captured
  // node.
  if (!hooks.makeAnimationViewer) hooks.makeAnimationViewer = [] { return AnimationPlayer::node(); };
  orDefault(hooks.isStartScreenOpen, false);
  orDefault(hooks.isLoadingShowing, false);
  orNothing(hooks.playClick);
  orDefault(hooks.isFighting, false);
  orDefault(hooks.isQuestTalking, false);
  orDefault(hooks.isUnlockAlertShown, false);
  orNothing(hooks.stopQuest);
  orNothing(hooks.checkQuestStepOnWindowClose);
  orDefault(hooks.isArenaOpen, false);
  orDefault(hooks.isUnionPracticeSetupOpen, false);
  orDefault(hooks.errorText, std::string());
  orDefault(hooks.itemInfo, platform::Dict());
  orDefault(hooks.ruleText, std::string());
  orDefault(hooks.playerSetting, platform::Value());
  orNothing(hooks.recordPlayerSetting);
  orDefault(hooks.isPlayerOnChapter, false);
  if (!hooks.staticRow) hooks.staticRow = [](const std::string&, int) { return platform::Dict(); };
  orDefault(hooks.equipmentWorn, 0);
  orDefault(hooks.resourcePath, std::string());
  if (!hooks.requestResource) {
    hooks.requestResource = [](const std::string&, bool, int, platform::Object*,
                               const platform::Selector<>&) { return Ref<ResourceRequest>(); };
  }
}

GameHooks& gameHooks() {
  static GameHooks hooks = makeDefaults();
  // Whoever assigned an empty function meant the default.
  fillDefaults(hooks);
  return hooks;
}

// Assigns into the existing table, so references to it stay valid.
void resetGameHooks() { gameHooks() = makeDefaults(); }

// Copies the whole table. Nested scopes restore correctly as long as they end in the reverse order
// of their creation.
ScopedGameHooks::ScopedGameHooks() : saved_(gameHooks()) {}
ScopedGameHooks::~ScopedGameHooks() { gameHooks() = saved_; }

}  // namespace gameui
