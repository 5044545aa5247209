/*
 * Tests how grid actions give a node its grid, hand it on and drive it. Starting an action either
 * replaces the node's grid or, when a reuse count is set, goes on with the current one, which must
 * be active and match in size and kind. The tests follow this from a start through reuse and
 * stopping to the amplitude wrappers, which change an inner effect's strength over time. Copies,
 * reversed actions and refused sizes come last. Most tests go through the fixture's single node,
 * so the grid left by one start is what the next start finds.
 */
#include "engine/effects/VxGridAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxReverseTime.h"
#include "engine/effects/VxAccelAmplitude.h"
#include "engine/effects/VxAccelDeccelAmplitude.h"
#include "engine/effects/VxDeccelAmplitude.h"
#include "engine/effects/VxFadeOutTRTiles.h"
#include "engine/effects/VxPageTurn3D.h"
#include "engine/effects/VxReuseGrid.h"
#include "engine/effects/VxStopGrid.h"
#include "engine/effects/VxWaves3D.h"
#include "engine/support/VxException.h"
#include "tests/engine/effects/GridFixture.h"

namespace {

class VxGridActionTest : public vxtest::GridFixture {
 protected:
  // With 64 x 48 points, the 4 x 3 grids used in most tests have cells of 16 x 16.
  VxGridActionTest() : GridFixture(64, 48) {}

  // Gives the message of the VxException that the call throws, or an empty string when it throws
  // nothing. Other exceptions pass through and fail the test.
  static std::string thrown(const std::function<void()>& call) {
    try {
      call();
    } catch (const VxException& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(VxGridActionTest, StartGivesTheNodeANewActiveGridOfItsKind) {
  auto waves = VxWaves3D::actionWithDuration(1, CGSize{4, 3}, 1, 5);
  run(waves.get(), 0);
  ASSERT_NE(grid3D(), nullptr);
  EXPECT_TRUE(grid3D()->active());
  EXPECT_EQ(grid3D()->gridSize(), (CGSize{4, 3}));

  // A later grid action without reuse switches the old grid off and replaces it.
  Ref<VxGridBase> old(VxGridBase::ofNode(node_.get()));
  run(VxFadeOutTRTiles::actionWithDuration(1, CGSize{2, 2}).get(), 0);
  // The reference taken above keeps the old grid alive after the node has let go of it, so its
  // flag can still be read.
  EXPECT_FALSE(old->active());
  ASSERT_NE(tiledGrid(), nullptr);
  EXPECT_TRUE(tiledGrid()->active());
}

TEST_F(VxGridActionTest, ReusedGridContinuesFromItsCurrentShape) {
  auto first = VxWaves3D::actionWithDuration(1, CGSize{4, 3}, 1, 10);
  run(first.get(), 0.25f);
  Ref<VxGridBase> grid(VxGridBase::ofNode(node_.get()));
  const _vxVertex3F shaped = point(1, 1);
  // The point must have left its rest height. Otherwise the last check could not tell the current
  // shape from the original one.
  ASSERT_NE(shaped.z, 0.0f);

  VxReuseGrid::actionWithTimes(1)->startWithTarget(node_.get());
  EXPECT_EQ(grid->reuseGrid(), 1);
  auto second = VxWaves3D::actionWithDuration(1, CGSize{4, 3}, 1, 10);
  // Started without an update, so that only the effect of the start is seen: the same grid object
  // stays on the node and the count drops from 1 to 0.
  second->startWithTarget(node_.get());
  EXPECT_EQ(node_->grid(), grid.get());
  EXPECT_EQ(grid->reuseGrid(), 0);
  // The shape left by the first effect is now the rest shape, and the second effect builds on it.
  EXPECT_EQ(restPoint(1, 1), shaped);
}

TEST_F(VxGridActionTest, ReuseThatDoesNotFitThrows) {
  struct Case {
    const char* name;
    std::function<Ref<VxGridAction>()> next;
  };
  const Case cases[] = {
      {"other size",
       [] {
         return VxWaves3D::actionWithDuration(1, CGSize{2, 3}, 1, 10);
       }},
      {"tiled grid",
       [] {
         return VxFadeOutTRTiles::actionWithDuration(1, CGSize{4, 3});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is 0 at this point, so each case begins with a new 4 x 3 point grid.
    run(VxWaves3D::actionWithDuration(1, CGSize{4, 3}, 1, 10).get(), 0);
    VxGridBase::ofNode(node_.get())->setReuseGrid(1);
    auto next = c.next();
    EXPECT_EQ(thrown([&] { next->startWithTarget(node_.get()); }), "GridBase: Cannot reuse grid");
    // Clears the count, so that the next start makes a new grid instead of trying to reuse this
    // one.
    VxGridBase::ofNode(node_.get())->setReuseGrid(0);
  }
  // An inactive grid cannot be reused either.
  VxGridBase::ofNode(node_.get())->setReuseGrid(1);
  // Size and kind fit here, which leaves the inactive grid as the only reason to throw.
  VxGridBase::ofNode(node_.get())->setActive(false);
  auto next = VxWaves3D::actionWithDuration(1, CGSize{4, 3}, 1, 10);
  EXPECT_EQ(thrown([&] { next->startWithTarget(node_.get()); }), "GridBase: Cannot reuse grid");
}

TEST_F(VxGridActionTest, StopGridAndReuseGridActOnlyOnAnActiveGrid) {
  // Without a grid both do nothing.
  VxStopGrid::action()->startWithTarget(node_.get());
  VxReuseGrid::actionWithTimes(2)->startWithTarget(node_.get());
  EXPECT_EQ(node_->grid(), nullptr);

  run(VxPageTurn3D::actionWithDuration(1, CGSize{2, 2}).get(), 0);
  VxGridBase* grid = VxGridBase::ofNode(node_.get());
  VxStopGrid::action()->startWithTarget(node_.get());
  EXPECT_FALSE(grid->active());
  EXPECT_EQ(node_->grid(), grid);  // the inactive grid stays on the node
  VxReuseGrid::actionWithTimes(2)->startWithTarget(node_.get());
  // The request for two reuses is ignored because the grid is off, and the count stays 0.
  EXPECT_EQ(grid->reuseGrid(), 0);
}

TEST_F(VxGridActionTest, AmplitudeWrappersDriveTheInnerRate) {
  struct Case {
    const char* name;
    std::function<Ref<VxActionInterval>(const Ref<VxActionInterval>&)> wrap;
    float rate, t, expected;
  };
  // Builds a wrapper factory for a given rate. The rate is captured by value, because the inner
  // lambda is called after this one has returned.
  const auto accelDeccel = [](float rate) {
    return [rate](const Ref<VxActionInterval>& inner) -> Ref<VxActionInterval> {
      auto w = VxAccelDeccelAmplitude::actionWithAction(inner, 1);
      w->setRate(rate);
      return w;
    };
  };
  const auto accel = [](const Ref<VxActionInterval>& inner) -> Ref<VxActionInterval> {
    auto w = VxAccelAmplitude::actionWithAction(inner, 1);
    w->setRate(2);
    return w;
  };
  const auto deccel = [](const Ref<VxActionInterval>& inner) -> Ref<VxActionInterval> {
    auto w = VxDeccelAmplitude::actionWithAction(inner, 1);
    w->setRate(2);
    return w;
  };
  // The accel-deccel wrapper rises to 1 at half time and mirrors the rest: t = 0.75 doubles to
  // 1.5, which becomes 2 - 1.5 = 0.5. Accel gives t to the power of the rate, 0.5^2 = 0.25, and
  // deccel does the same with 1 - t.
  const Case cases[] = {
      {"accel-deccel", accelDeccel(1), 1, 0.0f, 0.0f},
      {"accel-deccel", accelDeccel(1), 1, 0.25f, 0.5f},
      {"accel-deccel", accelDeccel(1), 1, 0.5f, 1.0f},
      {"accel-deccel", accelDeccel(1), 1, 0.75f, 0.5f},
      {"accel-deccel", accelDeccel(1), 1, 1.0f, 0.0f},
      {"accel", accel, 2, 0.5f, 0.25f},
      {"deccel", deccel, 2, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " t = " << c.t);
    auto inner = VxWaves3D::actionWithDuration(1, CGSize{4, 3}, 1, 10);
    auto wrapper = c.wrap(inner);
    wrapper->startWithTarget(node_.get());
    EXPECT_TRUE(node_->grid() && node_->grid()->active());  // the inner effect started too
    wrapper->update(c.t);
    // Read from the test's own reference, so the wrapper has to drive this very object and not a
    // copy.
    EXPECT_FLOAT_EQ(inner->amplitudeRate(), c.expected);
  }
}

// A move has no amplitude rate to set. The wrapper still accepts it at creation and at start, and
// the exception comes only when the rate is first applied. A null inner action is refused at
// creation.
TEST_F(VxGridActionTest, AmplitudeWrapperAroundAPlainActionThrowsAtItsFirstUpdate) {
  auto wrapper = VxAccelAmplitude::actionWithAction(VxMoveBy::actionWithDuration(1, CGPoint{1, 1}), 1);
  ASSERT_TRUE(wrapper);
  wrapper->startWithTarget(node_.get());
  EXPECT_EQ(thrown([&] { wrapper->update(0.5f); }),
            "IntervalAction (Amplitude): Abstract class needs implementation");
  EXPECT_FALSE(VxAccelAmplitude::actionWithAction(nullptr, 1));
}

TEST_F(VxGridActionTest, AmplitudeWrappersCopyAndReverseTheirInnerEffect) {
  auto inner = VxWaves3D::actionWithDuration(1, CGSize{4, 3}, 1, 10);
  auto wrapper = VxAccelDeccelAmplitude::actionWithAction(inner, 2);
  wrapper->setRate(3);
  auto copy = platform::cast<VxAccelDeccelAmplitude>(wrapper->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->rate(), 3.0f);
  // The duration is the wrapper's own 2 seconds, not the 1 second of the inner effect.
  EXPECT_EQ(copy->duration(), 2.0f);
  auto reversed = platform::cast<VxAccelDeccelAmplitude>(wrapper->reverse());
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->duration(), 2.0f);
}

// The base action can be created with a size, but it has no kind of grid to make, so starting it
// throws.
TEST_F(VxGridActionTest, BaseGridActionHasNoGridOfItsOwn) {
  auto action = VxGridAction::actionWithDuration(1, CGSize{2, 2});
  ASSERT_TRUE(action);
  EXPECT_EQ(thrown([&] { action->startWithTarget(node_.get()); }),
            "GridBase: Abstract class needs implementation");
}

TEST_F(VxGridActionTest, ReverseAndCopyKeepClassDurationAndSize) {
  auto turn = VxPageTurn3D::actionWithDuration(2, CGSize{6, 5});
  // The reverse is a time-reversing action around the effect, not another page turn.
  auto reversed = platform::cast<VxReverseTime>(turn->reverse());
  ASSERT_TRUE(reversed);
  EXPECT_EQ(reversed->duration(), 2.0f);
  auto copy = platform::cast<VxPageTurn3D>(turn->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->duration(), 2.0f);
  EXPECT_EQ(copy->gridSize(), (CGSize{6, 5}));
  // The reverse runs the effect backwards: at its start the page is turned.
  reversed->startWithTarget(node_.get());
  reversed->update(0);
  // Progress 0 of the reverse is progress 1 of the turn. Point (6, 0) rests at the right edge, x =
  // 64, and has been turned over to x = 0.
  EXPECT_EQ(point(6, 0).x, 0.0f);
}

TEST_F(VxGridActionTest, GridSizesTheMeshCannotHoldAreRefused) {
  EXPECT_FALSE(VxPageTurn3D::actionWithDuration(1, CGSize{0, 4}));
  EXPECT_FALSE(VxPageTurn3D::actionWithDuration(1, CGSize{-3, 4}));
  EXPECT_FALSE(VxPageTurn3D::actionWithDuration(1, CGSize{1.5f, 4}));
  // Vertex indices have 16 bits, so a mesh can hold 65536 vertices. 300 x 300 cells need 301 * 301
  // = 90601 points, while 255 x 255 need exactly 256 * 256 = 65536. Tiles do not share corners:
  // 128 * 128 * 4 = 65536 is their limit.
  EXPECT_FALSE(VxPageTurn3D::actionWithDuration(1, CGSize{300, 300}));
  EXPECT_TRUE(VxPageTurn3D::actionWithDuration(1, CGSize{255, 255}));
  EXPECT_FALSE(VxFadeOutTRTiles::actionWithDuration(1, CGSize{255, 255}));
  EXPECT_TRUE(VxFadeOutTRTiles::actionWithDuration(1, CGSize{128, 128}));

  // The setter keeps the size when the new one cannot be held.
  auto fade = VxFadeOutTRTiles::actionWithDuration(1, CGSize{4, 3});
  for (const CGSize size : {CGSize{255, 255}, CGSize{-1, 2}, CGSize{std::nanf(""), 2}, CGSize{1e9f, 1e9f}}) {
    fade->setGridSize(size);
    EXPECT_EQ(fade->gridSize(), (CGSize{4, 3}));
  }
  fade->setGridSize(CGSize{5, 2});
  EXPECT_EQ(fade->gridSize(), (CGSize{5, 2}));
  // The grid made at the start must use the size that the setter accepted last.
  run(fade.get(), 0.5f);
  EXPECT_EQ(tiledGrid()->gridSize(), (CGSize{5, 2}));
}

TEST_F(VxGridActionTest, EffectsWithoutAGridOnTheirTargetDoNothing) {
  // A target that is not a node gets no grid; updating must not fail.
  auto target = VxNode::node();
  auto waves = VxWaves3D::actionWithDuration(1, CGSize{2, 2}, 1, 10);
  waves->startWithTarget(target.get());
  // The grid is taken away after the start, so the effect has to look it up again and cope with
  // finding none: the update does nothing and a vertex reads as zero.
  target->setGrid(nullptr);
  waves->update(0.5f);
  EXPECT_EQ(waves->vertex(CGPoint{1, 1}), _vxVertex3F{});
}

}  // namespace
