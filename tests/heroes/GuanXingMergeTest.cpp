// Merging in the fates window against fake replies: a grid fate dropped on
// a worn slot's fate asks with the preview, sends "mergeFt" with the hero,
// and the merged fate takes the slot; two unworn fates send no hero, and a
// reply without exactly one merged fate still takes its deletions into the
// record and rebuilds the lists; merge all warns of an overflow and sends
// "mergeAllFt".

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "data/uiHooks.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/GXCardLayer.h"
#include "heroes/GuanXing.h"
#include "heroes/installHeroesUiHooks.h"
#include "platform/foundation/PendingDispatch.h"
#include "platform/text/FontRasterizer.h"
#include "tests/heroes/KeptHeroesHooks.h"
#include "tests/heroes/PhalanxFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/CFDialog.h"
#include "ui/MessageBox.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace phalanxtest {
namespace {

// Fates 21 (quality 2) and 22 (quality 3) raise STR: one kind; 23 raises
// DEX. Levels 1-4 start at 0, 20, 60 and 100 experience.
class GuanXingMergeTest : public PhalanxFixture {
 protected:
  void SetUp() override {
    PhalanxFixture::SetUp();
    if (HasFatalFailure()) return;
    installHeroesUiHooks();
    installDataUiHooks();
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"21", Dict{{"id", 21}, {"name", "破军"}, {"quality", 2}}},
                                {"22", Dict{{"id", 22}, {"name", "天府"}, {"quality", 3}}},
                                {"23", Dict{{"id", 23}, {"name", "七杀"}, {"quality", 3}}}},
                           "fate"));
    for (int fid : {21, 22, 23}) {
      Dict levels;
      const int thresholds[] = {0, 20, 60, 100};
      for (int level = 1; level <= 4; ++level) {
        levels[std::to_string(level)] =
            Dict{{"level", level}, {"exp", thresholds[level - 1]}, {fid == 23 ? "DEX" : "STR", level}};
      }
      ASSERT_TRUE(db.writeDB(levels, "fate_level_" + std::to_string(fid)));
    }
    ASSERT_TRUE(db.writeDB(Dict{{"fateLevels", "1|1|1|1|1|1"}}, "setting"));
  }

  void TearDown() override {
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    GuanXing::setRoleID(0);
    gameui::Window::stopAll();
    PhalanxFixture::TearDown();
  }

  // Player 7, hero 1 (role 11) in the team wearing 601 (fate 22, 30 exp) in
  // slot 1, and the unworn fates given as (id, fid, exp).
  GuanXing* openWith(std::vector<std::tuple<int, int, int>> unworn, Idiom idiom = Idiom::Pad,
                     bool tall = false, std::int32_t role = kMainRole, int worn = 22) {
    start(idiom, tall);
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", 30).player("rid", role).hero(1, role).fate(601, worn).wearFate(1, 1, 601);
    for (const auto& [id, fid, exp] : unworn) builder.fate(id, fid);
    store().initPlayerData(builder.build());
    List records{Dict{{"id", 601}, {"fid", worn}, {"level", 1}, {"exp", 30}, {"used", 1}, {"isTrade", 1}}};
    for (const auto& [id, fid, exp] : unworn) {
      records.push_back(
          Dict{{"id", id}, {"fid", fid}, {"level", 1}, {"exp", exp}, {"used", 0}, {"isTrade", 1}});
    }
    store().updatePackage(Dict{{"fate", records}});
    window_ = GuanXing::create();
    window_->setWindowType(GuanXing::kWindowType);
    scene_->addChild(window_, 10, GuanXing::kWindowType);
    settleLists(unworn.size());
    return window_.get();
  }
  void close() {
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    advance(0.1);
  }
  // Steps the clock until the lists are built (the builder runs on a queue
  // of its own).
  void settleLists(std::size_t unworn) {
    for (int step = 0; step < 200; ++step) {
      while (platform::pendingDispatchTasks() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      advance(0.05);
      if (step > 12 && window_->unUsedFateArray().size() == unworn && platform::pendingDispatchTasks() == 0)
        return;
    }
    ADD_FAILURE() << "the fate lists were not built";
  }
  Card* gridCard(std::int32_t fateId) const {
    for (Card* card : window_->grid()->getLayerItemArray()) {
      if (card->getItemID() == fateId) return card;
    }
    return nullptr;
  }
  // The text of the open question, or nothing.
  std::optional<std::string> question() const {
    auto* dialog = dynamic_cast<gameui::CFDialog*>(window_->getChildByTag(GuanXing::kBoxTag));
    if (!dialog || !dialog->children()) return std::nullopt;
    for (std::uint32_t i = 0; i < dialog->children()->count(); ++i) {
      if (auto* words = dynamic_cast<gameui::StringSprite*>(dialog->children()->objectAtIndex(i))) {
        return words->contentStr();
      }
    }
    return std::nullopt;
  }
  // A drag of `dragged` dropped on `target` (slot `place`, 0 in the grid).
  bool drop(Card* dragged, Card* target, int place = 0) {
    window_->changeTouchGXCard(dragged);
    window_->setTagetCard(target);
    if (place) window_->setCardPlace(place);
    return window_->synthesizeFateFrom(dragged, target);
  }
  static std::int32_t heroSlot(int slot) {
    return platform::intValue(
        platform::get(store().getPlayerRoleFromListById(kMainRole), "fate" + std::to_string(slot)));
  }

  Ref<GuanXing> window_;
  heroestest::KeptHeroesHooks keptHooks_;
};

TEST_F(GuanXingMergeTest, AGridFateDroppedOnAWornFateMergesIntoTheSlot) {
  GuanXing* window = openWith({{602, 21, 35}});
  Card* slot = window->getPartCard(1);
  Card* dragged = gridCard(602);
  ASSERT_NE(dragged, nullptr);
  ASSERT_EQ(slot->getItemID(), 601);

  // The slot's quality 3 keeps: its 30 exp (level 2) and 35 more reach level 3.
  EXPECT_TRUE(drop(dragged, slot, 1));
  EXPECT_EQ(question(),
            gameui::localizedFormat("guanxing_synthesize_uplevel",
                                    {std::string("天府 #EF04DE#20#0"), std::string(" 破军 #0694D8#20#0"),
                                     std::string("35#00FF00#20#0"), std::string("3#00FF00#20#0")}));
  EXPECT_TRUE(sentOf("mergeFt").empty());

  window->systhesizeBottonYesBackCall(nullptr);
  ASSERT_EQ(sentOf("mergeFt").size(), 1u);
  EXPECT_EQ(sentOf("mergeFt")[0], Value(Dict{{"id1", 602}, {"id2", 601}, {"rid", 1}}));
  EXPECT_TRUE(window->isSend());
  EXPECT_EQ(platform::intValue(platform::get(platform::get(pendingArg(), "tagetCardDict"), "id")), 601);

  answer(R"({"s":1,"f":"mergeFt","d":{"fate":[{"id":610,"fid":22,"level":3,"exp":65,"isTrade":1,"used":0}],
            "delFids":[601,602]}})");
  EXPECT_EQ(slot->getItemID(), 610);
  EXPECT_EQ(slot->itemQuality(), 3);
  EXPECT_EQ(heroSlot(1), 610);
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerFateInfoById(610), "used")), 1);
  EXPECT_TRUE(store().getPlayerFateInfoById(602).is_null());
  EXPECT_FALSE(dragged->isOwnItem());
  EXPECT_EQ(window->touchCard(), nullptr);
  EXPECT_FALSE(window->isSend());
}

TEST_F(GuanXingMergeTest, TwoUnwornFatesSendNoHeroAndAReplyWithoutOneMergedFateStillDeletes) {
  GuanXing* window = openWith({{602, 21, 10}, {603, 21, 20}});
  Card* dragged = gridCard(603);
  Card* target = gridCard(602);
  ASSERT_NE(dragged, nullptr);
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(drop(dragged, target));
  ASSERT_TRUE(question());
  window->systhesizeBottonYesBackCall(nullptr);
  ASSERT_EQ(sentOf("mergeFt").size(), 1u);
  EXPECT_EQ(sentOf("mergeFt")[0], Value(Dict{{"id1", 603}, {"id2", 602}}));

  // No merged fate named, but 603 deleted: the record loses it, the slots
  // stay, and the lists are built anew from the record.
  answer(R"({"s":1,"f":"mergeFt","d":{"fate":[],"delFids":[603]}})");
  EXPECT_TRUE(store().getPlayerFateInfoById(603).is_null());
  EXPECT_EQ(heroSlot(1), 601);
  EXPECT_EQ(window->touchCard(), nullptr);
  EXPECT_FALSE(window->isSend());
  settleLists(1);
  EXPECT_EQ(gridCard(603), nullptr);
  EXPECT_NE(gridCard(602), nullptr);

  // A refusal changes nothing and says so.
  dragged = gridCard(602);
  EXPECT_TRUE(drop(dragged, window->getPartCard(1), 1));
  window->systhesizeBottonYesBackCall(nullptr);
  answer(R"({"s":0,"f":"mergeFt","m":5})");
  EXPECT_FALSE(store().getPlayerFateInfoById(602).is_null());
  EXPECT_TRUE(dragged->isOwnItem());
  EXPECT_FALSE(window->isSend());
}

TEST_F(GuanXingMergeTest, MergeAllWarnsOfAnOverflowAndSendsOneRequest) {
  // Three of one kind at 50 of 100: an overflow; 23 is another kind.
  GuanXing* window = openWith({{602, 21, 50}, {603, 21, 50}, {604, 23, 50}});
  window->onekeySynthesizeFate();
  EXPECT_EQ(question(), gameui::localizedText("guanxing_same_synthesize"));
  window->bottonNoBackCall(nullptr);
  EXPECT_TRUE(sentOf("mergeAllFt").empty());
  close();

  window = openWith({{602, 21, 50}, {603, 22, 50}, {605, 21, 50}, {604, 23, 50}});
  // 22 is of quality 3: it does not add to the quality-2 sum.
  window->onekeySynthesizeFate();
  EXPECT_EQ(question(), gameui::localizedText("guanxing_same_synthesize"));
  window->bottonNoBackCall(nullptr);
  close();

  window = openWith({{602, 21, 50}, {603, 21, 40}, {605, 21, 30}});
  window->onekeySynthesizeFate();
  EXPECT_EQ(question(), gameui::localizedText("guanxing_same_synthesize_over"));
  window->onekeySynthesizeFateBackCall(nullptr);
  EXPECT_EQ(window->getChildByTag(GuanXing::kBoxTag), nullptr);
  EXPECT_EQ(sentOf("mergeAllFt").size(), 1u);
  EXPECT_TRUE(window->isSend());
  answer(
      R"({"s":1,"f":"mergeAllFt","d":{"fate":[{"id":602,"fid":21,"level":4,"exp":100,"isTrade":1,"used":0}],
            "delFids":[603,605]}})");
  EXPECT_FALSE(window->isSend());
  settleLists(1);
  EXPECT_EQ(gridCard(602)->itemExp(), 100);
  EXPECT_EQ(gridCard(603), nullptr);
}

// The same with the bundle's pictures, for screenshots, found by the game's
// own lookup (the hero's tab head among them).
class GuanXingMergePicturesTest : public GuanXingMergeTest {
 protected:
  GuanXingMergePicturesTest() { bundleResources_ = true; }

  void SetUp() override {
    GuanXingMergeTest::SetUp();
    if (HasFatalFailure()) return;
    hooks_->resourcePath = [](int type, const std::string& name) {
      return GameResourceLoader::getFilePathByType(type, name);
    };
  }
};

// On the sample world's fates, their levels and settings: a character of
// it (role 1) wearing a 天玑星魂 takes in a 天璇星魂 of 95 points.
TEST_F(GuanXingMergePicturesTest, ThePreviewLiesOnEveryScreen) {
  ASSERT_NO_FATAL_FAILURE(vxtest::storeSampleTables({"fate", "fate_level", "setting", "role"}));
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/fate", {}}, {"images/fight/ani", {"r1"}}}));
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    GuanXing* window = openWith({{602, 2, 95}}, device.idiom, device.tall, 1, 3);
    ASSERT_TRUE(drop(gridCard(602), window->getPartCard(1), 1));
    advance(0.3);
    auto* dialog = dynamic_cast<gameui::CFDialog*>(window->getChildByTag(GuanXing::kBoxTag));
    ASSERT_NE(dialog, nullptr);
    const CGRect box = vxtest::worldBox(dialog);
    EXPECT_GE(box.origin.x, 0.0f);
    EXPECT_GE(box.origin.y, 0.0f);
    EXPECT_LE(box.origin.x + box.size.width, width_);
    EXPECT_LE(box.origin.y + box.size.height, height_);
    // The hero's tab in the column at the left shows the hero's head.
    EXPECT_THAT(cardsWithoutAHead(window->cards()), ::testing::IsEmpty());
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
    shoot(std::string("merge-preview-") + device.picture + ".png");
    // The question's letters, every one of them, show at a size a phone's
    // player can read.
    if (device.idiom != Idiom::Pad) {
      gameui::StringSprite* words = nullptr;
      for (std::uint32_t i = 0; dialog->children() && i < dialog->children()->count(); ++i) {
        if (auto* found = dynamic_cast<gameui::StringSprite*>(dialog->children()->objectAtIndex(i)))
          words = found;
      }
      ASSERT_NE(words, nullptr);
      float drawn = 1;
      for (VxNode* node = words; node; node = node->parent()) drawn *= node->scaleY();
      ASSERT_FALSE(words->layout().glyphs.empty());
      for (const gameui::GlyphPlacement& glyph : words->layout().glyphs) {
        EXPECT_GE(glyph.fontSize * drawn, VxLabelTTF::kMinPhoneFontPoints - 0.01f) << glyph.glyph;
      }
    }
    // The window's hint stands wholly on its dark field (not across the
    // field's top edge onto the parchment, where white text does not read).
    VxLabelTTF* hint = nullptr;
    gameui::MessageBox* field = nullptr;
    for (std::uint32_t i = 0; window->children() && i < window->children()->count(); ++i) {
      auto* child = static_cast<VxNode*>(window->children()->objectAtIndex(i));
      // A phone's hint parts its lines itself.
      if (auto* label = dynamic_cast<VxLabelTTF*>(child)) {
        std::string shown = label->string();
        std::erase(shown, '\n');
        if (shown == gameui::localizedText("guanxing_info")) hint = label;
      }
      if (auto* found = dynamic_cast<gameui::MessageBox*>(child); found && !field) field = found;
    }
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(field, nullptr);
    const CGRect hintBox = vxtest::worldBox(hint);
    const CGRect fieldBox = vxtest::worldBox(field);
    EXPECT_LE(hintBox.origin.y + hintBox.size.height, fieldBox.origin.y + fieldBox.size.height);
    EXPECT_GE(hintBox.origin.x, fieldBox.origin.x);
    EXPECT_LE(hintBox.origin.x + hintBox.size.width, fieldBox.origin.x + fieldBox.size.width);
    // Boxed (on a phone), it keeps all its lines at the size it draws: a
    // phone raises a label to 9 points on the screen.
    if (hint->dimensions().height > 0) {
      float scale = 1;
      for (VxNode* node = hint; node; node = node->parent()) scale *= node->scaleY();
      platform::TextStyle style;
      style.fontName = hint->fontName();
      style.fontSize = std::max(hint->fontSize(), VxLabelTTF::kMinPhoneFontPoints / scale);
      const auto measured = platform::FontRasterizer::shared().measure(
          hint->string(), style, platform::Size{hint->dimensions().width, 0});
      ASSERT_TRUE(measured);
      EXPECT_LE(measured->height, hint->dimensions().height) << "the hint is cut by its box";
    }
    window->bottonNoBackCall(nullptr);
    close();
  }
}

}  // namespace
}  // namespace phalanxtest
