/*
 * Checks how a menu turns touches into selected, unselected and activate calls on its items, and
 * where its layouts put them. Most touch tests build a running menu, send touches at points
 * measured from the menu's centre, and compare the shared log_ with the exact order of calls the
 * items wrote to it. Layout tests need no running scene and compare child positions instead. Tests
 * that reuse log_ for several cases clear it first, since it gathers everything since the test
 * began. The last test draws frames and compares the pixel at the centre.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuEx.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "tests/engine/input/MenuFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using vxtest::Log;
using vxtest::LoggingItem;

class VxMenuTest : public vxtest::MenuFixture {
 protected:
  // A running menu of items named A, B, C ... of the given widths (20 high),
  // laid out in a row with padding 10.
  Ref<VxMenu> runningMenu(std::vector<float> widths, VxNode* parent = nullptr) {
    // Widths {40, 40} with padding 10 make a row of 90, so A is centred at x -25 (covering -45 to
    // -5) and B at 25 (5 to 45). Tests pick their touch points from these numbers. An empty list
    // gives a running menu without items, to which a test adds its own.
    VxMenu::Items items;
    char name = 'A';
    for (float w : widths) items.push_back(LoggingItem::make(std::string(1, name++), &log_, {w, 20}));
    auto menu = VxMenu::menuWithArray(items);
    menu->alignItemsHorizontallyWithPadding(10);
    (parent ? parent : scene_.get())->addChild(menu);
    return menu;
  }
  VxMenuItem* item(VxMenu* menu, std::uint32_t index) {
    // The index follows child order, which is the order of the widths. The pointer is borrowed
    // from the menu, so a caller that removes the item must hold its own Ref.
    return dynamic_cast<VxMenuItem*>(menu->children()->objectAtIndex(index));
  }
  // A menu-less targeted delegate behind the menus, to see what they let through.
  class Behind : public platform::Object, public VxTouchOneByOneDelegate {
   public:
    // Returning false counts the offer without claiming the touch. Registered at priority 0, it
    // comes after the menu at -128, so a count of 1 means the menu let the touch through.
    bool vxTouchBegan(VxTouch*, VxEvent*) override {
      ++offered;
      return false;
    }
    int offered = 0;
  };
};

TEST_F(VxMenuTest, NewMenuIsACentredSwallowingTargetedHandlerWithItemsInListOrder) {
  auto a = LoggingItem::make("A", &log_), b = LoggingItem::make("B", &log_),
       c = LoggingItem::make("C", &log_);
  auto menu = VxMenu::menuWithItems({a, b, nullptr, c});
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->children()->count(), 2u) << "the list ends at the first null";
  EXPECT_EQ(a->zOrder(), 0);
  EXPECT_EQ(b->zOrder(), 1);
  EXPECT_EQ(menu->touchPriority(), kVxMenuTouchPriority);
  EXPECT_EQ(menu->touchMode(), kVxTouchModeSingleTouch);
  EXPECT_TRUE(menu->isTouchEnabled());
  EXPECT_TRUE(menu->touchSwallow());
  EXPECT_TRUE(menu->enabled());
  // The view is 480 x 320 points, so a new menu fills it and has its origin at the centre. Item
  // positions are therefore offsets from (240, 160).
  EXPECT_EQ(menu->position(), (CGPoint{240, 160}));
  EXPECT_EQ(menu->contentSize(), (CGSize{480, 320}));
  EXPECT_TRUE(menu->isCascadeColorEnabled());
  EXPECT_TRUE(menu->isCascadeOpacityEnabled());
  EXPECT_FALSE(dispatcher_->findHandler(menu.get())) << "not running yet";

  scene_->addChild(menu);
  ASSERT_EQ(dispatcher_->targetedHandlers().size(), 1u);
  EXPECT_EQ(dispatcher_->targetedHandlers()[0]->priority(), -128);
  EXPECT_TRUE(dispatcher_->targetedHandlers()[0]->swallowsTouches());
}

TEST_F(VxMenuTest, PressOnADragToBLiftActivatesOnlyB) {
  runningMenu({40, 40});  // A at x -25, B at x 25
  began(onScreen({-25, 0}));
  // A covers x -45 to -5, so -20 is still inside it and must not log a second "A.selected". The
  // next move lands on B and swaps the selection: the old item is unselected before the new one is
  // selected.
  moved(onScreen({-20, 5}));  // still on A: nothing new
  moved(onScreen({25, 0}));
  ended(onScreen({25, 0}));
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected", "B.selected", "B.unselected", "B.activate"));
}

TEST_F(VxMenuTest, TouchLeavingEveryItemActivatesNothing) {
  auto menu = runningMenu({40});
  began(onScreen({0, 0}));
  moved(onScreen({200, 100}));
  // The menu still tracks the touch here, but with no item selected. That is why the lift that
  // follows adds nothing to the log.
  EXPECT_EQ(menu->selectedItem(), nullptr);
  ended(onScreen({200, 100}));
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected"));

  log_.clear();
  began(onScreen({0, 0}));
  cancelled(onScreen({0, 0}));
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected")) << "a cancelled touch activates nothing";
  EXPECT_EQ(menu->state(), kVxMenuStateWaiting);
}

TEST_F(VxMenuTest, DisabledOrInvisibleItemsAreNeverChosen) {
  struct Case {
    const char* what;
    bool enabled, visible;
  };
  for (const Case& c : {Case{"disabled", false, true}, Case{"invisible", true, false}}) {
    SCOPED_TRACE(c.what);
    log_.clear();
    auto menu = runningMenu({40});
    item(menu.get(), 0)->setIsEnabled(c.enabled);
    item(menu.get(), 0)->setVisible(c.visible);
    auto behind = make<Behind>();
    dispatcher_->addTargetedDelegate(behind.get(), 0, true);
    tap(onScreen({0, 0}));
    EXPECT_THAT(log_, IsEmpty());
    EXPECT_EQ(behind->offered, 1) << "the menu declined the touch";
    // Each round brings its own menu and delegate, so both are taken out again before the next
    // case registers new ones.
    dispatcher_->removeDelegate(behind.get());
    menu->removeFromParent();
  }
}

TEST_F(VxMenuTest, OverlappingItemsGoToTheEarlierChild) {
  auto menu = runningMenu({40, 40});
  // A covers x -45 to -5 and B now covers -40 to 0, so the tap at -30 lies in both. Child order
  // decides, not what is drawn on top.
  item(menu.get(), 1)->setPosition({-20, 0});  // B now overlaps A, drawn above it
  tap(onScreen({-30, 0}));
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected", "A.activate"));
}

TEST_F(VxMenuTest, ActiveAreaIsTestedInItemSpaceAsSet) {
  auto menu = runningMenu({40});
  VxMenuItem* a = item(menu.get(), 0);  // node space (0,0)-(40,20) covers menu x -20..20, y -10..10
  struct Case {
    CGPoint menuPoint;
    bool hit;
  };
  for (const Case& c : {Case{{-19.5f, -9.5f}, true}, Case{{19.5f, 9.5f}, true}, Case{{20.5f, 0}, false},
                        Case{{0, 10.5f}, false}}) {
    SCOPED_TRACE(testing::Message() << c.menuPoint.x << "," << c.menuPoint.y);
    log_.clear();
    tap(onScreen(c.menuPoint));
    EXPECT_EQ(!log_.empty(), c.hit);
  }
  // In item space the area now spans x 40 to 80, which is menu x 20 to 60. The tap at menu (40, 0)
  // is item point (60, 10): inside the area although outside the item's 40 x 20 content.
  a->setActiveArea(CGRect{{40, 0}, {40, 20}});  // beside the item
  log_.clear();
  tap(onScreen({40, 0}));
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected", "A.activate"));
}

// Shows the menu's rectangle test.
class HitTestingMenu : public VxMenu {
 public:
  using VxMenu::rectContainsPoint;
};

// Half-open edges mean that two areas sharing an edge cannot both contain a point on it.
TEST_F(VxMenuTest, ActiveAreaTakesItsLeftAndBottomEdgesButNotItsRightAndTop) {
  struct Case {
    CGPoint point;
    bool inside;
  };
  const CGRect area{{10, 20}, {40, 30}};  // x 10..50, y 20..50
  for (const Case& c :
       {Case{{10, 35}, true}, Case{{30, 20}, true}, Case{{10, 20}, true}, Case{{49.99f, 49.99f}, true},
        Case{{50, 35}, false}, Case{{30, 50}, false}, Case{{50, 50}, false}, Case{{10, 50}, false},
        Case{{50, 20}, false}, Case{{9.99f, 35}, false}, Case{{30, 19.99f}, false}}) {
    EXPECT_EQ(HitTestingMenu::rectContainsPoint(area, c.point), c.inside) << c.point.x << "," << c.point.y;
  }

  // Through a touch: A's node space is (0,0)-(40,20), at menu x -20..20, y -10..10.
  runningMenu({40});
  // Adding (20, 10) to a menu point gives the item point. (0, -10) becomes (20, 0) on the bottom
  // edge and hits; (20, -10) becomes (40, 0), where the excluded right edge outweighs the included
  // bottom one.
  for (const Case& c : {Case{{0, -10}, true}, Case{{20, 0}, false}, Case{{0, 10}, false},
                        Case{{20, 10}, false}, Case{{20, -10}, false}}) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    log_.clear();
    tap(onScreen(c.point));
    EXPECT_EQ(!log_.empty(), c.inside);
  }
}

TEST_F(VxMenuTest, MenuClaimsNothingWhenHiddenInTreeOrDisabledOrEmpty) {
  auto parent = VxNode::node();
  scene_->addChild(parent);
  auto menu = runningMenu({40}, parent.get());
  // Only the parent is hidden and the menu's own flag stays set, so the menu has to look at its
  // ancestors as well.
  parent->setVisible(false);
  tap(onScreen({0, 0}));
  EXPECT_THAT(log_, IsEmpty()) << "inside an invisible parent";

  parent->setVisible(true);
  menu->setEnabled(false);
  tap(onScreen({0, 0}));
  EXPECT_THAT(log_, IsEmpty()) << "disabled";

  menu->setEnabled(true);
  auto empty = VxMenu::menuWithItems({nullptr});
  ASSERT_TRUE(empty);
  scene_->addChild(empty);
  auto behind = make<Behind>();
  dispatcher_->addTargetedDelegate(behind.get(), 0, true);
  // This point also misses the first menu's item, which covers x -20 to 20. Both menus therefore
  // decline, and the touch gets through to the delegate.
  tap(onScreen({200, 100}));
  EXPECT_EQ(behind->offered, 1) << "an empty menu claims nothing";
  dispatcher_->removeDelegate(behind.get());
}

TEST_F(VxMenuTest, DisablingDuringATrackedTouchStillActivates) {
  auto menu = runningMenu({40});
  began(onScreen({0, 0}));
  // Enabled and visible matter when a touch begins. Once the menu has claimed it, the lift runs to
  // the end whatever these flags say by then.
  menu->setEnabled(false);
  menu->setVisible(false);
  ended(onScreen({0, 0}));
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected", "A.activate"));
}

TEST_F(VxMenuTest, SecondFingerIsDeclinedWhileTracking) {
  runningMenu({40, 40});
  began(onScreen({-25, 0}), 1);
  // One menu follows one touch at a time. Were finger 2 accepted, B would appear in the log;
  // instead its lift is ignored too, and finger 1 still activates A.
  began(onScreen({25, 0}), 2);
  ended(onScreen({25, 0}), 2);
  ended(onScreen({-25, 0}), 1);
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected", "A.activate"));
}

TEST_F(VxMenuTest, ItemRemovedDuringATouchIsNotTouchedAgain) {
  struct Case {
    const char* what;
    bool dropLastReference;
  };
  for (const Case& c : {Case{"kept elsewhere", false}, Case{"destroyed", true}}) {
    SCOPED_TRACE(c.what);
    log_.clear();
    auto menu = runningMenu({40, 40});
    // After removal this is the reference that keeps A alive. The second case drops it, so a menu
    // still holding a plain pointer to A would then reach a destroyed object.
    Ref<VxMenuItem> a(item(menu.get(), 0));
    began(onScreen({-25, 0}));
    a->removeFromParent();
    if (c.dropLastReference) a.reset();
    EXPECT_EQ(menu->selectedItem(), nullptr);
    moved(onScreen({25, 0}));
    ended(onScreen({25, 0}));
    // There is no "A.unselected": the removed item gets no further calls. The touch itself stays
    // with the menu, so moving on to B selects and activates B as usual.
    EXPECT_THAT(log_, ElementsAre("A.selected", "B.selected", "B.unselected", "B.activate"));
    menu->removeFromParent();
  }
}

// An item that leaves its menu when it is unselected.
class LeavingItem : public VxMenuItem {
 public:
  // On a lift the menu unselects the item before activating it, so this removal falls exactly
  // between the two steps. The menu has to notice that the item is gone and skip the activation.
  void unselected() override {
    VxMenuItem::unselected();
    removeFromParent();
  }
};

TEST_F(VxMenuTest, ItemLeavingTheMenuWhenUnselectedIsNotActivated) {
  auto menu = runningMenu({});
  auto item = make<LeavingItem>();
  ASSERT_TRUE(item->initWithBlock([this](platform::Object*) { log_.push_back("activate"); }));
  item->setContentSize({40, 20});
  menu->addChild(item);
  tap(onScreen({0, 0}));
  EXPECT_EQ(item->parent(), nullptr);
  EXPECT_THAT(log_, IsEmpty());
}

TEST_F(VxMenuTest, ExitWhileTrackingUnselectsAndForgetsTheItem) {
  auto menu = runningMenu({40});
  began(onScreen({0, 0}));
  menu->removeFromParent();
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected"));
  EXPECT_EQ(menu->state(), kVxMenuStateWaiting);
  EXPECT_EQ(menu->selectedItem(), nullptr);
  EXPECT_FALSE(dispatcher_->findHandler(menu.get()));
  // Leaving the scene took the menu's handler out of the dispatcher, so this lift finds nobody to
  // deliver to and the log stays as it was.
  ended(onScreen({0, 0}));
  EXPECT_THAT(log_, ElementsAre("A.selected", "A.unselected")) << "the touch left with the handler";
}

TEST_F(VxMenuTest, HandlerPriorityMovesTheHandlerUntilTheMenuReenters) {
  auto menu = runningMenu({40});
  // This changes the registered handler only. The menu's own touchPriority stays -128, and
  // entering the scene again registers a new handler with that value.
  menu->setHandlerPriority(-500);
  EXPECT_EQ(dispatcher_->findHandler(menu.get())->priority(), -500);
  EXPECT_EQ(menu->touchPriority(), -128);
  menu->removeFromParent();
  scene_->addChild(menu);
  EXPECT_EQ(dispatcher_->findHandler(menu.get())->priority(), -128);
}

TEST_F(VxMenuTest, CallbackMayRemoveTheMenuFromTheScene) {
  auto menu = runningMenu({});
  auto* raw = menu.get();
  // The block captures a plain pointer because a Ref would form a cycle: the menu owns the item,
  // the item its block, and the block the menu.
  auto item = VxMenuItem::itemWithBlock([raw, this](platform::Object* sender) {
    log_.push_back(sender ? "activate" : "no sender");
    raw->removeFromParent();
  });
  item->setContentSize({40, 20});
  menu->addChild(item);
  // With this reference gone, the callback's removeFromParent gives up the scene's hold while the
  // menu is still in the middle of handling the lift. The menu must last until that handling
  // returns.
  menu.reset();  // the scene holds it
  tap(onScreen({0, 0}));
  EXPECT_THAT(log_, ElementsAre("activate"));
  EXPECT_EQ(scene_->children()->count(), 0u);
}

// ---- Layouts ----

class VxMenuLayoutTest : public VxMenuTest {
 protected:
  Ref<VxMenu> menuOf(const std::vector<CGSize>& sizes) {
    VxMenu::Items items;
    for (const auto& size : sizes) {
      auto item = VxMenuItem::node();
      item->setContentSize(size);
      items.push_back(item);
    }
    return VxMenu::menuWithArray(items);
  }
  static std::vector<CGPoint> positions(VxMenu* menu) {
    std::vector<CGPoint> out;
    for (auto* child : *menu->children()) out.push_back(dynamic_cast<VxNode*>(child)->position());
    return out;
  }
};

TEST_F(VxMenuLayoutTest, RowAndColumnAreCentredOnTheOrigin) {
  auto row = menuOf({{40, 20}, {60, 20}, {40, 20}});
  row->alignItemsHorizontallyWithPadding(10);
  // The row is 40 + 10 + 60 + 10 + 40 = 160 wide and starts at -80, so the centres fall at -80 +
  // 20 = -60, then 0, then 60.
  EXPECT_THAT(positions(row.get()), ElementsAre(CGPoint{-60, 0}, CGPoint{0, 0}, CGPoint{60, 0}));

  auto column = menuOf({{40, 20}, {40, 20}});
  column->alignItemsVertically();
  // The first item goes on top. Centres 25 apart for items 20 high mean a default padding of 5.
  EXPECT_THAT(positions(column.get()), ElementsAre(CGPoint{0, 12.5f}, CGPoint{0, -12.5f}));

  // Scales count for rows and columns.
  auto scaled = menuOf({{40, 20}, {40, 20}});
  // Scaled by 2, the first item counts as 80 wide. The row is then 120 wide and starts at -60,
  // which puts the centres at -20 and 40.
  dynamic_cast<VxNode*>(scaled->children()->objectAtIndex(0))->setScale(2);
  scaled->alignItemsHorizontallyWithPadding(0);
  EXPECT_THAT(positions(scaled.get()), ElementsAre(CGPoint{-20, 0}, CGPoint{40, 0}));
}

TEST_F(VxMenuLayoutTest, GridsSpreadRowsOverTheWidthAndColumnsOverTheHeight) {
  auto columns = menuOf({{40, 20}, {40, 20}, {40, 20}});
  EXPECT_TRUE(columns->alignItemsInColumns({2, 1}));
  // A row of n items splits the width of 480 into n + 1 parts: two items stand at 160 and 320,
  // which is -80 and 80 from the centre, and one stands at 0. The rows are 20 + 5 = 25 apart.
  // Their y values 12 and -13 fit a total height of 45 halved to a whole 22, less 10 for half an
  // item.
  EXPECT_THAT(positions(columns.get()), ElementsAre(CGPoint{-80, 12}, CGPoint{80, 12}, CGPoint{0, -13}));

  auto rows = menuOf({{40, 20}, {40, 20}, {40, 20}});
  EXPECT_TRUE(rows->alignItemsInRows({2, 1}));
  // The first y in each column is half that column's height: (20 + 5 + 20) / 2 = 22.5 and 20 / 2 =
  // 10. The second item of the first column sits 30 lower, at -7.5.
  EXPECT_THAT(positions(rows.get()), ElementsAre(CGPoint{-25, 22.5f}, CGPoint{-25, -7.5f}, CGPoint{20, 10}));
}

TEST_F(VxMenuLayoutTest, GridCountsThatDoNotCoverEveryChildAreRefused) {
  // For three children, {2} is too few and {2, 2} too many. {0, 3} and {3, 0} add up correctly but
  // are still refused for their empty line.
  const std::vector<std::vector<std::uint32_t>> bad = {{2}, {2, 2}, {0, 3}, {}, {3, 0}};
  for (const auto& counts : bad) {
    SCOPED_TRACE(::testing::PrintToString(counts));
    auto menu = menuOf({{40, 20}, {40, 20}, {40, 20}});
    // A marker position no layout here would produce, so a refused call that had already moved
    // some children would show.
    for (auto* child : *menu->children()) dynamic_cast<VxNode*>(child)->setPosition({7, 7});
    EXPECT_FALSE(menu->alignItemsInColumnsWithArray(counts));
    EXPECT_FALSE(menu->alignItemsInRowsWithArray(counts));
    EXPECT_THAT(positions(menu.get()), ElementsAre(CGPoint{7, 7}, CGPoint{7, 7}, CGPoint{7, 7}));
  }
}

TEST_F(VxMenuTest, MenuExFromItemsIsAMenuExOfTheItemsBeforeTheFirstMissingOne) {
  auto first = LoggingItem::make("first", &log_, {40, 40});
  auto second = LoggingItem::make("second", &log_, {40, 40});
  Ref<VxMenuEx> menu = VxMenuEx::menuWithItems({first, nullptr, second});
  ASSERT_TRUE(menu);
  // Applied to a reference to a polymorphic base, typeid gives the type of the object itself, so a
  // factory that made a plain VxMenu would be caught.
  const VxMenu& madeMenu = *menu;
  EXPECT_EQ(typeid(madeMenu), typeid(VxMenuEx));
  ASSERT_TRUE(menu->children());
  EXPECT_EQ(menu->children()->count(), 1u);
  EXPECT_EQ(first->parent(), menu.get());
  EXPECT_EQ(second->parent(), nullptr);
  Ref<VxMenuEx> empty = VxMenuEx::menuWithItems({nullptr, first});
  ASSERT_TRUE(empty);
  // A menu without items may have no child array at all or an empty one; both pass.
  EXPECT_EQ(empty->children() ? empty->children()->count() : 0u, 0u);
}

TEST_F(VxMenuTest, MenuExPicksTheHighestZOrderInMenuCoordinates) {
  auto low = LoggingItem::make("low", &log_, {100, 100});
  auto high = LoggingItem::make("high", &log_, {100, 100});
  auto menu = VxMenuEx::menuWithArray({low, high});
  // Active areas in the menu's own space (origin at its lower-left corner = window centre).
  low->setActiveArea(CGRect{{0, 0}, {50, 50}});
  // Both areas cover the same square, so only z order can decide, and a plain VxMenu would take
  // the earlier child, low. In item space the square would cover menu -50 to 0 and the tap at (10,
  // 10) would miss, so a hit also shows that the areas are read in menu space.
  high->setActiveArea(CGRect{{0, 0}, {50, 50}});
  high->setZOrder(5);
  scene_->addChild(menu);
  tap(onScreen({10, 10}));
  EXPECT_THAT(log_, ElementsAre("high.selected", "high.unselected", "high.activate"));
}

// ---- Drawn buttons ----

TEST_F(VxMenuTest, SpriteButtonShowsItsSelectedImageWhilePressedAndFires) {
  auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(40) * 20 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = r;
      pixels[i + 1] = g;
      pixels[i + 2] = b;
      pixels[i + 3] = 255;
    }
    return VxSprite::spriteWithTexture(
        VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, 40, 20, CGSize{40, 20}));
  };
  int fired = 0;
  auto button = VxMenuItemSprite::itemWithNormalSprite(solid(255, 0, 0), solid(0, 0, 255),
                                                       [&fired](platform::Object*) { ++fired; });
  ASSERT_TRUE(button);
  auto menu = VxMenu::menuWithItems({button});
  scene_->addChild(menu);
  // Each call draws a fresh frame on a cleared screen and samples the button's centre, so the
  // colour tells which image is showing: red for normal, blue for selected.
  auto drawnAtCentre = [this] {
    clearScreen();
    director_->drawScene();
    readScreen();
    return at(240, 160);
  };
  EXPECT_EQ(drawnAtCentre(), (vxtest::Rgba{255, 0, 0, 255}));

  began(onScreen({0, 0}));
  EXPECT_TRUE(button->isSelected());
  EXPECT_EQ(drawnAtCentre(), (vxtest::Rgba{0, 0, 255, 255}));
  // Pressing only switches the image; the callback waits for the lift.
  EXPECT_EQ(fired, 0);

  ended(onScreen({0, 0}));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(drawnAtCentre(), (vxtest::Rgba{255, 0, 0, 255}));
}

}  // namespace
