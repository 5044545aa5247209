#include "dungeons/WorldBossManager.h"

#include <cmath>
#include <limits>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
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

constexpr std::int32_t kWorldBossFarCountdown = std::numeric_limits<std::int32_t>::max();
constexpr double kWorldBossTick = 1.0;
constexpr float kWorldBossPhoneRuleScale = 1.19f;
constexpr std::int32_t kWorldBossMonsterStill = 2;

// The class-level observer of the pushes and the application's life cycle,
// and the owner of the 1 s tick.
class WorldBossClassEvents : public platform::Object {
 public:
  void onPush(const platform::Notification& note) { WorldBossManager::acceptPost(note); }
  void onBackground(const platform::Notification&) { WorldBossManager::enterBackground(); }
  void onForeground(const platform::Notification&) { WorldBossManager::enterForeground(); }

  platform::RunLoop::TimerId timer = 0;
};

Ref<WorldBossClassEvents>& worldBossEvents() {
  static Ref<WorldBossClassEvents> events;
  return events;
}

Ref<WorldBossManager>& worldBossInstance() {
  static Ref<WorldBossManager> instance;
  return instance;
}

// The reset startAll and stopAll share; `flags` also clears the cool-down
// query, report and purchase flags.
void resetWorldBossData(bool flags) {
  WorldBossState& s = WorldBossManager::state();
  s.bossMonsterId = 0;
  s.bossLevel = 0;
  s.bossHp = 0;
  s.bossMaxHp = 0;
  s.isStartCounting = false;
  s.isEndCounting = false;
  s.startCountdown = kWorldBossFarCountdown;
  s.endCountdown = kWorldBossFarCountdown;
  s.coolTime = 0;
  s.coolTotal = 0;
  if (flags) {
    s.isCoolChecked = false;
    s.isReporting = false;
    s.isBusy = false;
  }
}

std::int32_t worldBossMapType() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapType() : 0;
}

std::int32_t worldBossMapId() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapId() : 0;
}

bool worldBossWindowOpen() {
  gameui::Window* windows = gameui::Window::existing();
  return windows && windows->isHasWindow();
}

bool worldBossReplySucceeded(const platform::Value& reply) {
  return platform::intValue(platform::get(reply, "s")) == 1;
}

}  // namespace

WorldBossManager::~WorldBossManager() {
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
  cancelDelayedCalls();
}

// ---- Class level.

WorldBossState& WorldBossManager::state() {
  static WorldBossState s;
  return s;
}

WorldBossBannerLink& WorldBossManager::bannerLink() {
  static WorldBossBannerLink link;
  return link;
}

WorldBossManager* WorldBossManager::shared() {
  Ref<WorldBossManager>& instance = worldBossInstance();
  if (!instance) instance = node();
  return instance.get();
}

WorldBossManager* WorldBossManager::existing() { return worldBossInstance().get(); }

void WorldBossManager::startAll() {
  resetWorldBossData(true);
  addEvent();
}

void WorldBossManager::stopAll() {
  if (Ref<WorldBossManager> instance = std::move(worldBossInstance())) {
    worldBossInstance() = nullptr;
    instance->cancelDelayedCalls();
    GameConnection::freeRequest(instance.get());
    instance->removeFromParentAndCleanup(true);
  }
  removeEvent();
  removeWorldBossBuffs();
  resetWorldBossData(false);
}

void WorldBossManager::addEvent() {
  WorldBossState& s = state();
  if (s.isEventAdded) return;
  s.isEventAdded = true;
  Ref<WorldBossClassEvents>& events = worldBossEvents();
  if (!events) events = platform::make<WorldBossClassEvents>();
  WorldBossClassEvents* target = events.get();
  for (const std::string_view name :
       {kConnPost_WorldBoss_Start, kConnPost_WorldBoss_Hurts, kConnPost_WorldBoss_Rank}) {
    GameConnection::addPost(name, target, VX_SEL(WorldBossClassEvents::onPush));
  }
  GameConnection::addPost(kConnPost_gameEnterBackground, target, VX_SEL(WorldBossClassEvents::onBackground));
  GameConnection::addPost(kConnPost_gameEnterForeground, target, VX_SEL(WorldBossClassEvents::onForeground));
  target->timer = platform::RunLoop::main().scheduleTimer(kWorldBossTick, true, [] { checkSystemTime(); });
}

void WorldBossManager::removeEvent() {
  WorldBossState& s = state();
  if (Ref<WorldBossClassEvents> events = worldBossEvents()) {
    GameConnection::removePostTarget(events.get());
    if (events->timer != 0) platform::RunLoop::main().cancelTimer(events->timer);
    events->timer = 0;
  }
  s.backgroundTime = 0;
  s.isEventAdded = false;
}

void WorldBossManager::acceptPost(const platform::Notification& note) {
  WorldBossState& s = state();
  if (note.name == kConnPost_WorldBoss_Start) {
    s.startCountdown = platform::intValue(platform::get(note.value, "times"));
    const bool counting = s.startCountdown >= 1;
    if (counting) {
      s.isStartCounting = true;
      s.bossState = kStateWaiting;
    } else {
      s.startCountdown = 0;
      s.isStartCounting = false;
      s.bossState = kStateOpen;
    }
    WorldBossBannerLink& banner = bannerLink();
    if (banner.resetThisTimeClose) banner.resetThisTimeClose();
    if (banner.show) banner.show(!counting);
    return;
  }
  if (note.name == kConnPost_WorldBoss_Hurts) {
    s.bossHp = platform::int64Value(platform::get(note.value, "hp"));
    if (s.bossHp < 1) {
      s.bossState = kStateOver;
      GameConnection::post(kDiePost);
    }
  }
}

void WorldBossManager::checkSystemTime() {
  WorldBossState& s = state();
  if (s.isStartCounting) {
    s.startCountdown -= 1;
    GameConnection::post(kTimePost, platform::Value(-static_cast<std::int64_t>(s.startCountdown)));
    if (s.startCountdown < 1) {
      s.isStartCounting = false;
      s.bossState = kStateOpen;
      GameConnection::post(kStartFightPost);
    }
    if (bannerLink().show) bannerLink().show(false);
  }
  if (s.isEndCounting) {
    s.endCountdown -= 1;
    if (!s.isStartCounting)
      GameConnection::post(kTimePost, platform::Value(static_cast<std::int64_t>(s.endCountdown)));
    if (s.endCountdown < 1) {
      GameConnection::post(kTimeOutPost);
      s.isEndCounting = false;
      s.bossState = kStateOver;
    }
  }
  if (s.isCooling) {
    s.coolTime -= 1;
    if (s.coolTime <= 0) {
      s.isCooling = false;
      s.coolTime = 0;
      s.coolTotal = 0;
      GameConnection::post(kStartFightPost);
    }
  }
}

void WorldBossManager::enterBackground() { state().backgroundTime = platform::Clock::shared().timeOfDay(); }

void WorldBossManager::enterForeground() {
  WorldBossState& s = state();
  const double elapsed = platform::Clock::shared().timeOfDay() - s.backgroundTime;
  if (!(elapsed > 0)) return;
  const auto catchUp = [elapsed](std::int32_t& countdown) {
    const double left = std::max(0.0, static_cast<double>(countdown) - elapsed);
    countdown = static_cast<std::int32_t>(std::min(left, static_cast<double>(kWorldBossFarCountdown)));
  };
  if (s.isStartCounting) catchUp(s.startCountdown);
  if (s.isEndCounting) catchUp(s.endCountdown);
  if (s.isCooling) catchUp(s.coolTime);
}

void WorldBossManager::enterWorldBoss() {
  if (!checkCanEnter()) {
    gameui::ShowItem::showItemAct(gameui::localizedText("world_boss_low_level_no_open"));
    return;
  }
  const int bossState = state().bossState;
  if (bossState != kStateWaiting && bossState != kStateOpen) {
    if (worldBossMapType() == kMapType) {
      quitWorldBoss();
    } else {
      removeWorldBoss();
    }
    return;
  }
  gameui::MovingAlert::removeBanner();
  shared()->start();
}

void WorldBossManager::checkStatus() {
  if (worldBossMapType() != kMapType) {
    removeWorldBoss();
    return;
  }
  if (WorldBossManager* instance = existing()) {
    instance->checkRestart();
    return;
  }
  enterWorldBoss();
}

bool WorldBossManager::checkWorldBossTouch() {
  if (!existing()) return true;
  const CGPoint boss = getObjectPosition("boss");
  if ((boss.x == 0 && boss.y == 0) || state().bossState != kStateOpen) return true;
  if (worldBossMapType() != kMapType) return true;
  RoleManager* roles = RoleManager::existing();
  const float distance = roles ? roles->getPointDistanceWithPlayer(boss) : 0;
  return distance > kBossReach;
}

bool WorldBossManager::checkCanEnter() {
  const GameRecord settings = GameDB::shared()->getGlobalConfig();
  if (!settings) return false;
  const std::int32_t level = platform::intValue(platform::get(*settings, "enterBossLevel"));
  return GameConfigure::shared().getPlayerLevel() >= level;
}

void WorldBossManager::quitWorldBoss() {
  removeWorldBoss();
  removeWorldBossBuffs();
  if (RoleManager* roles = RoleManager::existing()) roles->otherPlayerVisible(true);
  if (worldBossMapType() == kMapType) {
    if (Game* game = Game::existing()) game->backToMap(nullptr, {});
  }
}

void WorldBossManager::removeWorldBoss() {
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) player->stopMoveAndTask();
  Ref<WorldBossManager> instance = std::move(worldBossInstance());
  worldBossInstance() = nullptr;
  if (!instance) return;
  instance->cancelDelayedCalls();
  // Replies still on their way no longer reach the screen: a report that
  // will not be answered here awaits nothing.
  GameConnection::freeRequest(instance.get());
  state().isReporting = false;
  instance->removeFromParentAndCleanup(true);
}

bool WorldBossManager::checkFightSelector() {
  return FightManager::isFighting() != nullptr && FightManager::getFightType() == FightTypeBoss;
}

CGPoint WorldBossManager::getObjectPosition(const std::string& name) {
  MapManager* maps = MapManager::existing();
  if (!maps) return CGPoint{0, 0};
  const std::vector<CGRect> rects = maps->getFunctionRect(std::string("object"), name);
  if (rects.empty()) return CGPoint{0, 0};
  const CGRect& r = rects.front();
  CGPoint point{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  if (!gameui::onPad()) point = CGPoint{point.x / 2, point.y / 2};
  return point;
}

void WorldBossManager::addWorldBossBuffs(const platform::Value& buffs) {
  if (!buffs.is_object()) return;
  WorldBossState& s = state();
  s.bossBuffs = buffs.get_object();
  s.hasBuffs = true;
}

void WorldBossManager::updataWorldBossBuffs(const platform::Value& buffs) { addWorldBossBuffs(buffs); }

void WorldBossManager::removeWorldBossBuffs() {
  WorldBossState& s = state();
  s.bossBuffs.clear();
  s.hasBuffs = false;
}

platform::Value WorldBossManager::getWorldBossBuffs() {
  const WorldBossState& s = state();
  return s.hasBuffs ? platform::Value(s.bossBuffs) : platform::Value();
}

std::int32_t WorldBossManager::coolDownForHurt(std::int64_t hurt) {
  if (hurt < 100000) return 20;
  if (hurt < 200000) return 35;
  if (hurt < 300000) return 50;
  if (hurt < 400000) return 75;
  const auto seconds = static_cast<float>(static_cast<double>(hurt - 400000) * 0.0001 + 75);
  return static_cast<std::int32_t>(seconds);
}

// ---- The screen.

void WorldBossManager::start() {
  const int bossState = state().bossState;
  if (bossState != kStateWaiting && bossState != kStateOpen) return;
  GameConnection::request("bossEnter", "", this, VX_SEL(WorldBossManager::didStart));
}

void WorldBossManager::didStart(const platform::Value& reply, const platform::Value&) {
  const Ref<WorldBossManager> keep(this);
  if (!worldBossReplySucceeded(reply)) {
    if (worldBossMapId() == kMapId) quitWorldBoss();
    return;
  }
  WorldBossState& s = state();
  const platform::Value& d = platform::get(reply, "d");
  s.endCountdown = platform::intValue(platform::get(d, "eTime"));
  if (s.endCountdown > 0) s.isEndCounting = true;
  const std::int64_t levelId = platform::int64Value(platform::get(d, "blid"));
  if (levelId > 0) {
    const platform::Value row = GameDB::shared()->getBossLevelInfoBydId(levelId);
    s.bossMonsterId = platform::intValue(platform::get(row, "mid"));
    s.bossLevel = platform::intValue(platform::get(row, "level"));
  }
  s.bossHp = platform::int64Value(platform::get(d, "hp"));
  s.bossMaxHp = platform::int64Value(platform::get(d, "mhp"));
  addWorldBossBuffs(platform::get(d, "buff"));
  enterMap();
}

void WorldBossManager::enterMap() {
  if (worldBossMapId() == kMapId) {
    checkRestart();
    return;
  }
  if (Game* game = Game::existing()) game->trunToMap(kMapId, nullptr, {});
}

void WorldBossManager::checkRestart() {
  if (parent()) return;
  setVisible(true);
  if (GameUI* hud = GameUI::existing()) hud->addChild(Ref<VxNode>(this), kHudZ, kHudTag);
}

void WorldBossManager::onEnter() {
  VxLayer::onEnter();
  freeUi();
  showUi();
  showSystemMenu();
  keepRankClearOfMenu();
  showBossAnimation();
  updateAction();

  GameConnection::removePostTarget(this);
  GameConnection::addPost(kStartFightPost, this, VX_SEL(WorldBossManager::onStartFightPost));
  GameConnection::addPost(BossAction::kOverCoolPost, this, VX_SEL(WorldBossManager::onOverCoolPost));
  GameConnection::addPost(kConnPost_WorldBoss_Hurts, this, VX_SEL(WorldBossManager::updateData));
  GameConnection::addPost(kConnPost_WorldBoss_Rank, this, VX_SEL(WorldBossManager::updateData));
  GameConnection::addPost(BossAction::kStartFightPost, this, VX_SEL(WorldBossManager::onStartFightButton));
  GameConnection::addPost(kTimeOutPost, this, VX_SEL(WorldBossManager::onEndPost));
  GameConnection::addPost(kDiePost, this, VX_SEL(WorldBossManager::onEndPost));

  WorldBossState& s = state();
  if (!s.isCoolChecked) {
    checkCombatCool();
    s.isCoolChecked = true;
  }
}

void WorldBossManager::onExit() {
  GameConnection::removePostTarget(this);
  freeUi();
  removeBossAnimation();
  removeFire();
  VxLayer::onExit();
}

void WorldBossManager::showUi() {
  const CGSize win = gameui::windowSize();
  const float margin = gameui::onPad() ? 20 : 10;
  const WorldBossState& s = state();
  if (!bossInfo_) {
    bossInfo_ = BossInfo::create(BossInfo::kWorldBoss);
    if (bossInfo_) {
      bossInfo_->setAnchorPoint(CGPoint{0, 1});
      bossInfo_->setPosition(CGPoint{margin, win.height});
      bossInfo_->setBossId(s.bossMonsterId);
      bossInfo_->setMaxHp(static_cast<float>(s.bossMaxHp));
      bossInfo_->setCurHp(static_cast<float>(s.bossHp));
      bossInfo_->setHurt(s.bossHp);
      addChild(bossInfo_, 1);
    }
  }
  if (!bossRank_) {
    bossRank_ = BossRank::node();
    if (bossRank_) {
      bossRank_->setAnchorPoint(CGPoint{1, 0.5f});
      bossRank_->setPosition(CGPoint{win.width - margin, win.height * 2 / 3});
      addChild(bossRank_, 1);
    }
  }
  if (!bossAction_) {
    bossAction_ = BossAction::node();
    if (bossAction_) {
      bossAction_->setPosition(CGPoint{win.width / 2, win.height - (gameui::onPad() ? 160 : 80)});
      addChild(bossAction_, 2);
    }
  }
}

void WorldBossManager::freeUi() {
  for (Ref<VxNode> part :
       {Ref<VxNode>(bossInfo_), Ref<VxNode>(bossRank_), Ref<VxNode>(bossAction_), Ref<VxNode>(bossBuff_)}) {
    if (part) part->removeFromParentAndCleanup(true);
  }
  bossInfo_ = nullptr;
  bossRank_ = nullptr;
  bossAction_ = nullptr;
  bossBuff_ = nullptr;
}

void WorldBossManager::showSystemMenu() {
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) removeChildByTag(tag, true);
  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();
  Ref<VxSimpleButton> back =
      VxSimpleButton::spriteWithFile(kBackImage, "", this, VX_SEL(WorldBossManager::menuEvent));
  Ref<gameui::RuleButton> rule = gameui::RuleButton::node();
  Ref<VxSimpleButton> hide =
      VxSimpleButton::spriteWithFile(kHideImage, "", this, VX_SEL(WorldBossManager::menuEvent));
  float x = win.width - (pad ? 20 : 10);
  float y = win.height - (pad ? 25 : 12.5f);
  if (back) {
    x -= back->contentSize().width / 2;
    back->setPosition(CGPoint{x, y});
    addChild(back, 2, kBackTag);
    x -= back->contentSize().width;
  }
  if (rule) {
    rule->setType(kRuleType);
    rule->setPriority(kRulePriority);
    if (!pad) rule->setScale(kWorldBossPhoneRuleScale);
    rule->setAnchorPoint(CGPoint{0.5f, 0.5f});
    rule->setPosition(CGPoint{x, y});
    addChild(rule, 2, kRuleTag);
  }
  if (hide) {
    hide->setPosition(CGPoint{x - hide->contentSize().width, y});
    addChild(hide, 2, kHideTag);
  }
  // A button taller than the row's height (the rules button's look, known
  // once it is on the stage) brings the row down so that none reaches past
  // the top.
  float over = 0;
  for (VxNode* button : {static_cast<VxNode*>(back.get()), static_cast<VxNode*>(rule.get()),
                         static_cast<VxNode*>(hide.get())}) {
    if (!button || !button->parent()) continue;
    const CGRect box = button->boundingBox();
    over = std::max(over, box.origin.y + box.size.height - win.height);
  }
  if (over > 0) {
    for (const int tag : {kBackTag, kRuleTag, kHideTag}) {
      if (VxNode* button = getChildByTag(tag)) {
        button->setPosition(CGPoint{button->position().x, button->position().y - over});
      }
    }
  }
}

// The ranking stands with its centre at two thirds of the height; on a
// screen too low for it to pass under the top-right buttons (the phone's),
// it comes down until its top clears them.
void WorldBossManager::keepRankClearOfMenu() {
  if (!bossRank_) return;
  float menuBottom = gameui::windowSize().height;
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) {
    if (VxNode* button = getChildByTag(tag))
      menuBottom = std::min(menuBottom, button->boundingBox().origin.y);
  }
  const CGRect box = bossRank_->boundingBox();
  const float over = box.origin.y + box.size.height - menuBottom;
  if (over > 0) bossRank_->setPosition(CGPoint{bossRank_->position().x, bossRank_->position().y - over});
}

void WorldBossManager::menuEvent(platform::Object* sender) {
  const Ref<WorldBossManager> keep(this);
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  if (button->tag() == kBackTag) {
    if (!gameui::onPad() && worldBossWindowOpen()) return;
    if (!checkWorldBossTouch()) return;
    GameConnection::request("bossExit", "", nullptr, {});
    quitWorldBoss();
    return;
  }
  if (button->tag() == kHideTag) {
    if (RoleManager* roles = RoleManager::existing())
      roles->otherPlayerVisible(!roles->isOtherPlayerVisible());
  }
}

void WorldBossManager::updateAction() {
  const WorldBossState& s = state();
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

void WorldBossManager::bossAction_waitting() {
  if (!bossAction_) return;
  showFiveAnimation();
  bossAction_->setType(BossAction::kTypeWait);
}

void WorldBossManager::bossAction_fightting() {
  if (!bossAction_) return;
  removeFire();
  bossAction_->setType(BossAction::kTypeFight);
}

void WorldBossManager::bossAction_cooling() {
  if (!bossAction_) return;
  showFiveAnimation();
  bossAction_->setType(BossAction::kTypeCool);
  bossAction_->setStopTime(state().coolTime);
}

void WorldBossManager::updateData(const platform::Notification& note) {
  if (note.name == kConnPost_WorldBoss_Hurts) {
    const std::int64_t hp = platform::int64Value(platform::get(note.value, "hp"));
    state().bossHp = hp;
    if (bossInfo_) bossInfo_->setHurt(hp);
    return;
  }
  if (note.name == kConnPost_WorldBoss_Rank && bossRank_) {
    bossRank_->updateRank(platform::get(note.value, "names"), platform::get(note.value, "hurts"),
                          static_cast<float>(state().bossMaxHp));
  }
}

void WorldBossManager::showBossAnimation() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  VxNode* content = layer ? layer->content() : nullptr;
  if (!content) return;
  content->removeChildByTag(kBossFigureTag, true);
  Ref<Monster> boss = Monster::getMonster(state().bossMonsterId, getObjectPosition("boss"));
  if (!boss) return;
  boss->setType(kWorldBossMonsterStill);
  boss->setTag(kBossFigureTag);
  if (boss->parent() == content) content->reorderChild(boss, -1);
}

void WorldBossManager::removeBossAnimation() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  if (VxNode* content = layer ? layer->content() : nullptr) content->removeChildByTag(kBossFigureTag, true);
}

void WorldBossManager::showFiveAnimation() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  VxNode* content = layer ? layer->content() : nullptr;
  if (!content) return;
  content->removeChildByTag(kFireWallTag, true);
  Ref<AnimationViewer> fire = AnimationViewer::node();
  if (!fire) return;
  fire->setAnchorPoint(CGPoint{0.5f, 0.5f});
  fire->setPosition(getObjectPosition("firewall"));
  fire->setScale(2);
  content->addChild(fire, 0, kFireWallTag);
  fire->showAnimationByPath(kFireFrames);
}

void WorldBossManager::removeFire() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  if (VxNode* content = layer ? layer->content() : nullptr) content->removeChildByTag(kFireWallTag, true);
}

void WorldBossManager::startFightWorldBoss() {
  if (state().bossState != kStateOpen) return;
  const CGPoint boss = getObjectPosition("boss");
  if (boss.x == 0 || boss.y == 0) return;
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) {
    player->moveTo(boss, this, VX_SEL(WorldBossManager::didStartFightWorldBoss));
  }
}

void WorldBossManager::didStartFightWorldBoss() {
  const WorldBossState& s = state();
  if (s.bossState != kStateOpen || s.isCooling || s.bossHp < 1) return;
  GameConnection::request("bossStart", "", nullptr, {});
  platform::Dict boss{
      {"bg", kBattleBackground}, {"mid", s.bossMonsterId}, {"level", s.bossLevel}, {"curHp", s.bossHp}};
  if (s.hasBuffs) boss["buff"] = s.bossBuffs;
  if (FightManager::isFighting()) return;
  FightManager::shared()->startFightBoss(boss, this, VX_SEL(WorldBossManager::endFightWorldBoss));
}

void WorldBossManager::endFightWorldBoss() {
  const Ref<WorldBossManager> keep(this);
  if (RoleManager* roles = RoleManager::existing()) roles->movePlayerToStartPoint();
  WorldBossState& s = state();
  if (s.bossState == kStateOver) {
    quitWorldBoss();
    return;
  }
  if (s.bossState != kStateOpen) return;
  const FightManager* fight = FightManager::isFighting();
  const std::int64_t damage = fight ? fight->getTargetDamage(s.bossMonsterId) : 0;
  s.isReporting = true;
  s.lastHurt = damage;
  // The battle's record goes along with a large share, as a dictionary
  // entry so that no text of it can be read as another parameter.
  platform::Dict report{{"hurt", damage}};
  if (s.bossMaxHp > 0 && static_cast<double>(damage) / static_cast<double>(s.bossMaxHp) > kRecordShare) {
    const std::string record = fight ? fight->getFigthSub() : std::string();
    if (!record.empty()) report["news"] = record;
  }
  GameConnection::request("bossFinish", report, this, VX_SEL(WorldBossManager::didFinishWorldBoss));
}

void WorldBossManager::didFinishWorldBoss(const platform::Value& reply, const platform::Value&) {
  const Ref<WorldBossManager> keep(this);
  WorldBossState& s = state();
  // Whatever it says, the report is answered.
  s.isReporting = false;
  if (s.bossState == kStateOver) {
    quitWorldBoss();
    return;
  }
  if (s.bossState != kStateOpen) return;
  if (!worldBossReplySucceeded(reply)) {
    quitWorldBoss();
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  s.myHurt = platform::int64Value(platform::get(d, "hurt"));
  if (s.bossHp - s.lastHurt <= 0) {
    quitWorldBoss();
    return;
  }
  if (s.bossState == kStateOpen && s.lastHurt > 0) {
    const std::int32_t cool = coolDownForHurt(s.lastHurt);
    startCombatCool(cool, cool);
  }
  if (bossRank_) {
    bossRank_->updateRank(platform::get(d, "names"), platform::get(d, "hurts"),
                          static_cast<float>(s.bossMaxHp));
    const double ratio = s.myHurt < 1 || s.bossMaxHp <= 0
                             ? 0.0
                             : static_cast<double>(s.myHurt) / static_cast<double>(s.bossMaxHp);
    bossRank_->updatePlayerHurt(static_cast<float>(ratio), static_cast<float>(s.myHurt));
  }
}

void WorldBossManager::endSystem() {
  if (checkFightSelector() || state().isReporting) return;
  cancelDelayedCalls();
  platform::WeakRef<WorldBossManager> weak(this);
  quitTimer_ = platform::RunLoop::main().scheduleTimer(kQuitDelay, false, [weak] {
    Ref<WorldBossManager> self = weak.lock();
    if (!self) return;
    self->quitTimer_ = 0;
    quitWorldBoss();
  });
}

void WorldBossManager::cancelDelayedCalls() {
  if (quitTimer_ != 0) platform::RunLoop::main().cancelTimer(quitTimer_);
  quitTimer_ = 0;
}

void WorldBossManager::checkCombatCool() {
  GameConnection::request("bossCdTimes", "", this, VX_SEL(WorldBossManager::endCheckCombatCool));
}

void WorldBossManager::endCheckCombatCool(const platform::Value& reply, const platform::Value&) {
  if (!worldBossReplySucceeded(reply)) return;
  const platform::Value& d = platform::get(reply, "d");
  startCombatCool(platform::intValue(platform::get(d, "times")),
                  platform::intValue(platform::get(d, "mtimes")));
}

void WorldBossManager::startCombatCool(std::int32_t left, std::int32_t total) {
  WorldBossState& s = state();
  s.coolTime = left;
  s.coolTotal = total;
  if (left > 0 && total > 0) {
    s.isCooling = true;
    bossAction_cooling();
  }
}

void WorldBossManager::startOverCombatCool() {
  WorldBossState& s = state();
  if (!s.isCooling || getChildByTag(kCoolAlertTag) || s.isBusy) return;
  s.isBusy = true;
  std::int64_t perSecond = 0;
  if (const GameRecord settings = GameDB::shared()->getGlobalConfig()) {
    perSecond = platform::int64Value(platform::get(*settings, "bossCdCoin2"));
  }
  Ref<gameui::MessageAlert> alert = gameui::MessageAlert::node();
  if (!alert) {
    s.isBusy = false;
    return;
  }
  alert->setType(gameui::MessageAlert::kTypeConfirmCancel);
  alert->setIsUrgent(true);
  alert->setMessage(
      gameui::localizedFormat("world_boss_spend", {static_cast<long long>(perSecond * s.coolTotal)}));
  alert->setTarget(this);
  alert->setCall(VX_SEL(WorldBossManager::runOverCombatCool));
  alert->setCanel(VX_SEL(WorldBossManager::canelOverCombatCool));
  alert->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(alert, std::numeric_limits<int>::max(), kCoolAlertTag);
}

void WorldBossManager::runOverCombatCool() {
  WorldBossState& s = state();
  if (!s.isCooling) {
    s.isBusy = false;
    return;
  }
  s.isBusy = true;
  GameConnection::request("bossCdEnd", "", this, VX_SEL(WorldBossManager::endRunOverCombatCool));
}

void WorldBossManager::endRunOverCombatCool(const platform::Value& reply, const platform::Value&) {
  WorldBossState& s = state();
  s.isBusy = false;
  if (!worldBossReplySucceeded(reply)) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  updataWorldBossBuffs(platform::get(d, "buff"));
  const platform::Value& update = platform::get(d, "update");
  if (!update.is_null()) {
    GameConfigure& player = GameConfigure::shared();
    const std::optional<platform::List> gains = player.getPackageAddData(update, GameConfigure::kRewardAll);
    if (gains) {
      if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
        alerts->showReceiveItemWithArray(*gains);
    }
    player.updatePackage(update);
  }
  s.coolTime = 0;
  gameui::ShowItem::showItemAct(gameui::localizedText("boss_deduct_ok"));
  showBuffTips();
}

void WorldBossManager::canelOverCombatCool() {
  state().isBusy = false;
  removeChildByTag(kCoolAlertTag, true);
}

void WorldBossManager::doBossAddBuff() {
  std::int64_t price = 0;
  if (const GameRecord settings = GameDB::shared()->getGlobalConfig()) {
    price = platform::int64Value(platform::get(*settings, "bossBuffCoin2"));
  }
  Ref<gameui::MessageAlert> alert = gameui::MessageAlert::node();
  if (!alert) return;
  alert->setType(gameui::MessageAlert::kTypeConfirmCancel);
  alert->setIsUrgent(true);
  alert->setMessage(gameui::localizedFormat("world_boss_buff", {static_cast<long long>(price)}));
  alert->setTarget(this);
  alert->setCall(VX_SEL(WorldBossManager::runDoBossAddBuff));
  alert->setCanel(VX_SEL(WorldBossManager::canelDoBossAddBuff));
  alert->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(alert, std::numeric_limits<int>::max(), kBuffAlertTag);
}

void WorldBossManager::runDoBossAddBuff() {
  state().isBusy = true;
  GameConnection::request("bossAddBuff", "", this, VX_SEL(WorldBossManager::endBossAddBuff));
}

void WorldBossManager::endBossAddBuff(const platform::Value& reply, const platform::Value&) {
  state().isBusy = false;
  if (worldBossReplySucceeded(reply)) updataWorldBossBuffs(platform::get(platform::get(reply, "d"), "buff"));
}

void WorldBossManager::canelDoBossAddBuff() {
  state().isBusy = false;
  removeChildByTag(kBuffAlertTag, true);
}

void WorldBossManager::debug_showHurt(std::int64_t hurt) {
  removeChildByTag(kDebugLabelTag, true);
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(
      gameui::localizedFormat("boss_debug_last_hurt", {static_cast<long long>(hurt)}), "Helvetica-Bold", 28,
      CGSize{260, 100}, 0);
  if (!label) return;
  label->setAnchorPoint(CGPoint{1, 0});
  label->setPosition(CGPoint{gameui::windowSize().width, 0});
  addChild(label, 1, kDebugLabelTag);
}

void WorldBossManager::onStartFightPost(const platform::Notification&) { bossAction_fightting(); }

void WorldBossManager::onOverCoolPost(const platform::Notification&) { startOverCombatCool(); }

void WorldBossManager::onStartFightButton(const platform::Notification&) { startFightWorldBoss(); }

void WorldBossManager::onEndPost(const platform::Notification&) { endSystem(); }
