#pragma once
// One search node of the path finder: a tile, the node it was reached from,
// its costs and the number of direction changes on the way from the start.
//
// Two nodes are the same node when their tiles are equal. A node holds its
// parent, so a path handed out keeps its whole chain alive (a parent never
// refers to its children, so there is no cycle).

#include <cstddef>
#include <cstdint>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class AStarNode : public platform::Object {
 public:
  AStarNode() = default;

  // A node for the tile `point` (x and y truncated from it), turn count 0.
  static Ref<AStarNode> nodeAtPoint(const CGPoint& point);
  bool initAtPoint(const CGPoint& point);

  std::int32_t x() const { return x_; }
  std::int32_t y() const { return y_; }
  const CGPoint& point() const { return point_; }
  std::int32_t G() const { return G_; }
  void setG(std::int32_t g) { G_ = g; }
  std::int32_t H() const { return H_; }
  void setH(std::int32_t h) { H_ = h; }
  // Direction changes from the start to this node.
  std::int32_t cod() const { return cod_; }
  void setCod(std::int32_t cod) { cod_ = cod; }
  // G + H.
  std::int32_t cost() const { return G_ + H_; }

  AStarNode* parent() const { return parent_.get(); }
  // Links the node to `parent`; with a parent the turn count becomes the
  // parent's, one more when the parent has a parent of its own and the step
  // into the parent differs from the step out of it in x or y.
  void setParent(AStarNode* parent);

  // (x << 16) | (y & 0xFFFF).
  std::size_t hash() const;
  // Same kind and same tile.
  bool isEqual(const AStarNode* other) const;

 private:
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  Ref<AStarNode> parent_;
  CGPoint point_{};
  std::int32_t G_ = 0;
  std::int32_t H_ = 0;
  std::int32_t cod_ = 0;
};
