// The older operation names: each does what the current operation it stands
// for does.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/VxAnimate.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/core/VxActionManager.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxMenuItemAtlasFont.h"
#include "engine/input/VxMenuItemFont.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileLocations.h"
#include "platform/image/PngCodec.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

// Counts calls of its timer selector and of menu callbacks.
class Counter : public platform::Object {
 public:
  void tick(float) { ++ticks; }
  // Adds to the same count as tick, so one number shows whether either kind of timer still fires.
  void update(float) { ++ticks; }
  void pressed(platform::Object*) { ++presses; }
  int ticks = 0;
  int presses = 0;
};

// A director on the headless context with a bundle of its own holding
// "cells.png" (40 x 20: a red and a green 20 x 20 cell) and "digits.png"
// (100 x 20, ten cells of 10 x 20).
class OlderNamesTest : public vxtest::HeadlessDirector {
 protected:
  // The base class must set up the director before a view can be attached. The old bundle is noted
  // before it is replaced, and the images are written only once the new folder is in place.
  void SetUp() override {
    HeadlessDirector::SetUp();
    attachView(64, 64, 1);
    // The file locations are shared by the whole process, so they are reset here and again in
    // TearDown to keep one test's folders out of the next.
    platform::FileLocations::shared().reset();
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(home_.path());
    // Lookups are cached by name, so the cache is emptied whenever the bundle changes. Otherwise a
    // name could still lead to a file of the former bundle.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    writeImage("cells.png", 40, 20);
    writeImage("digits.png", 100, 20);
  }
  // Undoes SetUp roughly in reverse. The textures go while the director is still up, and the
  // former bundle is back before the base class finishes.
  void TearDown() override {
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    HeadlessDirector::TearDown();
    platform::FileLocations::shared().reset();
  }

  // Writes an opaque PNG into the test's bundle, with 4 bytes to a pixel and no padding between
  // rows.
  void writeImage(const std::string& name, int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows follow one another from the top, so in a 40 wide image the pixel at (20, 0) starts
        // at byte 80.
        std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
        // Columns 0 to 19 are red and the rest green, whatever the width. In the digits image that
        // makes the first two cells red and the other eight green.
        p[0] = x < 20 ? 255 : 0, p[1] = x < 20 ? 0 : 255, p[2] = 0, p[3] = 255;
      }
    }
    ASSERT_TRUE(platform::writePng(home_.path() / name, rgba.data(), width, height,
                                   static_cast<std::size_t>(width) * 4));
  }

  // Depends on the bundle set in SetUp, since the name carries no folder.
  static Ref<VxTexture2D> cells() { return VxTextureCache::sharedTextureCache()->addImage("cells.png"); }

  // As a member it is destroyed after TearDown, so the folder is there for as long as the bundle
  // points to it.
  vxtest::ScopedHome home_;
  std::filesystem::path previousBundle_;
};

TEST_F(OlderNamesTest, SharedInstancesAreTheDirectorsOwn) {
  EXPECT_EQ(VxScheduler::sharedScheduler(), director_->scheduler());
  EXPECT_EQ(VxActionManager::sharedManager(), director_->actionManager());
  EXPECT_EQ(VxTouchDispatcher::sharedDispatcher(), director_->touchDispatcher());
  // Two null pointers would also compare equal, so this makes sure there is a scheduler to
  // compare.
  EXPECT_NE(VxScheduler::sharedScheduler(), nullptr);
}

TEST_F(OlderNamesTest, SchedulerFormWithPausedBeforeRepeatSchedulesLikeTheCurrentOne) {
  auto scheduler = make<VxScheduler>();
  ASSERT_TRUE(scheduler->init());
  const auto tick = VX_SEL(Counter::tick);
  auto older = make<Counter>();
  auto current = make<Counter>();
  // Here the paused flag follows the interval, then come the repeats and the delay. The current
  // form below takes the same values with the flag last, so a mix-up would show as a different
  // pause state or timing.
  scheduler->scheduleSelector(tick, older.get(), 0.5f, true, 2u, 1.0f);
  scheduler->scheduleSelector(tick, current.get(), 0.5f, 2u, 1.0f, true);
  EXPECT_TRUE(scheduler->isTargetPaused(older.get()));
  // Eight updates of 0.25 are 2 seconds, longer than the delay of 1 second, so an unpaused timer
  // would have fired by now.
  for (int i = 0; i < 8; ++i) scheduler->update(0.25f);
  EXPECT_EQ(older->ticks, 0) << "paused";

  scheduler->resumeTarget(older.get());
  scheduler->resumeTarget(current.get());
  std::vector<int> olderTicks;
  std::vector<int> currentTicks;
  // Sixteen updates make 4 seconds, which leaves room for the 1 second delay and both half-second
  // repeats. The counts are kept after every update, so a call that comes one update late is
  // caught even when the totals agree.
  for (int i = 0; i < 16; ++i) {
    scheduler->update(0.25f);
    olderTicks.push_back(older->ticks);
    currentTicks.push_back(current->ticks);
  }
  EXPECT_EQ(olderTicks, currentTicks);
  EXPECT_EQ(older->ticks, 3) << "after the delay, the first call and two repeats";
}

TEST_F(OlderNamesTest, SchedulerUnscheduleFormsRemoveWhatTheCurrentOnesDo) {
  // All forms share one signature so that a single loop can run them. Only the first needs the
  // counter, because the other two act on the whole scheduler.
  const std::vector<std::pair<const char*, std::function<void(VxScheduler&, Counter*)>>> forms = {
      {"unscheduleAllSelectorsForTarget",
       [](VxScheduler& s, Counter* c) { s.unscheduleAllSelectorsForTarget(c); }},
      {"unscheduleAllSelectorsWithMinPriority",
       [](VxScheduler& s, Counter*) { s.unscheduleAllSelectorsWithMinPriority(0); }},
      {"unscheduleAllSelectors", [](VxScheduler& s, Counter*) { s.unscheduleAllSelectors(); }},
  };
  for (const auto& [name, unschedule] : forms) {
    auto scheduler = make<VxScheduler>();
    ASSERT_TRUE(scheduler->init());
    auto counter = make<Counter>();
    scheduler->scheduleSelector(VX_SEL(Counter::tick), counter.get(), 0, false);
    // Priority 1 lies above the minimum of 0 passed by the second form, so that form has to remove
    // this update too.
    scheduler->scheduleUpdateForTarget(counter.get(), 1, false);
    // Both timers are gone before the first update, so a single remaining tick means that the form
    // missed one of them.
    unschedule(*scheduler, counter.get());
    scheduler->update(0.1f);
    EXPECT_EQ(counter->ticks, 0) << name;
  }
}

TEST_F(OlderNamesTest, DirectorNodeLayerAndMenuItemAccessors) {
  director_->pause();
  EXPECT_TRUE(director_->getIsPaused());
  director_->resume();
  EXPECT_FALSE(director_->getIsPaused());
  director_->setDisplayFPS(true);
  EXPECT_TRUE(director_->displayStats());
  director_->setDisplayFPS(false);
  EXPECT_FALSE(director_->displayStats());
  EXPECT_EQ(director_->openGLView(), director_->view());
  // Sets the view the director already has, so the state for the rest of the test does not change.
  director_->setOpenGLView(view_);
  EXPECT_EQ(director_->view(), view_.get());

  // Relative anchor point is the opposite of ignoring it.
  auto node = VxNode::node();
  // Going from true to false and back checks a change in both directions, not just the value a new
  // node starts with.
  for (bool relative : {true, false, true}) {
    node->setIsRelativeAnchorPoint(relative);
    EXPECT_EQ(node->ignoreAnchorPointForPosition(), !relative);
    EXPECT_EQ(node->isRelativeAnchorPoint(), relative);
  }

  auto layer = VxLayer::node();
  // Both switches are turned on and then off again, so neither check can pass on a default value
  // alone.
  layer->setIsTouchEnabled(true);
  layer->setIsAccelerometerEnabled(true);
  EXPECT_TRUE(layer->isTouchEnabled());
  EXPECT_TRUE(layer->isAccelerometerEnabled());
  layer->setIsTouchEnabled(false);
  layer->setIsAccelerometerEnabled(false);
  EXPECT_FALSE(layer->isTouchEnabled());
  EXPECT_FALSE(layer->isAccelerometerEnabled());

  auto item = VxMenuItem::node();
  item->setContentSize(CGSize{30, 10});
  EXPECT_EQ(item->rect(), item->activeArea());
  // The older setter writes the active area itself. The new rectangle differs from the content
  // size, so it cannot have been worked out from that.
  item->setRect(CGRect{{1, 2}, {3, 4}});
  EXPECT_EQ(item->activeArea(), (CGRect{{1, 2}, {3, 4}}));
}

TEST_F(OlderNamesTest, MenuItemFromFormsMakeTheItemsOfTheWithForms) {
  auto target = make<Counter>();
  // The callbacks below capture this plain pointer, which stays valid because target holds the
  // counter until the test ends.
  auto* t = target.get();
  const auto pressed = VX_SEL(Counter::pressed);
  // Counts in the same place as the selector, so the loop can check both kinds of callback in one
  // way.
  const VxMenuItem::Block block = [t](platform::Object*) { ++t->presses; };
  // Makes a new sprite at each call, so no two items, and no two states of one item, share a
  // sprite.
  auto sprite = [] { return VxSprite::spriteWithFile("cells.png"); };
  using Make = std::function<Ref<VxMenuItem>()>;
  // Initialised in place, like the class-level forms.
  auto fontInit = [](auto init) -> Make {
    // The initialiser is copied into the returned function, because the parameter is gone by the
    // time a case runs. What it captured by reference lives in the test body and is still there.
    return [init] {
      auto item = make<VxMenuItemFont>();
      // A failed initialiser turns into null, which the loop reports under the name of the case.
      return init(*item) ? Ref<VxMenuItem>(item) : nullptr;
    };
  };
  struct Case {
    const char* name;
    Make older;
    Make current;
    bool calls;  // whether activation reaches the counter
  };
  // The table holds functions rather than finished items, so nothing is built until the loop
  // reaches a case. Each row gives the older form, the current form with the same arguments and
  // whether activation should count a press.
  const std::vector<Case> cases = {
      {"font", [] { return VxMenuItemFont::itemFromString("Go"); },
       [] { return VxMenuItemFont::itemWithString("Go"); }, false},
      {"font, target", [&] { return VxMenuItemFont::itemFromString("Go", t, pressed); },
       [&] { return VxMenuItemFont::itemWithString("Go", t, pressed); }, true},
      {"font, block", [&] { return VxMenuItemFont::itemFromString("Go", block); },
       [&] { return VxMenuItemFont::itemWithString("Go", block); }, true},
      {"font init, target", fontInit([&](VxMenuItemFont& i) { return i.initFromString("Go", t, pressed); }),
       fontInit([&](VxMenuItemFont& i) { return i.initWithString("Go", t, pressed); }), true},
      {"font init, block", fontInit([&](VxMenuItemFont& i) { return i.initFromString("Go", block); }),
       fontInit([&](VxMenuItemFont& i) { return i.initWithString("Go", block); }), true},
      {"atlas font", [] { return VxMenuItemAtlasFont::itemFromString("12", "digits.png", 10, 20, '0'); },
       [] { return VxMenuItemAtlasFont::itemWithString("12", "digits.png", 10, 20, '0'); }, false},
      {"atlas font, target",
       [&] { return VxMenuItemAtlasFont::itemFromString("12", "digits.png", 10, 20, '0', t, pressed); },
       [&] { return VxMenuItemAtlasFont::itemWithString("12", "digits.png", 10, 20, '0', t, pressed); },
       true},
      {"atlas font, block",
       [&] { return VxMenuItemAtlasFont::itemFromString("12", "digits.png", 10, 20, '0', block); },
       [&] { return VxMenuItemAtlasFont::itemWithString("12", "digits.png", 10, 20, '0', block); }, true},
      {"atlas font init, target",
       [&] {
         auto i = make<VxMenuItemAtlasFont>();
         // The in-place form is compared with an item from the class-level form, so both ways of
         // building must end in the same result.
         return i->initFromString("12", "digits.png", 10, 20, '0', t, pressed) ? Ref<VxMenuItem>(i) : nullptr;
       },
       [&] { return VxMenuItemAtlasFont::itemWithString("12", "digits.png", 10, 20, '0', t, pressed); },
       true},
      {"atlas font init, block",
       [&] {
         auto i = make<VxMenuItemAtlasFont>();
         return i->initFromString("12", "digits.png", 10, 20, '0', block) ? Ref<VxMenuItem>(i) : nullptr;
       },
       [&] { return VxMenuItemAtlasFont::itemWithString("12", "digits.png", 10, 20, '0', block); }, true},
      {"sprite", [&] { return VxMenuItemSprite::itemFromNormalSprite(sprite(), sprite()); },
       [&] { return VxMenuItemSprite::itemWithNormalSprite(sprite(), sprite()); }, false},
      {"sprite, target",
       [&] { return VxMenuItemSprite::itemFromNormalSprite(sprite(), sprite(), t, pressed); },
       [&] { return VxMenuItemSprite::itemWithNormalSprite(sprite(), sprite(), t, pressed); }, true},
      {"sprite, disabled, target",
       [&] { return VxMenuItemSprite::itemFromNormalSprite(sprite(), sprite(), sprite(), t, pressed); },
       [&] { return VxMenuItemSprite::itemWithNormalSprite(sprite(), sprite(), sprite(), t, pressed); },
       true},
      {"sprite, block", [&] { return VxMenuItemSprite::itemFromNormalSprite(sprite(), sprite(), block); },
       [&] { return VxMenuItemSprite::itemWithNormalSprite(sprite(), sprite(), block); }, true},
      {"sprite, disabled, block",
       [&] { return VxMenuItemSprite::itemFromNormalSprite(sprite(), sprite(), sprite(), block); },
       [&] { return VxMenuItemSprite::itemWithNormalSprite(sprite(), sprite(), sprite(), block); }, true},
      {"sprite init, target",
       [&] {
         auto i = make<VxMenuItemSprite>();
         // The null in third place is the disabled sprite. The item must match one built from two
         // sprites only, so it must have no disabled image.
         return i->initFromNormalSprite(sprite(), sprite(), nullptr, t, pressed) ? Ref<VxMenuItem>(i)
                                                                                 : nullptr;
       },
       [&] { return VxMenuItemSprite::itemWithNormalSprite(sprite(), sprite(), t, pressed); }, true},
      {"sprite init, block",
       [&] {
         auto i = make<VxMenuItemSprite>();
         // All three sprites are given here, so the disabled image has to be present in both
         // items.
         return i->initFromNormalSprite(sprite(), sprite(), sprite(), block) ? Ref<VxMenuItem>(i) : nullptr;
       },
       [&] { return VxMenuItemSprite::itemWithNormalSprite(sprite(), sprite(), sprite(), block); }, true},
      {"image", [] { return VxMenuItemImage::itemFromNormalImage("cells.png", "cells.png"); },
       [] { return VxMenuItemImage::itemWithNormalImage("cells.png", "cells.png"); }, false},
      {"image, target", [&] { return VxMenuItemImage::itemFromNormalImage("cells.png", "", t, pressed); },
       [&] { return VxMenuItemImage::itemWithNormalImage("cells.png", "", t, pressed); }, true},
      {"image, disabled, target",
       [&] { return VxMenuItemImage::itemFromNormalImage("cells.png", "", "cells.png", t, pressed); },
       [&] { return VxMenuItemImage::itemWithNormalImage("cells.png", "", "cells.png", t, pressed); }, true},
      {"image, block", [&] { return VxMenuItemImage::itemFromNormalImage("cells.png", "cells.png", block); },
       [&] { return VxMenuItemImage::itemWithNormalImage("cells.png", "cells.png", block); }, true},
      {"image, disabled, block",
       [&] { return VxMenuItemImage::itemFromNormalImage("cells.png", "", "cells.png", block); },
       [&] { return VxMenuItemImage::itemWithNormalImage("cells.png", "", "cells.png", block); }, true},
      {"image init, target",
       [&] {
         auto i = make<VxMenuItemImage>();
         // The empty name stands for the disabled image. The current form beside it takes just two
         // names, so an empty name must count as no image.
         return i->initFromNormalImage("cells.png", "cells.png", "", t, pressed) ? Ref<VxMenuItem>(i)
                                                                                 : nullptr;
       },
       [&] { return VxMenuItemImage::itemWithNormalImage("cells.png", "cells.png", t, pressed); }, true},
      {"image init, block",
       [&] {
         auto i = make<VxMenuItemImage>();
         // Here the selected name is the empty one and the disabled image is given, so swapping
         // the two would show in the checks on the images.
         return i->initFromNormalImage("cells.png", "", "cells.png", block) ? Ref<VxMenuItem>(i) : nullptr;
       },
       [&] { return VxMenuItemImage::itemWithNormalImage("cells.png", "", "cells.png", block); }, true},
  };
  for (const Case& c : cases) {
    Ref<VxMenuItem> older = c.older();
    Ref<VxMenuItem> current = c.current();
    ASSERT_TRUE(older) << c.name;
    ASSERT_TRUE(current) << c.name;
    // Applied to a reference, typeid gives the class of the object itself. Naming the objects
    // first keeps the operand a plain name instead of a call on the smart pointer.
    const VxMenuItem& olderItem = *older;
    const VxMenuItem& currentItem = *current;
    EXPECT_EQ(typeid(olderItem), typeid(currentItem)) << c.name;
    EXPECT_EQ(older->contentSize(), current->contentSize()) << c.name;
    // Two items that both failed to load their picture or text would have equal sizes of zero, so
    // the width must also be positive.
    EXPECT_GT(older->contentSize().width, 0) << c.name;
    if (auto* images = dynamic_cast<VxMenuItemSprite*>(older.get())) {
      auto* expected = static_cast<VxMenuItemSprite*>(current.get());
      // The two items own different sprites, so only the presence of each image can be compared,
      // not the pointers.
      EXPECT_EQ(images->selectedImage() != nullptr, expected->selectedImage() != nullptr) << c.name;
      EXPECT_EQ(images->disabledImage() != nullptr, expected->disabledImage() != nullptr) << c.name;
    }
    // One counter serves all cases, so only the difference made by this activation counts. Items
    // built without a callback must leave it unchanged.
    const int before = target->presses;
    older->activate();
    EXPECT_EQ(target->presses - before, c.calls ? 1 : 0) << c.name;
  }
}

TEST_F(OlderNamesTest, AnimationFrameFormsAddSpriteFrames) {
  auto tex = cells();
  ASSERT_TRUE(tex);
  // The two frames show different cells, so a list in the wrong order would fail the comparison of
  // rectangles.
  const VxAnimation::SpriteFrameList frames = {
      VxSpriteFrame::frameWithTexture(tex, CGRect{{0, 0}, {20, 20}}),
      VxSpriteFrame::frameWithTexture(tex, CGRect{{20, 0}, {20, 20}})};
  // Compares two animations by content, since the frame objects are made separately for each.
  auto expectSame = [](const VxAnimation& older, const VxAnimation& current, const char* what) {
    EXPECT_EQ(older.frames().size(), current.frames().size()) << what;
    EXPECT_FLOAT_EQ(older.delayPerUnit(), current.delayPerUnit()) << what;
    EXPECT_FLOAT_EQ(older.totalDelayUnits(), current.totalDelayUnits()) << what;
    // Stops at the shorter list, so a difference in length is reported above and does not lead to
    // reading past an end.
    for (std::size_t i = 0; i < older.frames().size() && i < current.frames().size(); ++i) {
      EXPECT_EQ(older.frames()[i]->spriteFrame()->rect(), current.frames()[i]->spriteFrame()->rect()) << what;
    }
  };
  expectSame(*VxAnimation::animationWithFrames(frames), *VxAnimation::animationWithSpriteFrames(frames),
             "list");
  expectSame(*VxAnimation::animationWithFrames(frames, 0.2f),
             *VxAnimation::animationWithSpriteFrames(frames, 0.2f), "list and delay");
  auto olderInit = make<VxAnimation>();
  ASSERT_TRUE(olderInit->initWithFrames(frames));
  expectSame(*olderInit, *VxAnimation::animationWithSpriteFrames(frames), "init");
  // Initialises the same object a second time. It has to match a new animation of two frames, so
  // the second call replaces the frames of the first instead of adding to them.
  ASSERT_TRUE(olderInit->initWithFrames(frames, 0.3f));
  expectSame(*olderInit, *VxAnimation::animationWithSpriteFrames(frames, 0.3f), "init with delay");

  auto older = VxAnimation::animation();
  auto current = VxAnimation::animation();
  // Both animations start empty and get the same three additions: a ready frame, a whole file and
  // part of a texture. Checking after the last one covers their order too.
  older->addFrame(frames[1]);
  current->addSpriteFrame(frames[1]);
  older->addFrameWithFilename("cells.png");
  current->addSpriteFrameWithFilename("cells.png");
  older->addFrameWithTexture(tex, CGRect{{5, 5}, {10, 10}});
  current->addSpriteFrameWithTexture(tex, CGRect{{5, 5}, {10, 10}});
  expectSame(*older, *current, "added frames");
  EXPECT_EQ(older->frames().size(), 3u);
}

TEST_F(OlderNamesTest, AnimateFormsWorkOnACopyOfTheAnimation) {
  auto tex = cells();
  VxAnimation::SpriteFrameList frames;
  for (int i = 0; i < 4; ++i)
    frames.push_back(VxSpriteFrame::frameWithTexture(tex, CGRect{{0, 0}, {20, 20}}));
  // Four frames at 0.1 give 0.4 seconds, the duration expected further down when none is passed
  // in.
  auto animation = VxAnimation::animationWithSpriteFrames(frames, 0.1f);

  auto timed = VxAnimate::actionWithDuration(1, animation, true);
  ASSERT_TRUE(timed);
  ASSERT_NE(timed->animation(), animation.get());
  // The duration of 1 second is spread over four frames, so each gets 0.25.
  EXPECT_FLOAT_EQ(timed->animation()->delayPerUnit(), 0.25f);
  EXPECT_TRUE(timed->animation()->restoreOriginalFrame());
  EXPECT_FLOAT_EQ(timed->duration(), 1);
  // The new delay and the restore flag belong to the action's own copy. An animation shared by
  // several actions would otherwise change under the others.
  EXPECT_FLOAT_EQ(animation->delayPerUnit(), 0.1f) << "the animation passed in is not changed";
  EXPECT_FALSE(animation->restoreOriginalFrame());

  auto plain = VxAnimate::actionWithAnimation(animation, true);
  ASSERT_TRUE(plain);
  EXPECT_NE(plain->animation(), animation.get());
  EXPECT_TRUE(plain->animation()->restoreOriginalFrame());
  EXPECT_FLOAT_EQ(plain->duration(), 0.4f);

  auto init = make<VxAnimate>();
  ASSERT_TRUE(init->initWithAnimation(animation, false));
  EXPECT_FALSE(init->animation()->restoreOriginalFrame());
  EXPECT_NE(init->animation(), animation.get());
  auto timedInit = make<VxAnimate>();
  ASSERT_TRUE(timedInit->initWithDuration(2, animation, true));
  // Again spread over the four frames: 2 / 4 = 0.5.
  EXPECT_FLOAT_EQ(timedInit->animation()->delayPerUnit(), 0.5f);
  EXPECT_FLOAT_EQ(timedInit->duration(), 2);

  EXPECT_FALSE(VxAnimate::actionWithAnimation(nullptr, true));
  EXPECT_FALSE(VxAnimate::actionWithDuration(1, nullptr, true));
  // No frames to spread a duration over: the delay stays.
  auto empty = VxAnimation::animationWithSpriteFrames({}, 0.1f);
  auto none = make<VxAnimate>();
  // Either answer to an empty animation is accepted. If it is taken, the delay must not come from
  // a division by zero frames.
  if (none->initWithDuration(1, empty, false)) {
    EXPECT_FLOAT_EQ(none->animation()->delayPerUnit(), 0.1f);
  }
}

TEST_F(OlderNamesTest, ActionsWithArrayIsActionWithArray) {
  const std::vector<Ref<VxFiniteTimeAction>> list = {VxDelayTime::actionWithDuration(1),
                                                     VxDelayTime::actionWithDuration(2)};
  auto array = VxArray::array();
  // The array holds the same actions as the list, so both kinds of argument must lead to equal
  // durations.
  for (const auto& action : list) array->addObject(action.get());
  // A sequence adds up, 1 + 2 = 3, while a spawn lasts as long as its longer part, 2. The
  // durations alone therefore tell the two builders apart.
  for (const auto& [older, duration, what] :
       {std::tuple{VxSequence::actionsWithArray(list), 3.0f, "sequence"},
        std::tuple{VxSequence::actionsWithArray(array.get()), 3.0f, "sequence of an array"},
        std::tuple{VxSpawn::actionsWithArray(list), 2.0f, "spawn"},
        std::tuple{VxSpawn::actionsWithArray(array.get()), 2.0f, "spawn of an array"}}) {
    ASSERT_TRUE(older) << what;
    EXPECT_FLOAT_EQ(older->duration(), duration) << what;
  }
  // The loop above sees the results through one common type, so their real class is checked here.
  EXPECT_TRUE(cast<VxSequence>(VxSequence::actionsWithArray(list)));
  EXPECT_TRUE(cast<VxSpawn>(VxSpawn::actionsWithArray(list)));
  EXPECT_FALSE(VxSequence::actionsWithArray(std::vector<Ref<VxFiniteTimeAction>>{}));
}

TEST_F(OlderNamesTest, SpriteBatchNodeFormsTakeTheBatchNodesTexture) {
  auto batch = VxSpriteBatchNode::batchNodeWithFile("cells.png");
  ASSERT_TRUE(batch);
  // This is the green cell. It does not start at the origin, so a sprite that ignored the
  // rectangle and took the whole texture would be noticed.
  const CGRect rect{{20, 0}, {20, 20}};
  auto sprite = VxSprite::spriteWithBatchNode(batch.get(), rect);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture(), batch->texture());
  // The sprite must be tied to the batch node itself; having the same texture would not be enough.
  EXPECT_EQ(sprite->batchNode(), batch.get());
  EXPECT_EQ(sprite->textureRect(), rect);

  auto init = make<VxSprite>();
  ASSERT_TRUE(init->initWithBatchNode(batch.get(), rect));
  EXPECT_EQ(init->batchNode(), batch.get());
  EXPECT_EQ(init->textureRect(), rect);

  // The frames are compared by rectangle and texture, so the two calls may each return a new frame
  // object.
  EXPECT_EQ(sprite->displayedFrame()->rect(), sprite->displayFrame()->rect());
  EXPECT_EQ(sprite->displayedFrame()->texture(), sprite->displayFrame()->texture());

  // Without a batch node: a sprite without texture, not batched.
  if (auto loose = VxSprite::spriteWithBatchNode(nullptr, rect)) {
    EXPECT_EQ(loose->batchNode(), nullptr);
    EXPECT_EQ(loose->texture(), nullptr);
  }
}

TEST_F(OlderNamesTest, RenderTextureSaveAndImageForms) {
  auto rt = VxRenderTexture::renderTextureWithWidth(8, 8);
  ASSERT_TRUE(rt);
  // Read after SetUp has reset the locations, so it names the folder used in this test.
  const auto documents = platform::FileLocations::shared().documentsDir();
  EXPECT_TRUE(rt->saveBuffer("older.jpg"));
  EXPECT_TRUE(rt->saveBuffer("older.png", kVxSaveFormatPNG));
  EXPECT_TRUE(std::filesystem::exists(documents / "older.jpg"));
  EXPECT_TRUE(std::filesystem::exists(documents / "older.png"));
  // The name leads out of the documents folder and is refused, although the format is a valid one.
  EXPECT_FALSE(rt->saveBuffer("../outside.png", kVxSaveFormatPNG));
  EXPECT_FALSE(rt->saveBuffer("x.png", 7)) << "an unknown format";

  const auto older = rt->getUIImageFromBuffer();
  const auto current = rt->getUIImage();
  // Both images must exist before their fields are read below.
  ASSERT_TRUE(older && current);
  EXPECT_EQ(older->width, current->width);
  // Nothing is drawn between the two calls, so the pixels must agree byte for byte.
  EXPECT_EQ(older->rgba, current->rgba);
  EXPECT_FALSE(rt->getUIImageAsDataFromBuffer(kVxSaveFormatPNG));
}

TEST_F(OlderNamesTest, LabelFormsWithTheBoxFirstPassTheSameSettings) {
  const CGSize box{60, 30};
  struct Case {
    const char* name;
    std::function<Ref<VxLabelTTF>()> make;
    // These are the values expected from the finished label. Where a form leaves out the vertical
    // alignment or the line break, the table expects top and 0.
    int hAlignment;
    int vAlignment;
    int lineBreakMode;
  };
  // Turns an in-place initialiser into a maker like the others. It is copied into the returned
  // function because it is called only later, in the loop.
  auto fresh = [](auto init) {
    return [init]() -> Ref<VxLabelTTF> {
      auto label = make<VxLabelTTF>();
      return init(*label) ? label : nullptr;
    };
  };
  const std::vector<Case> cases = {
      {"alignment", [&] { return VxLabelTTF::labelWithString("Hi", box, kVxAlignRight, "Helvetica", 14); },
       kVxAlignRight, kVxAlignTop, 0},
      {"alignment, line break",
       [&] {
         // With one more number after the alignment, labelWithString takes it as the vertical
         // alignment. The line break form therefore goes by a longer name.
         return VxLabelTTF::labelWithStringLineBreakMode("Hi", box, kVxAlignCentre, 4, "Helvetica", 14);
       },
       kVxAlignCentre, kVxAlignTop, 4},
      {"both alignments",
       [&] { return VxLabelTTF::labelWithString("Hi", box, kVxAlignRight, kVxAlignBottom, "Helvetica", 14); },
       kVxAlignRight, kVxAlignBottom, 0},
      {"both alignments, line break",
       [&] {
         // Here both alignments come before the line break. The last value, 2, is neither of the
         // defaults, so a dropped argument would show.
         return VxLabelTTF::labelWithString("Hi", box, kVxAlignCentre, kVxAlignMiddle, 2, "Helvetica", 14);
       },
       kVxAlignCentre, kVxAlignMiddle, 2},
      {"init, alignment",
       fresh([&](VxLabelTTF& l) { return l.initWithString("Hi", box, kVxAlignRight, "Helvetica", 14); }),
       kVxAlignRight, kVxAlignTop, 0},
      {"init, alignment, line break", fresh([&](VxLabelTTF& l) {
         return l.initWithStringLineBreakMode("Hi", box, kVxAlignCentre, 3, "Helvetica", 14);
       }),
       kVxAlignCentre, kVxAlignTop, 3},
  };
  for (const Case& c : cases) {
    Ref<VxLabelTTF> label = c.make();
    // The label is used right below, so a failed form ends the test here with its name.
    ASSERT_TRUE(label) << c.name;
    EXPECT_EQ(label->string(), "Hi") << c.name;
    EXPECT_EQ(label->fontName(), "Helvetica") << c.name;
    EXPECT_FLOAT_EQ(label->fontSize(), 14) << c.name;
    EXPECT_EQ(label->dimensions(), box) << c.name;
    EXPECT_EQ(label->horizontalAlignment(), c.hAlignment) << c.name;
    EXPECT_EQ(label->verticalAlignment(), c.vAlignment) << c.name;
    EXPECT_EQ(label->lineBreakMode(), c.lineBreakMode) << c.name;
  }
}

TEST_F(OlderNamesTest, TextureTextFormsAreTopAligned) {
  // Fits on the 64 x 64 screen and is much taller than one line of 14 point text, so top and
  // bottom alignment give different pictures.
  const CGSize box{60, 40};
  // The screen with the texture drawn at the origin.
  auto drawn = [this](const Ref<VxTexture2D>& texture) {
    auto sprite = VxSprite::spriteWithTexture(texture);
    // Puts the sprite's lower left corner at the origin, so the whole box is on the screen.
    sprite->setAnchorPoint(CGPoint{0, 0});
    auto scene = VxScene::node();
    scene->addChild(sprite);
    // Wipes what the previous call drew; without this the text of two textures could mix in one
    // picture.
    clearScreen();
    scene->visit();
    readScreen();
    // Returns a copy of the pixels, because the next call reads the screen into the same member
    // again.
    return pixels_;
  };
  auto text = [&](auto init) {
    auto texture = make<VxTexture2D>();
    EXPECT_TRUE(init(*texture));
    return drawn(texture);
  };
  // The current form with top alignment spelled out is the picture that both older forms have to
  // match.
  const auto top = text([&](VxTexture2D& t) {
    return t.initWithString("Hi", "Helvetica", 14, box, kVxAlignRight, kVxAlignTop, 0);
  });
  const auto bottom = text([&](VxTexture2D& t) {
    return t.initWithString("Hi", "Helvetica", 14, box, kVxAlignRight, kVxAlignBottom, 0);
  });
  // The comparisons below mean something only if the vertical alignment changes the picture, so
  // the test stops here if it does not.
  ASSERT_NE(top, bottom);
  EXPECT_EQ(
      text([&](VxTexture2D& t) { return t.initWithString("Hi", box, kVxAlignRight, 0, "Helvetica", 14); }),
      top);
  // This form also leaves out the 0 passed just above, and must still draw the same picture.
  EXPECT_EQ(text([&](VxTexture2D& t) { return t.initWithString("Hi", box, kVxAlignRight, "Helvetica", 14); }),
            top);
}

}  // namespace
