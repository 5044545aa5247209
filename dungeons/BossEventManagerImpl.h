/*
 * Runs a boss event on two levels: static state with a 1 s tick for the login, and a screen for
 * the visit. Pushes and ticks change the state and post notifications, which the screen, once on
 * the HUD, turns into its button, fire wall and delayed leave. An entry goes from request to reply
 * to map change, after which the map-load check puts the waiting screen on the HUD. A fight goes
 * from the button's post through walk, battle and report to a cool-down or to leaving. Leaving can
 * drop the last reference to the screen, so steps that may leave hold one themselves.
 */
#pragma once
// The definitions of BossEventManager, for the two events' sources only:
// each includes this after its own header and instantiates its event with
//   template class BossEventManager<Event, State>;

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/BossEventManager.h"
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

namespace bossevent {

// The value of a countdown the server has not given yet: far from 0, so that it cannot be read as
// run out.
inline constexpr std::int32_t kFarCountdown = std::numeric_limits<std::int32_t>::max();
inline constexpr double kTick = 1.0;
inline constexpr float kPhoneRuleScale = 1.19f;
inline constexpr std::int32_t kMonsterStill = 2;

inline std::int32_t mapType() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapType() : 0;
}

inline std::int32_t mapId() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapId() : 0;
}

inline bool windowOpen() {
  gameui::Window* windows = gameui::Window::existing();
  return windows && windows->isHasWindow();
}

// A reply counts as a success only when its "s" is 1; the other handlers read "d" only after this
// test.
inline bool replySucceeded(const platform::Value& reply) {
  return platform::intValue(platform::get(reply, "s")) == 1;
}

// The node that carries the boss figure and the fire wall. It is null while the game layer is not
// showing, so callers must test it.
inline VxNode* mapContent() {
  GameLayer* layer = GameLayer::isShowing() ? GameLayer::shared() : nullptr;
  return layer ? layer->content() : nullptr;
}

// The reset startAll and stopAll share; `flags` also clears the cool-down
// query, report and purchase flags.
inline void resetData(BossEventState& s, bool flags) {
  s.bossMonsterId = 0;
  s.bossLevel = 0;
  s.bossHp = 0;
  s.bossMaxHp = 0;
  s.isStartCounting = false;
  s.isEndCounting = false;
  s.startCountdown = kFarCountdown;
  s.endCountdown = kFarCountdown;
  s.coolTime = 0;
  s.coolTotal = 0;
  if (flags) {
    s.isCoolChecked = false;
    s.isReporting = false;
    s.isBusy = false;
  }
}

// The class-level observer of one event's pushes and of the application's
// life cycle, and the owner of its 1 s tick.
template <class Event>
class ClassEvents : public platform::Object {
 public:
  void onPush(const platform::Notification& note) { Event::acceptPost(note); }
  void onBackground(const platform::Notification&) { Event::enterBackground(); }
  void onForeground(const platform::Notification&) { Event::enterForeground(); }

  platform::RunLoop::TimerId timer = 0;
};

// One observer for each event type, since a template's static is separate per instantiation. It
// outlives removeEvent, and the next addEvent uses it again.
template <class Event>
Ref<ClassEvents<Event>>& classEvents() {
  static Ref<ClassEvents<Event>> events;
  return events;
}

// The owning reference to the screen. It keeps the screen alive between its making and the map
// load, while it has no parent yet; emptying it and removing the screen from its parent is what
// lets it go.
template <class Event>
Ref<Event>& instance() {
  static Ref<Event> screen;
  return screen;
}

}  // namespace bossevent

// Answers 0 when the fight manager holds no battle, so it must be asked before the battle is given
// up; endFight does so before it sends the report.
inline std::int64_t BossEventHooks::battleDamage(std::int32_t monsterId) {
  const FightManager* fight = FightManager::isFighting();
  return fight ? fight->getTargetDamage(monsterId) : 0;
}

// Withdraws what still names this object as its target: observed posts, replies on their way and
// the pending leave.
template <class Event, class State>
BossEventManager<Event, State>::~BossEventManager() {
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
  cancelDelayedCalls();
}

// ---- Class level.

template <class Event, class State>
State& BossEventManager<Event, State>::state() {
  static State s;
  return s;
}

// Makes the screen without putting it on the HUD; checkRestart does that later. Code that only
// wants to look should call existing(), which makes nothing.
template <class Event, class State>
Event* BossEventManager<Event, State>::shared() {
  Ref<Event>& screen = bossevent::instance<Event>();
  if (!screen) screen = node();
  return screen.get();
}

template <class Event, class State>
Event* BossEventManager<Event, State>::existing() {
  return bossevent::instance<Event>().get();
}

template <class Event, class State>
void BossEventManager<Event, State>::startAll() {
  bossevent::resetData(state(), true);
  addEvent();
}

// Takes the screen down without the map change of quitBoss, since the login ends here. The shared
// reference is emptied first, so code run during the removal already finds no screen.
template <class Event, class State>
void BossEventManager<Event, State>::stopAll() {
  if (Ref<Event> screen = std::move(bossevent::instance<Event>())) {
    bossevent::instance<Event>() = nullptr;
    screen->cancelDelayedCalls();
    if (Event::kRules.dropRepliesOnRemove) GameConnection::freeRequest(screen.get());
    screen->removeFromParentAndCleanup(true);
  }
  removeEvent();
  Event::onLeave();
  bossevent::resetData(state(), false);
}

template <class Event, class State>
void BossEventManager<Event, State>::addEvent() {
  State& s = state();
  // Without this guard a second call would add a second tick, and the countdowns would lose two
  // seconds each second.
  if (s.isEventAdded) return;
  s.isEventAdded = true;
  using Events = bossevent::ClassEvents<Event>;
  Ref<Events>& events = bossevent::classEvents<Event>();
  if (!events) events = platform::make<Events>();
  Events* target = events.get();
  for (const std::string_view name :
       {Event::kRules.startPush, Event::kRules.hurtsPush, Event::kRules.rankPush}) {
    GameConnection::addPost(name, target, VX_SEL(Events::onPush));
  }
  GameConnection::addPost(kConnPost_gameEnterBackground, target, VX_SEL(Events::onBackground));
  GameConnection::addPost(kConnPost_gameEnterForeground, target, VX_SEL(Events::onForeground));
  target->timer = platform::RunLoop::main().scheduleTimer(bossevent::kTick, true, [] { checkSystemTime(); });
}

template <class Event, class State>
void BossEventManager<Event, State>::removeEvent() {
  State& s = state();
  // The local copy holds the observer while its posts and its timer are withdrawn; the timer id
  // goes back to 0, meaning none.
  if (auto events = bossevent::classEvents<Event>()) {
    GameConnection::removePostTarget(events.get());
    if (events->timer != 0) platform::RunLoop::main().cancelTimer(events->timer);
    events->timer = 0;
  }
  // A background time kept past this point would be charged to the countdowns of the next login.
  s.backgroundTime = 0;
  s.isEventAdded = false;
}

// Keeps the state right even while no screen is there. The ranking push changes nothing here; only
// the screen's updateData uses it.
template <class Event, class State>
void BossEventManager<Event, State>::acceptPost(const platform::Notification& note) {
  State& s = state();
  if (note.name == Event::kRules.startPush) {
    s.startCountdown = platform::intValue(platform::get(note.value, "times"));
    // A push with 10 seconds to go starts the waiting state; one with 0 or less opens the event at
    // once, without a countdown.
    const bool counting = s.startCountdown >= 1;
    if (counting) {
      s.isStartCounting = true;
      s.bossState = kStateWaiting;
    } else {
      s.startCountdown = 0;
      s.isStartCounting = false;
      s.bossState = kStateOpen;
    }
    Event::onStartPush(counting);
    return;
  }
  if (note.name == Event::kRules.hurtsPush) {
    s.bossHp = platform::int64Value(platform::get(note.value, "hp"));
    if (s.bossHp < 1) {
      // The state changes before the post goes out, so whoever hears of the boss's fall already
      // reads the event as over.
      s.bossState = kStateOver;
      GameConnection::post(Event::kRules.diePost);
    }
  }
}

// The three countdowns run independently, and each one clears its own flag at its end, so its
// closing post goes out once. A countdown that is already 0 when the tick comes still ends here,
// which enterForeground and the cool-down's purchase rely on.
template <class Event, class State>
void BossEventManager<Event, State>::checkSystemTime() {
  State& s = state();
  const BossEventRules& rules = Event::kRules;
  if (s.isStartCounting) {
    s.startCountdown -= 1;
    // The sign tells the listeners which countdown they get: a start countdown going from 10 to 9
    // posts -9, an end countdown doing the same posts 9.
    GameConnection::post(rules.timePost, platform::Value(-static_cast<std::int64_t>(s.startCountdown)));
    if (s.startCountdown < 1) {
      s.isStartCounting = false;
      s.bossState = kStateOpen;
      GameConnection::post(rules.startFightPost);
    }
    Event::onStartTick();
  }
  if (s.isEndCounting) {
    s.endCountdown -= 1;
    // While the start is still ahead its time has the post to itself; the end countdown runs on
    // silently. In the tick that ends the start countdown the flag is already cleared, so the
    // end's time is posted too.
    if (!s.isStartCounting)
      GameConnection::post(rules.timePost, platform::Value(static_cast<std::int64_t>(s.endCountdown)));
    if (s.endCountdown < 1) {
      GameConnection::post(rules.timeOutPost);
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
      // The same post as at the event's start: either way the player may now fight, and the screen
      // swaps the fire wall for the fight button.
      GameConnection::post(rules.startFightPost);
    }
  }
}

template <class Event, class State>
void BossEventManager<Event, State>::enterBackground() {
  state().backgroundTime = platform::Clock::shared().timeOfDay();
}

// Takes the time spent in the background off the running countdowns, as measured by the clock. It
// posts nothing itself: a countdown brought to 0 ends at the next tick, with its usual posts.
template <class Event, class State>
void BossEventManager<Event, State>::enterForeground() {
  State& s = state();
  // Only a stay in the background that this login saw begin counts: one
  // that began before the game started would count the whole time since
  // 1970.
  if (s.backgroundTime <= 0) return;
  const double elapsed = platform::Clock::shared().timeOfDay() - s.backgroundTime;
  s.backgroundTime = 0;
  // A clock set back meanwhile gives a negative stay, which must not lengthen the countdowns.
  if (!(elapsed > 0)) return;
  // Stops at 0 and drops the fraction: 100 seconds left after 30.6 away become 69, and 20 left
  // become 0.
  const auto catchUp = [elapsed](std::int32_t& countdown) {
    const double left = std::max(0.0, static_cast<double>(countdown) - elapsed);
    countdown = static_cast<std::int32_t>(std::min(left, static_cast<double>(bossevent::kFarCountdown)));
  };
  if (s.isStartCounting) catchUp(s.startCountdown);
  if (s.isEndCounting) catchUp(s.endCountdown);
  if (s.isCooling) catchUp(s.coolTime);
}

// Only asks to enter; the map changes once the reply has come. The screen is made here because it
// is the target of that reply, and so that checkStatus finds it after the map load.
template <class Event, class State>
void BossEventManager<Event, State>::enterBoss() {
  if (!Event::mayEnter()) return;
  const int bossState = state().bossState;
  // An event neither waiting nor open takes the player off the boss map.
  if (bossState != kStateWaiting && bossState != kStateOpen) {
    if (bossevent::mapType() == Event::kRules.mapType) {
      quitBoss();
    } else {
      removeBoss();
    }
    return;
  }
  gameui::MovingAlert::removeBanner();
  shared()->start();
}

// Continues an entry after its map change: the screen made by enterBoss is waiting and only needs
// its place on the HUD. With no screen on the boss map, for instance when the game begins there,
// the whole entry runs instead.
template <class Event, class State>
void BossEventManager<Event, State>::checkStatus() {
  if (bossevent::mapType() != Event::kRules.mapType) {
    removeBoss();
    return;
  }
  if (Event* screen = existing()) {
    screen->checkRestart();
    return;
  }
  enterBoss();
}

// Whatever is missing (screen, boss object, open event, role manager) allows the tap, so the
// player is not locked in. The limit itself still blocks: a distance of 30 gives false, 30.5 gives
// true.
template <class Event, class State>
bool BossEventManager<Event, State>::checkBossTouch() {
  if (!existing()) return true;
  const CGPoint boss = getObjectPosition("boss");
  if ((boss.x == 0 && boss.y == 0) || state().bossState != kStateOpen) return true;
  if (bossevent::mapType() != Event::kRules.mapType) return true;
  RoleManager* roles = RoleManager::existing();
  if (!roles) return true;
  return roles->getPointDistanceWithPlayer(boss) > kBossReach;
}

// The full way out: the screen goes, the event's hook runs, and other players hidden by the hide
// button are shown again. The map changes only when the player is on the boss map, so the call
// also suits an event that ended elsewhere. Member functions calling this need their own reference
// to the screen.
template <class Event, class State>
void BossEventManager<Event, State>::quitBoss() {
  removeBoss();
  Event::onLeave();
  if (RoleManager* roles = RoleManager::existing()) roles->otherPlayerVisible(true);
  if (bossevent::mapType() == Event::kRules.mapType) {
    if (Game* game = Game::existing()) game->backToMap(nullptr, {});
  }
}

template <class Event, class State>
void BossEventManager<Event, State>::removeBoss() {
  RoleManager* roles = RoleManager::existing();
  // Ends a walk begun by startFight, whose arrival would call didStartFight. This comes before the
  // test for a screen, so checkStatus stops the player's move on other maps as well, even when
  // there is nothing to remove.
  if (RolePlayer* player = roles ? roles->player() : nullptr) player->stopMoveAndTask();
  // The local reference carries the screen through its own removal, while existing() already
  // answers null to code called from onExit.
  Ref<Event> screen = std::move(bossevent::instance<Event>());
  bossevent::instance<Event>() = nullptr;
  if (!screen) return;
  screen->cancelDelayedCalls();
  if (Event::kRules.dropRepliesOnRemove) {
    // Replies still on their way no longer reach the screen: a report that
    // will not be answered here awaits nothing.
    GameConnection::freeRequest(screen.get());
    state().isReporting = false;
  }
  screen->removeFromParentAndCleanup(true);
}

// Both tests are needed: a battle of another kind may be running, and the fight type alone does
// not say that one is.
template <class Event, class State>
bool BossEventManager<Event, State>::checkFightSelector() {
  return FightManager::isFighting() != nullptr && FightManager::getFightType() == FightTypeBoss;
}

template <class Event, class State>
CGPoint BossEventManager<Event, State>::getObjectPosition(const std::string& name) {
  MapManager* maps = MapManager::existing();
  if (!maps) return CGPoint{0, 0};
  const std::vector<CGRect> rects = maps->getFunctionRect(std::string("object"), name);
  if (rects.empty()) return CGPoint{0, 0};
  const CGRect& r = rects.front();
  CGPoint point{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  // The phone's points are half the map's units: an object at (200, 100) sized 80 by 40 has its
  // centre at (240, 120), which becomes (120, 60) there.
  if (!gameui::onPad()) point = CGPoint{point.x / 2, point.y / 2};
  return point;
}

// Fixed steps below 400000, then one more second for each further 10000 of damage, fractions
// dropped: 250000 gives 50, 400000 gives 75 and 500000 gives 10 + 75 = 85. There is no upper limit
// here.
template <class Event, class State>
std::int32_t BossEventManager<Event, State>::coolDownForHurt(std::int64_t hurt) {
  if (hurt < 100000) return 20;
  if (hurt < 200000) return 35;
  if (hurt < 300000) return 50;
  if (hurt < 400000) return 75;
  const auto seconds = static_cast<float>(static_cast<double>(hurt - 400000) * 0.0001 + 75);
  return static_cast<std::int32_t>(seconds);
}

// ---- The screen.

template <class Event, class State>
void BossEventManager<Event, State>::start() {
  const int bossState = state().bossState;
  if (bossState != kStateWaiting && bossState != kStateOpen) return;
  // The flag is raised only under this rule and lowered by didStart for any reply, so a refused
  // entry can be tried again.
  if (Event::kRules.oneEntryAtATime) {
    if (isEntering_) return;
    isEntering_ = true;
  }
  GameConnection::request(Event::kRules.enterRequest, "", this, VX_SEL(BossEventManager::didStart));
}

template <class Event, class State>
void BossEventManager<Event, State>::didStart(const platform::Value& reply, const platform::Value&) {
  // quitBoss below may let go of the screen while this function still runs.
  const Ref<BossEventManager> keep(this);
  isEntering_ = false;
  if (!bossevent::replySucceeded(reply)) {
    // A refused player who already stands on the boss map is sent back; anywhere else nothing has
    // changed yet and he simply stays.
    if (bossevent::mapId() == Event::kRules.mapId) quitBoss();
    return;
  }
  State& s = state();
  const platform::Value& d = platform::get(reply, "d");
  s.endCountdown = platform::intValue(platform::get(d, "eTime"));
  // Only ever switches the countdown on: a reply without time left does not stop one that is
  // running.
  if (s.endCountdown > 0) s.isEndCounting = true;
  // The level record supplies the monster to show and to fight; HP comes from the reply itself.
  // The state must be filled before enterMap, since the panels and the boss figure are built from
  // it.
  const std::int64_t levelId = platform::int64Value(platform::get(d, "blid"));
  if (levelId > 0) {
    if (Ref<GameDB> db = GameDB::shared()) {
      const platform::Value row = db->getBossLevelInfoBydId(levelId);
      s.bossMonsterId = platform::intValue(platform::get(row, "mid"));
      s.bossLevel = platform::intValue(platform::get(row, "level"));
    }
  }
  s.bossHp = platform::int64Value(platform::get(d, "hp"));
  s.bossMaxHp = platform::int64Value(platform::get(d, "mhp"));
  Event::onEntered(d);
  enterMap();
}

// Already on the map, the screen goes up at once. Otherwise the map load leads to checkStatus,
// which calls checkRestart then.
template <class Event, class State>
void BossEventManager<Event, State>::enterMap() {
  if (bossevent::mapId() == Event::kRules.mapId) {
    checkRestart();
    return;
  }
  if (Game* game = Game::existing()) game->trunToMap(Event::kRules.mapId, nullptr, {});
}

template <class Event, class State>
void BossEventManager<Event, State>::checkRestart() {
  // A node can have only one parent, and both the entry's reply and a map load may come here, so a
  // screen already in place is left alone.
  if (parent()) return;
  setVisible(true);
  if (GameUI* hud = GameUI::existing()) hud->addChild(Ref<VxNode>(this), kHudZ, Event::kRules.hudTag);
}

// Rebuilds the screen from the state at each entry, as the same object may return to the HUD. The
// order matters: the ranking is placed against the menu buttons, and updateAction needs the button
// that showUi makes.
template <class Event, class State>
void BossEventManager<Event, State>::onEnter() {
  VxLayer::onEnter();
  freeUi();
  showUi();
  showSystemMenu();
  keepRankClearOfMenu();
  showBossAnimation();
  updateAction();

  const BossEventRules& rules = Event::kRules;
  // Clearing first keeps a repeated entry from observing a post twice.
  GameConnection::removePostTarget(this);
  // Two posts with similar names: the event's own says that fighting is allowed now, while
  // BossAction::kStartFightPost further down is the player's press on the button.
  GameConnection::addPost(rules.startFightPost, this, VX_SEL(BossEventManager::onStartFightPost));
  GameConnection::addPost(BossAction::kOverCoolPost, this, VX_SEL(BossEventManager::onOverCoolPost));
  GameConnection::addPost(rules.hurtsPush, this, VX_SEL(BossEventManager::updateData));
  GameConnection::addPost(rules.rankPush, this, VX_SEL(BossEventManager::updateData));
  GameConnection::addPost(BossAction::kStartFightPost, this, VX_SEL(BossEventManager::onStartFightButton));
  GameConnection::addPost(rules.timeOutPost, this, VX_SEL(BossEventManager::onEndPost));
  GameConnection::addPost(rules.diePost, this, VX_SEL(BossEventManager::onEndPost));

  State& s = state();
  // The server is asked for a remaining cool-down once per login; after that the class tick keeps
  // it, also between visits.
  if (!s.isCoolChecked) {
    checkCombatCool();
    s.isCoolChecked = true;
  }
}

// The boss figure and the fire wall are children of the map, not of this screen, so removing the
// screen would leave them standing; they are taken off by tag.
template <class Event, class State>
void BossEventManager<Event, State>::onExit() {
  GameConnection::removePostTarget(this);
  freeUi();
  removeBossAnimation();
  removeFire();
  VxLayer::onExit();
}

// Builds only the parts that are missing and fills the information panel from the state. For a
// fresh set, freeUi has to run first.
template <class Event, class State>
void BossEventManager<Event, State>::showUi() {
  const CGSize win = gameui::windowSize();
  const float margin = gameui::onPad() ? 20 : 10;
  const State& s = state();
  if (!bossInfo_) {
    bossInfo_ = BossInfo::create(Event::kRules.infoKind);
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

template <class Event, class State>
void BossEventManager<Event, State>::freeUi() {
  for (Ref<VxNode> part : {Ref<VxNode>(bossInfo_), Ref<VxNode>(bossRank_), Ref<VxNode>(bossAction_)}) {
    if (part) part->removeFromParentAndCleanup(true);
  }
  // The empty references make showUi build again and turn later calls, such as a cool-down reply
  // after the exit, into changes of state only.
  bossInfo_ = nullptr;
  bossRank_ = nullptr;
  bossAction_ = nullptr;
}

template <class Event, class State>
void BossEventManager<Event, State>::showSystemMenu() {
  // freeUi does not touch these buttons, so a second entry would otherwise stack a new set on the
  // old one.
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) removeChildByTag(tag, true);
  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();
  const float y = win.height - (pad ? 25 : 12.5f);
  float x = win.width - (pad ? 20 : 10);
  if (Ref<VxSimpleButton> back =
          VxSimpleButton::spriteWithFile(kBackImage, "", this, VX_SEL(BossEventManager::menuEvent))) {
    // Lays the row out from the right. With buttons 60 wide on a pad window of 1024, back is
    // centred at 1024 - 20 - 30 = 974, rules at 914 and hide at 854.
    x -= back->contentSize().width / 2;
    back->setPosition(CGPoint{x, y});
    addChild(back, 2, kBackTag);
    x -= back->contentSize().width;
  }
  if (Ref<gameui::RuleButton> rule = gameui::RuleButton::node()) {
    rule->setType(Event::kRules.ruleType);
    rule->setPriority(kRulePriority);
    if (!pad) rule->setScale(bossevent::kPhoneRuleScale);
    rule->setAnchorPoint(CGPoint{0.5f, 0.5f});
    rule->setPosition(CGPoint{x, y});
    addChild(rule, 2, kRuleTag);
  }
  if (Ref<VxSimpleButton> hide =
          VxSimpleButton::spriteWithFile(kHideImage, "", this, VX_SEL(BossEventManager::menuEvent))) {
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
template <class Event, class State>
void BossEventManager<Event, State>::keepRankClearOfMenu() {
  if (!bossRank_) return;
  // Starting from the top edge means that without any button the ranking is still kept inside the
  // window.
  float menuBottom = gameui::windowSize().height;
  for (const int tag : {kBackTag, kRuleTag, kHideTag}) {
    if (VxNode* button = getChildByTag(tag))
      menuBottom = std::min(menuBottom, button->boundingBox().origin.y);
  }
  const CGRect box = bossRank_->boundingBox();
  // With y growing upwards, a ranking whose top is at 300 under a lowest button edge of 290 goes
  // down by 10; one that already clears the buttons stays.
  const float over = box.origin.y + box.size.height - menuBottom;
  if (over > 0) bossRank_->setPosition(CGPoint{bossRank_->position().x, bossRank_->position().y - over});
}

template <class Event, class State>
void BossEventManager<Event, State>::menuEvent(platform::Object* sender) {
  // The back button ends in quitBoss, which releases the screen whose handler this is.
  const Ref<BossEventManager> keep(this);
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  if (button->tag() == kBackTag) {
    if (!gameui::onPad() && bossevent::windowOpen()) return;
    if (!checkBossTouch()) return;
    // Sent without a target, as the screen is about to go and could not take the reply.
    GameConnection::request(Event::kRules.exitRequest, "", nullptr, {});
    quitBoss();
    return;
  }
  if (button->tag() == kHideTag) {
    if (RoleManager* roles = RoleManager::existing())
      roles->otherPlayerVisible(!roles->isOtherPlayerVisible());
  }
}

// Draws the button from the state. Before the first start push and after the end no case applies,
// and the button keeps the type it has.
template <class Event, class State>
void BossEventManager<Event, State>::updateAction() {
  const State& s = state();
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

template <class Event, class State>
void BossEventManager<Event, State>::bossAction_waitting() {
  if (!bossAction_) return;
  showFiveAnimation();
  bossAction_->setType(BossAction::kTypeWait);
}

template <class Event, class State>
void BossEventManager<Event, State>::bossAction_fightting() {
  if (!bossAction_) return;
  removeFire();
  bossAction_->setType(BossAction::kTypeFight);
}

// Called again during a cool-down, setType changes nothing, so the time has to be handed over
// separately; it comes after setType because a new type rebuilds the button.
template <class Event, class State>
void BossEventManager<Event, State>::bossAction_cooling() {
  if (!bossAction_) return;
  showFiveAnimation();
  bossAction_->setType(BossAction::kTypeCool);
  bossAction_->setStopTime(state().coolTime);
}

// Serves two posts, told apart by name. The fall of the boss is not handled here: acceptPost sees
// the same HP push and posts it.
template <class Event, class State>
void BossEventManager<Event, State>::updateData(const platform::Notification& note) {
  if (note.name == Event::kRules.hurtsPush) {
    const std::int64_t hp = platform::int64Value(platform::get(note.value, "hp"));
    state().bossHp = hp;
    if (bossInfo_) bossInfo_->setHurt(hp);
    return;
  }
  if (note.name == Event::kRules.rankPush && bossRank_) {
    bossRank_->updateRank(platform::get(note.value, "names"), platform::get(note.value, "hurts"),
                          static_cast<float>(state().bossMaxHp));
  }
}

template <class Event, class State>
void BossEventManager<Event, State>::showBossAnimation() {
  VxNode* content = bossevent::mapContent();
  if (!content) return;
  // Removed by tag so that repeated calls leave one figure on the map.
  content->removeChildByTag(kBossFigureTag, true);
  Ref<Monster> boss = Monster::getMonster(state().bossMonsterId, getObjectPosition("boss"));
  if (!boss) return;
  boss->setType(bossevent::kMonsterStill);
  boss->setTag(kBossFigureTag);
  // The monster may come back already attached to a parent; adding it again would break the
  // one-parent rule, so only its depth is set.
  if (!boss->parent()) {
    content->addChild(boss, -1, kBossFigureTag);
  } else {
    boss->parent()->reorderChild(boss, -1);
  }
}

template <class Event, class State>
void BossEventManager<Event, State>::removeBossAnimation() {
  if (VxNode* content = bossevent::mapContent()) content->removeChildByTag(kBossFigureTag, true);
}

// Replaces a wall that is already there, so waiting and cooling can each call it without stacking
// flames. It belongs at the map object "firewall".
template <class Event, class State>
void BossEventManager<Event, State>::showFiveAnimation() {
  VxNode* content = bossevent::mapContent();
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

template <class Event, class State>
void BossEventManager<Event, State>::removeFire() {
  if (VxNode* content = bossevent::mapContent()) content->removeChildByTag(kFireWallTag, true);
}

// ---- Fights and reports.

template <class Event, class State>
void BossEventManager<Event, State>::startFight() {
  if (state().bossState != kStateOpen) return;
  const CGPoint boss = getObjectPosition("boss");
  if (boss.x == 0 || boss.y == 0) return;
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) {
    player->moveTo(boss, this, VX_SEL(BossEventManager::didStartFight));
  }
}

template <class Event, class State>
void BossEventManager<Event, State>::didStartFight() {
  const State& s = state();
  // Tested again because the walk takes time: the event may have ended or the boss fallen since
  // the press. Cooling is tested only here, not in startFight.
  if (s.bossState != kStateOpen || s.isCooling || s.bossHp < 1) return;
  GameConnection::request(Event::kRules.startRequest, "", nullptr, {});
  // The battle starts from the boss's last known HP, not from its full HP, since all players wear
  // down the same boss. The event's hook may add its own entries before the start.
  platform::Dict boss{{"bg", Event::kRules.battleBackground},
                      {"mid", s.bossMonsterId},
                      {"level", s.bossLevel},
                      {"curHp", s.bossHp}};
  Event::addToBattle(boss);
  if (FightManager::isFighting()) return;
  FightManager::shared()->startFightBoss(boss, this, VX_SEL(BossEventManager::endFight));
}

template <class Event, class State>
void BossEventManager<Event, State>::endFight() {
  const Ref<BossEventManager> keep(this);
  if (RoleManager* roles = RoleManager::existing()) roles->movePlayerToStartPoint();
  State& s = state();
  // The event ended during the battle. endSystem held back the leave while fighting, so it is made
  // up for here, without a report.
  if (s.bossState == kStateOver) {
    quitBoss();
    return;
  }
  if (s.bossState != kStateOpen) return;
  // Raised before the request so that an end arriving meanwhile waits for the reply;
  // didFinishFight then decides about leaving.
  s.isReporting = true;
  const std::int64_t damage = Event::battleDamage(s.bossMonsterId);
  // Kept for didFinishFight, which works out the toast, the kill and the cool-down from this
  // number and not from the reply.
  s.lastHurt = damage;
  // finishReport has no default among the hooks, so each event must supply its own report text.
  GameConnection::request(Event::kRules.finishRequest, Event::finishReport(damage), this,
                          VX_SEL(BossEventManager::didFinishFight));
}

// Ends in one of three ways: leaving, when the event is over, the report is refused or the boss
// falls; a cool-down with a fresh ranking; or nothing, in any other state. The flag has to be
// cleared before endSystem, which does nothing while a report is open.
template <class Event, class State>
void BossEventManager<Event, State>::didFinishFight(const platform::Value& reply, const platform::Value&) {
  const Ref<BossEventManager> keep(this);
  State& s = state();
  // Whatever it says, the report is answered.
  s.isReporting = false;
  if (s.bossState == kStateOver) {
    quitBoss();
    return;
  }
  if (s.bossState != kStateOpen) return;
  if (!bossevent::replySucceeded(reply)) {
    quitBoss();
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  s.myHurt = platform::int64Value(platform::get(d, "hurt"));
  // The result panel of a boss battle lists nothing: the screen says what
  // the battle did, also on the way out after the last blow.
  showBattleDamage(d);
  // Compares this battle's damage with the last known HP: 6000 against 5000 left counts as the
  // last blow, even if the push announcing the fall has not come.
  if (s.bossHp - s.lastHurt <= 0) {
    if (Event::kRules.leaveAtOnceOnKill) {
      quitBoss();
    } else {
      endSystem();
    }
    return;
  }
  // A battle that did no damage costs no cool-down, so the player may try again at once.
  if (s.bossState == kStateOpen && s.lastHurt > 0) {
    const std::int32_t cool = coolDownForHurt(s.lastHurt);
    startCombatCool(cool, cool);
  }
  if (bossRank_) {
    bossRank_->updateRank(platform::get(d, "names"), platform::get(d, "hurts"),
                          static_cast<float>(s.bossMaxHp));
    // The player's share of the boss's full HP: 50000 out of 2000000 gives 0.025. The tests avoid
    // a division by 0 when no full HP is known.
    const double ratio = s.myHurt < 1 || s.bossMaxHp <= 0
                             ? 0.0
                             : static_cast<double>(s.myHurt) / static_cast<double>(s.bossMaxHp);
    bossRank_->updatePlayerHurt(static_cast<float>(ratio), static_cast<float>(s.myHurt));
  }
}

// Takes the reply's "d", not the whole reply. The place is the player's position in the ranked
// names, found by name and counted from 1, so index 2 reads as 3; a player not on the list gets
// the damage text alone.
template <class Event, class State>
void BossEventManager<Event, State>::showBattleDamage(const platform::Value& d) {
  const State& s = state();
  std::string text = gameui::localizedFormat(
      "boss_battle_hurt", {static_cast<long long>(s.lastHurt), static_cast<long long>(s.myHurt)});
  const platform::List& names = platform::listValue(platform::get(d, "names"));
  const std::string me = GameConfigure::shared().getPlayerName();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (platform::stringValue(names[i]) != me) continue;
    text += gameui::localizedFormat("boss_battle_place", {static_cast<long long>(i + 1)});
    break;
  }
  gameui::ShowItem::showItemAct(text);
}

// Schedules the leave and does not carry it out. During a boss battle or an open report it does
// nothing, because endFight and didFinishFight test for the event's end themselves.
template <class Event, class State>
void BossEventManager<Event, State>::endSystem() {
  if (checkFightSelector() || state().isReporting) return;
  if (quitTimer_ != 0) {
    if (!Event::kRules.endRestartsLeave) return;
    cancelDelayedCalls();
  }
  // The timer must not keep the screen alive, and a screen gone before it fires leaves nothing to
  // do.
  platform::WeakRef<BossEventManager> weak(this);
  quitTimer_ = platform::RunLoop::main().scheduleTimer(kQuitDelay, false, [weak] {
    Ref<BossEventManager> self = weak.lock();
    if (!self) return;
    // Marks the timer as spent before quitBoss, whose removal step would otherwise cancel it while
    // it is firing.
    self->quitTimer_ = 0;
    quitBoss();
  });
}

template <class Event, class State>
void BossEventManager<Event, State>::cancelDelayedCalls() {
  if (quitTimer_ != 0) platform::RunLoop::main().cancelTimer(quitTimer_);
  quitTimer_ = 0;
}

// ---- Cool-downs.

template <class Event, class State>
void BossEventManager<Event, State>::checkCombatCool() {
  GameConnection::request(Event::kRules.coolTimesRequest, "", this,
                          VX_SEL(BossEventManager::endCheckCombatCool));
}

template <class Event, class State>
void BossEventManager<Event, State>::endCheckCombatCool(const platform::Value& reply,
                                                        const platform::Value&) {
  if (!bossevent::replySucceeded(reply)) return;
  const platform::Value& d = platform::get(reply, "d");
  // "times" is what is left and "mtimes" the full length, so a player returning in mid cool-down
  // gets both the right clock and the right price.
  startCombatCool(platform::intValue(platform::get(d, "times")),
                  platform::intValue(platform::get(d, "mtimes")));
}

template <class Event, class State>
void BossEventManager<Event, State>::startCombatCool(std::int32_t left, std::int32_t total) {
  State& s = state();
  s.coolTime = left;
  s.coolTotal = total;
  // Both values must be positive to begin cooling; zeros from the server mean that none is
  // running, and the button stays as it is.
  if (left > 0 && total > 0) {
    s.isCooling = true;
    bossAction_cooling();
  }
}

// Offers to end the cool-down for a price. isBusy is raised before the dialog and stays up until
// it is cancelled or the purchase is answered, so repeated presses open no second one.
template <class Event, class State>
void BossEventManager<Event, State>::startOverCombatCool() {
  State& s = state();
  if (!s.isCooling || getChildByTag(kCoolAlertTag) || s.isBusy) return;
  s.isBusy = true;
  std::int64_t perSecond = 0;
  if (Ref<GameDB> db = GameDB::shared()) {
    if (const GameRecord settings = db->getGlobalConfig()) {
      perSecond = platform::int64Value(platform::get(*settings, "bossCdCoin2"));
    }
  }
  Ref<gameui::MessageAlert> alert = gameui::MessageAlert::node();
  if (!alert) {
    // Without a dialog nobody would lower the flag, and the offer would stay blocked.
    s.isBusy = false;
    return;
  }
  alert->setType(gameui::MessageAlert::kTypeConfirmCancel);
  alert->setIsUrgent(true);
  // The price follows the full length, not the time left: at 2 coins a second a cool-down of 85
  // seconds costs 170 even shortly before its end.
  alert->setMessage(gameui::localizedFormat(Event::kRules.coolPriceText,
                                            {static_cast<long long>(perSecond * s.coolTotal)}));
  alert->setTarget(this);
  alert->setCall(VX_SEL(BossEventManager::runOverCombatCool));
  alert->setCanel(VX_SEL(BossEventManager::canelOverCombatCool));
  alert->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  addChild(alert, std::numeric_limits<int>::max(), kCoolAlertTag);
}

template <class Event, class State>
void BossEventManager<Event, State>::runOverCombatCool() {
  State& s = state();
  // A cool-down that ended by itself meanwhile is not bought.
  if (!s.isCooling) {
    s.isBusy = false;
    return;
  }
  // Keeps the offer closed while the request is out; endRunOverCombatCool lowers the flag for a
  // success and a refusal alike.
  s.isBusy = true;
  GameConnection::request(Event::kRules.coolEndRequest, "", this,
                          VX_SEL(BossEventManager::endRunOverCombatCool));
}

template <class Event, class State>
void BossEventManager<Event, State>::endRunOverCombatCool(const platform::Value& reply,
                                                          const platform::Value&) {
  State& s = state();
  s.isBusy = false;
  if (!bossevent::replySucceeded(reply)) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  Event::onCoolBought(d);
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
  // Does not end the cool-down itself: the next tick finds the time used up, clears the flag and
  // posts the start of fighting, so a bought end takes the same path as a natural one, up to a
  // second later.
  s.coolTime = 0;
  gameui::ShowItem::showItemAct(gameui::localizedText(Event::kRules.coolBoughtText));
}

template <class Event, class State>
void BossEventManager<Event, State>::canelOverCombatCool() {
  state().isBusy = false;
  removeChildByTag(kCoolAlertTag, true);
}

template <class Event, class State>
void BossEventManager<Event, State>::debug_showHurt(std::int64_t hurt) {
  removeChildByTag(kDebugLabelTag, true);
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(
      gameui::localizedFormat("boss_debug_last_hurt", {static_cast<long long>(hurt)}), "Helvetica-Bold", 28,
      CGSize{260, 100}, 0);
  if (!label) return;
  label->setAnchorPoint(CGPoint{1, 0});
  label->setPosition(CGPoint{gameui::windowSize().width, 0});
  addChild(label, 1, kDebugLabelTag);
}

// Reached from the start of the event and from the end of a cool-down.
template <class Event, class State>
void BossEventManager<Event, State>::onStartFightPost(const platform::Notification&) {
  bossAction_fightting();
}

template <class Event, class State>
void BossEventManager<Event, State>::onOverCoolPost(const platform::Notification&) {
  startOverCombatCool();
}

template <class Event, class State>
void BossEventManager<Event, State>::onStartFightButton(const platform::Notification&) {
  startFight();
}

// Serves both ends, the boss's fall and the time running out; when both come, endSystem lets the
// event's rule decide whether the delay starts again.
template <class Event, class State>
void BossEventManager<Event, State>::onEndPost(const platform::Notification&) {
  endSystem();
}
