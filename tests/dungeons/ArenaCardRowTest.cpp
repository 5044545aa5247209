// The row of rival cards in the arena's player list, on the pad and both
// retina phones: centred in the list whatever the number of rivals, and
// clear of the buy button on the counts' row under them.

#include <gtest/gtest.h>

#include <string>

#include "tests/dungeons/ArenaFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"

namespace {

using dungeonstest::ArenaFixture;

class ArenaCardRowTest : public ArenaFixture, public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  // An entry reply with `count` rivals; the player (id 7) is the last.
  static std::string rivalsReply(int count) {
    std::string rivals;
    for (int i = 0; i < count; ++i) {
      if (i) rivals += ",";
      const int pid = i + 1 == count ? 7 : 40 + i;
      rivals += R"({"rid":)" + std::to_string(i % 6 + 1) + R"(,"pid":)" + std::to_string(pid) + R"(,"rk":)" +
                std::to_string(114 + i) + R"(,"n":"对手)" + std::to_string(i) + R"(","CBE":2008,"level":4})";
    }
    return R"({"s":1,"f":"arenaEnter","d":{"rk":119,"c":15,"coin1":[500,100],"train":[20,4],"rivals":[)" +
           rivals + R"(],"logs":[]}})";
  }
};

// The full row of six (and a short row of two) stands in the middle of the
// list, an equal band on either side; none of the cards meets the buy
// button. The pad's row started 100 points in with a wide empty band on its
// left; on a phone the button's top ran into the last cards' bottom edge.
TEST_P(ArenaCardRowTest, TheCardsAreCentredInTheListAndClearOfTheBuyButton) {
  const vxtest::DeviceCase device = GetParam();
  for (int count : {6, 2}) {
    SCOPED_TRACE(count);
    Arena* arena = openArena(device.idiom, device.tall);
    ASSERT_NE(arena, nullptr);
    answer("arenaEnter", rivalsReply(count));
    ASSERT_EQ(arena->cards().size(), static_cast<std::size_t>(count));
    VxNode* list = arena->cards().front().button->parent();
    ASSERT_NE(list, nullptr);
    const CGRect listBox = vxtest::worldBox(list);
    const CGRect first = vxtest::worldBox(arena->cards().front().button.get());
    const CGRect last = vxtest::worldBox(arena->cards().back().button.get());
    const float left = first.origin.x - listBox.origin.x;
    const float right = listBox.origin.x + listBox.size.width - (last.origin.x + last.size.width);
    EXPECT_GT(left, 0.0f);
    EXPECT_NEAR(left, right, 1.0f) << "the bands left and right of the row";

    VxSimpleButton* buy = arena->button(Arena::kBuyTag);
    ASSERT_NE(buy, nullptr);
    const CGRect buyBox = vxtest::worldBox(buy);
    // Wholly inside the list, under the cards.
    EXPECT_GE(buyBox.origin.y, listBox.origin.y);
    EXPECT_LE(buyBox.origin.x + buyBox.size.width, listBox.origin.x + listBox.size.width);
    for (const Arena::Card& card : arena->cards()) {
      EXPECT_FALSE(vxtest::overlap(buyBox, vxtest::worldBox(card.button.get())))
          << "the buy button over the card of " << card.playerId;
    }
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, ArenaCardRowTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
