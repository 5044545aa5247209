#pragma once
// The effect tests' stage: the shared director with a view of W x H points (a
// grid's texture is sized to the window), a node to run effects on, and
// helpers to read the node's grid.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/core/VxNode.h"
#include "engine/effects/VxGrid3D.h"
#include "engine/effects/VxGridAction.h"
#include "engine/effects/VxTiledGrid3D.h"
#include "platform/foundation/Random.h"
#include "tests/support/engine/HeadlessDirector.h"

inline std::ostream& operator<<(std::ostream& out, const _vxVertex3F& v) {
  return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

namespace vxtest {

inline bool sameQuad(const _vxQuad3& a, const _vxQuad3& b) {
  return a.bl == b.bl && a.br == b.br && a.tl == b.tl && a.tr == b.tr;
}

inline bool isZeroQuad(const _vxQuad3& q) { return sameQuad(q, _vxQuad3{}); }

class GridFixture : public HeadlessDirector {
 protected:
  explicit GridFixture(int width = 480, int height = 320)
      : HeadlessDirector(width, height), width_(width), height_(height) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    attachView(static_cast<float>(width_), static_cast<float>(height_));
    node_ = VxNode::node();
    platform::Random::shared().seed(1);
  }

  // Starts `action` on the node and applies progress t.
  void run(VxGridAction* action, float t) {
    ASSERT_NE(action, nullptr);
    action->startWithTarget(node_.get());
    action->update(t);
  }

  VxGrid3D* grid3D() const { return dynamic_cast<VxGrid3D*>(node_->grid()); }
  VxTiledGrid3D* tiledGrid() const { return dynamic_cast<VxTiledGrid3D*>(node_->grid()); }

  // The current and rest point (i, j) of the node's 3D grid.
  _vxVertex3F point(float i, float j) const { return grid3D()->vertex(CGPoint{i, j}); }
  _vxVertex3F restPoint(float i, float j) const { return grid3D()->originalVertex(CGPoint{i, j}); }
  // The current and rest tile (i, j) of the node's tiled grid.
  _vxQuad3 tileAt(float i, float j) const { return tiledGrid()->tile(CGPoint{i, j}); }
  _vxQuad3 restTile(float i, float j) const { return tiledGrid()->originalTile(CGPoint{i, j}); }

  int width_;
  int height_;
  Ref<VxNode> node_;
};

}  // namespace vxtest
