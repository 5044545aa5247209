#pragma once
// RolePlayer: a player standing on the map, the own player or another one.
// It carries the animated figure of the player's hero (AnimationRole) with its
// suit, a shadow beside it in the parent, the name and guild name, a mount
// figure and the sitting effects, and walks along the map's A* paths.
//
// A walk's path is searched on one of a few serial "mapfinder" queues (taken
// in turn, so that many players' searches run on several cores), over a
// snapshot of the map's walkability taken on the main thread and the map's
// cancel flag; the result comes back on the main queue. Each walk has a
// generation number: only the newest search starts a walk, records the
// location and sends "move", so two quick taps never end on the slower one.
// A role removed, hidden or left, or a map removed, while its search runs
// receives nothing. The completion target of a walk and of a hidden role's
// jump is not held: a target gone first is never called.
//
// The own player is the role manager's player; only it records its location,
// remembers its facing across maps and shows the guild name in its own colour.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "world/ActionMove.h"
#include "world/AnimationRole.h"
#include "world/MapManager.h"

class AnimationViewer;
namespace gameui {
class CarViewerContent;
}

class RolePlayer : public VxSprite, public VxTouchOneByOneDelegate, public AnimationRole::Owner {
 public:
  using Call = platform::Selector<>;

  // Walking speeds in points a second; a mount multiplies them by its "speed".
  static constexpr float kPadSpeed = 350.0f;
  static constexpr float kPhoneSpeed = 175.0f;
  static constexpr const char* kShadowImage = "images/shadow.png";
  static constexpr const char* kNameFont = "STHeitiTC-Medium";
  static constexpr int kNameTag = 123;
  static constexpr int kShadowTag = 555;
  static constexpr int kSitEffect1Tag = 7001;
  static constexpr int kSitEffect2Tag = 7002;
  static constexpr int kFigureZ = 1;
  static constexpr int kNameZ = 100;
  static constexpr int kUplevelBackTag = -36278;
  static constexpr int kUplevelFrontTag = -36279;
  static constexpr int kEffectTag = -7676;
  static constexpr int kTaskStatusTag = 5642;
  static constexpr int kMapPointerTag = 10008;
  // Seconds after which a hidden role's walk performs its completion.
  static constexpr float kHiddenWalkDelay = 0.002f;
  // Seconds between two frame updates of a shown role.
  static constexpr float kUpdateInterval = 1.0f / 60.0f;

  static Ref<RolePlayer> node();
  bool init() override;
  ~RolePlayer() override;

  // Forgets the own player's remembered facing.
  static void reset();

  // ---- Showing
  // Anchor (0.5, 0), the hero row's "offset"; builds the role when isShow.
  void start();
  // start after `seconds`.
  void startDelay(float seconds);
  void showPlayer();
  void hidePlayer();
  void doShowPlayer();
  // Removes the figure, the shadow, the sitting effects, the mount, the name
  // and every other child.
  void removeAll();
  // Only while shown: the role's and the shadow's visibility.
  void setVisible(bool visible) override;
  // The shadow follows.
  void setPosition(const CGPoint& position) override;
  void onEnter() override;
  void onExit() override;
  // Every frame while shown: z order trunc(5000 - y) in the parent, the walk.
  void updateTimer(float dt);

  // ---- Figure
  // Turns the figure (0 is ignored); the own player's facing is remembered.
  void setRoleDir(std::int32_t dir);
  // The figure's mirroring (+1 or -1), not the role node's.
  void setScaleX(float scaleX) override;
  // Faces a map point; nothing for x <= 0 or y <= 0.
  void updateDir(const CGPoint& point);
  // Own player: the suit worn by the hero ("eq2" -> the equipment's "eid").
  void updateSuit();
  void updateSuit(std::int32_t suitId);
  // Mounts (c >= 1) or leaves the mount; sets the walking speed.
  void updateCar(std::int32_t carId);
  void showCarEffect(std::int32_t carId);
  void removeCarEffect();
  // 0 normal, 1 sitting, 2 unable to walk.
  void setState(std::int32_t state);
  void showSitEffect();
  void removeSitEffect();
  // The name sprite (tag 123) with the guild name over it: its letters in a
  // dark rim, a couple of points over the name's.
  void showName();
  // The figure changed: the name is placed on it again.
  void updateViewer() override { showName(); }
  // The progress bar of a timed action above the role, in its parent: the
  // fill grows to full in 2.5 s and stays until closeLoading.
  void startLoading(const std::string& text);
  void updateLoading(float dt);
  void closeLoading();
  VxSprite* loading() const { return loading_.get(); }

  // The own player's arrow towards a followed node (type 2 maps): made
  // hidden in the parent, shown while there is a target farther than 180
  // points (90 on a phone), turned towards it.
  void showMapPointer();
  // Own player only: the node followed (not held); the arrow shows exactly
  // while there is one.
  void setFollowTarget(VxNode* target);
  VxNode* followTarget() const { return followTarget_.lock().get(); }
  void updateMapPointer();
  void hideMapPointer();
  // The node is no longer followed when it is the target.
  void checkFollowTarget(VxNode* node);
  VxSprite* mapPointer() const { return mapPointer_.get(); }

  // The level-up animations, played once behind and before the figure.
  void showUplevel();
  void closeUplevel();
  // An effect at the feet in place of the last one; `call` is performed on
  // `target` (not held) when it ends.
  void showEffect(std::int32_t effectId, platform::Object* target, const Call& call);
  // A quest mark (YES: begun, NO: done) that rises and fades, unless one is up.
  void showTaskStatus(bool begun);
  // (figure width, figure height - offset), the offset halved on a phone;
  // (0, 0) without a figure.
  CGSize getRolePlayerSize() const;

  // ---- Walking
  // Walks to a map point (a hidden role is put there at once). An earlier
  // walk's arrival call is dropped at once: that walk will not end where it
  // meant to, even when this one finds no path.
  void moveTo(const CGPoint& point);
  // The own player's walk: when a path is found the destination tile is
  // recorded ("move" sent) before the figure moves, and `call` is performed
  // on `target` when the walk ends. A hidden role jumps there and performs
  // the call 0.002 s later. An earlier walk's arrival call is dropped at
  // once, as by moveTo above. No path: nothing else (an earlier walk still
  // under way goes on, without its arrival call).
  void moveTo(const CGPoint& point, platform::Object* target, Call call);
  // The walk under way, or the one whose path is still sought, goes on
  // without its arrival call.
  void dropArrival();
  // Stops the walk without its completion, which is dropped; the own
  // player's tile is recorded.
  void stopMove();
  // The "moving_alert_find" banner goes, then stopMove (only while walking).
  void stopMoveAndTask();
  // Performed by the walk when it ends.
  void moveEnd();
  bool isPrepareMoveEnd() const;
  // state is not 2 and no window keeps the player.
  bool isCanRun() const;
  // The figure runs. (This hides the node's isRunning, whether the node is
  // on a running scene: ask VxNode::isRunning for that.)
  bool isRunning() const;
  // A walk is under way.
  bool isMoving() const { return actionMove_ && actionMove_->isMove(); }
  // A walk was asked for and its path is still being sought: the figure
  // runs as soon as the path comes back.
  bool isSeekingPath() const { return soughtGeneration_ != 0 && soughtGeneration_ == walkGeneration_; }

  // ---- Touch (another player's tap binds the action ring)
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  // The touch lies in the hit box: the role's size, at least 100 x 80 on a
  // pad (50 x 40 on a phone), centred across and above the role's position.
  bool isTouchInSite(VxTouch* touch);

  // ---- Accessors
  std::int32_t player_id() const { return player_id_; }
  void setPlayer_id(std::int32_t id) { player_id_ = id; }
  std::int32_t role_id() const { return role_id_; }
  void setRole_id(std::int32_t id) { role_id_ = id; }
  std::int32_t suit_id() const { return suit_id_; }
  void setSuit_id(std::int32_t id) { suit_id_ = id; }
  std::int32_t car_id() const { return car_id_; }
  void setCar_id(std::int32_t id) { car_id_ = id; }
  std::int32_t level() const { return level_; }
  void setLevel(std::int32_t level) { level_ = level; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& allyName() const { return allyName_; }
  void setAllyName(std::string name) { allyName_ = std::move(name); }
  std::int32_t offset() const { return offset_; }
  std::int32_t state() const { return state_; }
  std::int32_t roleDir() const { return roleDir_; }
  ActionMove* actionMove() const { return actionMove_.get(); }
  void setActionMove(Ref<ActionMove> move) { actionMove_ = std::move(move); }
  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& moveEndCall() const { return moveEndCall_; }
  void setMoveEndCall(Call call) { moveEndCall_ = std::move(call); }
  const CGPoint& targetPoint() const { return targetPoint_; }
  void setTargetPoint(const CGPoint& point) { targetPoint_ = point; }
  bool isShow() const { return isShow_; }
  void setIsShow(bool show) { isShow_ = show; }
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected) { isSelected_ = selected; }
  AnimationRole* viewer() const { return viewer_.get(); }
  VxSprite* shadowSpr() const { return shadowSpr_.get(); }
  VxSprite* nameLabel() const { return nameLabel_.get(); }
  gameui::CarViewerContent* cvc() const { return cvc_.get(); }
  // The walking speed now (points a second).
  float speed() const;

  // The own player: the role manager's player.
  bool isOwnPlayer() const;
  // The walking speed for a mount (below 1: on foot) on this device.
  static float speedForCar(std::int32_t carId);
  // Seams of the walk's search for tests, empty by default: `beforeSearch`
  // runs on the "mapfinder" queue before each search with the point sought
  // (a test holds a search back with it), `delivered` on the main queue as
  // each result comes back, before it is looked at.
  struct SearchHooks {
    std::function<void(const CGPoint& to)> beforeSearch;
    std::function<void()> delivered;
  };
  static SearchHooks& searchHooks();

 private:
  // Searches a path to `point` in the background; `found` runs on the main
  // queue only when the role is alive, its walk is still the newest and the
  // path is not empty.
  void searchPath(const CGPoint& point, std::function<void(RolePlayer&, MapManager::RunPath)> found);
  // Starts the walk along the path (the figure runs).
  void walkPath(const MapManager::RunPath& path);
  // Cancels the walk searches under way.
  void cancelSearches() { ++walkGeneration_; }
  void startLater(float dt);
  void placeFigure();

  std::int32_t player_id_ = 0;
  std::int32_t role_id_ = 0;
  std::int32_t suit_id_ = 0;
  std::int32_t car_id_ = -1;
  std::int32_t level_ = 0;
  std::int32_t offset_ = 0;
  bool isShow_ = false;
  std::int32_t state_ = 0;
  std::string name_;
  std::string allyName_;
  Ref<VxSprite> nameLabel_;
  Ref<AnimationRole> viewer_;
  Ref<ActionMove> actionMove_;
  Ref<VxSprite> shadowSpr_;
  Ref<AnimationViewer> sitEffect1_;
  Ref<AnimationViewer> sitEffect2_;
  Ref<gameui::CarViewerContent> cvc_;
  Ref<VxSprite> loading_;
  Ref<VxSprite> mapPointer_;
  platform::WeakRef<VxNode> followTarget_;
  void forgetArrival();

  platform::WeakRef<platform::Object> target_;
  Call moveEndCall_;
  CGPoint targetPoint_{-1, -1};
  bool isSelected_ = false;
  std::int32_t roleDir_ = 0;
  float speed_ = 0;
  std::uint64_t walkGeneration_ = 0;
  // Counts the arrival calls dropped: a path found after a drop starts its
  // walk without the call it was asked with.
  std::uint64_t arrivalsDropped_ = 0;
  // The walk whose path is being sought (0: none).
  std::uint64_t soughtGeneration_ = 0;
  bool touchRegistered_ = false;
  bool updating_ = false;
  std::uint64_t jumps_ = 0;
};
