// The fish exchange and cash cow windows on the pad and both retina phones,
// judged by the layout check's probe: the fish market with two pages of fish
// and one in the box, the cash cow's card and its confirmation, each inside
// the screen, texts inside their boxes, no labels over each other, none of
// their own pictures missing, the fish (in their cells and in the tank's
// slot) shown by their pictures. Each screen leaves its picture under
// <build>/test-output/layout/<device>/fish-market-*.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxMissingImages.h"
#include "minigames/CashCard.h"
#include "minigames/CashCowManager.h"
#include "minigames/FishItem.h"
#include "minigames/FishReward.h"
#include "platform/image/PngCodec.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/minigames/FishRewardFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/MessageBox.h"

namespace {

class FishRewardLayoutTest : public fishrewardtest::FishRewardWindowFixture,
                             public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    FishRewardWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The fish's icons as the sample world serves them.
    ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/item", {}}}));
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameResourceLoader::purgeShared();
    FishRewardWindowFixture::TearDown();
  }

  void checkScreen(const std::string& screen, std::vector<VxNode*> roots) {
    SCOPED_TRACE(screen);
    advance(1.5);
    roots.erase(std::remove(roots.begin(), roots.end(), nullptr), roots.end());
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / ("fish-market-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(roots, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      if (picture.find("ctree") != std::string::npos || picture.find("bt_change") != std::string::npos ||
          picture.find("p29") != std::string::npos || picture.find("panel/t6") != std::string::npos ||
          picture.find("itemNull") != std::string::npos) {
        ADD_FAILURE() << "missing picture " << picture;
      }
    }
    missing_.clear();
  }

  // Whether an item icon shows its picture: no turning indicator, a
  // picture among its children.
  static bool showsPicture(VxNode* icon) {
    auto* loader = dynamic_cast<gameui::BaseLoaderViewerContent*>(icon);
    if (!loader || loader->loader() || !loader->children()) return false;
    for (platform::Object* child : *loader->children()) {
      auto* picture = dynamic_cast<VxSprite*>(child);
      if (picture && picture->texture()) return true;
    }
    return false;
  }

  std::set<std::string> missing_;
};

// The market names its two panels (the fish caught, the box they are
// opened in), each title inside its panel and clear of the cells and the
// box's slot.
TEST_P(FishRewardLayoutTest, TheMarketNamesItsPanels) {
  givePlayer({{1, 346, 2}, {2, 343, 5}, {3, 341, 9}, {4, 345, 1}});
  FishReward* market = openWindow<FishReward>(GetParam().idiom, GetParam().tall);
  ASSERT_NE(market, nullptr);
  advance(1.5);
  const struct {
    VxNode* title;
    VxNode* panel;
    const char* text;
  } panels[] = {{market->catchTitle(), market->listLayer(), "我的鱼获"},
                {market->boxTitle(), market->getChildByTag(FishReward::kTankTag), "放鱼开箱"}};
  for (const auto& p : panels) {
    SCOPED_TRACE(p.text);
    auto* title = dynamic_cast<VxLabelTTF*>(p.title);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(p.panel, nullptr);
    EXPECT_EQ(title->string(), p.text);
    const CGRect box = vxtest::worldBox(title), panel = vxtest::worldBox(p.panel);
    EXPECT_GE(box.origin.x, panel.origin.x);
    EXPECT_GE(box.origin.y, panel.origin.y);
    EXPECT_LE(box.origin.x + box.size.width, panel.origin.x + panel.size.width);
    EXPECT_LE(box.origin.y + box.size.height, panel.origin.y + panel.size.height);
  }
  // Nor over a cell, nor over the box's slot.
  std::vector<CGRect> cells;
  for (platform::Object* child : *market->itemLayer()->children()) {
    if (auto* cell = dynamic_cast<FishItem*>(child)) cells.push_back(vxtest::worldBox(cell));
  }
  if (market->itemBg()) cells.push_back(vxtest::worldBox(market->itemBg()));
  for (const auto& p : panels) {
    for (const CGRect& cell : cells) EXPECT_FALSE(vxtest::overlap(vxtest::worldBox(p.title), cell)) << p.text;
  }
}

TEST_P(FishRewardLayoutTest, TheFishMarketAndTheCashCowFitTheDevice) {
  std::vector<std::array<int, 3>> stacks;
  // Fish the sample world has pictures of, two pages of stacks.
  for (int i = 0; i < 14; ++i) stacks.push_back({1 + i, 341 + i % 6, 1 + i * 7});
  givePlayer(stacks);
  FishReward* market = openWindow<FishReward>(GetParam().idiom, GetParam().tall);
  ASSERT_NE(market, nullptr);
  checkScreen("list", {gameui::Window::existing()});
  // The list's frame stands as high as the tank beside it, no bare band of
  // the window above it, and its pages lie inside it.
  {
    VxNode* tank = market->getChildByTag(FishReward::kTankTag);
    VxNode* frame = market->listLayer();
    VxNode* pages = market->getChildByTag(FishReward::kPanelTag);
    ASSERT_TRUE(tank && frame && pages);
    const CGRect water = vxtest::worldBox(tank), list = vxtest::worldBox(frame),
                 shown = vxtest::worldBox(pages);
    EXPECT_NEAR(list.origin.y + list.size.height, water.origin.y + water.size.height, 2.0f)
        << "the list's frame ends below the tank's top";
    // (The phone's page is a point higher than its frame.)
    EXPECT_GE(shown.origin.y, list.origin.y - 1);
    EXPECT_LE(shown.origin.y + shown.size.height, list.origin.y + list.size.height + 1);
  }
  // On the pad the tank and the list stand inside the frame's gold line with
  // the sides' 8-point margin on every side: the frame's band (its rim, wood
  // and gold line) is 30 points wide all round, so the field inside starts
  // 30 points in from each edge.
  if (GetParam().idiom == platform::DeviceProfile::Idiom::Pad) {
    ASSERT_NE(market->background(), nullptr);
    const CGRect frame = vxtest::worldBox(market->background());
    const float in = 30 + 8 - 0.5f;
    for (VxNode* part :
         {market->getChildByTag(FishReward::kTankTag), static_cast<VxNode*>(market->listLayer())}) {
      ASSERT_NE(part, nullptr);
      const CGRect box = vxtest::worldBox(part);
      EXPECT_GE(box.origin.y, frame.origin.y + in) << "on the frame's foot at " << frame.origin.y;
      EXPECT_LE(box.origin.y + box.size.height, frame.origin.y + frame.size.height - in)
          << "on the frame's head at " << frame.origin.y + frame.size.height;
      EXPECT_GE(box.origin.x, frame.origin.x + in) << "on the frame's left side at " << frame.origin.x;
      EXPECT_LE(box.origin.x + box.size.width, frame.origin.x + frame.size.width - in)
          << "on the frame's right side at " << frame.origin.x + frame.size.width;
    }
  } else {
    // On a phone the tank lies inside the bordered box drawn behind it.
    VxNode* tank = market->getChildByTag(FishReward::kTankTag);
    ASSERT_NE(tank, nullptr);
    const CGRect water = vxtest::worldBox(tank);
    gameui::MessageBox* behind = nullptr;
    for (platform::Object* child : *market->children()) {
      auto* box = dynamic_cast<gameui::MessageBox*>(child);
      if (box && box != market->listLayer() && vxtest::overlap(vxtest::worldBox(box), water)) behind = box;
    }
    ASSERT_NE(behind, nullptr) << "no box behind the tank";
    const CGRect box = vxtest::worldBox(behind);
    EXPECT_GE(water.origin.x, box.origin.x);
    EXPECT_GE(water.origin.y, box.origin.y);
    EXPECT_LE(water.origin.x + water.size.width, box.origin.x + box.size.width);
    EXPECT_LE(water.origin.y + water.size.height, box.origin.y + box.size.height);
  }
  // Every fish of the two pages shows its picture, once downloaded.
  int fish = 0;
  for (platform::Object* child : *market->itemLayer()->children()) {
    auto* cell = dynamic_cast<FishItem*>(child);
    if (!cell || cell->iid() == 0) continue;
    ++fish;
    EXPECT_TRUE(showsPicture(cell->getChildByTag(FishItem::kIconTag))) << "stack " << cell->tag();
  }
  EXPECT_EQ(fish, 14);
  market->useFishItem(6, 346);
  ASSERT_EQ(market->boxState(), 1);
  checkScreen("fish-in-the-box", {gameui::Window::existing()});
  // The fish put in the box shows in the tank's slot.
  EXPECT_TRUE(showsPicture(market->getChildByTag(FishReward::kSlotIconTag)));
  gameui::Window::shared()->removeAllWindows();
  advance(0.5);

  CashCowManager* cow = openWindow<CashCowManager>(GetParam().idiom, GetParam().tall);
  ASSERT_NE(cow, nullptr);
  answer("ctreeEnter", R"({"s":1,"f":"ctreeEnter","d":{"num":5,"c2toc1":"10:5000"}})");
  ASSERT_EQ(cow->cards().size(), 1u);
  checkScreen("cash-cow", {gameui::Window::existing()});
  // On a phone the caption of the exchanges left and its count stand beside
  // the tree, not across its frame (the pad's stand in the window's margin).
  if (GetParam().idiom != platform::DeviceProfile::Idiom::Pad) {
    VxNode* tree = cow->cards()[0]->getChildByTag(CashCard::kBackgroundTag);
    ASSERT_NE(tree, nullptr);
    for (int tag : {CashCowManager::kCaptionTag, CashCowManager::kTimesTag}) {
      VxNode* part = cow->getChildByTag(tag);
      ASSERT_NE(part, nullptr) << tag;
      EXPECT_FALSE(vxtest::overlap(vxtest::worldBox(part), vxtest::worldBox(tree))) << tag;
    }
  }
  // The exchange button stands on the tree's picture, clear of the frame's
  // lower border line (its lowest 4 of 420 rows).
  {
    CashCard* card = cow->cards()[0].get();
    VxNode* tree = card->getChildByTag(CashCard::kBackgroundTag);
    VxNode* button = card->getChildByTag(CashCard::kButtonUpTag);
    ASSERT_TRUE(tree && button);
    const CGRect frame = vxtest::worldBox(tree), shown = vxtest::worldBox(button);
    const float line = frame.origin.y + frame.size.height * 4 / 420;
    EXPECT_GE(shown.origin.y, line + 1) << "the button's lower edge on the frame's border line at " << line;
    // Nor across the picture's rim anywhere: wholly inside its border line
    // (4 of 440 columns, 4 of 420 rows) or wholly off the picture.
    const float rimX = frame.size.width * 4 / 440, rimY = frame.size.height * 4 / 420;
    const CGRect inner{CGPoint{frame.origin.x + rimX, frame.origin.y + rimY},
                       CGSize{frame.size.width - 2 * rimX, frame.size.height - 2 * rimY}};
    const bool within = shown.origin.x >= inner.origin.x && shown.origin.y >= inner.origin.y &&
                        shown.origin.x + shown.size.width <= inner.origin.x + inner.size.width &&
                        shown.origin.y + shown.size.height <= inner.origin.y + inner.size.height;
    EXPECT_TRUE(within || !vxtest::overlap(shown, frame))
        << "the button " << shown.origin.x << ", " << shown.origin.y << " " << shown.size.width << " x "
        << shown.size.height << " across the picture's rim " << frame.origin.x << ", " << frame.origin.y
        << " " << frame.size.width << " x " << frame.size.height;
  }
  // The tree stands whole inside its picture's frame: down every column of
  // its crowns, the frame's line at the top, then sky, then the first leaf
  // (not the leaves running on under the line).
  {
    VxNode* tree = cow->cards()[0]->getChildByTag(CashCard::kBackgroundTag);
    ASSERT_NE(tree, nullptr);
    const CGRect frame = vxtest::worldBox(tree);
    const auto leaf = [](const vxtest::Rgba& p) { return p.g > p.r + 25 && p.g > p.b + 10; };
    const auto sky = [](const vxtest::Rgba& p) { return p.r > 170 && p.r >= p.g && p.g >= p.b; };
    const float k = static_cast<float>(scale_);
    const int top = static_cast<int>((frame.origin.y + frame.size.height) * k) - 1;
    const int bottom = static_cast<int>((frame.origin.y + frame.size.height * 2 / 3) * k);
    int crowned = 0, cut = 0, firstCut = -1;
    for (int x = static_cast<int>((frame.origin.x + frame.size.width * 0.2f) * k);
         x < static_cast<int>((frame.origin.x + frame.size.width * 0.8f) * k); x += 2) {
      bool skySeen = false;
      for (int y = top; y > bottom; --y) {
        const vxtest::Rgba p = at(x, y);
        if (leaf(p)) {
          ++crowned;
          if (!skySeen && cut++ == 0) firstCut = x;
          break;
        }
        skySeen = skySeen || sky(p);
      }
    }
    EXPECT_GT(crowned, 0) << "no leaf seen in the tree's upper two thirds";
    EXPECT_EQ(cut, 0) << "the crown runs on under the frame's top line in " << cut << " columns, from pixel "
                      << firstCut;
  }
  cow->redeem(0);
  advance(0.5);
  ASSERT_NE(runningAlert(), nullptr);
  // The alert is judged on its own: it covers the window on purpose.
  checkScreen("cash-cow-confirm", {runningAlert()});
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, FishRewardLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
