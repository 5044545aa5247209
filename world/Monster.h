#pragma once
// A monster of a stage standing on the map: its figure (AnimationMonster),
// a shadow in the parent that follows it, and its checks, 30 a second on the
// scheduler's clock. A type-1 monster patrols around its home tile, watches
// for the player passing its home line from the side of the map's start
// point, then chases and catches him; a type-2 monster stands and attacks a
// player who comes near; other types only stand. Catching the player starts
// the monster's battle through the stage manager. A tap on it walks the
// player there.
//
// The world and guild boss displays place a monster with getMonster and
// never start its checks. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "world/ActionMove.h"
#include "world/AnimationMonster.h"

class VxTouch;
class VxEvent;

class Monster : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  static constexpr int kShadowTag = 555;
  static constexpr int kFigureZ = 1;
  static constexpr int kTouchPriority = 0;
  static constexpr const char* kShadowImage = "images/shadow.png";
  // Seconds: the checks' first run after a start, their interval, the pause
  // between catching the player and asking for the battle, the patrol beat.
  static constexpr float kCheckStartDelay = 1.08f;
  static constexpr float kCheckInterval = 1.0f / 30;
  static constexpr float kFightDelay = 0.05f;
  static constexpr float kPatrolInterval = 1.0f;
  // Tiles a patrol may go from home on each axis.
  static constexpr int kPatrolReach = 5;

  // Distances and speeds in points, by device.
  struct Reach {
    float patrolSpeed;
    float watchDistance;  // a watching type-1 monster chases within this (inclusive)
    float chaseSpeed;
    float catchDistance;  // a chasing monster catches below this
    float attackDistance;  // a type-2 monster attacks below this
    float startSpeed;     // before the first move
  };
  static constexpr Reach kPhoneReach{75, 100, 250, 250, 75, 125};
  static constexpr Reach kPadReach{150, 200, 500, 500, 150, 250};
  static const Reach& reach();

  // Where the rows come from: GameDB's "monster" table unless a test sets
  // its own (an empty function restores it).
  using RowSource = std::function<platform::Value(std::int32_t monsterId)>;
  static void setRowSource(RowSource source);
  static platform::Value monsterRow(std::int32_t monsterId);

  // The patrol's random numbers: the process-wide generator, or a source a
  // test installs (an empty function puts the generator back).
  static std::uint32_t random32();
  static void setRandomSource(std::function<std::uint32_t()> source);

  // ---- Pure rules (exposed for tests).
  // The figure's scale of a monster id: 2 for the large figures, else 1.
  static float figureScale(std::int32_t monsterId);
  // A patrol's tile on one axis around `home`: lo = max(0, home - 5) and
  // hi = max(0, home + 5) truncated; lo when they are equal, else
  // lo + floor(r / 100 + 0.5) with r = draw() mod 100 (hi - lo); no draw
  // when they are equal.
  static std::int32_t patrolTile(float home, const std::function<std::uint32_t()>& draw);
  // Whether the player at `player` has passed the home point `home` as seen
  // from the map's start point: checkTypeX 1 (start left of home) passes at
  // home.x <= player.x, 2 at home.x >= player.x; checkTypeY 3 (start below)
  // at home.y <= player.y, 4 at home.y >= player.y.
  static bool hasPassed(std::int32_t checkTypeX, std::int32_t checkTypeY, const CGPoint& home,
                        const CGPoint& player);

  static Ref<Monster> node() { return makeNode<Monster>(); }
  // A monster from the three ":" parts of a stage entry, added to the world
  // layer's content; null unless the parts read (stageMonsterText.h).
  static Ref<Monster> getMonsterByStageData(const std::vector<std::string>& parts);
  // A monster whose home tile is the tile of the map point, fight id 0,
  // added to the world layer's content (the boss displays).
  static Ref<Monster> getMonster(std::int32_t monsterId, const CGPoint& point);
  ~Monster() override;

  void onEnter() override;
  void onExit() override;
  // The shadow follows.
  void setPosition(const CGPoint& position) override;

  // Stops the checks; with YES restarts them kCheckStartDelay later, then
  // every kCheckInterval.
  void startMonsterAction(bool start);
  void startCheckTimer(float dt);
  void checkTimer(float dt);
  // Back to the home tile with a fresh movement at the first speed, the run
  // time 0 and the checks restarted.
  void restart();
  // Stops the checks and kFightDelay later asks for the battle (doFight).
  void fight();
  // A battle that was not started: the monster gives up its chase and its
  // checks start again (kCheckStartDelay later), so it may catch the player
  // anew.
  void watchAgain();
  void doFight(float dt);
  // z in the parent = 5000 - y.
  void updateZ();

  // ---- The tap.
  bool isTouchInSite(VxTouch* touch);
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // ---- Properties.
  std::int32_t monsterId() const { return monsterId_; }
  void setMonsterId(std::int32_t id) { monsterId_ = id; }
  std::int32_t fightId() const { return fightId_; }
  void setFightId(std::int32_t id) { fightId_ = id; }
  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type) { type_ = type; }
  const CGPoint& point() const { return point_; }
  void setPoint(const CGPoint& tile) { point_ = tile; }
  AnimationMonster* viewer() const { return viewer_.get(); }
  ActionMove* actionMove() const { return actionMove_.get(); }
  float runTime() const { return runTime_; }
  VxSprite* shadow() const { return shadow_.get(); }
  bool isFollow() const { return isFollow_; }
  bool isFirstCheckX() const { return isFirstCheckX_; }
  std::int32_t checkTypeX() const { return checkTypeX_; }
  std::int32_t checkTypeY() const { return checkTypeY_; }
  // Whether the checks are scheduled (waiting for their first run or running).
  bool isChecking() const { return checking_; }

 private:
  // The own player's position, (0, 0) without one.
  static CGPoint playerPosition();
  void stopChecks();
  void startChase(const CGPoint& player);
  void patrol();
  void removeShadow();

  std::int32_t monsterId_ = 0;
  std::int32_t fightId_ = 0;
  std::int32_t index_ = 0;
  std::int32_t type_ = 0;
  CGPoint point_{};
  Ref<AnimationMonster> viewer_;
  Ref<ActionMove> actionMove_;
  float runTime_ = 0;
  Ref<VxSprite> shadow_;
  bool isFollow_ = false;
  bool isFirstCheckX_ = false;
  std::int32_t checkTypeX_ = 0;
  std::int32_t checkTypeY_ = 0;
  bool checking_ = false;
  bool registered_ = false;
};
