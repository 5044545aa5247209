// The strip of waiting results and its cards: filling from records, the
// window of ten slots, snapping after a drag and arrow steps, the return to
// the slots at 1000 points a second, taps against drags, a result taken in
// while the strip is scrolled, and what a card shows (names, counts, the
// trade mark, records it refuses).

#include "heroes/GXRCardLayer.h"

#include <gtest/gtest.h>

#include "engine/nodes/VxLabelTTF.h"
#include "tests/heroes/StarGazingFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"

namespace stargazetest {
namespace {

class StripReceiver : public platform::Object, public GXRCardLayerTarget {
 public:
  void removeCard(const std::vector<Ref<GXRCard>>& cards) override { taps.push_back(cards); }
  std::vector<std::vector<Ref<GXRCard>>> taps;
};

class GXRCardLayerTest : public StarGazingFixture {
 protected:
  static constexpr float kSlot = 63;
  static constexpr CGPoint kStart{230, 145};

  // A strip on the pad in a room-like parent at the origin, its target a
  // receiver of taps, filled with n fate records of entries 1..n, each of
  // a count of 1 or the count given for it.
  GXRCardLayer* strip(std::size_t n, Idiom idiom = Idiom::Pad, bool tall = false,
                      const std::vector<int>& counts = {}) {
    start(idiom, tall);
    GameConfigure::shared().initPlayerData(starRecord().build());
    stargazing::stage().stripStart = kStart;
    stargazing::stage().fates = GameDB::shared()->readDB("fate");
    frame_ = VxNode::node();
    scene_->addChild(frame_);
    strip_ = GXRCardLayer::node();
    strip_->setTarget(receiver_.get());
    frame_->addChild(strip_);
    List records;
    for (std::size_t i = 1; i <= n; ++i) {
      const int count = i <= counts.size() ? counts[i - 1] : 1;
      records.push_back(Dict{
          {"type", 2}, {"id", static_cast<int>(i)}, {"bid", stripFate_}, {"count", count}, {"isTrade", 0}});
    }
    strip_->updateItemWithDictArr(records);
    advance(0.6);
    return strip_.get();
  }
  void TearDown() override {
    if (frame_) frame_->removeFromParentAndCleanup(true);
    stargazing::stage() = {};
    StarGazingFixture::TearDown();
  }
  void drag(float fromX, float toX, float y = kStart.y) {
    send(platform::TouchPhase::Began, CGPoint{fromX, y});
    send(platform::TouchPhase::Moved, CGPoint{(fromX + toX) / 2, y});
    send(platform::TouchPhase::Moved, CGPoint{toX, y});
    send(platform::TouchPhase::Ended, CGPoint{toX, y});
  }

  Ref<VxNode> frame_;
  Ref<GXRCardLayer> strip_;
  Ref<StripReceiver> receiver_ = platform::make<StripReceiver>();
  int stripFate_ = 21;  // the fate the strip's records hold
};

TEST_F(GXRCardLayerTest, FillingPutsTheFirstRecordFurthestRightAndTheNewestAtTheStart) {
  GXRCardLayer* s = strip(12);
  ASSERT_EQ(s->getCardsCount(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_FLOAT_EQ(s->cards()[i]->position().x, kStart.x + kSlot * static_cast<float>(11 - i)) << i;
    EXPECT_FLOAT_EQ(s->cards()[i]->position().y, kStart.y);
  }
  // The window ends half a slot after the tenth slot: the two oldest lie
  // beyond it until scrolled.
  const float windowEnd = s->cutRect().origin.x + s->cutRect().size.width;
  EXPECT_GT(s->cards()[0]->position().x, windowEnd);
  EXPECT_GT(s->cards()[1]->position().x, windowEnd);
  EXPECT_LT(s->cards()[2]->position().x, windowEnd);
  EXPECT_FLOAT_EQ(s->cutRect().origin.x, kStart.x - 31.5f);
  // From under the cards' names (their labels reach 59.5 points under the start).
  EXPECT_FLOAT_EQ(s->cutRect().origin.y, kStart.y - 60);
  EXPECT_FLOAT_EQ(s->cutRect().size.width, 630);
  EXPECT_FLOAT_EQ(s->cutRect().size.height, 126);
  // Shown cards count the eleventh slot's end too (ends included).
  EXPECT_EQ(s->getShowCards().size(), 11u);
  EXPECT_EQ(s->getFateCount(), 12);
  EXPECT_EQ(s->getCardsWithItemID(3).size(), 1u);
  EXPECT_TRUE(s->getCardsWithItemID(0).empty());
}

TEST_F(GXRCardLayerTest, DragsSnapToTheRangeOrTheNearestSlot) {
  const struct {
    std::size_t cards;
    float dragBy;
    float endX;
  } cases[] = {
      {5, 100, 0},              // right from rest: back to 0
      {5, -200, 0},             // ten cards or fewer never scroll
      {14, 50, 0},              //
      {14, -1000, -4 * kSlot},  // far left: the oldest in the tenth slot
      {14, -3.2f * kSlot, -4 * kSlot},
      {14, -1.6f * kSlot, -2 * kSlot},  // nearest whole slot
      {14, -2.4f * kSlot, -2 * kSlot},
      {14, -0.4f * kSlot, 0},
  };
  for (const auto& c : cases) {
    GXRCardLayer* s = strip(c.cards);
    drag(500, 500 + c.dragBy);
    EXPECT_FALSE(s->isTouchMove());
    advance(0.25);
    if (c.endX != c.dragBy) {
      EXPECT_NE(s->position().x, c.endX) << "moves over half a second";
    }
    advance(0.3);
    EXPECT_FLOAT_EQ(s->position().x, c.endX) << c.cards << " cards dragged by " << c.dragBy;
    EXPECT_FLOAT_EQ(s->position().y, 0);
    EXPECT_TRUE(receiver_->taps.empty()) << "a drag is no tap";
    frame_->removeFromParentAndCleanup(true);
    frame_ = nullptr;
  }
}

TEST_F(GXRCardLayerTest, ArrowsStepOneSlotWithinTheRange) {
  GXRCardLayer* s = strip(14);
  const auto step = [&](bool left) {
    left ? s->leftMoveStep() : s->rightMoveStep();
    advance(1.1);
    return s->position().x;
  };
  EXPECT_FLOAT_EQ(step(false), 0);  // at most 0
  EXPECT_FLOAT_EQ(step(true), -kSlot);
  EXPECT_FLOAT_EQ(step(true), -2 * kSlot);
  EXPECT_FLOAT_EQ(step(true), -3 * kSlot);
  EXPECT_FLOAT_EQ(step(true), -4 * kSlot);  // the oldest now in the window
  EXPECT_FLOAT_EQ(step(true), -4 * kSlot);  // and it stays
  EXPECT_FLOAT_EQ(step(false), -3 * kSlot);

  GXRCardLayer* empty = strip(0);
  empty->leftMoveStep();
  empty->checkPoint();
  advance(0.6);
  EXPECT_FLOAT_EQ(empty->position().x, 0);
}

TEST_F(GXRCardLayerTest, CardsReturnToTheirSlotsAtAThousandPointsASecond) {
  GXRCardLayer* s = strip(3);
  GXRCard* card = s->cards()[1].get();
  const CGPoint slot = s->slotOf(1);
  card->setPosition(CGPoint{slot.x + 100, slot.y});
  s->resetCardPos();
  // 100 points take a tenth of a second (from the frame after the start).
  advance(0.08);
  EXPECT_GT(card->position().x, slot.x + 5);
  EXPECT_LT(card->position().x, slot.x + 50);
  advance(0.05);
  EXPECT_FLOAT_EQ(card->position().x, slot.x);
  // A card in place moves in no time.
  EXPECT_FLOAT_EQ(s->cards()[0]->position().x, s->slotOf(0).x);
}

TEST_F(GXRCardLayerTest, ATapHitsTheCardsSquareNotItsNameAndAnyMoveIsADrag) {
  GXRCardLayer* s = strip(3);
  GXRCard* newest = s->cards()[2].get();
  const CGPoint at = newest->position();

  tap(CGPoint{at.x, at.y - 50});  // on its name
  EXPECT_TRUE(receiver_->taps.empty());
  tap(CGPoint{at.x + 23, at.y - 23});  // inside the square
  ASSERT_EQ(receiver_->taps.size(), 1u);
  ASSERT_EQ(receiver_->taps[0].size(), 1u);
  EXPECT_EQ(receiver_->taps[0][0].get(), newest);

  drag(at.x, at.x + 1);  // the slightest move
  EXPECT_EQ(receiver_->taps.size(), 1u);
  advance(0.6);

  // Outside the window the strip takes no touch.
  drag(kStart.x, kStart.x - 200, kStart.y + 100);
  advance(0.1);
  EXPECT_FLOAT_EQ(s->position().x, 0);
}

TEST_F(GXRCardLayerTest, AResultLandingWhileScrolledGoesAfterTheNewestVisibleCard) {
  GXRCardLayer* s = strip(14);
  drag(500, 500 - 1000);
  advance(0.6);
  ASSERT_FLOAT_EQ(s->position().x, -4 * kSlot);
  Ref<GXRCard> flying = GXRCard::node();
  frame_->addChild(flying);
  flying->changeItemWithDict(Dict{{"type", 2}, {"id", 99}, {"bid", 31}, {"count", 1}, {"isTrade", 1}});
  s->addItem(flying.get());
  advance(0.6);
  ASSERT_EQ(s->getCardsCount(), 15u);
  // Cards 0..9 were at or right of the start; the new one follows card 9.
  EXPECT_EQ(s->cards()[10]->getItemID(), 99);
  EXPECT_FLOAT_EQ(s->cards()[10]->position().x + s->position().x, kStart.x);
  EXPECT_TRUE(s->cards()[10]->tradeMark() && s->cards()[10]->tradeMark()->visible());
  for (std::size_t i = 0; i < 15; ++i) EXPECT_FLOAT_EQ(s->cards()[i]->position().x, s->slotOf(i).x) << i;
}

TEST_F(GXRCardLayerTest, RemovingLeavesTheRestInTheirSlotsAndSnaps) {
  GXRCardLayer* s = strip(12);
  drag(500, 500 - 1000);
  advance(0.6);
  ASSERT_FLOAT_EQ(s->position().x, -2 * kSlot);
  s->removeItemWithArray({s->cards()[0], s->cards()[5]});
  advance(0.6);
  ASSERT_EQ(s->getCardsCount(), 10u);
  EXPECT_FLOAT_EQ(s->position().x, 0);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(s->cards()[i]->position().x, s->slotOf(i).x) << i;
  s->removeAllItem();
  EXPECT_EQ(s->getCardsCount(), 0u);
}

TEST_F(GXRCardLayerTest, AFrameLeavesOutCardsBeyondTheWindowAndNamesThoseItShows) {
  GXRCardLayer* s = strip(40);
  // A card hidden by its owner stays hidden.
  s->cards()[0]->setVisible(false);
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  for (std::size_t i = 1; i < 40; ++i) EXPECT_TRUE(s->cards()[i]->visible()) << i;
  EXPECT_FALSE(s->cards()[0]->visible());
  // Names render once a card's slot is in the window: the newest have
  // theirs, the oldest (29 slots right) still wait.
  EXPECT_NE(s->cards()[39]->nameLabel(), nullptr);
  EXPECT_EQ(s->cards()[39]->nameLabel()->string(), "破军");
  EXPECT_EQ(s->cards()[1]->nameLabel(), nullptr);
  EXPECT_EQ(s->cards()[1]->pendingName(), std::optional<std::string>("破军"));
  // Scrolled to the oldest, they render theirs.
  drag(500, 500 - 3000);
  advance(0.6);
  scene_->visit();
  ASSERT_NE(s->cards()[1]->nameLabel(), nullptr);
  EXPECT_EQ(s->cards()[1]->nameLabel()->string(), "破军");
  // The newest card, at the start, is drawn: its plate is not the backdrop.
  const vxtest::Rgba plate = atPoint(kStart.x, kStart.y);
  EXPECT_FALSE(plate.r == 0 && plate.g == 0 && plate.b == 0);
}

// A card's name keeps a readable size and a gap of half a letter to its
// neighbours' names on every device: on the pad a four-letter name is drawn
// smaller to keep it; on a retina phone its letters stay at least 9 points,
// also in the room fitted to the 480-point screen (drawn at 480/568), so the
// slot holds the name and the gap. The newest card's name stays inside the
// window.
TEST_F(GXRCardLayerTest, FourLetterNamesKeepTheirSizeAndAGapOnEveryDevice) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    const bool pad = device.idiom == Idiom::Pad;
    retinaPhone_ = !pad;
    ASSERT_TRUE(GameDB::shared()->writeDB(
        Dict{{"21", Dict{{"id", 21}, {"name", "混沌星魂"}, {"quality", 2}}}}, "fate"));
    GXRCardLayer* s = strip(5, device.idiom, device.tall);
    frame_->setScale(pad || device.tall ? 1.0f : 480.0f / 568);
    scene_->visit();
    const auto box = [](VxLabelTTF* label) {
      const CGPoint low = label->convertToWorldSpace(CGPoint{0, 0});
      const CGPoint high = label->convertToWorldSpace(CGPoint{label->contentSize().width, 0});
      return std::pair{low.x, high.x};
    };
    const auto& cards = s->cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
      VxLabelTTF* name = cards[i]->nameLabel();
      ASSERT_NE(name, nullptr) << i;
      EXPECT_EQ(name->string(), "混沌星魂");
      float drawn = name->fontSize();
      for (VxNode* node = name; node; node = node->parent()) drawn *= node->scaleY();
      EXPECT_GE(drawn, pad ? 12.0f : 9.0f) << i;
      // The card to the left (the newer one) ends half a letter before this
      // one begins.
      if (i + 1 < cards.size()) {
        EXPECT_GE(box(name).first - box(cards[i + 1]->nameLabel()).second, drawn / 2) << i;
      }
    }
    const CGPoint windowStart = frame_->convertToWorldSpace(s->cutRect().origin);
    EXPECT_GE(box(cards.back()->nameLabel()).first, windowStart.x);
    frame_->removeFromParentAndCleanup(true);
    frame_ = nullptr;
    writeTables();
  }
}

// Neighbours whose four-letter names carry a count keep the same size and
// gap: a counted name too wide for its slot shows its count in the card's
// corner, as large as the name, inside the card's slot and clear of the
// name and of the neighbours; a short counted name keeps its count. On
// every device, the phone's room fitted to the 480-point screen too. The
// long names are the world's fate 37 with its icon, pictured; the world
// has no short name, so the short one is a row of the test's own and kept
// out of the pictures.
TEST_F(GXRCardLayerTest, CountedNamesKeepTheirSizeAndTheirCountsOnEveryDevice) {
  sampleMaps_ = true;
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/fate", {"soul37"}}}));
  // Entries 1..5, the newest (at the start) last.
  const std::vector<int> counts{2, 12, 1, 3, 99};
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    const bool pad = device.idiom == Idiom::Pad;
    retinaPhone_ = !pad;
    for (const char* fate : {"混沌星魂", "破军"}) {
      SCOPED_TRACE(fate);
      const bool world = std::string(fate) != "破军";
      if (world) {
        ASSERT_NO_FATAL_FAILURE(writeWorldTables({"fate"}));
        ASSERT_EQ(platform::stringValue(platform::get(GameDB::shared()->getFateInfo(37), "name")), fate);
        stripFate_ = 37;
      } else {
        ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"21", Dict{{"id", 21}, {"name", fate}, {"quality", 2}}}},
                                              "fate"));
        stripFate_ = 21;
      }
      GXRCardLayer* s = strip(counts.size(), device.idiom, device.tall, counts);
      frame_->setScale(pad || device.tall ? 1.0f : 480.0f / 568);
      scene_->visit();
      const auto drawnSize = [](VxLabelTTF* label) {
        float drawn = label->fontSize();
        for (VxNode* node = label; node; node = node->parent()) drawn *= node->scaleY();
        return drawn;
      };
      const auto& cards = s->cards();
      const float slot = s->slot() * frame_->scaleX();
      for (std::size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        GXRCard* card = cards[i].get();
        VxLabelTTF* name = card->nameLabel();
        ASSERT_NE(name, nullptr);
        const float drawn = drawnSize(name);
        EXPECT_GE(drawn, pad ? 12.0f : 9.0f);
        // The count shows: in the name, or in the card's corner.
        const std::string suffix = counts[i] >= 2 ? "x" + std::to_string(counts[i]) : "";
        VxLabelTTF* corner = card->countLabel() && card->countLabel()->visible() ? card->countLabel() : nullptr;
        if (corner) {
          EXPECT_EQ(name->string(), fate);
          EXPECT_EQ(corner->string(), suffix);
          EXPECT_GE(drawnSize(corner), pad ? 12.0f : 9.0f);
          const CGRect box = vxtest::worldBox(corner);
          const CGPoint middle = card->convertToWorldSpace(
              CGPoint{card->contentSize().width / 2, card->contentSize().height / 2});
          EXPECT_GE(box.origin.x, middle.x - slot / 2) << "the count reaches the newer card's slot";
          EXPECT_LE(box.origin.x + box.size.width, middle.x + slot / 2) << "the count reaches the older card's slot";
          EXPECT_FALSE(vxtest::overlap(box, vxtest::worldBox(name))) << "the count over the name";
        } else {
          EXPECT_EQ(name->string(), fate + suffix);
        }
        // The card to the left (the newer one) ends half a letter before
        // this one's name begins.
        if (i + 1 < cards.size()) {
          const CGRect mine = vxtest::worldBox(name);
          const CGRect newer = vxtest::worldBox(cards[i + 1]->nameLabel());
          EXPECT_GE(mine.origin.x - (newer.origin.x + newer.size.width), drawn / 2);
        }
      }
      if (std::string(fate) == "破军") {
        // Two letters and a count fit their slot: the count stays in the name.
        EXPECT_EQ(cards[0]->nameLabel()->string(), "破军x2");
      } else {
        // Hidden with the name; gone once the count no longer shows.
        ASSERT_NE(cards[0]->countLabel(), nullptr);
        cards[0]->setNameVisible(false);
        EXPECT_FALSE(cards[0]->countLabel()->visible());
        cards[0]->setNameVisible(true);
        EXPECT_TRUE(cards[0]->countLabel()->visible());
        cards[0]->setCount(1);
        EXPECT_EQ(cards[0]->nameLabel()->string(), fate);
        EXPECT_EQ(cards[0]->countLabel(), nullptr);
        cards[0]->setCount(2);
      }
      if (world) {
        EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
        clearScreen(0, 0, 0, 1);
        scene_->visit();
        readScreen();
        const std::filesystem::path shot =
            vxtest::testOutputDir() / "heroes" / (std::string("strip-counted-") + device.picture + ".png");
        vxtest::expectFinishedScreen(scene_.get(), shot);
        writeScreen(shot);
      }
      frame_->removeFromParentAndCleanup(true);
      frame_ = nullptr;
      writeTables();
    }
  }
  stripFate_ = 21;
}

TEST_F(GXRCardLayerTest, CardsShowNamesCountsAndTheTradeMark) {
  strip(0);
  Ref<GXRCard> card = GXRCard::node();
  frame_->addChild(card);
  const auto name = [&card] { return card->nameLabel() ? card->nameLabel()->string() : std::string("-"); };
  EXPECT_EQ(card->cardID(), 1);
  EXPECT_EQ(name(), "天机");  // a fresh card shows fate 1
  const struct {
    Value record;
    std::string name;
    bool trade;
  } cases[] = {
      {Dict{{"type", 2}, {"id", 5}, {"bid", 21}, {"count", 1}, {"isTrade", 0}}, "破军", false},
      {Dict{{"type", 2}, {"id", 5}, {"bid", 21}, {"count", 3}, {"isTrade", 1}}, "破军x3", true},
      {Dict{{"type", 0}, {"id", 6}, {"bid", 3}, {"count", 500}, {"isTrade", 0}}, "500", false},
      {Dict{{"type", 4}, {"id", 6}, {"bid", 2}, {"count", 7}, {"isTrade", 2}}, "7", false},
      // Refused: no positive template id and a kind outside 0 to 4.
      {Dict{{"type", 9}, {"id", 8}, {"bid", 0}, {"count", 9}, {"isTrade", 1}}, "7", false},
  };
  for (const auto& c : cases) {
    card->changeItemWithDict(c.record);
    EXPECT_EQ(name(), c.name) << platform::toJson(c.record);
    EXPECT_EQ(card->tradeMark() != nullptr && card->tradeMark()->visible(), c.trade)
        << platform::toJson(c.record);
  }
  EXPECT_EQ(card->getItemID(), 6);

  Ref<GXRCard> copy = GXRCard::node();
  frame_->addChild(copy);
  card->changeItemWithDict(Dict{{"type", 2}, {"id", 5}, {"bid", 31}, {"count", 2}, {"isTrade", 1}});
  copy->changeItemWithOther(card.get());
  EXPECT_EQ(copy->getItemID(), 5);
  EXPECT_EQ(copy->nameLabel()->string(), "贪狼x2");
  EXPECT_TRUE(copy->tradeMark()->visible());
  copy->setIsTrade(0);
  EXPECT_FALSE(copy->tradeMark()->visible());
  // Its square: 48 points around its centre.
  copy->setPosition(CGPoint{100, 100});
  EXPECT_FLOAT_EQ(copy->rect().origin.x, 76);
  EXPECT_FLOAT_EQ(copy->rect().size.width, 48);
}

}  // namespace
}  // namespace stargazetest
