#include "dungeons/UnionBossManager.h"

#include <algorithm>
#include <limits>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/WorldBossManager.h"
#include "engine/nodes/VxLabelTTF.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/InfoAlert.h"
#include "ui/MessageAlert.h"
#include "ui/RuleButton.h"
#include "ui/ShowItem.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/Monster.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

using platform::Value;

constexpr std::int32_t kUnionBossFar = std::numeric_limits<std::int32_t>::max();

// The class-level observer of the pushes and of the application's
// background and foreground.
class UnionBossEvents : public platform::Object {
 public:
  void onPush(const platform::Notification& note) { UnionBossManager::acceptPost(note); }
  void onBackground(const platform::Notification&) { UnionBossManager::enterBackground(); }
  void onForeground(const platform::Notification&) { UnionBossManager::enterForeground(); }
};

UnionBossEvents& unionBossEvents() {
  static Ref<UnionBossEvents> events = platform::make<UnionBossEvents>();
  return *events;
}

Ref<UnionBossManager>& unionBossInstance() {
  static Ref<UnionBossManager> instance;
  return instance;
}

platform::RunLoop::TimerId& unionBossTimer() {
  static platform::RunLoop::TimerId timer = 0;
  return timer;
}

std::int32_t unionBossMapType() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapType() : 0;
}

std::int32_t unionBossMapId() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapId() : 0;
}

double unionBossNow() { return platform::Clock::shared().timeOfDay(); }

// The boss data and countdowns of a new or ended login.
void resetUnionBossData(UnionBossState& s) {
  s.bossMonsterId = 0;
  s.bossLevel = 0;
  s.bossHp = 0;
  s.bossMaxHp = 0;
  s.isStartCounting = false;
  s.isEndCounting = false;
  s.startCountdown = kUnionBossFar;
  s.endCountdown = kUnionBossFar;
  s.coolTime = 0;
  s.coolTotal = 0;
}

// A countdown less the seconds spent in the background, never below 0.
std::int32_t unionBossLessElapsed(std::int32_t left, double elapsed) {
  const double rest = static_cast<double>(left) - elapsed;
  if (!(rest > 0)) return 0;
  return static_cast<std::int32_t>(rest);
}

std::int32_t unionBossInt(const Value& value) { return platform::intValue(value); }

}  // namespace

// ---- Class level.

UnionBossState& UnionBossManager::state() {
  static UnionBossState s;
  return s;
}

UnionBossManager* UnionBossManager::shared() {
  Ref<UnionBossManager>& instance = unionBossInstance();
  if (!instance) instance = node();
  return instance.get();
}

UnionBossManager* UnionBossManager::existing() { return unionBossInstance().get(); }

void UnionBossManager::startAll() {
  UnionBossState& s = state();
  resetUnionBossData(s);
  s.isCoolChecked = false;
  s.isReporting = false;
  s.isBusy = false;
  addEvent();
}

void UnionBossManager::stopAll() {
  if (Ref<UnionBossManager> instance = std::move(unionBossInstance())) {
    unionBossInstance() = nullptr;
    instance->cancelDelayedCalls();
    instance->removeFromParentAndCleanup(true);
  }
  removeEvent();
  resetUnionBossData(state());
}

void UnionBossManager::addEvent() {
  UnionBossState& s = state();
  if (s.isEventAdded) return;
  s.isEventAdded = true;
  UnionBossEvents* events = &unionBossEvents();
  for (const std::string_view push :
       {kConnPost_allyBossRank_Start, kConnPost_allyBossRank_Hurts, kConnPost_allyBossRank_Rank}) {
    GameConnection::addPost(push, events, VX_SEL(UnionBossEvents::onPush));
  }
  GameConnection::addPost(kConnPost_gameEnterBackground, events, VX_SEL(UnionBossEvents::onBackground));
  GameConnection::addPost(kConnPost_gameEnterForeground, events, VX_SEL(UnionBossEvents::onForeground));
  unionBossTimer() = platform::RunLoop::main().scheduleTimer(1.0, true, [] { checkSystemTime(); });
}

void UnionBossManager::removeEvent() {
  GameConnection::removePostTarget(&unionBossEvents());
  UnionBossState& s = state();
  s.backgroundTime = 0;
  s.isEventAdded = false;
  if (unionBossTimer() != 0) platform::RunLoop::main().cancelTimer(unionBossTimer());
  unionBossTimer() = 0;
}

void UnionBossManager::acceptPost(const platform::Notification& note) {
  UnionBossState& s = state();
  if (note.name == kConnPost_allyBossRank_Start) {
    s.startCountdown = unionBossInt(platform::get(note.value, "times"));
    if (s.startCountdown >= 1) {
      s.isStartCounting = true;
      s.bossState = kStateWaiting;
    } else {
      s.startCountdown = 0;
      s.isStartCounting = false;
      s.bossState = kStateOpen;
    }
  } else if (note.name == kConnPost_allyBossRank_Hurts) {
    s.bossHp = platform::int64Value(platform::get(note.value, "hp"));
    if (s.bossHp < 1) {
      s.bossState = kStateOver;
      GameConnection::post(kDiePost);
    }
  }
}

void UnionBossManager::checkSystemTime() {
  UnionBossState& s = state();
  if (s.isStartCounting) {
    --s.startCountdown;
    GameConnection::post(kTimePost, Value(-static_cast<std::int64_t>(s.startCountdown)));
    if (s.startCountdown < 1) {
      s.isStartCounting = false;
      s.bossState = kStateOpen;
      GameConnection::post(kStartFightPost);
    }
  }
  if (s.isEndCounting) {
    --s.endCountdown;
    if (!s.isStartCounting) GameConnection::post(kTimePost, Value(static_cast<std::int64_t>(s.endCountdown)));
    if (s.endCountdown < 1) {
      GameConnection::post(kTimeOutPost);
      s.isEndCounting = false;
      s.bossState = kStateOver;
    }
  }
  if (s.isCooling) {
    --s.coolTime;
    if (s.coolTime <= 0) {
      s.isCooling = false;
      s.coolTime = 0;
      s.coolTotal = 0;
      GameConnection::post(kStartFightPost);
    }
  }
}

void UnionBossManager::enterBackground() { state().backgroundTime = unionBossNow(); }

void UnionBossManager::enterForeground() {
  UnionBossState& s = state();
  if (s.backgroundTime <= 0) return;
  const double elapsed = unionBossNow() - s.backgroundTime;
  s.backgroundTime = 0;
  if (!(elapsed > 0)) return;
  if (s.isStartCounting) s.startCountdown = unionBossLessElapsed(s.startCountdown, elapsed);
  if (s.isEndCounting) s.endCountdown = unionBossLessElapsed(s.endCountdown, elapsed);
  if (s.isCooling) s.coolTime = unionBossLessElapsed(s.coolTime, elapsed);
}

void UnionBossManager::enterUnionBoss() {
  const int bossState = state().bossState;
  // An event neither waiting nor open takes the player off the boss map.
  if (bossState != kStateWaiting && bossState != kStateOpen) {
    if (unionBossMapType() == kMapType) {
      quitUnionBoss();
    } else {
      removeUnionBoss();
    }
    return;
  }
  gameui::MovingAlert::removeBanner();
  shared()->start();
}

void UnionBossManager::checkStatus() {
  if (unionBossMapType() != kMapType) {
    removeUnionBoss();
    return;
  }
  if (UnionBossManager* instance = existing()) {
    instance->checkRestart();
    return;
  }
  enterUnionBoss();
}

bool UnionBossManager::checkAllyBossTouch() {
  if (!existing()) return true;
  const CGPoint boss = getObjectPosition("boss");
  if ((boss.x == 0 && boss.y == 0) || state().bossState != kStateOpen) return true;
  if (unionBossMapType() != kMapType) return true;
  RoleManager* roles = RoleManager::existing();
  if (!roles) return true;
  return roles->getPointDistanceWithPlayer(boss) > kBossReach;
}

void UnionBossManager::quitUnionBoss() {
  removeUnionBoss();
  if (RoleManager* roles = RoleManager::existing()) roles->otherPlayerVisible(true);
  if (unionBossMapType() == kMapType) {
    if (Game* game = Game::existing()) game->backToMap(nullptr, {});
  }
}

void UnionBossManager::removeUnionBoss() {
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) player->stopMoveAndTask();
  Ref<UnionBossManager> instance = std::move(unionBossInstance());
  unionBossInstance() = nullptr;
  if (!instance) return;
  instance->cancelDelayedCalls();
  instance->removeFromParentAndCleanup(true);
}

bool UnionBossManager::checkFightSelector() {
  return FightManager::isFighting() != nullptr && FightManager::getFightType() == kBossFightType;
}

CGPoint UnionBossManager::getObjectPosition(const std::string& name) {
  MapManager* maps = MapManager::existing();
  if (!maps) return CGPoint{0, 0};
  const std::vector<CGRect> rects = maps->getFunctionRect(std::string("object"), name);
  if (rects.empty()) return CGPoint{0, 0};
  const CGRect& r = rects.front();
  CGPoint point{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  if (!gameui::onPad()) point = CGPoint{point.x / 2, point.y / 2};
  return point;
}

// ---- The screen.

UnionBossManager::~UnionBossManager() {
  GameConnection::freeRequest(this);
  GameConnection::removePostTarget(this);
  cancelDelayedCalls();
}

void UnionBossManager::cancelDelayedCalls() {
  if (quitTimer_ != 0) platform::RunLoop::main().cancelTimer(quitTimer_);
  quitTimer_ = 0;
}

void UnionBossManager::start() {
  const int bossState = state().bossState;
  if (bossState != kStateWaiting && bossState != kStateOpen) return;
  // One entry asked at a time.
  if (isEntering_) return;
  isEntering_ = true;
  GameConnection::request("allyBossEnter", "", this, VX_SEL(UnionBossManager::didStart));
}

void UnionBossManager::didStart(const Value& reply, const Value& /*arg*/) {
  const Ref<UnionBossManager> keep(this);
  isEntering_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    if (unionBossMapId() == kMapId) quitUnionBoss();
    return;
  }
  UnionBossState& s = state();
  const Value& data = platform::get(reply, "d");
  s.endCountdown = unionBossInt(platform::get(data, "eTime"));
  if (s.endCountdown > 0) s.isEndCounting = true;
  const std::int64_t levelId = platform::int64Value(platform::get(data, "blid"));
  if (levelId > 0) {
    if (Ref<GameDB> db = GameDB::shared()) {
      const Value row = db->getBossLevelInfoBydId(levelId);
      s.bossMonsterId = unionBossInt(platform::get(row, "mid"));
      s.bossLevel = unionBossInt(platform::get(row, "level"));
    }
  }
  s.bossHp = platform::int64Value(platform::get(data, "hp"));
  s.bossMaxHp = platform::int64Value(platform::get(data, "mhp"));
  enterMap();
}

void UnionBossManager::enterMap() {
  if (unionBossMapId() == kMapId) {
    checkRestart();
    return;
  }
  if (Game* game = Game::existing()) game->trunToMap(kMapId, nullptr, {});
}

void UnionBossManager::checkRestart() {
  if (parent()) return;
  setVisible(true);
  if (GameUI* hud = GameUI::existing()) hud->addChild(this, kHudZ, kHudTag);
}

void UnionBossManager::onEnter() {
  VxLayer::onEnter();
  freeUi();
  showUi();
  showSystemMenu();
  keepRankClearOfMenu();
  showBossAnimation();
  updateAction();
  GameConnection::addPost(kStartFightPost, this, VX_SEL(UnionBossManager::onStartFightPost));
  GameConnection::addPost(BossAction::kOverCoolPost, this, VX_SEL(UnionBossManager::onOverCoolPost));
  GameConnection::addPost(kConnPost_allyBossRank_Hurts, this, VX_SEL(UnionBossManager::updateData));
  GameConnection::addPost(kConnPost_allyBossRank_Rank, this, VX_SEL(UnionBossManager::updateData));
  GameConnection::addPost(BossAction::kStartFightPost, this, VX_SEL(UnionBossManager::onStartFightButton));
  GameConnection::addPost(kTimeOutPost, this, VX_SEL(UnionBossManager::onEndPost));
  GameConnection::addPost(kDiePost, this, VX_SEL(UnionBossManager::onEndPost));
  UnionBossState& s = state();
  if (!s.isCoolChecked) {
    checkCombatCool();
    s.isCoolChecked = true;
  }
}

void UnionBossManager::onExit() {
  GameConnection::removePostTarget(this);
  freeUi();
  removeBossAnimation();
  removeFire();
  VxLayer::onExit();
}

void UnionBossManager::showUi() {
  const CGSize win = gameui::windowSize();
  const float k = gameui::onPad() ? 2.0f : 1.0f;
  const UnionBossState& s = state();
  if (!bossInfo_) {
    bossInfo_ = BossInfo::create(BossInfo::kUnionBoss);
    if (bossInfo_) {
      bossInfo_->setBossId(s.bossMonsterId);
      bossInfo_->setMaxHp(static_cast<float>(s.bossMaxHp));
      bossInfo_->setCurHp(static_cast<float>(s.bossHp));
      bossInfo_->setHurt(s.bossHp);
      bossInfo_->setAnchorPoint(CGPoint{0, 1});
      bossInfo_->setPosition(CGPoint{10 * k, win.height});
      addChild(bossInfo_, 1);
    }
  }
  if (!bossBank_) {
    bossBank_ = BossRank::node();
    if (bossBank_) {
      bossBank_->setAnchorPoint(CGPoint{1, 0.5f});
      bossBank_->setPosition(CGPoint{win.width - 10 * k, win.height * 2 / 3});
      addChild(bossBank_, 1);
    }
  }
  if (!bossAction_) {
    bossAction_ = BossAction::node();
    if (bossAction_) {
      bossAction_->setPosition(CGPoint{win.width / 2, win.height - 80 * k});
      addChild(bossAction_, 2);
    }
  }
}

void UnionBossManager::freeUi() {
  for (Ref<VxNode> part : {Ref<VxNode>(bossInfo_), Ref<VxNode>(bossBank_), Ref<VxNode>(bossAction_)}) {
    if (part) part->removeFromParentAndCleanup(true);
  }
  bossInfo_ = nullptr;
  bossBank_ = nullptr;
  bossAction_ = nullptr;
}

void UnionBossManager::showSystemMenu() {
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) removeChildByTag(tag, true);
  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();
  const float y = win.height - (pad ? 25 : 12.5f);
  float x = win.width - (pad ? 20 : 10);
  if (Ref<VxSimpleButton> back =
          VxSimpleButton::spriteWithFile(kBackImage, "", this, VX_SEL(UnionBossManager::menuEvent))) {
    x -= back->contentSize().width / 2;
    back->setPosition(CGPoint{x, y});
    addChild(back, 2, kBackTag);
    x -= back->contentSize().width;
  }
  if (Ref<gameui::RuleButton> rule = gameui::RuleButton::node()) {
    rule->setType(kRuleType);
    rule->setPriority(kRulePriority);
    if (!pad) rule->setScale(1.19f);
    rule->setAnchorPoint(CGPoint{0.5f, 0.5f});
    rule->setPosition(CGPoint{x, y});
    addChild(rule, 2, kRuleTag);
  }
  if (Ref<VxSimpleButton> hide =
          VxSimpleButton::spriteWithFile(kHideImage, "", this, VX_SEL(UnionBossManager::menuEvent))) {
    hide->setPosition(CGPoint{x - hide->contentSize().width, y});
    addChild(hide, 2, kHideTag);
  }
  // A button taller than the row (the rules button's look, known once it is
  // on the stage) brings the row down so that none reaches past the top.
  float over = 0;
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) {
    if (VxNode* button = getChildByTag(tag)) {
      const CGRect box = button->boundingBox();
      over = std::max(over, box.origin.y + box.size.height - win.height);
    }
  }
  if (over <= 0) return;
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) {
    if (VxNode* button = getChildByTag(tag)) {
      button->setPosition(CGPoint{button->position().x, button->position().y - over});
    }
  }
}

// The ranking stands with its centre at two thirds of the height; on a
// screen too low for it to pass under the top-right buttons (the phone's),
// it comes down until its top clears them.
void UnionBossManager::keepRankClearOfMenu() {
  if (!bossBank_) return;
  float menuBottom = gameui::windowSize().height;
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) {
    if (VxNode* button = getChildByTag(tag))
      menuBottom = std::min(menuBottom, button->boundingBox().origin.y);
  }
  const CGRect box = bossBank_->boundingBox();
  const float over = box.origin.y + box.size.height - menuBottom;
  if (over > 0) bossBank_->setPosition(CGPoint{bossBank_->position().x, bossBank_->position().y - over});
}

void UnionBossManager::menuEvent(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  const Ref<UnionBossManager> keep(this);
  if (button->tag() == kBackTag) {
    if (!gameui::onPad()) {
      gameui::Window* windows = gameui::Window::existing();
      if (windows && windows->isHasWindow()) return;
    }
    if (!checkAllyBossTouch()) return;
    GameConnection::request("allyBossExit", "", nullptr, {});
    quitUnionBoss();
  } else if (button->tag() == kHideTag) {
    if (RoleManager* roles = RoleManager::existing())
      roles->otherPlayerVisible(!roles->isOtherPlayerVisible());
  }
}

void UnionBossManager::updateAction() {
  const UnionBossState& s = state();
  if (s.bossState == kStateWaiting) {
    bossAction_waitting();
  } else if (s.bossState == kStateOpen) {
    if (s.isCooling) {
      bossAction_cooling();
    } else {
      bossAction_fightting();
    }
  }
}

void UnionBossManager::bossAction_waitting() {
  if (!bossAction_) return;
  showFiveAnimation();
  bossAction_->setType(BossAction::kTypeWait);
}

void UnionBossManager::bossAction_fightting() {
  if (!bossAction_) return;
  removeFire();
  bossAction_->setType(BossAction::kTypeFight);
}

void UnionBossManager::bossAction_cooling() {
  if (!bossAction_) return;
  showFiveAnimation();
  bossAction_->setType(BossAction::kTypeCool);
  bossAction_->setStopTime(state().coolTime);
}

void UnionBossManager::updateData(const platform::Notification& note) {
  UnionBossState& s = state();
  if (note.name == kConnPost_allyBossRank_Hurts) {
    s.bossHp = platform::int64Value(platform::get(note.value, "hp"));
    if (bossInfo_) bossInfo_->setHurt(s.bossHp);
  } else if (note.name == kConnPost_allyBossRank_Rank) {
    if (bossBank_) {
      bossBank_->updateRank(platform::get(note.value, "names"), platform::get(note.value, "hurts"),
                            static_cast<float>(s.bossMaxHp));
    }
  }
}

void UnionBossManager::showBossAnimation() {
  GameLayer* layer = GameLayer::shared();
  VxNode* content = layer ? layer->content() : nullptr;
  if (!content) return;
  content->removeChildByTag(kBossFigureTag, true);
  Ref<Monster> figure = Monster::getMonster(state().bossMonsterId, getObjectPosition("boss"));
  if (!figure) return;
  figure->setType(2);
  figure->setTag(kBossFigureTag);
  if (figure->parent()) {
    figure->parent()->reorderChild(figure.get(), -1);
  } else {
    content->addChild(figure, -1, kBossFigureTag);
  }
}

void UnionBossManager::removeBossAnimation() {
  GameLayer* layer = GameLayer::shared();
  if (VxNode* content = layer ? layer->content() : nullptr) content->removeChildByTag(kBossFigureTag, true);
}

void UnionBossManager::showFiveAnimation() {
  removeFire();
  GameLayer* layer = GameLayer::shared();
  VxNode* content = layer ? layer->content() : nullptr;
  if (!content) return;
  Ref<AnimationViewer> fire = AnimationViewer::node();
  if (!fire) return;
  fire->setAnchorPoint(CGPoint{0.5f, 0.5f});
  fire->setPosition(getObjectPosition("firewall"));
  fire->setScale(2);
  content->addChild(fire, 0, kFireWallTag);
  fire->showAnimationByPath(kFireFrames);
}

void UnionBossManager::removeFire() {
  GameLayer* layer = GameLayer::shared();
  if (VxNode* content = layer ? layer->content() : nullptr) content->removeChildByTag(kFireWallTag, true);
}

void UnionBossManager::onStartFightPost(const platform::Notification&) { bossAction_fightting(); }

void UnionBossManager::onOverCoolPost(const platform::Notification&) { startOverCombatCool(); }

void UnionBossManager::onStartFightButton(const platform::Notification&) { startFightAllyBoss(); }

void UnionBossManager::onEndPost(const platform::Notification&) { endSystem(); }

// ---- Fights and reports.

void UnionBossManager::startFightAllyBoss() {
  if (state().bossState != kStateOpen) return;
  const CGPoint boss = getObjectPosition("boss");
  if (boss.x == 0 || boss.y == 0) return;
  RoleManager* roles = RoleManager::existing();
  RolePlayer* player = roles ? roles->player() : nullptr;
  if (!player) return;
  player->moveTo(boss, this, VX_SEL(UnionBossManager::didStartFightAllyBoss));
}

void UnionBossManager::didStartFightAllyBoss() {
  const UnionBossState& s = state();
  if (s.bossState != kStateOpen || s.isCooling || s.bossHp < 1) return;
  GameConnection::request("allyBossStart", "", nullptr, {});
  const platform::Dict boss{
      {"bg", kBattleBackground}, {"mid", s.bossMonsterId}, {"level", s.bossLevel}, {"curHp", s.bossHp}};
  if (FightManager::isFighting()) return;
  FightManager::shared()->startFightBoss(boss, this, VX_SEL(UnionBossManager::endFightAllyBoss));
}

void UnionBossManager::endFightAllyBoss() {
  const Ref<UnionBossManager> keep(this);
  if (RoleManager* roles = RoleManager::existing()) roles->movePlayerToStartPoint();
  UnionBossState& s = state();
  if (s.bossState == kStateOver) {
    quitUnionBoss();
    return;
  }
  if (s.bossState != kStateOpen) return;
  const std::int32_t damage = FightManager::shared()->getTargetDamage(s.bossMonsterId);
  s.isReporting = true;
  s.lastHurt = damage;
  GameConnection::request("allyBossFinish", "hurt::" + std::to_string(damage), this,
                          VX_SEL(UnionBossManager::didFinishAllyBoss));
}

void UnionBossManager::didFinishAllyBoss(const Value& reply, const Value& /*arg*/) {
  const Ref<UnionBossManager> keep(this);
  UnionBossState& s = state();
  // The report has its answer, whatever it says.
  s.isReporting = false;
  if (s.bossState == kStateOver) {
    quitUnionBoss();
    return;
  }
  if (s.bossState != kStateOpen) return;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    quitUnionBoss();
    return;
  }
  const Value& data = platform::get(reply, "d");
  s.myHurt = platform::int64Value(platform::get(data, "hurt"));
  if (s.bossHp - s.lastHurt < 1) {
    endSystem();
    return;
  }
  if (s.bossState == kStateOpen && s.lastHurt > 0) {
    const std::int32_t cool = WorldBossManager::coolDownForHurt(s.lastHurt);
    startCombatCool(cool, cool);
  }
  if (bossBank_) {
    bossBank_->updateRank(platform::get(data, "names"), platform::get(data, "hurts"),
                          static_cast<float>(s.bossMaxHp));
    const float ratio = s.myHurt < 1 || s.bossMaxHp <= 0
                            ? 0.0f
                            : static_cast<float>(s.myHurt) / static_cast<float>(s.bossMaxHp);
    bossBank_->updatePlayerHurt(ratio, static_cast<float>(s.myHurt));
  }
}

void UnionBossManager::endSystem() {
  if (checkFightSelector() || state().isReporting) return;
  if (quitTimer_ != 0) return;
  platform::WeakRef<UnionBossManager> weak(this);
  quitTimer_ = platform::RunLoop::main().scheduleTimer(kQuitDelay, false, [weak] {
    if (Ref<UnionBossManager> self = weak.lock()) self->quitTimer_ = 0;
    quitUnionBoss();
  });
}

// ---- Cool-downs.

void UnionBossManager::checkCombatCool() {
  GameConnection::request("allybossCdTimes", "", this, VX_SEL(UnionBossManager::endCheckCombatCool));
}

void UnionBossManager::endCheckCombatCool(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const Value& data = platform::get(reply, "d");
  startCombatCool(unionBossInt(platform::get(data, "times")), unionBossInt(platform::get(data, "mtimes")));
}

void UnionBossManager::startCombatCool(std::int32_t left, std::int32_t total) {
  UnionBossState& s = state();
  s.coolTime = left;
  s.coolTotal = total;
  if (left > 0 && total > 0) {
    s.isCooling = true;
    bossAction_cooling();
  }
}

void UnionBossManager::startOverCombatCool() {
  UnionBossState& s = state();
  if (!s.isCooling || getChildByTag(kCoolAlertTag) || s.isBusy) return;
  s.isBusy = true;
  std::int64_t perSecond = 0;
  if (Ref<GameDB> db = GameDB::shared()) {
    if (GameRecord settings = db->getGlobalConfig()) {
      const auto it = settings->find("bossCdCoin2");
      if (it != settings->end()) perSecond = platform::int64Value(it->value());
    }
  }
  Ref<gameui::MessageAlert> alert = gameui::MessageAlert::node();
  if (!alert) {
    s.isBusy = false;
    return;
  }
  alert->setType(gameui::MessageAlert::kTypeConfirmCancel);
  alert->setIsUrgent(true);
  alert->setMessage(
      gameui::localizedFormat("union_boss_spend", {static_cast<long long>(perSecond * s.coolTotal)}));
  alert->setTarget(this);
  alert->setCall(VX_SEL(UnionBossManager::runOverCombatCool));
  alert->setCanel(VX_SEL(UnionBossManager::canelOverCombatCool));
  const CGSize size = contentSize();
  alert->setPosition(CGPoint{size.width / 2, size.height / 2});
  addChild(alert, std::numeric_limits<int>::max(), kCoolAlertTag);
}

void UnionBossManager::runOverCombatCool() {
  UnionBossState& s = state();
  // A cool-down that ended by itself meanwhile is not bought.
  if (!s.isCooling) {
    s.isBusy = false;
    return;
  }
  s.isBusy = true;
  GameConnection::request("allybossCdEnd", "", this, VX_SEL(UnionBossManager::endRunOverCombatCool));
}

void UnionBossManager::endRunOverCombatCool(const Value& reply, const Value& /*arg*/) {
  UnionBossState& s = state();
  s.isBusy = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value& update = platform::get(platform::get(reply, "d"), "update");
  if (!update.is_null()) {
    GameConfigure& store = GameConfigure::shared();
    const std::optional<platform::List> gains = store.getPackageAddData(update, GameConfigure::kRewardAll);
    if (gains) {
      if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
        alerts->showReceiveItemWithArray(*gains);
    }
    store.updatePackage(update);
  }
  s.coolTime = 0;
  gameui::ShowItem::showItemAct(gameui::localizedText("union_boss_deduct_ok"));
}

void UnionBossManager::canelOverCombatCool() {
  state().isBusy = false;
  removeChildByTag(kCoolAlertTag, true);
}

void UnionBossManager::debug_showHurt(std::int64_t hurt) {
  removeChildByTag(kDebugLabelTag, true);
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("上次伤害：" + std::to_string(hurt), "Helvetica-Bold",
                                                      28, CGSize{260, 100}, 0);
  if (!label) return;
  label->setAnchorPoint(CGPoint{1, 0});
  label->setPosition(CGPoint{gameui::windowSize().width, 0});
  addChild(label, 1, kDebugLabelTag);
}
