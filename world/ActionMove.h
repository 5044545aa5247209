#pragma once
// ActionMove: walks a node along a list of points at a constant speed, one
// straight segment after the other, mirroring the node to face the way it
// goes and, for a RolePlayer, turning its figure among five directions with a
// look-ahead that keeps a figure from flickering on zig-zag paths.
//
// It is not an engine action: its owner keeps it and calls update() every
// frame; nothing moves otherwise. The moving node is not held (a zeroing weak
// reference): once it is gone the walk stops and no completion is performed.
//
// A segment that has no length, or a speed of 0 or less, ends in the first
// frame: the node is put on the segment's end, never on a NaN or infinite
// position.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/VxNode.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "world/AStarNode.h"
#include "world/MapManager.h"

class ActionMove : public platform::Object {
 public:
  // One point of a walk: a path node (the centre of its tile on the current
  // map) or a map point as text ("{x, y}").
  using Item = std::variant<Ref<AStarNode>, std::string>;
  using Call = platform::Selector<>;

  // Directions of a figure: 1 up, 2 up-diagonal, 3 side, 4 down-diagonal,
  // 5 down; 0 on the borders between them.
  static std::int32_t directionForAngle(double degrees);
  // The direction of the segment from -> to (angle counter-clockwise from +x,
  // y up, brought to 0 <= a < 360).
  static std::int32_t directionFrom(const CGPoint& from, const CGPoint& to);
  // The items of a walking path: its nodes, or its one point text.
  static std::vector<Item> itemsOf(const MapManager::RunPath& path);

  ActionMove() = default;
  // An empty walk.
  static Ref<ActionMove> create();
  void start();

  // Stops the current walk and walks the items from the node's position.
  void moveTo(std::vector<Item> items);
  // Ends the walk or begins the next segment.
  void checkPoint();
  // The map point of an item; nothing for a path node when no map is there
  // to place it (a point text reads leniently, unreadable numbers as 0).
  static std::optional<CGPoint> getTargetPoint(const Item& item);
  void update(float dt);
  // Stops where it is; the list and the call stay, nothing is performed.
  void stop();
  // Ends the walk: the call, when set, is performed on the node and cleared.
  void moveEnd();
  // Walking with exactly one point left (heading for the second-to-last).
  bool isPrepareMoveEnd() const { return isMove_ && targetPoints_.size() == 1; }

  bool isMove() const { return isMove_; }
  void setIsMove(bool isMove) { isMove_ = isMove; }
  VxNode* viewer() const { return viewer_.lock().get(); }
  void setViewer(VxNode* viewer) { viewer_ = viewer; }
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  const Call& call() const { return call_; }
  void setCall(Call call) { call_ = std::move(call); }
  std::int32_t distance() const { return distance_; }
  void setDistance(std::int32_t distance) { distance_ = distance; }
  bool isNotChangeFlipX() const { return isNotChangeFlipX_; }
  void setIsNotChangeFlipX(bool keep) { isNotChangeFlipX_ = keep; }
  std::int32_t step() const { return step_; }
  std::size_t pointsLeft() const { return targetPoints_.size(); }
  const CGPoint& targetPoint() const { return targetPoint_; }

 private:
  // The direction a RolePlayer takes for a segment of direction d.
  std::int32_t lookAhead(std::int32_t d, std::int32_t current) const;

  std::deque<Item> targetPoints_;
  bool isMove_ = false;
  platform::WeakRef<VxNode> viewer_;
  float speed_ = 0;
  CGPoint startPoint_{};
  CGPoint targetPoint_{};
  float aTime_ = 0;
  float fTime_ = 0;
  CGPoint delta_{};
  Call call_;
  std::int32_t distance_ = 0;
  bool isNotChangeFlipX_ = false;
  std::int32_t step_ = 0;
};
