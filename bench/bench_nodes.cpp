// The node tree's share of a frame: visiting 10,000 plain nodes (which draw
// nothing) with their transforms, once with cached transforms and once with
// every transform recomputed. Reported per node.

#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/VxNode.h"
#include "platform/math/MatrixStack.h"

namespace {

constexpr int kBranches = 100;
constexpr int kLeavesPerBranch = 99;  // 1 + 100 + 9,900 = 10,001 nodes

struct Tree {
  Ref<VxNode> root;
  std::vector<VxNode*> nodes;  // every node but the root
};

Tree makeTree() {
  Tree tree;
  tree.root = VxNode::node();
  for (int b = 0; b < kBranches; ++b) {
    auto branch = VxNode::node();
    branch->setPosition({b * 3.0f, b * 2.0f});
    branch->setRotation(b * 1.5f);
    branch->setContentSize({32, 32});
    branch->setAnchorPoint({0.5f, 0.5f});
    tree.root->addChild(branch, b % 3 - 1);
    tree.nodes.push_back(branch.get());
    for (int l = 0; l < kLeavesPerBranch; ++l) {
      auto leaf = VxNode::node();
      leaf->setPosition({l * 1.0f, -l * 1.0f});
      leaf->setScale(1.0f + (l % 5) * 0.1f);
      leaf->setContentSize({16, 16});
      leaf->setAnchorPoint({0.5f, 0.5f});
      if (l % 4 == 0) leaf->setRotation(l * 2.0f);
      branch->addChild(leaf, l % 7 - 3);
      tree.nodes.push_back(leaf.get());
    }
  }
  return tree;
}

void visitFrame(VxNode* root) {
  vxMatrixMode(kVxGLModelView);
  vxMatrixLoadIdentity();
  vxMatrixPush();
  root->visit();
  vxMatrixPop();
}

void reportPerNode(benchmark::State& state, const Tree& tree) {
  state.counters["per_node"] = benchmark::Counter(static_cast<double>(tree.nodes.size() + 1),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// Transforms cached: the steady state of a scene where little moves.
void BM_VisitTreeCached(benchmark::State& state) {
  Tree tree = makeTree();
  visitFrame(tree.root.get());  // sorts the children and fills the caches
  for (auto _ : state) visitFrame(tree.root.get());
  reportPerNode(state, tree);
}
BENCHMARK(BM_VisitTreeCached)->Unit(benchmark::kMicrosecond);

// Every node moved each frame: each transform is recomputed during the visit.
void BM_VisitTreeAllMoving(benchmark::State& state) {
  Tree tree = makeTree();
  visitFrame(tree.root.get());
  float shift = 0;
  for (auto _ : state) {
    state.PauseTiming();
    shift += 0.5f;
    for (VxNode* n : tree.nodes) n->setPosition({n->position().x + shift, n->position().y});
    state.ResumeTiming();
    visitFrame(tree.root.get());
  }
  reportPerNode(state, tree);
}
BENCHMARK(BM_VisitTreeAllMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
