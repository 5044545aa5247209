// The cat window against fake replies: the collections left on opening
// (none: the "over" text and no button); one collection at a time; a
// collection toasts each currency that rose by more than 1 in the order
// silver, ingots, bound ingots, merges the delta, asks for the collections
// left again and plays the cat's effect; the last collection hides the
// button; failed replies change nothing on screen; leaving frees the
// requests.

#include "guild/UnionCat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/guild/UnionWindowFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/localizedFormat.h"

namespace {

class UnionCatTest : public guildtest::UnionWindowFixture {
 protected:
  static std::string left(int n) {
    return R"({"s":1,"f":"actiInfo","d":{"cat":)" + std::to_string(n) + R"(,"grave":2,"allyBoss":0}})";
  }
};

TEST_F(UnionCatTest, TheCollectionsLeftShowOnOpeningAndNoneLeftHidesTheButton) {
  struct Case {
    int left;
    bool button;
  };
  for (const Case& c : {Case{3, true}, Case{0, false}}) {
    SCOPED_TRACE(c.left);
    UnionCat* window = openWindow<UnionCat>();
    ASSERT_NE(window, nullptr);
    const std::vector<platform::Value> asked = sentOf("actiInfo");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(platform::intValue(platform::get(asked[0], "allyOnly")), 1);
    answer("actiInfo", left(c.left));
    ASSERT_NE(window->moneyText(), nullptr);
    EXPECT_EQ(window->moneyMarkup(), c.left > 0 ? gameui::localizedFormat("union_cat_count", {3LL})
                                                : gameui::localizedFormat("union_cat_count_over", {}));
    EXPECT_EQ(window->collectButton()->visible(), c.button);
    gameui::Window::shared()->removeAllWindows();
    socket_.writes.clear();
  }

  // A failed reply changes nothing.
  UnionCat* window = openWindow<UnionCat>();
  answer("actiInfo", R"({"s":0,"f":"actiInfo","m":"3"})");
  EXPECT_EQ(window->moneyText(), nullptr);
  EXPECT_TRUE(window->collectButton()->visible());
}

TEST_F(UnionCatTest, ACollectionToastsEachRiseAboveOneInOrderAndTheLastOneHidesTheButton) {
  UnionCat* window = openWindow<UnionCat>();
  answer("actiInfo", left(1));
  window->callBackdoMoney(window->collectButton());
  window->callBackdoMoney(window->collectButton());
  EXPECT_EQ(sentOf("allyCat").size(), 1u) << "a tap during the request sends nothing";

  answer("allyCat", R"({"s":1,"f":"allyCat","d":{"coin1":1800,"coin2":51,"coin3":25}})");
  const auto gain = [](const char* name, long long n) {
    return gameui::localizedFormat("union_cat_get", {gameui::localizedText(name), n});
  };
  EXPECT_EQ(toastTexts(),
            (std::vector<std::string>{gain("union_cat_coin1", 800), gain("union_cat_coin3", 5)}));
  EXPECT_EQ(playerInt("coin1"), 1800);
  EXPECT_EQ(playerInt("coin2"), 51) << "a rise of 1 shows no toast but is merged";
  EXPECT_EQ(playerInt("coin3"), 25);
  EXPECT_NE(window->getChildByTag(UnionCat::kEffectTag), nullptr) << "the cat's effect plays";
  ASSERT_EQ(sentOf("actiInfo").size(), 2u) << "the collections left are asked for again";
  answer("actiInfo", left(0));
  EXPECT_FALSE(window->collectButton()->visible());
  EXPECT_EQ(window->moneyMarkup(), gameui::localizedFormat("union_cat_count_over", {}));
}

TEST_F(UnionCatTest, AFailedCollectionChangesNothingAndTheButtonWorksAgain) {
  UnionCat* window = openWindow<UnionCat>();
  answer("actiInfo", left(2));
  const std::string shown = window->moneyMarkup();
  window->callBackdoMoney(window->collectButton());
  answer("allyCat", R"({"s":0,"f":"allyCat","m":"40"})");
  EXPECT_EQ(window->moneyMarkup(), shown);
  EXPECT_EQ(playerInt("coin1"), 1000);
  EXPECT_EQ(window->getChildByTag(UnionCat::kEffectTag), nullptr);
  EXPECT_EQ(sentOf("actiInfo").size(), 1u);
  window->callBackdoMoney(window->collectButton());
  EXPECT_EQ(sentOf("allyCat").size(), 2u);

  // Leaving with the collection under way: its reply goes to the reply
  // applier.
  gameui::Window::shared()->removeAllWindows();
  advance(0.5);
  EXPECT_FALSE(waitsWithTarget());
}

// The uses-left text reads on one even ground: its drawn letters lie wholly
// on the wall or wholly on the floor of the scene's picture, a few points
// clear of the seam between them (the wall's lighter brown ends 28% of the
// picture's height up from its bottom), and above the collect button, on
// every device, both texts.
TEST_F(UnionCatTest, TheUsesLeftTextStandsWhollyOnOneSideOfTheWallAndFloorSeam) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    for (const int n : {3, 0}) {
      SCOPED_TRACE(device.name);
      SCOPED_TRACE(n);
      UnionCat* window = openWindow<UnionCat>(device.idiom, device.tall);
      ASSERT_NE(window, nullptr);
      answer("actiInfo", left(n));
      advance(0.1);
      ASSERT_TRUE(window->moneyText() && window->bg());
      const float seam = window->bg()->convertToWorldSpace(CGPoint{0, window->bg()->contentSize().height * 0.28f}).y;
      // The rows the text changes as drawn (faint edges left out).
      VxNode* text = window->moneyText();
      text->setVisible(false);
      clearScreen(0, 0, 0, 1);
      scene_->visit();
      readScreen();
      const std::vector<std::uint8_t> without = pixels_;
      text->setVisible(true);
      clearScreen(0, 0, 0, 1);
      scene_->visit();
      readScreen();
      const int w = viewWidth_ * scale_;
      const int h = viewHeight_ * scale_;
      int low = h, high = -1;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const vxtest::Rgba drawn = at(x, y);
          const vxtest::Rgba under = vxtest::pixelAt(without, w, x, h - 1 - y);
          if (std::abs(drawn.r - under.r) + std::abs(drawn.g - under.g) + std::abs(drawn.b - under.b) < 96) continue;
          low = std::min(low, y);
          high = std::max(high, y);
        }
      }
      ASSERT_GE(high, 0) << "the text draws";
      const auto k = static_cast<float>(scale_);
      const float bottom = static_cast<float>(low) / k, top = static_cast<float>(high + 1) / k;
      // A few points of one colour around the letters: closer, the seam
      // reads as a line through them.
      constexpr float kClear = 3;
      EXPECT_TRUE(bottom >= seam + kClear || top <= seam - kClear)
          << "letters from " << bottom << " to " << top << " at the seam at " << seam;
      if (n > 0) {
        const CGRect button = vxtest::worldBox(window->collectButton());
        EXPECT_GE(bottom, button.origin.y + button.size.height) << "letters over the collect button";
      }
      gameui::Window::shared()->removeAllWindows();
      advance(0.1);
      socket_.writes.clear();
    }
  }
}

}  // namespace
