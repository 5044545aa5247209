// The card grid: pages from the capacity, the list index of a page, row and
// column, filling in page order, drag paging (a quick move, a slow drag,
// the edges, a drag that leaves the clip, a cancelled touch), the cards'
// loading, labels, frames and check marks, the fate level read from its
// experience, and the two orderings of card dictionaries.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "items/CardLayer.h"
#include "items/cardDictionary.h"
#include "tests/items/CardsFixture.h"
#include "ui/FateIconViewerContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/PageDot.h"

namespace {

using cardstest::Dict;
using platform::TouchPhase;

class CardLayerTest : public cardstest::CardsFixture {
 protected:
  // A grid of rows x columns on the running scene at (20, 60), built for
  // `capacity` cards.
  Ref<CardLayer> grid(std::int32_t rows, std::int32_t columns, std::int32_t capacity) {
    auto layer = CardLayer::create();
    layer->setPosition(CGPoint{20, 60});
    scene_->addChild(layer);
    layer->setRow(rows);
    layer->setColumn(columns);
    layer->setCapacity(capacity);
    layer->reload();
    return layer;
  }
  static Dict item(std::int32_t id, std::int32_t count = 1, std::int32_t bid = 7) {
    return makeCardDict(CardFields{kItemSystemTypeItem, id, bid, 1, 0, 1, count, 2, false});
  }
  static Dict fate(std::int32_t id, std::int32_t fid, std::int32_t exp, std::int32_t level = 1) {
    return makeCardDict(CardFields{kItemSystemTypeFate, id, fid, level, exp, 1, 1, 3, false});
  }
  // Loads the card and makes its pictures at once (a grid's cards make them
  // when they first draw).
  static void load(Card* card, const Dict& dict) {
    card->changeItemWithDict(dict);
    card->showDeferredPictures();
  }
  static std::string labelText(Card* card, int tag) {
    auto* label = dynamic_cast<VxLabelTTF*>(card->getChildByTag(tag));
    return label ? label->string() : std::string("(none)");
  }
  // The grid's touch at a point of the layer.
  void touch(TouchPhase phase, CardLayer& layer, CGPoint local) {
    send(phase, layer.convertToWorldSpace(local));
  }
  float listX(CardLayer& layer) const { return layer.cards()->position().x; }
};

TEST_F(CardLayerTest, CapacityIsRoundedUpToWholePages) {
  startOn(Idiom::Phone);
  struct Case {
    std::int32_t capacity, pages, cards;
  };
  for (const Case& c : {Case{0, 1, 12}, Case{12, 1, 12}, Case{13, 2, 24}, Case{25, 3, 36}}) {
    SCOPED_TRACE(c.capacity);
    auto layer = grid(4, 3, c.capacity);
    EXPECT_EQ(layer->getPagesCount(), c.pages);
    EXPECT_EQ(layer->capacity(), c.cards);
    EXPECT_EQ(layer->getLayerItemArray().size(), static_cast<std::size_t>(c.cards));
    // The clip is one page wide and takes in the dots below the grid.
    const float w = layer->contentSize().width / static_cast<float>(c.pages);
    EXPECT_FLOAT_EQ(layer->cutRect().size.width, w);
    auto* dots = dynamic_cast<gameui::PageDot*>(layer->getChildByTag(CardLayer::kPageDotTag));
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->dotCount(), static_cast<std::uint32_t>(c.pages));
    EXPECT_FLOAT_EQ(layer->cutRect().origin.y, -dots->contentSize().height);
    EXPECT_FLOAT_EQ(layer->cutRect().size.height, layer->contentSize().height + dots->contentSize().height);
    layer->removeFromParentAndCleanup(true);
  }
}

TEST_F(CardLayerTest, RebuildingWithAPageCountReplacesTheGridAndSlidesToTheFirstPage) {
  startOn(Idiom::Phone);
  auto layer = grid(4, 3, 24);
  layer->startPageIndex(1);
  layer->initPageWithCount(3);
  EXPECT_EQ(layer->getPagesCount(), 3);
  EXPECT_EQ(layer->capacity(), 36);
  EXPECT_EQ(layer->getLayerItemArray().size(), 36u);
  int lists = 0;
  for (std::uint32_t i = 0; i < layer->children()->count(); ++i) {
    lists += dynamic_cast<VxLayerList*>(layer->children()->objectAtIndex(i)) ? 1 : 0;
  }
  EXPECT_EQ(lists, 1) << "the old grid went first";
  // The phone's bar is a page wide here (half a page after reload).
  auto* dots = dynamic_cast<gameui::PageDot*>(layer->getChildByTag(CardLayer::kPageDotTag));
  ASSERT_NE(dots, nullptr);
  EXPECT_FLOAT_EQ(dots->contentSize().width, layer->cutRect().size.width);
  EXPECT_EQ(layer->pageIndex(), 0);
  EXPECT_TRUE(layer->addItemWithDict(item(1)));
  EXPECT_EQ(layer->getLayerItemArray()[0]->getItemID(), 1);
}

TEST_F(CardLayerTest, FillsPageByPageRowByRowAtListIndexColumnPlusColumnsTimesPagePlusRowTimesPages) {
  startOn(Idiom::Phone);
  // Two rows and two columns a page, three pages: 12 cards.
  auto layer = grid(2, 2, 9);
  ASSERT_EQ(layer->getPagesCount(), 3);
  for (std::int32_t id = 1; id <= 12; ++id) EXPECT_TRUE(layer->addItemWithDict(item(id)));
  EXPECT_FALSE(layer->addItemWithDict(item(13))) << "a full grid drops the object";
  const std::vector<Card*> cards = layer->getLayerItemArray();
  std::int32_t id = 1;
  for (int p = 0; p < 3; ++p) {
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 2; ++c, ++id) {
        const std::size_t index = static_cast<std::size_t>(c + 2 * (p + r * 3));
        SCOPED_TRACE(testing::Message() << "page " << p << " row " << r << " column " << c);
        EXPECT_EQ(cards[index]->getItemID(), id);
        // Where it stands: its page's columns, rows from the top.
        const float w = layer->cutRect().size.width;
        EXPECT_GT(cards[index]->position().x, w * static_cast<float>(p));
        EXPECT_LT(cards[index]->position().x, w * static_cast<float>(p + 1));
      }
    }
  }
  EXPECT_GT(cards[0]->position().y, cards[6]->position().y) << "row 0 is above row 1";

  // Emptied cards are filled first again, in the same order.
  layer->removeItemWithID(7);
  layer->removeItemWithID(2);
  EXPECT_TRUE(layer->addItemWithDict(item(20)));
  EXPECT_EQ(cards[1]->getItemID(), 20);
  layer->removeAllItem();
  for (Card* card : cards) EXPECT_EQ(card->getItemID(), -1);
}

TEST_F(CardLayerTest, DictionariesWithoutAnObjectOrCountLeaveTheCardAsItWas) {
  startOn(Idiom::Phone);
  auto layer = grid(4, 3, 12);
  Card* card = layer->getLayerItemArray()[0];
  card->changeItemWithDict(item(0));
  card->changeItemWithDict(item(5, 0));
  EXPECT_FALSE(card->isOwnItem());
  EXPECT_EQ(card->getChildByTag(Card::kIconTag), nullptr);
  load(card, item(5, 1, 0));
  ASSERT_TRUE(card->isOwnItem());
  // An item of static id 0 shows an empty node, not a loader.
  VxNode* icon = card->getChildByTag(Card::kIconTag);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(dynamic_cast<gameui::ItemIconViewerContent*>(icon), nullptr);
  card->changeItemWithDict(item(6, 0));
  EXPECT_EQ(card->getItemID(), 5);
}

TEST_F(CardLayerTest, DragPaging) {
  startOn(Idiom::Phone);
  // Today's clock, in seconds since its reference date: the touch's start
  // time keeps its fraction.
  clock_.advance(800000000.25);
  struct Case {
    const char* name;
    std::int32_t startPage;
    std::vector<float> moves;  // x of the move events, from 60
    float endX;
    std::int32_t page;
  };
  // Each page is 133.3 points wide (400 / 3): half a page is 66.7.
  const std::vector<Case> cases = {
      {"one move of 40 turns the page", 0, {20}, 20, 1},
      {"a slow short drag springs back", 0, {50, 40, 30, 20, 10}, 10, 0},
      {"a slow drag past half a page turns", 0, {40, 20, 0, -10}, -10, 1},
      {"a quick move to the right turns back", 1, {100}, 100, 0},
      {"the last page springs back", 2, {20}, 20, 2},
      {"the first page springs back", 0, {100}, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = grid(4, 3, 36);
    ASSERT_EQ(layer->getPagesCount(), 3);
    const float w = layer->cutRect().size.width;
    ASSERT_FLOAT_EQ(w, 400.0f / 3);
    layer->startPageIndex(c.startPage);
    const float y = 100;
    touch(TouchPhase::Began, *layer, {60, y});
    EXPECT_EQ(layer->touchStartTime(), now());
    for (float x : c.moves) touch(TouchPhase::Moved, *layer, {x, y});
    EXPECT_EQ(layer->touchStartTime(), -1);
    touch(TouchPhase::Ended, *layer, {c.endX, y});
    EXPECT_EQ(layer->pageIndex(), c.page);
    EXPECT_FALSE(layer->isMovePage());
    advance(0.6);
    EXPECT_FLOAT_EQ(listX(*layer), -w * static_cast<float>(c.page));
    layer->removeFromParentAndCleanup(true);
  }
}

TEST_F(CardLayerTest, ADragLeavingTheClipStopsTheCardsButPagesByItsWholeWay) {
  startOn(Idiom::Phone);
  auto layer = grid(4, 3, 24);
  touch(TouchPhase::Began, *layer, {120, 100});
  touch(TouchPhase::Moved, *layer, {100, 100});
  EXPECT_FLOAT_EQ(listX(*layer), -20);
  // Outside the clip (left of it) the cards stay.
  touch(TouchPhase::Moved, *layer, {-30, 100});
  EXPECT_FLOAT_EQ(listX(*layer), -20);
  EXPECT_FALSE(layer->isMovePage());
  // Released outside: 150 points in all, more than half a page.
  touch(TouchPhase::Ended, *layer, {-30, 100});
  EXPECT_EQ(layer->pageIndex(), 1);
}

TEST_F(CardLayerTest, ACancelledTouchSnapsBackAndForgetsTheSwipe) {
  startOn(Idiom::Phone);
  auto layer = grid(4, 3, 24);
  touch(TouchPhase::Began, *layer, {100, 100});
  touch(TouchPhase::Moved, *layer, {60, 100});
  EXPECT_TRUE(layer->isMovePage());
  EXPECT_FLOAT_EQ(listX(*layer), -40);
  touch(TouchPhase::Cancelled, *layer, {60, 100});
  EXPECT_FALSE(layer->isMovePage());
  EXPECT_EQ(layer->pageIndex(), 0);
  advance(0.6);
  EXPECT_FLOAT_EQ(listX(*layer), 0);
  // The next slow tap does not turn the page on the old swipe.
  touch(TouchPhase::Began, *layer, {100, 100});
  touch(TouchPhase::Ended, *layer, {95, 100});
  EXPECT_EQ(layer->pageIndex(), 0);
}

TEST_F(CardLayerTest, TouchesOutsideTheClipAreRefusedAndPageIndexesClamped) {
  startOn(Idiom::Phone);
  auto layer = grid(4, 3, 24);
  const CGRect cut = layer->cutRect();
  EXPECT_FALSE(layer->checkPosIsInNowPage(layer->convertToWorldSpace({cut.size.width + 1, 10})));
  EXPECT_TRUE(layer->checkPosIsInNowPage(layer->convertToWorldSpace({cut.size.width - 1, 10})));
  std::int32_t before = layer->pageIndex();
  touch(TouchPhase::Began, *layer, {cut.size.width + 0.5f, 10});
  touch(TouchPhase::Moved, *layer, {0, 10});
  EXPECT_FLOAT_EQ(listX(*layer), 0) << "the touch was not the grid's";
  touch(TouchPhase::Ended, *layer, {0, 10});
  EXPECT_EQ(layer->pageIndex(), before);

  layer->setPageIndex(-3);
  EXPECT_EQ(layer->pageIndex(), 0);
  layer->setPageIndex(9);
  EXPECT_EQ(layer->pageIndex(), 1);
  layer->startPageIndex(1);
  EXPECT_FLOAT_EQ(listX(*layer), -cut.size.width);
  auto* dots = dynamic_cast<gameui::PageDot*>(layer->getChildByTag(CardLayer::kPageDotTag));
  ASSERT_NE(dots, nullptr);
  ASSERT_NE(dots->getChildByTag(gameui::PageDot::kMarkerTag), nullptr);
  EXPECT_FLOAT_EQ(dots->getChildByTag(gameui::PageDot::kMarkerTag)->position().x,
                  dots->getChildByTag(gameui::PageDot::kFirstDotTag + 1)->position().x);

  // Only the current page and its neighbours are visible from a touch on.
  auto wide = grid(1, 1, 5);
  wide->startPageIndex(2);
  touch(TouchPhase::Began, *wide, {5, 5});
  const std::vector<Card*> cards = wide->getLayerItemArray();
  const bool visible[] = {false, true, true, true, false};
  for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->visible(), visible[i]) << i;
  wide->hideOtherPage();
  for (std::size_t i = 0; i < cards.size(); ++i) EXPECT_EQ(cards[i]->visible(), i == 2) << i;
  touch(TouchPhase::Ended, *wide, {5, 5});
}

TEST_F(CardLayerTest, TheClipScalesWithAScaledParent) {
  startOn(Idiom::Phone);
  auto holder = VxNode::node();
  holder->setScale(0.5f);
  scene_->addChild(holder);
  auto layer = CardLayer::create();
  holder->addChild(layer);
  layer->setRow(1);
  layer->setColumn(1);
  layer->setCapacity(2);
  layer->reload();
  const std::vector<Card*> cards = layer->getLayerItemArray();
  ASSERT_EQ(cards.size(), 2u);
  const auto centre = [this](Card* card) {
    const CGPoint p = card->convertToWorldSpace(
        CGPoint{card->contentSize().width / 2, card->contentSize().height / 2});
    return std::pair<int, int>{static_cast<int>(p.x * static_cast<float>(scale_)),
                               static_cast<int>(p.y * static_cast<float>(scale_))};
  };
  // The second page's card lies within one unscaled page width of the
  // grid's corner: only a clip that scales hides it.
  ASSERT_LT(cards[1]->convertToWorldSpace(CGPointZero).x, layer->cutRect().size.width);
  for (int frame = 0; frame < 2; ++frame) {  // the first frame makes the pictures
    clearScreen(0, 0, 0, 1);
    scene_->visit();
  }
  readScreen();
  const auto [x0, y0] = centre(cards[0]);
  const auto [x1, y1] = centre(cards[1]);
  EXPECT_NE(at(x0, y0), (vxtest::Rgba{0, 0, 0, 255})) << "the first page is drawn";
  EXPECT_EQ(at(x1, y1), (vxtest::Rgba{0, 0, 0, 255})) << "the second page is clipped";
}

TEST_F(CardLayerTest, PicturesWaitUntilTheirPageComesNear) {
  startOn(Idiom::Phone);
  for (int level = 2; level <= 10; ++level) setRow("fate_level", 12, Dict{{"exp", 100 * level}}, level);
  auto layer = grid(1, 1, 4);
  for (std::int32_t id = 1; id <= 4; ++id) layer->addItemWithDict(fate(id, 12, 350));
  const std::vector<Card*> cards = layer->getLayerItemArray();
  // The fields answer at once, the level read from the experience.
  for (Card* card : cards) {
    EXPECT_TRUE(card->isOwnItem());
    EXPECT_EQ(card->itemLevel(), 3);
    EXPECT_TRUE(card->hasDeferredPictures());
    EXPECT_EQ(card->getChildByTag(Card::kIconTag), nullptr);
  }
  // The first frame makes the pictures of the page and its neighbour only.
  clearScreen();
  scene_->visit();
  const bool near[] = {true, true, false, false};
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->getChildByTag(Card::kIconTag) != nullptr, near[i]) << i;
  }
  EXPECT_EQ(labelText(cards[1], Card::kLevelTag), "+3");
  // Paging on brings the next ones.
  layer->setPageIndex(2);
  scene_->visit();
  EXPECT_NE(cards[3]->getChildByTag(Card::kIconTag), nullptr);
  // A setter makes them too; emptying forgets them.
  layer->startPageIndex(0);
  Card* far = cards[3];
  far->changeItemWithDict(item(9, 4));
  EXPECT_TRUE(far->hasDeferredPictures());
  EXPECT_EQ(far->getChildByTag(Card::kIconTag), nullptr) << "the old icon went with its object";
  far->setItemCount(5);
  EXPECT_EQ(labelText(far, Card::kCountTag), "5");
  far->removeItem();
  EXPECT_FALSE(far->hasDeferredPictures());
  EXPECT_TRUE(layer->addItemWithDict(item(10)));
  EXPECT_EQ(far->getItemID(), 10) << "an emptied card is filled again";
}

TEST_F(CardLayerTest, FateLevelFollowsItsExperience) {
  startOn(Idiom::Phone);
  // Fate 12 needs 100 x level experience for levels 2 to 10; fate 13 has
  // rows only up to level 3; fate 37 keeps its given level.
  for (int level = 2; level <= 10; ++level) setRow("fate_level", 12, Dict{{"exp", 100 * level}}, level);
  for (int level = 2; level <= 3; ++level) setRow("fate_level", 13, Dict{{"exp", 100 * level}}, level);
  for (int level = 2; level <= 10; ++level) setRow("fate_level", 37, Dict{{"exp", 100 * level}}, level);
  struct Case {
    std::int32_t fid, exp, given;
    const char* label;
  };
  const Case cases[] = {{12, 500, 1, "+5"},   {12, 599, 9, "+5"},    {12, 0, 3, "+1"},
                        {12, 1000, 1, "+10"}, {12, 99999, 1, "+10"}, {13, 99999, 1, "+3"},
                        {37, 99999, 4, "+4"}, {37, 0, 0, "(none)"}};
  auto layer = grid(4, 3, 12);
  Card* card = layer->getLayerItemArray()[0];
  std::int32_t id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fate " << c.fid << " exp " << c.exp);
    card->removeItem();
    load(card, fate(id++, c.fid, c.exp, c.given));
    EXPECT_EQ(labelText(card, Card::kLevelTag), c.label);
    EXPECT_EQ(card->getCardDict(), fate(card->getItemID(), c.fid, c.exp, card->itemLevel()));
  }
}

TEST_F(CardLayerTest, LabelsFramesAndCheckMarks) {
  startOn(Idiom::Phone);
  auto layer = grid(4, 3, 12);
  const std::vector<Card*> cards = layer->getLayerItemArray();
  Card* stack = cards[0];
  load(stack, item(1, 1));
  EXPECT_EQ(stack->getChildByTag(Card::kCountTag), nullptr) << "a stack of 1 shows no count";
  EXPECT_EQ(stack->getChildByTag(Card::kLevelTag), nullptr) << "an item shows no level";
  stack->setItemCount(12);
  EXPECT_EQ(labelText(stack, Card::kCountTag), "12");
  // Half size on the phone, as the level label: a count and a level on one
  // card (the level in the top-left corner, the count low on the right)
  // stay apart and inside it.
  EXPECT_FLOAT_EQ(stack->getChildByTag(Card::kCountTag)->scale(), 0.5f);
  {
    Card* both = cards[3];
    load(both, makeCardDict(CardFields{kItemSystemTypeEquipment, 4, 30, 10, 0, 0, 99, 2, false}));
    VxNode* count = both->getChildByTag(Card::kCountTag);
    VxNode* levelLabel = both->getChildByTag(Card::kLevelTag);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(levelLabel, nullptr);
    const CGRect countBox = count->boundingBox();
    const CGRect levelBox = levelLabel->boundingBox();
    const bool apart = countBox.origin.x >= levelBox.origin.x + levelBox.size.width ||
                       countBox.origin.y + countBox.size.height <= levelBox.origin.y;
    EXPECT_TRUE(apart) << "count " << countBox.origin.x << "," << countBox.origin.y + countBox.size.height
                       << " level to " << levelBox.origin.x + levelBox.size.width << "," << levelBox.origin.y;
    EXPECT_LE(countBox.origin.x + countBox.size.width, both->contentSize().width);
    EXPECT_GE(countBox.origin.y, 0);
    both->removeItem();
  }
  stack->removeItemWithValue(11);
  EXPECT_EQ(stack->getChildByTag(Card::kCountTag), nullptr);
  EXPECT_TRUE(stack->isOwnItem());
  stack->removeItemWithValue(1);
  EXPECT_FALSE(stack->isOwnItem());

  Card* piece = cards[1];
  load(piece, makeCardDict(CardFields{kItemSystemTypeEquipment, 2, 30, 3, 0, 0, 1, 9, true}));
  EXPECT_EQ(labelText(piece, Card::kLevelTag), "+3");
  auto* level = piece->getChildByTag(Card::kLevelTag);
  EXPECT_FLOAT_EQ(level->scale(), 0.5f);
  EXPECT_FLOAT_EQ(level->position().y, piece->contentSize().height);
  EXPECT_TRUE(piece->itemUsed());
  // Quality 9 has no frame: quality 0's is shown.
  ASSERT_NE(piece->getChildByTag(Card::kQualityTag), nullptr);
  EXPECT_EQ(piece->getChildByTag(Card::kQualitySelectTag), nullptr);
  piece->setItemLevel(0);
  EXPECT_EQ(piece->getChildByTag(Card::kLevelTag), nullptr);

  // A card copies another's content; locking replaces the frame until loaded.
  cards[2]->setItemClose(true);
  EXPECT_TRUE(cards[2]->itemClose());
  cards[2]->changeItemWithOther(piece);
  EXPECT_FALSE(cards[2]->itemClose());
  EXPECT_EQ(cards[2]->getItemID(), 2);
  EXPECT_EQ(cards[2]->getCardDict(), piece->getCardDict());

  // The batch-sale mark: shown once and unchosen, chosen, then hidden.
  layer->setBatSale(true);
  piece->showItemSelected();
  int marks = 0;
  for (std::uint32_t i = 0; i < piece->children()->count(); ++i) {
    marks += piece->children()->objectAtIndex(i) == piece->getChildByTag(Card::kSaleMarkTag) ? 1 : 0;
  }
  EXPECT_EQ(marks, 1);
  EXPECT_FALSE(piece->itemSelected());
  EXPECT_EQ(cards[5]->getChildByTag(Card::kSaleMarkTag), nullptr) << "an empty card gets no mark";
  piece->setItemSelected(true);
  EXPECT_TRUE(piece->itemSelected());
  layer->setBatSale(false);
  EXPECT_FALSE(piece->itemSelected());
  EXPECT_EQ(piece->getChildByTag(Card::kSaleMarkTag), nullptr);

  // A fate's icon is told its quality.
  load(cards[3], fate(4, 37, 0, 2));
  auto* fateIcon = dynamic_cast<gameui::FateIconViewerContent*>(cards[3]->getChildByTag(Card::kIconTag));
  ASSERT_NE(fateIcon, nullptr);
  EXPECT_EQ(fateIcon->quality(), 3);
}

// The card's box is the empty slot's frame, a few points wider than the
// quality frame drawn over it: a count set at the box's corner hung past the
// visible frame (a count of 120 stood out over the cell's rim). The count
// stays inside the quality frame, on both devices.
TEST_F(CardLayerTest, TheCountStaysInsideTheQualityFrame) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    startOn(idiom);
    // The bundle's proportions: the quality frame 80 of the slot's 86.
    const bool pad = idiom == Idiom::Pad;
    const int side = pad ? 2 * kCardSide : kCardSide;
    const int frameSide = side * 80 / 86;
    writeSolid(pad ? padName("images/ui/common/quality0.png") : "images/ui/common/quality0.png", frameSide,
               frameSide, {0, 100, 0, 255});
    auto layer = grid(4, 3, 12);
    Card* card = layer->getLayerItemArray()[0];
    load(card, makeCardDict(CardFields{kItemSystemTypeItem, 4, 103, 1, 0, 0, 120, 0, false}));
    VxNode* frame = card->getChildByTag(Card::kQualityTag);
    ASSERT_NE(frame, nullptr);
    const CGRect inside = frame->boundingBox();
    VxNode* count = card->getChildByTag(Card::kCountTag);
    ASSERT_NE(count, nullptr);
    const CGRect box = count->boundingBox();
    EXPECT_GE(box.origin.x, inside.origin.x);
    EXPECT_LE(box.origin.x + box.size.width, inside.origin.x + inside.size.width);
    EXPECT_LE(box.origin.y + box.size.height, inside.origin.y + inside.size.height);
  }
}

TEST_F(CardLayerTest, SelectionFrameShowsOnlyOnTheListsSelectedCard) {
  startOn(Idiom::Pad);
  auto layer = grid(1, 2, 2);
  const std::vector<Card*> cards = layer->getLayerItemArray();
  cards[0]->changeItemWithDict(item(1));
  cards[1]->changeItemWithDict(item(2));
  layer->cards()->setSelected(cards[1]);
  clearScreen();
  scene_->visit();
  readScreen();
  EXPECT_FALSE(cards[0]->getChildByTag(Card::kQualitySelectTag)->visible());
  EXPECT_TRUE(cards[1]->getChildByTag(Card::kQualitySelectTag)->visible());
  // Pad cards are the pad picture's size, 8 points apart.
  EXPECT_FLOAT_EQ(cards[0]->contentSize().width, 2 * kCardSide);
  EXPECT_FLOAT_EQ(layer->contentSize().width, 2 * 2 * kCardSide + 3 * 8);
}

TEST(CardOrderingTest, QualityThenStaticIdOrExperienceLargerFirstWithTies) {
  const auto dict = [](std::int32_t quality, std::int32_t bid, std::int32_t exp) {
    return makeCardDict(CardFields{kItemSystemTypeFate, 1, bid, 1, exp, 1, 1, quality, false});
  };
  struct Case {
    Dict first, second;
    int byQuality, byExp;
  };
  const Case cases[] = {
      {dict(5, 1, 0), dict(4, 9, 10), -1, 1}, {dict(4, 9, 10), dict(5, 1, 0), 1, -1},
      {dict(3, 9, 5), dict(3, 2, 5), -1, 0},  {dict(3, 2, 7), dict(3, 9, 5), 1, -1},
      {dict(3, 2, 5), dict(3, 2, 5), 0, 0},   {dict(-1, 0, -5), dict(0, 0, 0), 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareCardsByQuality(c.first, c.second), c.byQuality);
    EXPECT_EQ(compareCardsByExp(c.first, c.second), c.byExp);
  }
  // Missing and text values read as numbers.
  EXPECT_EQ(compareCardsByQuality(Dict{{"quality", "3"}}, Dict{{"quality", 2}}), -1);
  EXPECT_EQ(compareCardsByQuality(Dict{}, Dict{{"bid", 1}}), 1);

  std::vector<Dict> list = {dict(1, 5, 0), dict(3, 1, 0), dict(3, 4, 0), dict(0, 9, 0), dict(3, 4, 0)};
  std::stable_sort(list.begin(), list.end(),
                   [](const Dict& a, const Dict& b) { return compareCardsByQuality(a, b) < 0; });
  std::vector<std::pair<int, int>> order;
  for (const Dict& d : list)
    order.emplace_back(platform::intValue(d.at("quality")), platform::intValue(d.at("bid")));
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{3, 4}, {3, 4}, {3, 1}, {1, 5}, {0, 9}}));

  // The sort that reads each dictionary once gives the same order, ties kept.
  std::vector<Dict> many;
  for (std::int32_t i = 0; i < 60; ++i) many.push_back(dict(i * 7 % 4, i * 5 % 6, i));
  std::vector<Dict> bySort = many;
  std::stable_sort(bySort.begin(), bySort.end(),
                   [](const Dict& a, const Dict& b) { return compareCardsByQuality(a, b) < 0; });
  sortCardsByQuality(many);
  EXPECT_EQ(many, bySort);
}

}  // namespace
