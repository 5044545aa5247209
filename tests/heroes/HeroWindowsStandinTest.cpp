// The fates window, the star-gazing room and the sacrifice against the
// stand-in servers in-process, over the sample world's tables, on the pad
// and the phone: each request once answered while its window waits, and once
// left by closing the window before the reply came. Either way the record
// the client holds afterwards is the one the next "init" brings.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "heroes/GXCardLayer.h"
#include "heroes/GuanXing.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/SacrificePanel.h"
#include "items/Card.h"
#include "tests/heroes/HeroStandinFixture.h"
#include "tests/support/EveryDevice.h"

namespace herostandin {
namespace {

using platform::Value;

// Static fates of the sample world: 1 and 8 one kind (qualities 1 and 2).
constexpr std::int64_t kFirstStar = 1;
constexpr std::int64_t kSecondStar = 2;
constexpr std::int64_t kThirdStar = 3;
constexpr std::int64_t kFourthStar = 4;
constexpr std::int64_t kFifthStar = 5;
constexpr std::int64_t kNorthStar = 6;
constexpr std::int64_t kJadeStar = 7;
constexpr std::int64_t kEighthStar = 8;

class HeroWindowsStandinTest : public HeroStandinFixture,
                               public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void enterOnDevice(const std::string& sid, const std::function<void(boost::json::object&)>& edit) {
    enter(sid + "-" + vxtest::deviceKey(GetParam()), "星官", edit, GetParam().idiom, GetParam().tall);
  }

  void press(CGPoint gl) { send(platform::TouchPhase::Began, gl); }
  void moveTo(CGPoint gl) { send(platform::TouchPhase::Moved, gl); }
  void release(CGPoint gl) { send(platform::TouchPhase::Ended, gl); }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // Holds a card past the drag's hold, drags it to `to` and lets go.
  void dragTo(VxNode* from, CGPoint to) {
    press(centreOf(from));
    advance(0.15);
    moveTo(to);
    release(to);
  }
  // A point of the fates window away from slots, grid and hero list.
  CGPoint emptyPoint(GuanXing* window) const {
    const CGPoint h = window->heroPoint();
    return window->convertToWorldSpace(CGPoint{h.x, h.y + (width_ > 600 ? 230.0f : 118.0f)});
  }
  static Card* gridCard(GuanXing* window, std::int32_t id) {
    if (!window->grid()) return nullptr;
    for (Card* card : window->grid()->getLayerItemArray()) {
      if (card->isOwnItem() && card->getItemID() == id) return card;
    }
    return nullptr;
  }
  GuanXing* openFates() {
    GuanXing* window = openWindow<GuanXing>(GuanXing::kWindowType);
    if (!window) return nullptr;
    // The lists are built on the window's queue after a short wait.
    awaitOpen([window] { return window->grid() && !window->unUsedFateArray().empty(); });
    advance(0.1);
    return window;
  }
  static std::int32_t heroSlot(int n) {
    return field(store().getPlayerRoleList().front(), "fate" + std::to_string(n));
  }
  static Value fate(std::int32_t id) { return store().getPlayerFateInfoById(id); }
};

TEST_P(HeroWindowsStandinTest, FatesWornTakenOffMergedAndMergedAllWhetherTheWindowWaitsOrNot) {
  ASSERT_NO_FATAL_FAILURE(enterOnDevice("fates", [](boost::json::object& record) {
    record["player"].as_object()["level"] = 30;
    boost::json::array& fates = record["ilist"].as_object()["fate"].as_array();
    for (auto [id, fid] : std::initializer_list<std::pair<std::int64_t, std::int64_t>>{{801, kSecondStar},
                                                                                       {802, kThirdStar},
                                                                                       {803, kFourthStar},
                                                                                       {804, kFifthStar},
                                                                                       {805, kFirstStar},
                                                                                       {806, kEighthStar},
                                                                                       {807, kJadeStar},
                                                                                       {808, kNorthStar},
                                                                                       {815, kEighthStar},
                                                                                       {816, kFirstStar},
                                                                                       {817, kJadeStar},
                                                                                       {818, kJadeStar}}) {
      fates.push_back(standinFate(id, fid, 0));
    }
    for (std::size_t worn : {1, 3, 9, 11}) fates[worn].as_object()["used"] = 1;
    boost::json::object& hero = record["roles"].as_array()[0].as_object();
    hero["fate2"] = 802;
    hero["fate4"] = 804;
    hero["fate5"] = 816;
    hero["fate6"] = 818;
  }));

  // Wearing 801 in slot 1, answered while the window waits.
  GuanXing* window = openFates();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(gridCard(window, 801), nullptr);
  dragTo(gridCard(window, 801), centreOf(window->getPartCard(1)));
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(awaitOpen([window] { return !window->isSend(); }));
  EXPECT_EQ(heroSlot(1), 801);
  EXPECT_EQ(field(fate(801), "used"), 1);
  EXPECT_EQ(window->getPartCard(1)->getItemID(), 801);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("wear answered"));

  // Taking 802 off slot 2, answered while the window waits.
  dragTo(window->getPartCard(2), emptyPoint(window));
  window->unUsedBottonYesBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(awaitOpen([window] { return !window->isSend(); }));
  EXPECT_EQ(heroSlot(2), 0);
  EXPECT_EQ(field(fate(802), "used"), 0);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("take-off answered"));

  // Merging 805 into 806 (one kind, the target of the higher quality keeps).
  advance(0.2);
  ASSERT_NE(gridCard(window, 805), nullptr);
  ASSERT_NE(gridCard(window, 806), nullptr);
  dragTo(gridCard(window, 805), centreOf(gridCard(window, 806)));
  window->systhesizeBottonYesBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(awaitOpen([window] { return !window->isSend(); }));
  EXPECT_FALSE(fate(805).is_object());
  EXPECT_GT(field(fate(806), "exp"), 0);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("merge answered"));

  // Wearing 803 in slot 3, the window closed before the reply.
  window = openFates();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(gridCard(window, 803), nullptr);
  dragTo(gridCard(window, 803), centreOf(window->getPartCard(3)));
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(closeAndAwait(GuanXing::kWindowType, [] { return heroSlot(3) == 803; }));
  EXPECT_EQ(field(fate(803), "used"), 1);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("wear left"));

  // Taking 804 off slot 4, the window closed before the reply.
  window = openFates();
  ASSERT_NE(window, nullptr);
  dragTo(window->getPartCard(4), emptyPoint(window));
  window->unUsedBottonYesBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(closeAndAwait(GuanXing::kWindowType, [] { return heroSlot(4) == 0; }));
  EXPECT_EQ(field(fate(804), "used"), 0);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("take-off left"));

  // Merging 807 into 808 (the higher quality keeps), the window closed.
  window = openFates();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(gridCard(window, 807), nullptr);
  ASSERT_NE(gridCard(window, 808), nullptr);
  dragTo(gridCard(window, 807), centreOf(gridCard(window, 808)));
  window->systhesizeBottonYesBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(closeAndAwait(GuanXing::kWindowType, [] { return !fate(807).is_object(); }));
  EXPECT_GT(field(fate(808), "exp"), 0);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("merge left"));

  // Merging a free fate into a worn one: the merged fate is worn in the
  // target's slot, whichever of the two keeps. 818 in slot 6 keeps over 817
  // (one quality), answered while the window waits.
  window = openFates();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(gridCard(window, 817), nullptr);
  dragTo(gridCard(window, 817), centreOf(window->getPartCard(6)));
  window->systhesizeBottonYesBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(awaitOpen([window] { return !window->isSend(); }));
  EXPECT_FALSE(fate(817).is_object());
  EXPECT_EQ(heroSlot(6), 818);
  EXPECT_EQ(field(fate(818), "used"), 1);
  EXPECT_GT(field(fate(818), "exp"), 0);
  EXPECT_EQ(window->getPartCard(6)->getItemID(), 818);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("merge into a worn fate answered"));

  // 815 (quality 2) keeps over 816 (quality 1, one kind) and takes its
  // place in slot 5, the window closed before the reply.
  ASSERT_NE(gridCard(window, 815), nullptr);
  dragTo(gridCard(window, 815), centreOf(window->getPartCard(5)));
  window->systhesizeBottonYesBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(closeAndAwait(GuanXing::kWindowType, [] { return !fate(816).is_object(); }));
  EXPECT_EQ(heroSlot(5), 815);
  EXPECT_EQ(field(fate(815), "used"), 1);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("merge into a worn fate left"));

  // Merging all: two pairs of one kind and quality each time.
  ASSERT_TRUE(editRecord([](boost::json::object& record) {
    boost::json::array& fates = record["ilist"].as_object()["fate"].as_array();
    fates.push_back(standinFate(811, kFirstStar));
    fates.push_back(standinFate(812, kFirstStar));
  }));
  ASSERT_TRUE(reload());
  window = openFates();
  ASSERT_NE(window, nullptr);
  window->onekeySynthesizeFateBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(awaitOpen([window] { return !window->isSend(); }));
  EXPECT_NE(fate(811).is_object(), fate(812).is_object());
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("merge all answered"));

  gameui::Window::shared()->removeWindow(GuanXing::kWindowType);
  advance(0.5);
  ASSERT_TRUE(editRecord([](boost::json::object& record) {
    boost::json::array& fates = record["ilist"].as_object()["fate"].as_array();
    fates.push_back(standinFate(813, kJadeStar));
    fates.push_back(standinFate(814, kJadeStar));
  }));
  ASSERT_TRUE(reload());
  window = openFates();
  ASSERT_NE(window, nullptr);
  window->onekeySynthesizeFateBackCall(nullptr);
  ASSERT_TRUE(window->isSend());
  ASSERT_TRUE(
      closeAndAwait(GuanXing::kWindowType, [] { return fate(813).is_object() != fate(814).is_object(); }));
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("merge all left"));
}

TEST_P(HeroWindowsStandinTest, StarGazingDrawsAndCollectsWhetherTheRoomWaitsOrNot) {
  ASSERT_NO_FATAL_FAILURE(enterOnDevice("stars", [](boost::json::object& record) {
    record["player"].as_object()["level"] = 30;
    record["player"].as_object()["coin1"] = 100000;
  }));
  const auto waiting = [] { return store().getPlayerWaitItemList().size(); };
  const auto openRoom = [this] {
    GuanXingRoom* room = openWindow<GuanXingRoom>(GuanXingRoom::kWindowType);
    if (room)
      awaitOpen([room] { return room->yinBiCount() > 0 && room->state() == GuanXingRoom::kStateIdle; });
    return room;
  };

  // A silver draw and the card's collection, answered while the room waits.
  GuanXingRoom* room = openRoom();
  ASSERT_NE(room, nullptr);
  const std::int32_t silver = store().getPlayerMoney();
  room->buttonRandomGetTapped();
  ASSERT_TRUE(room->isDrawPending());
  ASSERT_TRUE(
      awaitOpen([room] { return !room->isDrawPending() && room->state() == GuanXingRoom::kStateIdle; }));
  EXPECT_EQ(waiting(), 1u);
  EXPECT_EQ(store().getPlayerMoney(), silver - 1000);
  ASSERT_NE(room->strip(), nullptr);
  ASSERT_EQ(room->strip()->cards().size(), 1u);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("draw answered"));

  const std::size_t fates = store().getPlayerFateList().size();
  room->removeCard({room->strip()->cards().front()});
  ASSERT_TRUE(room->isFetchPending());
  ASSERT_TRUE(awaitOpen([room] { return !room->isFetchPending(); }));
  EXPECT_EQ(waiting(), 0u);
  EXPECT_EQ(store().getPlayerFateList().size(), fates + 1);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("collection answered"));

  // A draw, the room closed before the reply.
  room->buttonRandomGetTapped();
  ASSERT_TRUE(room->isDrawPending());
  ASSERT_TRUE(closeAndAwait(GuanXingRoom::kWindowType, [&] { return waiting() == 1u; }));
  EXPECT_EQ(store().getPlayerMoney(), silver - 3000);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("draw left"));

  // Collecting all, the room closed before the reply.
  room = openRoom();
  ASSERT_NE(room, nullptr);
  ASSERT_NE(room->strip(), nullptr);
  ASSERT_EQ(room->strip()->cards().size(), 1u);
  room->buttonGetAllTapped();
  ASSERT_TRUE(room->isFetchPending());
  ASSERT_TRUE(closeAndAwait(GuanXingRoom::kWindowType, [&] { return waiting() == 0u; }));
  EXPECT_EQ(store().getPlayerFateList().size(), fates + 2);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("collection left"));
}

TEST_P(HeroWindowsStandinTest, SacrificesWhetherTheWindowWaitsOrNot) {
  ASSERT_NO_FATAL_FAILURE(enterOnDevice("fete", [](boost::json::object& record) {
    record["player"].as_object()["level"] = 30;
    record["player"].as_object()["coin2"] = 100;
  }));
  const auto openFete = [this] {
    SacrificePanel* panel = openWindow<SacrificePanel>(SacrificePanel::kWindowType);
    if (panel) awaitOpen([panel] { return panel->freeCount() > 0; });
    return panel;
  };

  // A free sacrifice, answered while the window waits.
  SacrificePanel* panel = openFete();
  ASSERT_NE(panel, nullptr);
  const std::int32_t freeLeft = panel->freeCount();
  panel->getSealEventByType(true);
  ASSERT_TRUE(panel->isSending());
  ASSERT_TRUE(awaitOpen([panel] { return !panel->isSending(); }));
  EXPECT_EQ(panel->freeCount(), freeLeft - 1);
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("sacrifice answered"));

  // A paid sacrifice (20 ingots), the window closed before the reply.
  panel->confirmUseGold();
  ASSERT_TRUE(panel->isSending());
  ASSERT_TRUE(closeAndAwait(SacrificePanel::kWindowType, [] { return store().getPlayerCoin2() == 80; }));
  ASSERT_NO_FATAL_FAILURE(expectRecordAsNextInit("sacrifice left"));

  // The day's counts came through both.
  panel = openFete();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->freeCount(), freeLeft - 1);
}

INSTANTIATE_TEST_SUITE_P(PadAndPhone, HeroWindowsStandinTest,
                         ::testing::Values(vxtest::kEveryDevice[0], vxtest::kEveryDevice[1]),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace herostandin
