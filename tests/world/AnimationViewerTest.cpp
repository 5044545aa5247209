// The world's frame-animation viewer and its background loader: frame
// counts up to the first gap, synchronous and in the background alike; one
// frame shown still, two or more looping; a newer background load replacing
// a pending one; a viewer that goes before its load ends never called; the
// load tags wrapping; removal telling its target; and the closing step of
// the play-once variants, which a single frame runs one frame time later.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/VxSpriteFrame.h"
#include "tests/world/AnimationFixture.h"
#include "world/AnimationHelper.h"
#include "world/AnimationViewer.h"
#include "world/NpcEffects.h"

namespace {

using Frames = AnimationViewer::Frames;

class AnimationViewerTest : public vxtest::AnimationFixture {};

// Receives load results.
class Receiver : public platform::Object {
 public:
  // Keeps every delivery rather than the last one, so a test can tell one call from two, and an
  // empty list from no call at all.
  void take(const Frames& frames) { delivered.push_back(frames); }
  std::vector<Frames> delivered;
};

// Counting starts at 0 and stops at the first missing number: files 0, 1, 2 and 4 give three
// frames because 3 is absent, and 1, 2 and 3 give none because 0 is absent. Both loaders have to
// agree on this.
TEST_F(AnimationViewerTest, FramesCountUpToTheFirstGapInBothLoaders) {
  struct Case {
    std::vector<int> files;
    std::size_t frames;
  };
  const Case cases[] = {
      {{}, 0}, {{0}, 1}, {{0, 1}, 2}, {{0, 1, 2, 4}, 3}, {{1, 2, 3}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.files.size() << " files, case " << n);
    // One folder for the synchronous loader, one for the background one, so
    // that neither finds the other's frames cached.
    for (const char* loader : {"sync", "async"}) {
      const std::string folder = "fx/" + std::string(loader) + std::to_string(n) + "/";
      // The case without files writes nothing, so both loaders are also tried on a folder that
      // holds no frame.
      for (int file : c.files) writeSolid(folder + std::to_string(file) + ".png", 4, 4, {0, 0, 9, 255});
    }
    const std::string sync = "fx/sync" + std::to_string(n) + "/";
    const std::string async = "fx/async" + std::to_string(n) + "/";
    EXPECT_EQ(AnimationViewer::loadFileByFileFullPath(sync, "%d.png").size(), c.frames);
    // The check takes folder and pattern as one string and is true exactly when frame 0 can be
    // found, so files 1 to 3 alone do not count as an animation.
    EXPECT_EQ(AnimationViewer::checkHasAnimation(sync + "%d.png"), c.frames > 0);

    auto receiver = make<Receiver>();
    auto load =
        AnimationHelper::loadFileByFileFullPath(async, "%d.png", receiver.get(), VX_SEL(Receiver::take));
    // Read before any time passes: the number of frames is already settled when the call returns,
    // and only the pictures may still be on their way.
    EXPECT_EQ(load->maxCount(), static_cast<int>(c.frames));
    ASSERT_TRUE(settle());
    // Exactly one delivery holds for the empty folders too; a caller always hears the end of its
    // load, with an empty list if need be.
    ASSERT_EQ(receiver->delivered.size(), 1u);
    const Frames& frames = receiver->delivered.front();
    ASSERT_EQ(frames.size(), c.frames);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      // In folder order, and cached under the full relative path.
      EXPECT_EQ(frames[i].get(), cached(async + std::to_string(i) + ".png")) << i;
    }
    EXPECT_TRUE(load->isComplete());
    ++n;
  }
}

// A loop needs at least two frames. A single one is simply shown, and no action is left running on
// the viewer.
TEST_F(AnimationViewerTest, OneFrameStandsStillAndTwoOrMoreLoop) {
  writeFrames("fx/one/", 1);
  writeFrames("fx/three/", 3);
  struct Case {
    const char* folder;
    std::size_t actions;
    const char* shownAfterQuarter;  // 0.25 s later at 0.125 s per frame
  };
  const Case cases[] = {{"fx/one/", 0, "fx/one/0.png"}, {"fx/three/", 1, "fx/three/2.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    auto viewer = AnimationViewer::node();
    scene_->addChild(viewer);
    viewer->playAnimation(AnimationViewer::loadFileByFileFullPath(c.folder, "%d.png"));
    // Frame 0 is on show as soon as the call returns, before the first step of the scene.
    EXPECT_TRUE(viewer->isFrameDisplayed(cached(std::string(c.folder) + "0.png")));
    EXPECT_EQ(viewer->numberOfRunningActions(), c.actions);
    // At 0.125 s per frame, 0.25 s is two frame times, so the three-frame folder has reached frame
    // 2. The extra step is there because an action starts on the step after it is run.
    advance(0.25 + kStep);
    EXPECT_TRUE(viewer->isFrameDisplayed(cached(c.shownAfterQuarter)));
    viewer->removeFromParentAndCleanup(true);
  }
  // An empty list changes nothing.
  auto viewer = AnimationViewer::node();
  scene_->addChild(viewer);
  viewer->playAnimation(AnimationViewer::loadFileByFileFullPath("fx/three/", "%d.png"));
  // The loop started just above must survive this call; stopping it first and then finding nothing
  // to play would leave the count at 0.
  viewer->playAnimation(Frames{});
  EXPECT_EQ(viewer->numberOfRunningActions(), 1u);
}

// Both showing variants must drop a pending load when a newer one begins. The folders differ in
// length and path, so the frame on show tells which load was delivered.
TEST_F(AnimationViewerTest, ASecondLoadInARowIsTheOnlyOneDelivered) {
  writeFrames("fx/first/", 3);
  writeFrames("fx/second/", 2);
  for (const char* variant : {"path", "forever"}) {
    SCOPED_TRACE(variant);
    // Each pass starts with empty caches. Otherwise the frames of the first pass would still be
    // there, and the later check that the replaced load filled the cache would prove nothing.
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
    auto viewer = AnimationViewer::node();
    scene_->addChild(viewer);
    const bool forever = std::string(variant) == "forever";
    auto show = [&](const std::string& path) {
      forever ? viewer->showAnimationByPathForever(path) : viewer->showAnimationByPath(path);
    };
    show("fx/first/%d.png");
    ASSERT_TRUE(viewer->isLoading());
    // The number is copied now because help() refers to the second load after the next call.
    const int firstTag = viewer->help()->tag();
    show("fx/second/%d.png");
    // The next tag in the row shows that the second call began a load of its own instead of
    // reusing the pending one.
    EXPECT_EQ(viewer->help()->tag(), firstTag + 1);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(viewer->isLoading());
    // The viewer lets go of its load once the frames are delivered, so a null help() goes together
    // with isLoading() being false.
    EXPECT_EQ(viewer->help(), nullptr);
    // The first load still filled the cache.
    EXPECT_NE(cached("fx/first/2.png"), nullptr);
    EXPECT_TRUE(viewer->isFrameDisplayed(cached("fx/second/0.png")));
    // One frame time and a step later the second folder's frame 1 is up, so its loop is running
    // and the first load's late end has not disturbed it.
    advance(0.125 + kStep);
    EXPECT_TRUE(viewer->isFrameDisplayed(cached("fx/second/1.png")));
    viewer->removeFromParentAndCleanup(true);
  }
}

TEST_F(AnimationViewerTest, AViewerThatWentBeforeItsLoadEndedIsNeverCalled) {
  writeFrames("fx/late/", 2);
  struct Case {
    const char* what;
    // Takes the reference itself, not a copy, so that the first case can clear the test's own hold
    // on the viewer.
    std::function<void(Ref<AnimationViewer>&)> leave;
  };
  const Case cases[] = {
      {"removed and released",
       [](Ref<AnimationViewer>& viewer) {
         viewer->removeFromParentAndCleanup(true);
         viewer = nullptr;
       }},
      {"off the scene, still held",
       [](Ref<AnimationViewer>& viewer) { viewer->removeFromParentAndCleanup(true); }},
      {"removed by itself", [](Ref<AnimationViewer>& viewer) { viewer->remove(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With the pictures cached the load could be over before the viewer leaves; here it has to be
    // still pending at that moment.
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
    auto viewer = AnimationViewer::node();
    scene_->addChild(viewer);
    viewer->showAnimationByPath("fx/late/%d.png");
    // Exactly one also shows that the load of the previous pass has left the list.
    ASSERT_EQ(AnimationHelper::liveLoads().size(), 1u);
    c.leave(viewer);
    // The target is cleared by the leaving itself, before the load goes on. This must hold even
    // when the viewer object lives on in the test's hands.
    EXPECT_EQ(AnimationHelper::liveLoads().front()->target(), nullptr);
    // The load runs to its end and leaves the list.
    ASSERT_TRUE(settle());
    EXPECT_NE(cached("fx/late/1.png"), nullptr);
    // Null in the first case, where the test released it; the other two can still be asked whether
    // frames reached them.
    if (viewer) {
      EXPECT_FALSE(viewer->isFrameDisplayed(cached("fx/late/0.png")));
      EXPECT_EQ(viewer->numberOfRunningActions(), 0u);
    }
  }
}

TEST_F(AnimationViewerTest, TheTagAfterTheHighestIsOne) {
  auto receiver = make<Receiver>();
  // The argument stands for the last tag given out, so the next load gets kMaxTag and the one
  // after it wraps to 1, skipping 0.
  AnimationHelper::resetForTesting(AnimationHelper::kMaxTag - 1);
  EXPECT_EQ(AnimationHelper::loadFileByFileFullPath("fx/none/%d.png", receiver.get(), VX_SEL(Receiver::take))
                ->tag(),
            AnimationHelper::kMaxTag);
  EXPECT_EQ(AnimationHelper::loadFileByFileFullPath("fx/none/%d.png", receiver.get(), VX_SEL(Receiver::take))
                ->tag(),
            1);
  // A folder without frames delivers an empty list at once.
  ASSERT_EQ(receiver->delivered.size(), 2u);
  EXPECT_TRUE(receiver->delivered.back().empty());
  EXPECT_TRUE(AnimationHelper::liveLoads().empty());
  // Without an argument the numbering starts afresh, so the next tag is 1 whatever was given out
  // before.
  AnimationHelper::resetForTesting();
  EXPECT_EQ(AnimationHelper::loadFileByFileFullPath("fx/none/%d.png", receiver.get(), VX_SEL(Receiver::take))
                ->tag(),
            1);
}

// Hears a viewer's removal.
class RemovalListener : public platform::Object {
 public:
  void viewerRemoved(AnimationViewer* viewer) { removed.push_back(viewer); }
  std::vector<AnimationViewer*> removed;
};

TEST_F(AnimationViewerTest, RemovalTellsALivingTargetThenLeaves) {
  auto listener = make<RemovalListener>();
  auto viewer = AnimationViewer::node();
  scene_->addChild(viewer);
  viewer->setTarget(listener.get());
  viewer->setRemoveCall(VX_SEL(RemovalListener::viewerRemoved));
  // The test's own reference keeps the viewer alive past its removal, which is why its parent and
  // address can still be checked.
  viewer->remove();
  EXPECT_EQ(viewer->parent(), nullptr);
  ASSERT_EQ(listener->removed.size(), 1u);
  EXPECT_EQ(listener->removed.front(), viewer.get());

  // A target that has gone is not called.
  auto orphan = AnimationViewer::node();
  scene_->addChild(orphan);
  {
    // The block ends the test's only reference to this listener before remove() runs. The viewer
    // must then skip the call and still leave its parent.
    auto gone = make<RemovalListener>();
    orphan->setTarget(gone.get());
    orphan->setRemoveCall(VX_SEL(RemovalListener::viewerRemoved));
  }
  orphan->remove();
  EXPECT_EQ(orphan->parent(), nullptr);
}

// The caller of an effect.
class EffectListener : public platform::Object {
 public:
  void effectEnded() { ++ended; }
  int ended = 0;
};

TEST_F(AnimationViewerTest, PlayOnceVariantsCloseAfterTheirFramesEvenWithOneFrame) {
  writeFrames("fx/single/", 1);
  writeFrames("fx/pair/", 2);
  writeFrames("images/effects/npc-effect/1/", 3);
  writeFrames("images/effects/npc-effect/5/", 1);
  struct Case {
    const char* what;
    // Starts the variant on a viewer of the scene, counting closing calls.
    std::function<Ref<AnimationViewer>(VxNode* scene, int* calls, EffectListener* listener)> start;
    // Frame count times frame time: two frames at 0.5 s close after 1.0 s, and the three frames of
    // effect 1 at 0.1 s after 0.3 s. A single frame still waits its one frame time.
    double closesAfter;  // seconds; 0: never
    bool leaves;         // the viewer leaves its parent when it closes
    int calls;           // the closing calls made then
  };
  // Puts the viewer on the scene before anything is played.
  auto onScene = [](VxNode* scene, const Ref<AnimationViewer>& viewer) {
    scene->addChild(viewer);
    return viewer;
  };
  const Case cases[] = {
      {"one frame, then a call",
       [&](VxNode* scene, int* calls, EffectListener*) {
         auto viewer = onScene(scene, AnimationViewer::node());
         viewer->playAnimation(AnimationViewer::loadFileByFileFullPath("fx/single/", "%d.png"),
                               counting(calls));
         return viewer;
       },
       0.125, false, 1},
      {"two frames, then a call",
       [&](VxNode* scene, int* calls, EffectListener*) {
         auto viewer = onScene(scene, AnimationViewer::node());
         viewer->playAnimation(AnimationViewer::loadFileByFileFullPath("fx/pair/", "%d.png"), 0.5f,
                               counting(calls));
         return viewer;
       },
       1.0, false, 1},
      {"no frame, then a call",
       [&](VxNode* scene, int* calls, EffectListener*) {
         auto viewer = onScene(scene, AnimationViewer::node());
         viewer->playAnimation(Frames{}, counting(calls));
         return viewer;
       },
       0, false, 0},
      {"one frame, then away",
       [&](VxNode* scene, int*, EffectListener*) {
         auto viewer = onScene(scene, AnimationViewer::node());
         viewer->playAnimationAndClean(AnimationViewer::loadFileByFileFullPath("fx/single/", "%d.png"));
         return viewer;
       },
       0.08, true, 0},
      {"one frame loaded in the background, then away",
       [&](VxNode* scene, int*, EffectListener*) {
         auto viewer = onScene(scene, AnimationViewer::node());
         viewer->showAnimationByPathOne("fx/single/%d.png");
         return viewer;
       },
       0.08, true, 0},
      {"an empty folder loaded in the background",
       [&](VxNode* scene, int*, EffectListener*) {
         auto viewer = onScene(scene, AnimationViewer::node());
         viewer->showAnimationByPathOne("fx/none/%d.png");
         return viewer;
       },
       0, false, 0},
      {"a one-frame effect with a caller",
       [&](VxNode* scene, int*, EffectListener* listener) {
         Ref<NpcEffects> effect = NpcEffects::node();
         scene->addChild(effect);
         effect->showEffect(5, listener, VX_SEL(EffectListener::effectEnded));
         return Ref<AnimationViewer>(effect);
       },
       0.1, true, 1},
      {"a missing effect plays effect 1",
       [&](VxNode* scene, int*, EffectListener* listener) {
         Ref<NpcEffects> effect = NpcEffects::node();
         scene->addChild(effect);
         effect->showEffect(99, listener, VX_SEL(EffectListener::effectEnded));
         // Checked without settling first: the effect's frames are there as soon as showEffect
         // returns.
         EXPECT_TRUE(effect->isFrameDisplayed(cached("images/effects/npc-effect/1/0.png")));
         return Ref<AnimationViewer>(effect);
       },
       0.3, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    auto listener = make<EffectListener>();
    auto viewer = c.start(scene_.get(), &calls, listener.get());
    // Background variants need their frames in before the closing time is measured.
    ASSERT_TRUE(settle());
    // A variant reports through the counter or through the listener, so the sum covers both ways.
    EXPECT_EQ(calls + listener->ended, 0);
    // Zero means never, so there is no closing moment to bracket; such cases are judged only by
    // the full second further down.
    if (c.closesAfter > 0) {
      // The two advances bracket the closing moment: still open two steps before it, closed two
      // steps after it. Closing too early fails as much as closing too late.
      advance(c.closesAfter - 2 * kStep);
      EXPECT_EQ(calls + listener->ended, 0);
      EXPECT_NE(viewer->parent(), nullptr);
      advance(4 * kStep);  // an action starts on the step after it is run
      EXPECT_EQ(calls + listener->ended, c.calls);
      EXPECT_EQ(viewer->parent() == nullptr, c.leaves);
    }
    // Once only; what never closes stays.
    advance(1);
    EXPECT_EQ(calls + listener->ended, c.calls);
    EXPECT_EQ(viewer->parent() == nullptr, c.leaves);
    // Variants that stay are taken off here so that they do not keep playing on the scene during
    // the next case.
    if (viewer->parent()) viewer->removeFromParentAndCleanup(true);
  }
}

TEST_F(AnimationViewerTest, ALoopingEffectStaysAndCallsNobody) {
  writeFrames("images/effects/npc-effect/2/", 2);
  auto listener = make<EffectListener>();
  auto effect = NpcEffects::node();
  scene_->addChild(effect);
  effect->showEffect(2, nullptr, VX_SEL(EffectListener::effectEnded));
  // One frame time of 0.1 s and two steps bring up frame 1 of the two.
  advance(0.1 + kStep * 2);
  EXPECT_TRUE(effect->isFrameDisplayed(cached("images/effects/npc-effect/2/1.png")));
  // Two seconds are about ten rounds of two frames at 0.1 s, well past the point where effects 1
  // and 5 have left; this one must still be on the scene.
  advance(2);
  EXPECT_EQ(effect->parent(), scene_.get());
  EXPECT_EQ(listener->ended, 0);
}

}  // namespace
