// The older argument orders of the grid effects forward to the current ones.

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <vector>

#include "engine/effects/VxFlipX3D.h"
#include "engine/effects/VxJumpTiles3D.h"
#include "engine/effects/VxLens3D.h"
#include "engine/effects/VxLiquid.h"
#include "engine/effects/VxPageTurn3D.h"
#include "engine/effects/VxRipple3D.h"
#include "engine/effects/VxShaky3D.h"
#include "engine/effects/VxShakyTiles3D.h"
#include "engine/effects/VxShatteredTiles3D.h"
#include "engine/effects/VxShuffleTiles.h"
#include "engine/effects/VxSplitCols.h"
#include "engine/effects/VxSplitRows.h"
#include "engine/effects/VxTurnOffTiles.h"
#include "engine/effects/VxTwirl.h"
#include "engine/effects/VxWaves.h"
#include "engine/effects/VxWaves3D.h"
#include "engine/effects/VxWavesTiles3D.h"
#include "tests/engine/effects/GridFixture.h"

namespace {

// Compares two actions by the mesh they produce, so an argument forwarded to the wrong place shows
// up as a different shape without the test reading the fields of the effects.
class GridEffectAliasesTest : public vxtest::GridFixture {
 protected:
  // The shape the action gives a fresh node at t = 0.3, every point or corner
  // as floats; the random generator is seeded first.
  std::vector<float> shapeOf(VxGridAction* action) {
    // A new node per call keeps the grid of the previous action out of the result. Seeding comes
    // before startWithTarget, so random numbers drawn at the start or during the update are the
    // same for both actions of a pair.
    node_ = VxNode::node();
    platform::Random::shared().seed(99);
    action->startWithTarget(node_.get());
    action->update(0.3f);
    // Stays empty if the node ends up with neither kind of grid. The caller checks for that, since
    // two empty shapes would compare as equal.
    std::vector<float> shape;
    if (VxGrid3D* grid = grid3D()) {
      for (const _vxVertex3F& v : grid->vertices()) shape.insert(shape.end(), {v.x, v.y, v.z});
    } else if (VxTiledGrid3D* tiled = tiledGrid()) {
      // A tiled grid stores four corners per tile, as neighbouring tiles can separate, so a tile
      // adds 12 floats where a mesh point adds 3.
      for (const _vxQuad3& q : tiled->vertices()) {
        for (const _vxVertex3F& v : {q.bl, q.br, q.tl, q.tr}) shape.insert(shape.end(), {v.x, v.y, v.z});
      }
    }
    return shape;
  }
};

// Initialises a fresh T with `init` and answers it, or null when refused.
template <class T>
Ref<VxGridAction> initialised(const std::function<bool(T*)>& init) {
  // T must derive from VxGridAction, because the reference is converted on return. A refused init
  // yields null, which the ASSERT in the loop reports under the name of the case.
  auto action = make<T>();
  return init(action.get()) ? action : nullptr;
}

// Runs a table of pairs, one built through the older form and one through the current form with
// the same values. A pair must agree in dynamic type, duration and grid size, and then in the
// shape both give a fresh node. To cover another older form, add a row with its name and the two
// ways of building it.
TEST_F(GridEffectAliasesTest, EachOlderFormForwardsToItsCurrentOperation) {
  // Width and height differ, so a forward that swapped them would fail the grid size check.
  const CGSize g{6, 4};
  // Lies well inside the grid, so effects with a radius of 150 around it reach several points and
  // the shapes differ from rest.
  const CGPoint c{200, 150};
  struct Case {
    const char* name;
    // Factories rather than finished actions, so an action is built inside the loop, after its
    // name is on the trace. The lambdas capture the locals by reference and must not outlive this
    // test body.
    std::function<Ref<VxGridAction>()> alias, current;
  };
  // The older forms take the effect's own values first, then grid size and duration; the current
  // ones start with duration and grid size. Values such as 3, 12 and 2 differ from one another so
  // that a mix-up changes the result.
  const std::vector<Case> cases = {
      {"VxGridAction actionWithSize", [&] { return VxGridAction::actionWithSize(g, 2); },
       [&] { return VxGridAction::actionWithDuration(2, g); }},
      {"VxPageTurn3D initWithSize",
       [&] { return initialised<VxPageTurn3D>([&](VxPageTurn3D* a) { return a->initWithSize(g, 2); }); },
       [&] { return VxPageTurn3D::actionWithDuration(2, g); }},
      {"VxWaves3D actionWithWaves", [&] { return VxWaves3D::actionWithWaves(3, 12, g, 2); },
       [&] { return VxWaves3D::actionWithDuration(2, g, 3, 12); }},
      {"VxWaves3D initWithWaves",
       [&] { return initialised<VxWaves3D>([&](VxWaves3D* a) { return a->initWithWaves(3, 12, g, 2); }); },
       [&] { return VxWaves3D::actionWithDuration(2, g, 3, 12); }},
      {"VxLiquid actionWithWaves", [&] { return VxLiquid::actionWithWaves(3, 12, g, 2); },
       [&] { return VxLiquid::actionWithDuration(2, g, 3, 12); }},
      {"VxLiquid initWithWaves",
       [&] { return initialised<VxLiquid>([&](VxLiquid* a) { return a->initWithWaves(3, 12, g, 2); }); },
       [&] { return VxLiquid::actionWithDuration(2, g, 3, 12); }},
      {"VxLens3D actionWithPosition", [&] { return VxLens3D::actionWithPosition(c, 150, g, 2); },
       [&] { return VxLens3D::actionWithDuration(2, g, c, 150); }},
      {"VxLens3D initWithPosition",
       [&] { return initialised<VxLens3D>([&](VxLens3D* a) { return a->initWithPosition(c, 150, g, 2); }); },
       [&] { return VxLens3D::actionWithDuration(2, g, c, 150); }},
      {"VxRipple3D actionWithPosition", [&] { return VxRipple3D::actionWithPosition(c, 150, 2, 9, g, 2); },
       [&] { return VxRipple3D::actionWithDuration(2, g, c, 150, 2, 9); }},
      {"VxRipple3D initWithPosition",
       [&] {
         // Older order: position, radius, waves, amplitude, then grid size and duration.
         return initialised<VxRipple3D>(
             [&](VxRipple3D* a) { return a->initWithPosition(c, 150, 2, 9, g, 2); });
       },
       [&] { return VxRipple3D::actionWithDuration(2, g, c, 150, 2, 9); }},
      {"VxShaky3D actionWithRange", [&] { return VxShaky3D::actionWithRange(4, true, g, 2); },
       [&] { return VxShaky3D::actionWithDuration(2, g, 4, true); }},
      {"VxShaky3D initWithRange",
       [&] { return initialised<VxShaky3D>([&](VxShaky3D* a) { return a->initWithRange(4, true, g, 2); }); },
       [&] { return VxShaky3D::actionWithDuration(2, g, 4, true); }},
      {"VxWaves actionWithWaves", [&] { return VxWaves::actionWithWaves(3, 12, true, false, g, 2); },
       [&] { return VxWaves::actionWithDuration(2, g, 3, 12, true, false); }},
      {"VxWaves initWithWaves",
       [&] {
         // The flags are the reverse of those in the factory row above, so the two rows together
         // show both directions on and off, and exchanged flags would move the wrong axis.
         return initialised<VxWaves>([&](VxWaves* a) { return a->initWithWaves(3, 12, false, true, g, 2); });
       },
       [&] { return VxWaves::actionWithDuration(2, g, 3, 12, false, true); }},
      {"VxTwirl actionWithPosition", [&] { return VxTwirl::actionWithPosition(c, 2, 3, g, 2); },
       [&] { return VxTwirl::actionWithDuration(2, g, c, 2, 3); }},
      {"VxTwirl initWithPosition",
       [&] { return initialised<VxTwirl>([&](VxTwirl* a) { return a->initWithPosition(c, 2, 3, g, 2); }); },
       [&] { return VxTwirl::actionWithDuration(2, g, c, 2, 3); }},
      {"VxShakyTiles3D actionWithRange", [&] { return VxShakyTiles3D::actionWithRange(4, true, g, 2); },
       [&] { return VxShakyTiles3D::actionWithDuration(2, g, 4, true); }},
      {"VxShakyTiles3D initWithRange",
       [&] {
         // Uses false where the factory row uses true, so a flag that was fixed instead of
         // forwarded would fail one of the two rows.
         return initialised<VxShakyTiles3D>(
             [&](VxShakyTiles3D* a) { return a->initWithRange(4, false, g, 2); });
       },
       [&] { return VxShakyTiles3D::actionWithDuration(2, g, 4, false); }},
      {"VxShatteredTiles3D actionWithRange",
       [&] { return VxShatteredTiles3D::actionWithRange(4, true, g, 2); },
       [&] { return VxShatteredTiles3D::actionWithDuration(2, g, 4, true); }},
      {"VxShatteredTiles3D initWithRange",
       [&] {
         return initialised<VxShatteredTiles3D>(
             [&](VxShatteredTiles3D* a) { return a->initWithRange(4, true, g, 2); });
       },
       [&] { return VxShatteredTiles3D::actionWithDuration(2, g, 4, true); }},
      {"VxShuffleTiles actionWithSeed", [&] { return VxShuffleTiles::actionWithSeed(5, g, 2); },
       [&] { return VxShuffleTiles::actionWithDuration(2, g, 5); }},
      {"VxShuffleTiles initWithSeed",
       [&] {
         // The 5 is the seed given to the effect as an argument. It is separate from the 99 with
         // which shapeOf seeds the shared generator.
         return initialised<VxShuffleTiles>([&](VxShuffleTiles* a) { return a->initWithSeed(5, g, 2); });
       },
       [&] { return VxShuffleTiles::actionWithDuration(2, g, 5); }},
      {"VxTurnOffTiles actionWithSeed", [&] { return VxTurnOffTiles::actionWithSeed(5, g, 2); },
       [&] { return VxTurnOffTiles::actionWithDuration(2, g, 5); }},
      {"VxTurnOffTiles initWithSeed",
       [&] {
         return initialised<VxTurnOffTiles>([&](VxTurnOffTiles* a) { return a->initWithSeed(5, g, 2); });
       },
       [&] { return VxTurnOffTiles::actionWithDuration(2, g, 5); }},
      {"VxWavesTiles3D actionWithWaves", [&] { return VxWavesTiles3D::actionWithWaves(3, 12, g, 2); },
       [&] { return VxWavesTiles3D::actionWithDuration(2, g, 3, 12); }},
      {"VxWavesTiles3D initWithWaves",
       [&] {
         return initialised<VxWavesTiles3D>([&](VxWavesTiles3D* a) { return a->initWithWaves(3, 12, g, 2); });
       },
       [&] { return VxWavesTiles3D::actionWithDuration(2, g, 3, 12); }},
      {"VxJumpTiles3D actionWithJumps", [&] { return VxJumpTiles3D::actionWithJumps(3, 12, g, 2); },
       [&] { return VxJumpTiles3D::actionWithDuration(2, g, 3, 12); }},
      {"VxJumpTiles3D initWithJumps",
       [&] {
         // Jumps and amplitude are 3 and 12 here, and duration follows the grid size at the end.
         return initialised<VxJumpTiles3D>([&](VxJumpTiles3D* a) { return a->initWithJumps(3, 12, g, 2); });
       },
       [&] { return VxJumpTiles3D::actionWithDuration(2, g, 3, 12); }},
      {"VxSplitRows actionWithRows", [&] { return VxSplitRows::actionWithRows(5, 2); },
       [&] { return VxSplitRows::actionWithDuration(2, 5); }},
      {"VxSplitRows initWithRows",
       [&] { return initialised<VxSplitRows>([&](VxSplitRows* a) { return a->initWithRows(5, 2); }); },
       [&] { return VxSplitRows::actionWithDuration(2, 5); }},
      {"VxSplitCols actionWithCols", [&] { return VxSplitCols::actionWithCols(5, 2); },
       [&] { return VxSplitCols::actionWithDuration(2, 5); }},
      {"VxSplitCols initWithCols",
       [&] { return initialised<VxSplitCols>([&](VxSplitCols* a) { return a->initWithCols(5, 2); }); },
       [&] { return VxSplitCols::actionWithDuration(2, 5); }},
  };
  // The cheap comparisons come first, so a wrong type, duration or size is reported as such next
  // to any difference in shape.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ref<VxGridAction> alias = k.alias();
    Ref<VxGridAction> current = k.current();
    // Both are dereferenced below, so a null must stop here. ASSERT leaves the whole test, and the
    // rows after the failing one are then not run.
    ASSERT_TRUE(alias && current);
    // Through a reference to a polymorphic class, typeid gives the type of the object itself.
    // Comparing the declared types would prove nothing, as both are VxGridAction.
    const VxGridAction& aliasAction = *alias;
    const VxGridAction& currentAction = *current;
    EXPECT_EQ(typeid(aliasAction), typeid(currentAction));
    EXPECT_EQ(alias->duration(), current->duration());
    EXPECT_EQ(alias->gridSize(), current->gridSize());
    // An exact type comparison is needed, since the effects derive from VxGridAction too. Only the
    // first row of the table matches and skips the shape check.
    if (typeid(aliasAction) == typeid(VxGridAction)) continue;  // no grid of its own to compare
    // The shape is returned as a copy of the floats, so it survives the second shapeOf call, which
    // replaces the node.
    const std::vector<float> aliasShape = shapeOf(alias.get());
    EXPECT_FALSE(aliasShape.empty());
    // No tolerance is needed: equal class, arguments, seed and time lead through the same
    // arithmetic, so the floats must match exactly.
    EXPECT_EQ(aliasShape, shapeOf(current.get()));
  }
  // The older form refuses what the current one refuses.
  EXPECT_FALSE(VxWaves3D::actionWithWaves(1, 1, CGSize{0, 2}, 1));
  // Refusal shows as a null reference. A zero width is covered just above and a negative height
  // here.
  EXPECT_FALSE(VxGridAction::actionWithSize(CGSize{2, -1}, 1));
}

}  // namespace
