/*
 * Drives menu items directly, without a menu around them: plain, sprite, image, label, font, atlas
 * and toggle items. Tests make an item, call selected, unselected, activate or setIsEnabled on it,
 * and check its callbacks, size, children and visible images. Items go into the fixture's running
 * scene where cleanup or zoom actions matter. Those actions progress when a test steps the action
 * manager by hand, so a zoom can be stopped partway. Several tests also check ownership, through
 * retain counts and weak references.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/VxActionManager.h"
#include "engine/input/VxMenuItem.h"
#include "engine/input/VxMenuItemAtlasFont.h"
#include "engine/input/VxMenuItemFont.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemLabel.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/WeakRef.h"
#include "tests/engine/input/MenuFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::IsEmpty;

// A target whose method records the senders it was called with.
class Target : public platform::Object {
 public:
  // Senders are kept as plain pointers, for comparing identity only; they do not keep an item
  // alive.
  void pressed(platform::Object* sender) { senders.push_back(sender); }
  std::vector<platform::Object*> senders;
};

class VxMenuItemTest : public vxtest::MenuFixture {
 protected:
  // A node with a size and nothing to draw. It takes the place of a sprite, so the tests need no
  // image files.
  static Ref<VxNode> box(CGSize size) {
    auto node = VxNodeRGBA::node();
    node->setContentSize(size);
    return node;
  }
  // Runs the director's actions for `steps` frames of dt seconds.
  void advance(int steps, float dt = 0.05f) {
    // Updates the action manager alone and draws no frame. In the zoom test below, two steps leave
    // a zoom unfinished and four complete it.
    for (int i = 0; i < steps; ++i) director_->actionManager()->update(dt);
  }
};

TEST_F(VxMenuItemTest, NewItemIsEnabledUnselectedCentredAndItsAreaFollowsItsSize) {
  auto item = VxMenuItem::node();
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_FALSE(item->isSelected());
  EXPECT_TRUE(item->releaseBlockAtCleanup());
  EXPECT_EQ(item->anchorPoint(), (CGPoint{0.5f, 0.5f}));
  EXPECT_EQ(item->activeArea(), CGRectZero);
  // The active area is not set by hand: it follows the content size.
  item->setContentSize({80, 30});
  EXPECT_EQ(item->activeArea(), (CGRect{{0, 0}, {80, 30}}));
  item->selected();
  EXPECT_TRUE(item->isSelected());
  item->unselected();
  EXPECT_FALSE(item->isSelected());
}

TEST_F(VxMenuItemTest, ActivateSendsTheSelectorToTheTargetOnlyWhileEnabled) {
  auto target = make<Target>();
  auto item = VxMenuItem::itemWithTarget(target.get(), VX_SEL(Target::pressed));
  item->activate();
  // The sender is the item itself, which lets one target serve several items.
  EXPECT_THAT(target->senders, ElementsAre(item.get()));
  item->setIsEnabled(false);
  item->activate();
  EXPECT_EQ(target->senders.size(), 1u);

  auto none = VxMenuItem::itemWithTarget(nullptr, VX_SEL(Target::pressed));
  EXPECT_FALSE(none->hasBlock()) << "no target, no closure";
  // Without a closure there is nothing to call, and activating must still be harmless.
  none->activate();
}

// A target counting its calls somewhere that outlives it.
class CountingTarget : public platform::Object {
 public:
  explicit CountingTarget(int* calls) : calls_(calls) {}
  void pressed(platform::Object*) { ++*calls_; }

 private:
  int* calls_;
};

TEST_F(VxMenuItemTest, ItemsWhoseTargetIsGoneActivateWithoutCallingIt) {
  using Maker = Ref<VxMenuItem> (*)(platform::Object*);
  // Each case makes its item in a different way, so one loop covers every route by which a target
  // gets bound. The lambdas capture nothing, which lets them convert to the plain function
  // pointer.
  struct Case {
    const char* what;
    Maker itemFor;
  };
  const Case cases[] = {
      {"plain item", [](platform::Object* target) {
         return VxMenuItem::itemWithTarget(target, VX_SEL(CountingTarget::pressed));
       }},
      {"item given its target later", [](platform::Object* target) {
         auto item = VxMenuItem::node();
         item->setTarget(target, VX_SEL(CountingTarget::pressed));
         return item;
       }},
      {"toggle", [](platform::Object* target) -> Ref<VxMenuItem> {
         // The toggle's maker returns a reference to its own class, so this lambda spells out its
         // return type to match Maker.
         return VxMenuItemToggle::itemWithTarget(target, VX_SEL(CountingTarget::pressed), {VxMenuItem::node()});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    auto target = make<CountingTarget>(&calls);
    Ref<VxMenuItem> item = c.itemFor(target.get());
    ASSERT_TRUE(item);
    item->activate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(target->retainCount(), 1u) << "the item does not hold its target";
    // This was the only reference, so the target is destroyed here while the item still has its
    // closure.
    target = nullptr;
    item->activate();
    EXPECT_EQ(calls, 1) << "a destroyed target is skipped";
    // The closure itself stays in place; it finds its target gone and does nothing.
    EXPECT_TRUE(item->hasBlock());
  }
}

TEST_F(VxMenuItemTest, CleanupDropsTheClosureUnlessAskedToKeepIt) {
  for (bool release : {true, false}) {
    SCOPED_TRACE(release);
    int calls = 0;
    auto item = VxMenuItem::itemWithBlock([&calls](platform::Object*) { ++calls; });
    item->setReleaseBlockAtCleanup(release);
    scene_->addChild(item);
    // The test's own reference keeps the item alive across removal, so the same item can go back
    // into the scene and show whether its closure survived the cleanup.
    item->removeFromParentAndCleanup(true);
    scene_->addChild(item);
    item->activate();
    EXPECT_EQ(calls, release ? 0 : 1);
    // The item leaves the scene before the end of the pass, because its closure refers to this
    // pass's `calls`.
    item->removeFromParent();
  }
}

// ---- Sprite items ----

TEST_F(VxMenuItemTest, SpriteItemShowsTheImageOfItsState) {
  // A missing image counts as not shown, so the same checks serve the cases without a selected or
  // disabled image.
  auto shown = [](const Ref<VxNode>& image) { return image && image->visible(); };
  struct Case {
    const char* what;
    bool withSelected, withDisabled;
    // Whether the normal image stays visible in that state, which it does when the state has no
    // image of its own.
    bool normalWhenSelected, normalWhenDisabled;
  };
  for (const Case& c :
       {Case{"all three", true, true, false, false}, Case{"normal only", false, false, true, true},
        Case{"no disabled", true, false, false, true}}) {
    SCOPED_TRACE(c.what);
    auto normal = box({50, 30});
    auto selected = c.withSelected ? box({50, 30}) : nullptr;
    auto disabled = c.withDisabled ? box({50, 30}) : nullptr;
    auto item = VxMenuItemSprite::itemWithNormalSprite(normal, selected, disabled, VxMenuItem::Block{});
    ASSERT_TRUE(item);
    // The item takes its size from the normal image. The image's anchor moves to (0, 0), so that
    // it fills the item from the lower-left corner.
    EXPECT_EQ(item->contentSize(), (CGSize{50, 30}));
    EXPECT_EQ(normal->anchorPoint(), (CGPoint{0, 0}));
    EXPECT_TRUE(normal->visible());

    item->selected();
    // With a selected image the normal one is hidden; without one it stays, so the item never goes
    // blank.
    EXPECT_EQ(normal->visible(), c.normalWhenSelected);
    EXPECT_EQ(shown(selected), selected != nullptr);
    EXPECT_FALSE(shown(disabled));
    item->unselected();
    EXPECT_TRUE(normal->visible());
    EXPECT_FALSE(shown(selected));

    item->setIsEnabled(false);
    // In the "no disabled" case a selected image exists, but the fallback is still the normal
    // image.
    EXPECT_EQ(normal->visible(), c.normalWhenDisabled);
    EXPECT_EQ(shown(disabled), disabled != nullptr);
    EXPECT_FALSE(shown(selected));
    item->setIsEnabled(true);
    EXPECT_TRUE(normal->visible());
    EXPECT_FALSE(shown(disabled));
  }
}

TEST_F(VxMenuItemTest, ReplacingTheNormalImageResizesTheItem) {
  auto first = box({50, 30});
  auto item = VxMenuItemSprite::itemWithNormalSprite(first, nullptr);
  auto second = box({70, 40});
  item->setNormalImage(second);
  // The old image is detached, not just hidden; the child count of 1 below confirms it. Size and
  // active area both follow the new image.
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(second->parent(), item.get());
  EXPECT_EQ(item->normalImage(), second.get());
  EXPECT_EQ(item->contentSize(), (CGSize{70, 40}));
  EXPECT_EQ(item->activeArea(), (CGRect{{0, 0}, {70, 40}}));
  EXPECT_EQ(item->children()->count(), 1u);
}

// The sprite item's makers reached through the image item make image items,
// which keep the image item's own operations.
TEST_F(VxMenuItemTest, ImageItemFromSpritesIsAnImageItemThatCallsBackWithItself) {
  auto target = make<Target>();
  auto normal = box({40, 20});
  auto selected = box({40, 20});
  auto disabled = box({40, 20});
  Ref<VxMenuItemImage> withTarget =
      VxMenuItemImage::itemWithNormalSprite(normal, selected, disabled, target.get(), VX_SEL(Target::pressed));
  ASSERT_TRUE(withTarget);
  const VxMenuItem& withTargetItem = *withTarget;
  // On a reference to a polymorphic object typeid gives the run-time class, so this fails if the
  // maker builds a plain sprite item.
  EXPECT_EQ(typeid(withTargetItem), typeid(VxMenuItemImage));
  EXPECT_EQ(withTarget->normalImage(), normal.get());
  EXPECT_EQ(withTarget->selectedImage(), selected.get());
  EXPECT_EQ(withTarget->disabledImage(), disabled.get());
  EXPECT_EQ(withTarget->contentSize(), (CGSize{40, 20}));
  withTarget->activate();
  EXPECT_THAT(target->senders, ElementsAre(withTarget.get()));

  // No selected look; the four-argument form has no disabled one either.
  Ref<VxMenuItemImage> noSelected =
      VxMenuItemImage::itemWithNormalSprite(box({10, 10}), nullptr, target.get(), VX_SEL(Target::pressed));
  ASSERT_TRUE(noSelected);
  EXPECT_EQ(noSelected->selectedImage(), nullptr);
  EXPECT_EQ(noSelected->disabledImage(), nullptr);
  noSelected->activate();
  // Both items share the target, so its list grows to two, in order of activation.
  EXPECT_THAT(target->senders, ElementsAre(withTarget.get(), noSelected.get()));

  int blockCalls = 0;
  Ref<VxMenuItemImage> withBlock = VxMenuItemImage::itemWithNormalSprite(
      box({10, 10}), nullptr, [&blockCalls](platform::Object*) { ++blockCalls; });
  ASSERT_TRUE(withBlock);
  withBlock->activate();
  EXPECT_EQ(blockCalls, 1);
  Ref<VxMenuItemImage> plain = VxMenuItemImage::itemWithNormalSprite(box({10, 10}), box({10, 10}));
  ASSERT_TRUE(plain);
  plain->activate();
  // The item made without a callback adds nothing, so the count stays at the two calls from
  // before.
  EXPECT_THAT(target->senders, ::testing::SizeIs(2));
}

TEST_F(VxMenuItemTest, MissingFilesLeaveNoImageOrNoAtlasItem) {
  EXPECT_FALSE(VxMenuItemAtlasFont::itemWithString("12", "no-such-map.png", 16, 24, '0'));

  auto item = VxMenuItemImage::itemWithNormalImage("no-such-image.png", "");
  // A missing file does not stop an image item from being made: it just has no image and no size.
  // The atlas item above is refused outright.
  ASSERT_TRUE(item);
  EXPECT_EQ(item->normalImage(), nullptr);
  EXPECT_EQ(item->selectedImage(), nullptr);
  EXPECT_EQ(item->contentSize(), (CGSize{0, 0}));
}

// ---- Label items ----

TEST_F(VxMenuItemTest, DisabledLabelIsGreyAndGetsItsColourBack) {
  auto label = VxLabelTTF::labelWithString("Go", "Marker Felt", 20);
  ASSERT_TRUE(label);
  // Yellow differs from the disabled grey, so the last check can tell a restored colour from one
  // left grey.
  label->setColor({255, 255, 0});
  auto item = VxMenuItemLabel::itemWithLabel(label);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->contentSize(), label->contentSize());
  EXPECT_EQ(label->anchorPoint(), (CGPoint{0, 0}));
  item->setIsEnabled(false);
  EXPECT_EQ(label->color(), (_vxColor3B{126, 126, 126}));
  // Disabling saves the label's colour before greying it. If the repeat saved again, it would
  // store 126, 126, 126 and enabling would bring back grey.
  item->setIsEnabled(false);
  EXPECT_EQ(label->color(), (_vxColor3B{126, 126, 126})) << "no change, nothing saved over the colour";
  item->setIsEnabled(true);
  EXPECT_EQ(label->color(), (_vxColor3B{255, 255, 0}));
}

TEST_F(VxMenuItemTest, LabelZoomKeepsItsBaseScaleWhenReselectedMidway) {
  auto item = VxMenuItemLabel::itemWithLabel(VxLabelTTF::labelWithString("Go", "Marker Felt", 20));
  ASSERT_TRUE(item);
  scene_->addChild(item);

  item->selected();
  advance(4);
  EXPECT_THAT(item->scale(), FloatEq(1.2f));
  item->unselected();
  advance(2);  // part of the way back
  EXPECT_GT(item->scale(), 1.0f);
  EXPECT_LT(item->scale(), 1.2f);
  // Suppose the scale is 1.1 at this point. Multiplying it by 1.2 would aim for 1.32; the item has
  // to aim for 1.2 times its base scale of 1.
  item->selected();
  advance(4);
  EXPECT_THAT(item->scale(), FloatEq(1.2f)) << "towards 1.2 from where it was, not 1.2 x its scale";
  item->unselected();
  advance(4);
  EXPECT_THAT(item->scale(), FloatEq(1.0f));

  item->selected();
  advance(2);
  // No time passes between this call and the checks, so activate has to stop the zoom and reset
  // the scale by itself, without an action.
  item->activate();
  EXPECT_THAT(item->scale(), FloatEq(1.0f)) << "activate ends the zoom";
  EXPECT_EQ(item->numberOfRunningActions(), 0u);

  // Clears the earlier selection first, so that the check below can only see what the disabled
  // item does.
  item->unselected();
  advance(4);
  item->setIsEnabled(false);
  item->selected();
  EXPECT_FALSE(item->isSelected()) << "a disabled label item ignores selection";
  EXPECT_EQ(item->numberOfRunningActions(), 0u);
}

TEST_F(VxMenuItemTest, SetStringResizesTheItem) {
  auto item = VxMenuItemLabel::itemWithLabel(VxLabelTTF::labelWithString("I", "Marker Felt", 20));
  ASSERT_TRUE(item);
  // Copied as a number, since the item's size changes with the new text.
  const float before = item->contentSize().width;
  item->setString("A much longer text");
  EXPECT_GT(item->contentSize().width, before);
  EXPECT_EQ(item->contentSize(), item->label()->contentSize());
}

TEST_F(VxMenuItemTest, FontItemsTakeTheClassDefaultsAndRecreateTheirLabel) {
  auto plain = VxMenuItemFont::itemWithString("Play");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->fontSize(), 32u);
  EXPECT_EQ(plain->fontName(), "Marker Felt");
  EXPECT_EQ(dynamic_cast<VxLabelTTF*>(plain->label())->string(), "Play");

  // These defaults belong to the class and outlast the test. They are put back right after the one
  // item is made, ahead of the assertion on it, so a failure cannot leave them changed for other
  // tests.
  VxMenuItemFont::setDefaultFontSize(16);
  VxMenuItemFont::setDefaultFontName("Helvetica");
  auto changed = VxMenuItemFont::itemWithString("Play");
  VxMenuItemFont::setDefaultFontSize(32);
  VxMenuItemFont::setDefaultFontName("Marker Felt");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->fontSize(), 16u);
  EXPECT_EQ(changed->fontName(), "Helvetica");
  EXPECT_LT(changed->contentSize().height, plain->contentSize().height);

  Ref<VxNode> old(plain->label());  // held, so that a new label cannot take its address
  // A new size means a new label, which has to carry the text over, replace the old child and give
  // the item its size.
  plain->setFontSize(16);
  EXPECT_NE(plain->label(), old.get());
  EXPECT_EQ(dynamic_cast<VxLabelTTF*>(plain->label())->string(), "Play");
  EXPECT_EQ(plain->children()->count(), 1u);
  EXPECT_EQ(plain->contentSize(), plain->label()->contentSize());
}

// ---- Toggles ----

TEST_F(VxMenuItemTest, ToggleWrapsBeforeItsCallbackReadsTheIndex) {
  auto a = box({10, 10}), b = box({20, 20}), c = box({30, 30});
  VxMenuItemToggle::Items items;
  for (const auto& image : {a, b, c}) items.push_back(VxMenuItemSprite::itemWithNormalSprite(image, nullptr));
  std::vector<std::uint32_t> seen;
  // The callback reads the index from inside activate, so it sees whether the toggle moves on
  // before or after calling back.
  auto toggle = VxMenuItemToggle::itemWithItems(items, [&seen](platform::Object* sender) {
    seen.push_back(dynamic_cast<VxMenuItemToggle*>(sender)->selectedIndex());
  });
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->selectedIndex(), 0u);
  EXPECT_EQ(toggle->currentItem(), items[0].get());

  // The toggle takes the size of the sub-item it shows and centres it: 30 / 2 = 15 on each axis.
  toggle->setSelectedIndex(2);
  EXPECT_EQ(toggle->contentSize(), (CGSize{30, 30}));
  EXPECT_EQ(items[2]->position(), (CGPoint{15, 15}));
  // From the last of three sub-items the index wraps from 2 to 0, and the callback already sees 0.
  toggle->activate();
  EXPECT_THAT(seen, ElementsAre(0u));
  EXPECT_EQ(toggle->selectedItem(), items[0].get());
  EXPECT_EQ(toggle->children()->count(), 1u) << "only the shown sub-item is a child";
  EXPECT_EQ(items[2]->parent(), nullptr);

  toggle->setSelectedIndex(7);
  EXPECT_EQ(toggle->selectedIndex(), 0u) << "an index out of range is refused";
  // Choosing the index already shown must not add the sub-item a second time.
  toggle->setSelectedIndex(0);
  EXPECT_EQ(toggle->children()->count(), 1u);
}

TEST_F(VxMenuItemTest, ToggleKeepsSubItemClosuresAndPassesStatesOn) {
  int subCalls = 0;
  auto on = VxMenuItem::itemWithBlock([&subCalls](platform::Object*) { ++subCalls; });
  auto off = VxMenuItem::node();
  auto target = make<Target>();
  // The list ends at the null, so the toggle has two sub-items and the second `on` is not taken.
  auto toggle =
      VxMenuItemToggle::itemWithTarget(target.get(), VX_SEL(Target::pressed), {on, off, nullptr, on});
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->subItems().size(), 2u);
  // Two activations go from 0 to 1 and back to 0, so `on` has been taken out and shown again by
  // the time it is tried.
  toggle->activate();
  toggle->activate();
  EXPECT_EQ(target->senders.size(), 2u);
  // A cleanup would have dropped this closure, since items release it at cleanup by default.
  on->activate();
  EXPECT_EQ(subCalls, 1) << "switching away did not clean the sub-item up";

  // The selected state reaches the sub-item being shown.
  toggle->selected();
  EXPECT_TRUE(on->isSelected());
  toggle->unselected();
  EXPECT_FALSE(on->isSelected());
  // Enabling is passed to every sub-item, including `off`, which is not shown at this point.
  // Otherwise a hidden one could appear later in the wrong state.
  toggle->setIsEnabled(false);
  EXPECT_FALSE(on->isEnabled());
  EXPECT_FALSE(off->isEnabled());
  toggle->activate();
  EXPECT_EQ(toggle->selectedIndex(), 0u) << "a disabled toggle stays";
}

TEST_F(VxMenuItemTest, ToggleOfLabelItemsIsFreedWithTheSubItemsItSwitchedAwayFrom) {
  // Taps as the menu makes them: the shown label item zooms in and back, and
  // the toggle switches away while the zoom back still runs. Once the toggle
  // has left the scene with cleanup and nothing holds it, no sub-item may
  // stay alive.
  platform::WeakRef<VxMenuItemToggle> toggleLeft;
  // Weak references, so that watching the sub-items does not itself keep them alive.
  std::vector<platform::WeakRef<VxMenuItem>> itemsLeft;
  {
    // The list and the toggle live in this inner scope, so the test holds no strong reference once
    // it ends.
    VxMenuItemToggle::Items items;
    for (const char* text : {"On", "Off", "Auto"}) {
      items.push_back(VxMenuItemLabel::itemWithLabel(VxLabelTTF::labelWithString(text, "Marker Felt", 20)));
      ASSERT_TRUE(items.back());
      itemsLeft.emplace_back(items.back());
    }
    auto toggle = VxMenuItemToggle::itemWithItems(items);
    ASSERT_TRUE(toggle);
    toggleLeft = toggle;
    scene_->addChild(toggle);
    // Four taps over three sub-items go 0, 1, 2, 0, 1, so each one is switched away from at least
    // once.
    for (int tap = 0; tap < 4; ++tap) {
      toggle->selected();
      advance(1);
      toggle->unselected();
      // No step is taken after unselected, so the zoom back is still running when the toggle takes
      // the sub-item out.
      toggle->activate();
    }
    toggle->removeFromParentAndCleanup(true);
  }
  // A few more steps pass before the check, so that nothing merely waiting for the next update
  // counts as still held.
  advance(4);
  EXPECT_TRUE(toggleLeft.expired());
  for (std::size_t i = 0; i < itemsLeft.size(); ++i) EXPECT_TRUE(itemsLeft[i].expired()) << "sub-item " << i;
}

TEST_F(VxMenuItemTest, ToggleWithoutSubItemsIsRefused) {
  EXPECT_FALSE(VxMenuItemToggle::itemWithItems({}));
  // A null among ready-made items refuses the whole toggle, whereas in the list given to
  // itemWithTarget a null only ends the list.
  EXPECT_FALSE(VxMenuItemToggle::itemWithItems({VxMenuItem::node(), nullptr}));
  // Here the null comes first, so the list is empty and there is no sub-item to show.
  EXPECT_FALSE(VxMenuItemToggle::itemWithTarget(nullptr, VxMenuItem::Action{}, {nullptr}));
}

}  // namespace
