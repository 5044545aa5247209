// The older bag's quality filter: the five choices' texts, colours and
// qualities; the layout of the button, list and label; the list opened and
// closed by the button and closed by a choice, which the label then shows;
// touches reaching a closed filter only through its owner; elements
// removed and the label reset by index; on the bag window, "橙 色" filters
// by quality 4, and an open list over a card takes the tap on a choice.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/Card.h"
#include "items/Filter.h"
#include "items/PPCardLayer.h"
#include "items/PackagePanel.h"
#include "platform/foundation/RunLoop.h"
#include "tests/items/CardsFixture.h"
#include "tests/items/ItemsFixture.h"
#include "tests/support/LayoutSettled.h"
#include "ui/Window.h"

namespace {

using platform::TouchPhase;

// The owner as the bag window is one: it claims every touch and forwards it
// to the filter.
class FilterOwnerLayer : public VxLayer {
 public:
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override {
    filterTouch = filter && filter->vxTouchBegan(touch, event);
    return true;
  }
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override {
    if (filterTouch) filter->vxTouchMoved(touch, event);
  }
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override {
    if (filterTouch) filter->vxTouchEnded(touch, event);
  }
  void registerWithTouchDispatcher() override {
    if (auto* touches = VxDirector::sharedDirector()->touchDispatcher())
      touches->addTargetedDelegate(this, -124, true);
  }
  Filter* filter = nullptr;
  bool filterTouch = false;
};

class FilterTest : public cardstest::CardsFixture {
 protected:
  void SetUp() override {
    CardsFixture::SetUp();
    if (HasFatalFailure()) return;
    startOn(Idiom::Pad);
    writeSolid(padName(Filter::kDropDownImage), 100, 28, {70, 60, 50, 255});
    writeSolid(padName(Filter::kListBackImage), 100, 160, {40, 35, 30, 255});
    writeSolid(padName(Filter::kChoiceImage), 92, 28, {200, 160, 60, 255});
  }

  // A filter at (400, 500) on the scene.
  Ref<Filter> filter() {
    auto made = Filter::node();
    made->setPosition(CGPoint{400, 500});
    scene_->addChild(made, 3, 8);
    return made;
  }

  VxLabelTTF* label(Filter& f) { return dynamic_cast<VxLabelTTF*>(f.filterItem(Filter::kLabelTag)); }
  CGPoint centreOf(Filter& f, int index) {
    VxNode* element = f.filterItem(index);
    const CGSize size = element->contentSize();
    return element->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
};

TEST_F(FilterTest, ChoicesTextsColoursAndQualities) {
  struct Case {
    int index;
    std::optional<std::string> text;
    _vxColor3B colour;
    std::optional<std::int32_t> quality;
  };
  const Case cases[] = {
      {3, std::nullopt, {255, 255, 255}, std::nullopt},
      {4, "全 部", {255, 255, 255}, -1},
      {5, "紫 色", {255, 0, 255}, 3},
      {6, "蓝 色", {0, 0, 255}, 2},
      {7, "绿 色", {0, 255, 0}, 1},
      {8, "橙 色", {255, 150, 150}, 4},
      {9, std::nullopt, {255, 255, 255}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Filter::getStringName(c.index), c.text) << c.index;
    EXPECT_EQ(Filter::getFontColor(c.index), c.colour) << c.index;
    EXPECT_EQ(Filter::qualityOfChoice(c.index), c.quality) << c.index;
  }
  EXPECT_EQ(Filter::getFontName(), "Verdana-Bold");
  EXPECT_EQ(Filter::getFontSize(), 18);
  startOn(Idiom::Phone);
  EXPECT_EQ(Filter::getFontSize(), 11);
}

TEST_F(FilterTest, ElementsHangBelowTheOriginWithTheListClosed) {
  auto f = filter();
  VxNode* button = f->filterItem(Filter::kDropDownTag);
  VxNode* back = f->filterItem(Filter::kListBackTag);
  ASSERT_NE(button, nullptr);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(label(*f), nullptr);
  EXPECT_EQ(button->position(), (CGPoint{0, 0}));
  EXPECT_EQ(button->anchorPoint(), (CGPoint{0, 1}));
  EXPECT_EQ(back->position(), (CGPoint{0, -28}));
  EXPECT_EQ(label(*f)->position(), (CGPoint{6, -14})) << "a third of the font size, whole points";
  EXPECT_EQ(label(*f)->anchorPoint(), (CGPoint{0, 0.5f})) << "centred on the button";
  EXPECT_EQ(label(*f)->string(), "全 部");
  float y = -28;
  for (int index = Filter::kFirstChoice; index <= Filter::kLastChoice; ++index) {
    VxNode* choice = f->filterItem(index);
    ASSERT_NE(choice, nullptr) << index;
    EXPECT_EQ(choice->position(), (CGPoint{6, y})) << index;
    EXPECT_FALSE(choice->visible()) << index;
    y -= choice->contentSize().height;
  }
  EXPECT_FALSE(back->visible());
  EXPECT_FALSE(f->isListOpen());
  EXPECT_EQ(f->contentSize(), (CGSize{100, 188}));

  // Without the list background the filter is the button alone.
  f->removeFilterItem(Filter::kListBackTag);
  EXPECT_EQ(f->contentSize(), (CGSize{100, 28}));
  f->removeFilterItem(0);
  f->removeFilterItem(9);
  EXPECT_NE(f->filterItem(Filter::kDropDownTag), nullptr);
}

// The phone's list picture (50 x 64) is lower than its five choices in the
// phone's letters: it grows to hold them; the pad's holds them as it is.
TEST_F(FilterTest, TheListBackgroundHoldsEveryChoice) {
  for (const bool pad : {true, false}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    if (!pad) {
      startOn(Idiom::Phone);
      writeSolid(Filter::kDropDownImage, 50, 14, {70, 60, 50, 255});
      writeSolid(Filter::kListBackImage, 50, 64, {40, 35, 30, 255});
      writeSolid(Filter::kChoiceImage, 48, 12, {200, 160, 60, 255});
    }
    auto f = filter();
    VxNode* back = f->filterItem(Filter::kListBackTag);
    ASSERT_NE(back, nullptr);
    f->setDownItemsVisible(true);
    const CGRect list = back->boundingBox();
    float needed = 0;
    for (int index = Filter::kFirstChoice; index <= Filter::kLastChoice; ++index) {
      VxNode* choice = f->filterItem(index);
      ASSERT_NE(choice, nullptr);
      needed += choice->contentSize().height;
      const CGRect box = choice->boundingBox();
      EXPECT_GE(box.origin.y, list.origin.y - 0.01f) << index;
      EXPECT_LE(box.origin.y + box.size.height, list.origin.y + list.size.height + 0.01f) << index;
    }
    if (pad) {
      EXPECT_EQ(back->scaleY(), 1) << "room enough";
    } else {
      EXPECT_GT(back->scaleY(), 1);
    }
    EXPECT_FLOAT_EQ(f->contentSize().height, list.size.height + f->filterItem(Filter::kDropDownTag)->contentSize().height);
    EXPECT_GE(list.size.height + 0.01f, needed);
    f->removeFromParentAndCleanup(true);
  }
}

// On a phone, a filter whose window shrinks once the filter was built
// (raising the letters of its choices) holds them in its button and list
// then, not at its first frame: drawing moves nothing.
TEST_F(FilterTest, AFilterShrunkWithItsWindowIsLaidOutBeforeItIsDrawn) {
  startOn(Idiom::Phone);
  writeSolid(Filter::kDropDownImage, 50, 14, {70, 60, 50, 255});
  writeSolid(Filter::kListBackImage, 50, 64, {40, 35, 30, 255});
  writeSolid(Filter::kChoiceImage, 48, 12, {200, 160, 60, 255});
  auto window = VxNode::node();
  scene_->addChild(window, 3);
  auto f = Filter::node();
  window->addChild(f);
  const float letters = label(*f)->contentSize().height;
  window->setScale(0.5f);
  ASSERT_GT(label(*f)->contentSize().height, letters) << "the letters were not raised";
  VxNode* button = f->filterItem(Filter::kDropDownTag);
  ASSERT_NE(button, nullptr);
  EXPECT_GE(button->contentSize().height * button->scaleY() + 0.01f,
            label(*f)->contentSize().height * label(*f)->scaleY())
      << "the button holds the current choice";
  const std::vector<vxtest::NodeLayout> before = vxtest::layoutOf(f.get());
  scene_->visit();
  EXPECT_EQ(vxtest::layoutChanges(before), std::vector<std::string>{});
}

TEST_F(FilterTest, ButtonOpensTheListAndAChoiceShowsItselfAndClosesIt) {
  auto owner = make<FilterOwnerLayer>();
  ASSERT_TRUE(owner->init());
  owner->setTouchEnabled(true);
  scene_->addChild(owner);
  auto f = filter();
  owner->filter = f.get();

  tap(centreOf(*f, Filter::kDropDownTag));
  EXPECT_TRUE(f->isListOpen());
  EXPECT_TRUE(f->filterItem(8)->visible());
  tap(centreOf(*f, Filter::kDropDownTag));
  EXPECT_FALSE(f->isListOpen()) << "the button closes an open list";

  tap(centreOf(*f, Filter::kDropDownTag));
  tap(centreOf(*f, 8));
  EXPECT_FALSE(f->isListOpen());
  EXPECT_FALSE(f->filterItem(8)->visible());
  EXPECT_EQ(label(*f)->string(), "橙 色");
  EXPECT_EQ(label(*f)->color(), (_vxColor3B{255, 150, 150}));

  // A closed list's choices cannot be hit.
  tap(centreOf(*f, 5));
  EXPECT_EQ(label(*f)->string(), "橙 色");

  // The window's tab switch shows "all" again; indices without a choice are ignored.
  f->setFilterItem(4);
  EXPECT_EQ(label(*f)->string(), "全 部");
  EXPECT_EQ(label(*f)->color(), (_vxColor3B{255, 255, 255}));
  for (int index : {2, 3, 9}) {
    f->setFilterItem(index);
    EXPECT_EQ(label(*f)->string(), "全 部") << index;
  }
}

TEST_F(FilterTest, ATouchCancelledWithoutTheOwnerSayingSoLeavesTheButtonWorking) {
  auto owner = make<FilterOwnerLayer>();
  ASSERT_TRUE(owner->init());
  owner->setTouchEnabled(true);
  scene_->addChild(owner);
  auto f = filter();
  owner->filter = f.get();
  // The owner passes no cancelled touch on.
  send(TouchPhase::Began, centreOf(*f, Filter::kDropDownTag));
  send(TouchPhase::Cancelled, centreOf(*f, Filter::kDropDownTag));
  EXPECT_FALSE(f->isListOpen());
  tap(centreOf(*f, Filter::kDropDownTag));
  EXPECT_TRUE(f->isListOpen());
}

TEST_F(FilterTest, TouchesReachTheFilterOnlyThroughItsOwner) {
  auto f = filter();
  tap(centreOf(*f, Filter::kDropDownTag));
  EXPECT_FALSE(f->isListOpen()) << "neither the filter nor its menu takes touches itself";
}

// The filter on the bag window (type 3 on the window host), which forwards its touches.
class FilterOnBagWindowTest : public itemstest::ItemsFixture {
 protected:
  void TearDown() override {
    if (gameui::Window* host = gameui::Window::existing()) host->removeAllChildrenWithCleanup(true);
    gameui::Window::stopAll();
    ItemsFixture::TearDown();
  }
  static bool settled() {
    return platform::RunLoop::main().runUntil([] { return !PackagePanel::isSortingObjects(); }, 10.0);
  }
  // A point in the left part of an element: without the window's own
  // pictures its close button lies over the right of the filter.
  static CGPoint leftOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 5, size.height / 2});
  }
};

TEST_F(FilterOnBagWindowTest, ChoosingOrangeFiltersTheWindowByQuality4AndAllBringsBackMinus1) {
  start(Idiom::Pad);
  store().initPlayerData(record().build());
  gameui::Window::shared()->addChild(PackagePanel::node(), 10, PackagePanel::kWindowType);
  ASSERT_TRUE(settled());
  PackagePanel* panel = PackagePanel::share();
  ASSERT_NE(panel, nullptr);
  auto* f = dynamic_cast<Filter*>(panel->getChildByTag(PackagePanel::kFilterTag));
  ASSERT_NE(f, nullptr);
  struct Case {
    int choice;
    int quality;
  };
  for (const Case& c : {Case{8, 4}, Case{4, -1}}) {
    tap(leftOf(f->filterItem(Filter::kDropDownTag)));
    ASSERT_TRUE(f->isListOpen());
    tap(leftOf(f->filterItem(c.choice)));
    ASSERT_TRUE(settled());
    EXPECT_EQ(panel->nowQuality(), c.quality) << c.choice;
    EXPECT_FALSE(f->isListOpen());
  }
}

// Laid over the cards (as the pad's list was before the filter moved up), the
// open list takes the tap on a choice: the choice filters, and the card under
// it neither opens its detail box nor is held.
TEST_F(FilterOnBagWindowTest, AChoiceTappedOverACardDoesNotReachTheCard) {
  start(Idiom::Pad);
  store().initPlayerData(record().equipment(1, 3001).equipment(2, 3001).build());
  gameui::Window::shared()->addChild(PackagePanel::node(), 10, PackagePanel::kWindowType);
  ASSERT_TRUE(settled());
  PackagePanel* panel = PackagePanel::share();
  ASSERT_NE(panel, nullptr);
  auto* f = dynamic_cast<Filter*>(panel->getChildByTag(PackagePanel::kFilterTag));
  ASSERT_TRUE(f && panel->grid());
  Card* card = nullptr;
  for (Card* each : panel->grid()->getLayerItemArray()) {
    if (each->isOwnItem() && !card) card = each;
  }
  ASSERT_NE(card, nullptr);

  tap(leftOf(f->filterItem(Filter::kDropDownTag)));
  ASSERT_TRUE(f->isListOpen());
  // The list moved so that the purple choice's left part lies on the card's centre.
  const CGSize cardSize = card->contentSize();
  const CGPoint target = card->convertToWorldSpace(CGPoint{cardSize.width / 2, cardSize.height / 2});
  const CGPoint from = leftOf(f->filterItem(5));
  const CGPoint to = panel->convertToNodeSpace(target);
  const CGPoint at = panel->convertToNodeSpace(from);
  f->setPosition(CGPoint{f->position().x + to.x - at.x, f->position().y + to.y - at.y});
  ASSERT_LT(std::hypot(leftOf(f->filterItem(5)).x - target.x, leftOf(f->filterItem(5)).y - target.y), 0.5f);

  tap(target);
  ASSERT_TRUE(settled());
  EXPECT_EQ(panel->nowQuality(), 3) << "the choice took the tap";
  EXPECT_FALSE(f->isListOpen());
  EXPECT_EQ(panel->getChildByTag(PackagePanel::kBoxTag), nullptr) << "the card's detail box opened";
  EXPECT_FALSE(panel->grid()->isTouchItem());

  // Closed, the list lets the same tap through to the card.
  tap(target);
  EXPECT_NE(panel->getChildByTag(PackagePanel::kBoxTag), nullptr);
}

}  // namespace
