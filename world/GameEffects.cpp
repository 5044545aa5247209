#include "world/GameEffects.h"

#include "engine/nodes/VxSprite.h"

namespace {

Ref<GameEffects>& gameEffectsInstance() {
  static Ref<GameEffects> player;
  return player;
}

}  // namespace

GameEffects* GameEffects::share() {
  Ref<GameEffects>& player = gameEffectsInstance();
  if (!player) player = make<GameEffects>();
  return player.get();
}

GameEffects* GameEffects::existing() { return gameEffectsInstance().get(); }

void GameEffects::stopAll() { remove(); }

bool GameEffects::checkIsEffects() {
  GameEffects* player = existing();
  return player && player->targetEffectId_ != 0;
}

void GameEffects::remove() { gameEffectsInstance().reset(); }

void GameEffects::removeOtherEffect() {}

bool GameEffects::isShowEffect(std::int32_t taskId, std::int32_t taskStep) {
  GameEffects* player = existing();
  return player && player->taskId_ == taskId && player->taskStep_ == taskStep;
}

double GameEffects::effectDeadline() { return kDefaultDeadline; }

double GameEffects::effectTime(std::int32_t /*effectId*/) { return 1.0; }

Ref<VxSprite> GameEffects::partnerCard(std::int32_t /*roleId*/, const std::string& /*markImage*/) {
  return nullptr;
}

GameEffects::GameEffects() = default;
GameEffects::~GameEffects() = default;

void GameEffects::showEffects() {}
void GameEffects::checkNextEffectAction() {}
Ref<VxSprite> GameEffects::getPartner(std::int32_t roleId) { return partnerCard(roleId, "images/ui/alert/join.png"); }
void GameEffects::updateLoading(float /*percent*/) {}
void GameEffects::showEffects(std::int32_t /*effectId*/, platform::Object* /*target*/, const Call& /*call*/) {}
void GameEffects::showEffectsWithDict(const platform::Value& /*dict*/, platform::Object* /*target*/,
                                      const Call& /*call*/, std::int32_t /*taskId*/, std::int32_t /*taskStep*/) {}
void GameEffects::showEffectsWithDict(const platform::Value& /*dict*/, platform::Object* /*target*/,
                                      const Call& /*call*/) {}
void GameEffects::endEffects() {}

void GameEffectsBlockTouck::lockScreen(platform::Object* /*target*/, const Call& /*call*/) {}
void GameEffectsBlockTouck::lockScreen() {}
void GameEffectsBlockTouck::unlockScreen() {}
GameEffectsBlockTouck* GameEffectsBlockTouck::current() { return nullptr; }
bool GameEffectsBlockTouck::init() { return VxLayer::init(); }
void GameEffectsBlockTouck::onEnter() { VxLayer::onEnter(); }
void GameEffectsBlockTouck::onExit() { VxLayer::onExit(); }
void GameEffectsBlockTouck::registerWithTouchDispatcher() {}
bool GameEffectsBlockTouck::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }
void GameEffectsBlockTouck::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {}
