// The engraving window against fake replies: rows by the guild's level (none
// outside 1 to 10, none for a missing row or a kind outside 1 to 6), each
// row's reward for the level and its price (the first of coin3, coin2, coin1
// of at least 1, coin1 even at 0); one engraving at a time (a tap during the
// request does nothing), a failure shows the error and arms the buttons
// again; a success toasts each currency that rose by more than 1, merges the
// delta, lists the goods it brought and closes the windows; leaving frees
// the requests and ends the guild map's running action. On every device each
// row's lines, as drawn, stand between the kind's mark and the row's gold
// line.

#include "guild/UnionEngrave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxLabelFX.h"
#include "tests/guild/UnionWindowFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/EveryDevice.h"
#include "ui/GameMoney.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::Value;

class UnionEngraveTest : public guildtest::UnionWindowFixture {
 protected:
  // Three tablets: kinds 1, 5, 3 with rewards by level (the first's as the
  // sample world writes them, texts) and one price each.
  void writeTablets(Dict third = Dict{{"id", 3}, {"t", 3}, {"coin1", 0}, {"coin2", 0}, {"coin3", 40}}) {
    Dict rows;
    Dict first{{"id", 1}, {"t", 1}, {"coin1", 2000}, {"coin2", 0}, {"coin3", 0}};
    Dict second{{"id", 2}, {"t", 5}, {"coin1", 500}, {"coin2", 20}, {"coin3", 0}};
    for (int level = 1; level <= 10; ++level) {
      first["lv" + std::to_string(level) + "arm"] = "修为+" + std::to_string(10 * level);
      second["lv" + std::to_string(level) + "arm"] = 200 * level;
      third["lv" + std::to_string(level) + "arm"] = 300 * level;
    }
    rows["1"] = first;
    rows["2"] = second;
    rows["3"] = third;
    ASSERT_TRUE(GameDB::shared()->writeDB(rows, "ally_grave"));
  }
  static std::string levelReply(int level) {
    return R"({"s":1,"f":"allyOwn","d":{"ally":{"id":3,"level":)" + std::to_string(level) + "}}}";
  }
  // The window on the device, its guild at the top level, settled.
  UnionEngrave* openAtTopLevel(const vxtest::DeviceCase& device) {
    UnionEngrave* window = openWindow<UnionEngrave>(device.idiom, device.tall);
    if (!window) return nullptr;
    answer("allyOwn", levelReply(10));
    advance(0.5);
    return window;
  }
  // The rows shown, by tag.
  static int rowCount(UnionEngrave* window) {
    int n = 0;
    for (int k = 0; k < UnionEngrave::kTablets; ++k)
      n += window->getChildByTag(UnionEngrave::kRowTagBase + k) ? 1 : 0;
    return n;
  }
  template <class T>
  static T* childOf(VxNode* node) {
    for (std::uint32_t i = 0; node && node->children() && i < node->children()->count(); ++i) {
      if (auto* found = dynamic_cast<T*>(static_cast<VxNode*>(node->children()->objectAtIndex(i))))
        return found;
    }
    return nullptr;
  }
  static std::vector<std::string> labelsOf(VxNode* row) {
    std::vector<std::string> out;
    for (std::uint32_t i = 0; row && row->children() && i < row->children()->count(); ++i) {
      if (auto* label = dynamic_cast<VxLabelFX*>(static_cast<VxNode*>(row->children()->objectAtIndex(i)))) {
        out.push_back(label->string());
      }
    }
    return out;
  }
};

TEST_F(UnionEngraveTest, RowsFollowTheGuildLevelAndNoneShowOutsideOneToTen) {
  writeTablets();
  struct Case {
    int level;
    int rows;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{10, 3}, Case{11, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.level);
    UnionEngrave* window = openWindow<UnionEngrave>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(sentOf("allyOwn").size(), 1u);
    answer("allyOwn", levelReply(c.level));
    EXPECT_EQ(rowCount(window), c.rows);
    if (c.rows > 0) {
      // The reward line reads the row's value for the level, a text or a
      // number.
      const std::vector<std::string> first = labelsOf(window->getChildByTag(UnionEngrave::kRowTagBase));
      const std::vector<std::string> second = labelsOf(window->getChildByTag(UnionEngrave::kRowTagBase + 1));
      ASSERT_FALSE(first.empty());
      ASSERT_FALSE(second.empty());
      EXPECT_EQ(first.front(),
                gameui::localizedFormat("union_engrave_traini", {"修为+" + std::to_string(10 * c.level)}));
      EXPECT_EQ(second.front(),
                gameui::localizedFormat("union_engrave_traini", {std::to_string(200 * c.level)}));
    }
    gameui::Window::shared()->removeAllWindows();
    socket_.writes.clear();
  }

  // A failed reply leaves the window without rows; a row that is missing or
  // of an unknown kind is left out.
  UnionEngrave* window = openWindow<UnionEngrave>();
  answer("allyOwn", R"({"s":0,"f":"allyOwn","m":"5"})");
  EXPECT_EQ(rowCount(window), 0);
  gameui::Window::shared()->removeAllWindows();
  writeTablets(Dict{{"id", 3}, {"t", 7}, {"coin1", 1}});
  window = openWindow<UnionEngrave>();
  answer("allyOwn", levelReply(4));
  EXPECT_EQ(rowCount(window), 2);
  EXPECT_EQ(window->getChildByTag(UnionEngrave::kRowTagBase + 2), nullptr);
}

TEST_F(UnionEngraveTest, ThePriceIsTheFirstOfIngotsBoundIngotsSilverOfAtLeastOneElseSilverEvenAtZero) {
  struct Case {
    int coin1, coin2, coin3;
    int type, value;
  };
  const Case cases[] = {
      {2000, 0, 0, 1, 2000}, {500, 20, 0, 2, 20}, {500, 20, 40, 3, 40},
      {0, 0, 0, 1, 0},       {0, 0, 1, 3, 1},     {99999999, 0, 0, 1, 99999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coin1) + "/" + std::to_string(c.coin2) + "/" + std::to_string(c.coin3));
    writeTablets(Dict{{"id", 3}, {"t", 2}, {"coin1", c.coin1}, {"coin2", c.coin2}, {"coin3", c.coin3}});
    UnionEngrave* window = openWindow<UnionEngrave>();
    answer("allyOwn", levelReply(2));
    auto* money = childOf<gameui::GameMoney>(window->getChildByTag(UnionEngrave::kRowTagBase + 2));
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->type(), c.type);
    EXPECT_EQ(money->moneyValue(), c.value);
    // However long, the price stays on its row.
    VxNode* row = window->getChildByTag(UnionEngrave::kRowTagBase + 2);
    const float right =
        money->position().x + money->contentSize().width * money->scale() * (1 - money->anchorPoint().x);
    EXPECT_LE(right, row->contentSize().width);
    gameui::Window::shared()->removeAllWindows();
  }
}

TEST_F(UnionEngraveTest, EveryRowsLinesStandBetweenItsMarkAndItsRimOnEveryDevice) {
  // The longest rewards the rows show: a text at the top level and numbers
  // of four digits.
  writeTablets();
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionEngrave* window = openAtTopLevel(device);
    ASSERT_NE(window, nullptr);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    for (int k = 0; k < UnionEngrave::kTablets; ++k) {
      VxNode* row = window->getChildByTag(UnionEngrave::kRowTagBase + k);
      ASSERT_NE(row, nullptr);
      // The row's picture draws its gold line 8 of its 224 texels across
      // inside its edge; letters keep half a texel of air inside it, and on
      // the right, where a long reward or price ends, two points.
      const vxlayout::Box box = vxlayout::LayoutProbe::contentBox(row);
      const float rim = box.width() * 8.5f / 224;
      const float line = box.width() * 8 / 224;
      // The kind's mark: the row's one picture that is neither a text, a
      // price nor its button.
      vxlayout::Box mark;
      for (std::uint32_t i = 0; i < row->children()->count(); ++i) {
        auto* part = static_cast<VxNode*>(row->children()->objectAtIndex(i));
        if (dynamic_cast<VxSprite*>(part) && !dynamic_cast<VxLabelTTF*>(part) &&
            !dynamic_cast<gameui::GameMoney*>(part) && !dynamic_cast<gameui::StringSprite*>(part) &&
            !dynamic_cast<VxSimpleButton*>(part))
          mark = probe.drawnBox(part);
      }
      ASSERT_FALSE(mark.empty());
      EXPECT_GE(mark.x0, box.x0 + line) << "the mark " << mark.text() << " on the rim of " << box.text();
      // The row's lines and the price's figure.
      std::vector<VxLabelFX*> lines;
      for (std::uint32_t i = 0; i < row->children()->count(); ++i) {
        auto* part = static_cast<VxNode*>(row->children()->objectAtIndex(i));
        if (auto* label = dynamic_cast<VxLabelFX*>(part)) lines.push_back(label);
        if (auto* money = dynamic_cast<gameui::GameMoney*>(part)) {
          for (std::uint32_t j = 0; j < money->children()->count(); ++j) {
            if (auto* figure =
                    dynamic_cast<VxLabelFX*>(static_cast<VxNode*>(money->children()->objectAtIndex(j))))
              lines.push_back(figure);
          }
        }
      }
      for (VxLabelFX* label : lines) {
        SCOPED_TRACE(label->string());
        const vxlayout::Box letters = probe.lettersBox(label);
        ASSERT_FALSE(letters.empty());
        EXPECT_GE(letters.x0, mark.x1) << "over the mark " << mark.text() << " of " << box.text();
        EXPECT_LE(letters.x1, box.x1 - line - 2) << "on the rim of " << box.text();
        EXPECT_GE(letters.y0, box.y0 + rim);
        EXPECT_LE(letters.y1, box.y1 - rim);
      }
    }
    gameui::Window::shared()->removeAllWindows();
    socket_.writes.clear();
  }
}

// Each row's price, icon and figure as drawn, keeps clear of the row's
// engrave button below it on every device (on the phones the scaled-up
// button reached up over the currency's icon).
TEST_F(UnionEngraveTest, EveryRowsPriceStandsClearOfItsButtonOnEveryDevice) {
  writeTablets();
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionEngrave* window = openAtTopLevel(device);
    ASSERT_NE(window, nullptr);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    for (int k = 0; k < UnionEngrave::kTablets; ++k) {
      SCOPED_TRACE(k);
      VxNode* row = window->getChildByTag(UnionEngrave::kRowTagBase + k);
      ASSERT_NE(row, nullptr);
      auto* money = childOf<gameui::GameMoney>(row);
      VxSimpleButton* button = window->engraveButton(k);
      ASSERT_NE(money, nullptr);
      ASSERT_NE(button, nullptr);
      // The button's picture, as its drawn parts.
      std::vector<vxlayout::Box> pressed;
      for (std::uint32_t i = 0; button->children() && i < button->children()->count(); ++i) {
        const vxlayout::Box drawn =
            probe.drawnBox(static_cast<VxNode*>(button->children()->objectAtIndex(i)));
        if (!drawn.empty() && probe.reached(static_cast<VxNode*>(button->children()->objectAtIndex(i))))
          pressed.push_back(drawn);
      }
      ASSERT_FALSE(pressed.empty());
      for (std::uint32_t i = 0; i < money->children()->count(); ++i) {
        const vxlayout::Box drawn = probe.drawnBox(static_cast<VxNode*>(money->children()->objectAtIndex(i)));
        if (drawn.empty()) continue;
        for (const vxlayout::Box& picture : pressed) {
          EXPECT_TRUE(drawn.intersect(picture).empty())
              << "price part " << drawn.text() << " over the button " << picture.text();
        }
      }
    }
    gameui::Window::shared()->removeAllWindows();
    socket_.writes.clear();
  }
}

TEST_F(UnionEngraveTest, OneEngravingAtATimeAndAFailureArmsTheButtonsAgain) {
  writeTablets();
  UnionEngrave* window = openWindow<UnionEngrave>();
  answer("allyOwn", levelReply(3));
  ASSERT_NE(window->engraveButton(1), nullptr);
  window->doStartEngrave(window->engraveButton(1));
  ASSERT_EQ(sentOf("allyGrave").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("allyGrave")[0], "type")), 2);
  for (int k = 0; k < UnionEngrave::kTablets; ++k) EXPECT_EQ(window->engraveButton(k)->target(), nullptr);
  window->doStartEngrave(window->engraveButton(0));
  EXPECT_EQ(sentOf("allyGrave").size(), 1u) << "a tap during the request sends nothing";

  answer("allyGrave", R"({"s":0,"f":"allyGrave","m":"21"})");
  EXPECT_EQ(window->parent(), gameui::Window::existing()) << "the window stays";
  for (int k = 0; k < UnionEngrave::kTablets; ++k) EXPECT_EQ(window->engraveButton(k)->target(), window);
  EXPECT_EQ(playerInt("coin1"), 1000);
  window->doStartEngrave(window->engraveButton(0));
  ASSERT_EQ(sentOf("allyGrave").size(), 2u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("allyGrave")[1], "type")), 1);
}

TEST_F(UnionEngraveTest, ASuccessToastsEachRiseAboveOneMergesTheDeltaListsItsGoodsAndClosesTheWindows) {
  writeTablets();
  UnionEngrave* window = openWindow<UnionEngrave>();
  answer("allyOwn", levelReply(3));
  window->doStartEngrave(window->engraveButton(2));
  // Silver +500, ingots +1 (no toast), bound ingots unchanged, training +60,
  // and two iron ores into the stack of one.
  answer("allyGrave", R"({"s":1,"f":"allyGrave","d":{"coin1":1500,"coin2":51,"coin3":20,"train":360,)"
                      R"("item":[{"id":900,"iid":9,"count":3,"isTrade":1}]}})");
  const std::vector<std::string> toasts = toastTexts();
  const auto gain = [](const char* name, long long n) {
    return gameui::localizedFormat("union_engrave_get", {gameui::localizedText(name), n});
  };
  ASSERT_GE(toasts.size(), 3u);
  EXPECT_EQ(toasts[0], gain("union_engrave_coin1", 500));
  EXPECT_EQ(toasts[1], gain("union_engrave_train", 60));
  EXPECT_NE(toasts[2].find("铁矿"), std::string::npos) << "the goods' alert names the item";
  EXPECT_EQ(toasts.size(), 3u) << "no currency appears twice";
  EXPECT_EQ(playerInt("coin1"), 1500);
  EXPECT_EQ(playerInt("coin2"), 51);
  EXPECT_EQ(playerInt("train"), 360);
  advance(0.5);
  EXPECT_FALSE(gameui::Window::shared()->isHasWindow());
}

TEST_F(UnionEngraveTest, LeavingFreesTheRequestsAndEndsTheGuildMapsRunningAction) {
  writeTablets();
  // A manager off the map with the engraving errand running.
  UnionManager::doUnionAction(UnionManager::kActionEngrave);
  ASSERT_NE(UnionManager::existing(), nullptr);
  UnionManager::existing()->startAction();
  ASSERT_NE(UnionManager::existing()->currentAction(), nullptr);

  UnionEngrave* window = openWindow<UnionEngrave>();
  answer("allyOwn", levelReply(3));
  window->doStartEngrave(window->engraveButton(0));
  ASSERT_TRUE(waitsWithTarget());
  gameui::Window::shared()->removeAllWindows();
  advance(0.5);
  EXPECT_FALSE(waitsWithTarget()) << "the late reply goes to the reply applier";
  EXPECT_EQ(UnionManager::existing()->currentAction(), nullptr);
}

}  // namespace
