/*
 * Walks a node along a queue of points, one straight segment at a time. moveTo fills the queue and
 * checkPoint starts a segment; update then interpolates the position by elapsed time and calls
 * checkPoint again at the segment's end. An empty queue leads to moveEnd, which fires the
 * completion call once. The walker is held weakly, so each use locks it first.
 */
#include "world/ActionMove.h"

#include <cmath>

#include "platform/foundation/GeometryText.h"
#include "world/RolePlayer.h"

std::int32_t ActionMove::directionForAngle(double a) {
  // The ranges exclude their bounds, so an angle of exactly 65 matches none and gives 0. Mirrored
  // angles share a number: 45 and 135 both give 2.
  if (a > 65 && a < 115) return 1;
  if ((a > 25 && a < 65) || (a > 115 && a < 155)) return 2;
  if (a < 25 || a > 335 || (a > 155 && a < 205)) return 3;
  if ((a > 205 && a < 245) || (a > 295 && a < 335)) return 4;
  if (a > 245 && a < 295) return 5;
  return 0;
}

std::int32_t ActionMove::directionFrom(const CGPoint& from, const CGPoint& to) {
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  double a = std::atan2(dy, dx) * 180.0 / M_PI;
  // atan2 answers -180 to 180; a step of (1, -1) gives -45, which becomes 315 and so direction 4.
  if (dy < 0) a += 360;
  return directionForAngle(a);
}

std::vector<ActionMove::Item> ActionMove::itemsOf(const MapManager::RunPath& path) {
  std::vector<Item> items;
  if (path.pointText) {
    items.emplace_back(*path.pointText);
    return items;
  }
  items.reserve(path.nodes.size());
  for (const Ref<AStarNode>& node : path.nodes) items.emplace_back(node);
  return items;
}

Ref<ActionMove> ActionMove::create() {
  Ref<ActionMove> move = make<ActionMove>();
  move->start();
  return move;
}

void ActionMove::start() { targetPoints_.clear(); }

void ActionMove::moveTo(std::vector<Item> items) {
  // Halts the old walk without firing its completion call, which stays set for the new one.
  stop();
  targetPoints_.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  step_ = 0;
  checkPoint();
}

std::optional<CGPoint> ActionMove::getTargetPoint(const Item& item) {
  if (const Ref<AStarNode>* node = std::get_if<Ref<AStarNode>>(&item)) {
    MapManager* map = MapManager::existing();
    if (!*node || !map) return std::nullopt;
    return map->getTileToPosition((*node)->point());
  }
  return platform::pointFromString(std::get<std::string>(item));
}

std::int32_t ActionMove::lookAhead(std::int32_t d, std::int32_t current) const {
  if (d == current || targetPoints_.size() < 2) return d;
  // The current target is already off the queue, so these are the legs after it. With three points
  // left, both following legs must also head in d, or the old facing stays; this keeps a brief
  // zigzag from flipping the role.
  const std::size_t compared = targetPoints_.size() >= 3 ? 2 : 1;
  for (std::size_t i = 0; i < compared; ++i) {
    const std::optional<CGPoint> a = getTargetPoint(targetPoints_[i]);
    const std::optional<CGPoint> b = getTargetPoint(targetPoints_[i + 1]);
    if (!a || !b || directionFrom(*a, *b) != d) return current;
  }
  return d;
}

void ActionMove::checkPoint() {
  if (targetPoints_.empty()) {
    moveEnd();
    return;
  }
  Ref<VxNode> viewer = viewer_.lock();
  if (!viewer) {
    // The node is gone: nobody to walk or to call.
    isMove_ = false;
    return;
  }
  startPoint_ = viewer->position();
  const std::optional<CGPoint> target = getTargetPoint(targetPoints_.front());
  targetPoints_.pop_front();
  if (!target) {
    moveEnd();
    return;
  }
  targetPoint_ = *target;
  if (!isNotChangeFlipX_) viewer->setScaleX(startPoint_.x < targetPoint_.x ? 1.0f : -1.0f);
  if (auto* role = dynamic_cast<RolePlayer*>(viewer.get())) {
    const std::int32_t d = directionFrom(startPoint_, targetPoint_);
    role->setRoleDir(step_ == 0 ? d : lookAhead(d, role->roleDir()));
  }
  aTime_ = 0;
  delta_ = CGPoint{targetPoint_.x - startPoint_.x, targetPoint_.y - startPoint_.y};
  const double length = std::hypot(static_cast<double>(delta_.x), static_cast<double>(delta_.y));
  // No length or no speed: the segment takes no time and ends in the next frame.
  const double seconds = speed_ > 0 ? length / speed_ : 0.0;
  // A length of 300 at speed 150 takes 2 seconds.
  fTime_ = std::isfinite(seconds) ? static_cast<float>(seconds) : 0.0f;
  isMove_ = true;
  ++step_;
}

void ActionMove::update(float dt) {
  if (!isMove_) return;
  Ref<VxNode> viewer = viewer_.lock();
  if (!viewer) {
    isMove_ = false;
    return;
  }
  aTime_ += dt;
  const float t = fTime_ > 0 ? aTime_ / fTime_ : 1.0f;
  if (t < 1) {
    const CGPoint at{startPoint_.x + t * delta_.x, startPoint_.y + t * delta_.y};
    viewer->setPosition(at);
    // Moves on early from the present position, without snapping to the target: with distance_ 50,
    // a 200 long segment is left in the first frame at 50 or beyond.
    if (distance_ >= 1 && std::hypot(at.x - startPoint_.x, at.y - startPoint_.y) >= static_cast<float>(distance_)) {
      checkPoint();
    }
    return;
  }
  // Lands exactly on the target, so overshoot never carries into the next segment.
  viewer->setPosition(targetPoint_);
  checkPoint();
}

void ActionMove::stop() { isMove_ = false; }

void ActionMove::moveEnd() {
  isMove_ = false;
  distance_ = 0;
  if (!call_) return;
  // Emptied before the call runs, so the callback can set a new one or start another walk without
  // it being wiped afterwards.
  Call call = std::move(call_);
  call_ = Call();
  if (Ref<VxNode> viewer = viewer_.lock()) call(viewer.get());
}
