/*
 * Checks an amount display, an icon with a label, for its text, icon, width and colour flash. Each
 * case calls attach() before it makes a display, because attach() sets the device, empties the
 * image caches and puts a scene in place. advance() then moves a virtual clock in steps of 0.05 s
 * and runs a frame after each, so flashes are timed without real waiting. A flash makes progress
 * once its display has been added to that scene.
 */
#include "tests/support/ScopedVirtualClock.h"
#include "ui/GameMoney.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/VxDirectorDisplayLink.h"
#include "engine/core/VxScene.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Object.h"
#include "tests/ui/UiImagesFixture.h"
#include "ui/localizedFormat.h"

namespace {

using gameui::GameMoney;
using platform::DeviceProfile;

bool sameColour(_vxColor3B a, _vxColor3B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The toolkit's images in the bundle, a running scene, and frames driven by a
// virtual clock.
class GameMoneyTest : public vxtest::UiImagesFixture {
 protected:
  GameMoneyTest() : UiImagesFixture(480, 320) {}

  void SetUp() override {
    UiImagesFixture::SetUp();
    if (HasFatalFailure()) return;
    writeUiImages();
  }
  void TearDown() override {
    UiImagesFixture::TearDown();
    // attach() built the shared search order for its own device, so it is built again after the
    // base has finished, for the tests that follow.
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
  }

  void attach(DeviceProfile::Idiom idiom) {
    if (idiom == DeviceProfile::Idiom::Pad) {
      HeadlessDirector::attachView(1024, 768, 1, idiom);
    } else {
      HeadlessDirector::attachView(480, 320, 1, idiom);
    }
    // Images of the other device's size must not come from the caches.
    VxTextureCache::purgeSharedTextureCache();
    // Remembered paths go before the search order is rebuilt, and both come after attachView()
    // because the order depends on the device in place.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
    // A case may attach twice, as the width case does for phone and pad; the scene is made the
    // first time and kept.
    if (!scene_) {
      scene_ = VxScene::node();
      director_->runWithScene(scene_);
    }
    // The clock is not moved, so this frame adds no time to a case's measurements.
    frame();
  }

  // A frame of the display-link director at the virtual clock's time.
  void frame() {
    // Running a frame at a given time is done through the display-link director, hence the cast. A
    // failed check here leaves frame() but does not stop the calling case.
    auto* director = dynamic_cast<VxDirectorDisplayLink*>(director_);
    ASSERT_NE(director, nullptr);
    director->mainLoop(clock_.now());
  }

  // Frames of 0.05 s of the virtual clock until `seconds` have passed.
  void advance(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so a quotient such as 2.9999 for 0.15 s still
    // gives 3 frames. Less than half a step gives none.
    for (int frames = static_cast<int>(seconds / 0.05 + 0.5); frames > 0; --frames) {
      clock_.advance(0.05);
      frame();
    }
  }

  // Goes through the cache the display uses, so the same path gives the same texture and pointers
  // can be compared. The cache keeps the texture alive after the reference here is gone.
  VxTexture2D* icon(int kind) {
    return VxTextureCache::sharedTextureCache()->addImage(GameMoney::iconPath(kind)).get();
  }

  ScopedVirtualClock clock_{100.0};
  Ref<VxScene> scene_;
};

TEST_F(GameMoneyTest, ANewAmountShowsTheKindsIconAndFlashesGreenThreeTimes) {
  attach(DeviceProfile::Idiom::Phone);
  auto money = GameMoney::gameMoneyWithType(2, 1500);
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->type(), 2);
  EXPECT_EQ(money->moneyValue(), 1500);
  EXPECT_EQ(money->txt()->string(), "1500 ");
  ASSERT_NE(icon(2), nullptr);
  EXPECT_EQ(money->sprite()->texture(), icon(2));
  EXPECT_NE(icon(2), icon(1));
  EXPECT_EQ(money->txt()->numberOfRunningActions(), 1u) << "the last amount was 0";

  scene_->addChild(money);
  frame();  // the flash's first step, at 0
  const _vxColor3B white{255, 255, 255};
  struct Moment {
    double at;
    _vxColor3B tint;
  };
  double now = 0;
  // The samples lie between tint changes 0.2 s apart: white until 0.2, green until 0.4, default
  // until 0.6, and so on. Green comes at 0.2, 0.6 and 1.0, which makes three flashes.
  for (const Moment& m : {Moment{0.15, white}, Moment{0.25, GameMoney::kGreenTint},
                          Moment{0.35, GameMoney::kGreenTint}, Moment{0.45, GameMoney::kDefaultTint},
                          Moment{0.65, GameMoney::kGreenTint}, Moment{0.85, GameMoney::kDefaultTint},
                          Moment{1.05, GameMoney::kGreenTint}, Moment{1.15, GameMoney::kGreenTint}}) {
    // advance() takes a duration, not a moment, so the step from 0.15 to 0.25 passes 0.1, which is
    // 2 frames.
    advance(m.at - now);
    now = m.at;
    const _vxColor3B c = money->txt()->color();
    EXPECT_TRUE(sameColour(c, m.tint))
        << "at " << m.at << " s: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
  advance(1.25 - now);
  EXPECT_TRUE(sameColour(money->txt()->color(), GameMoney::kDefaultTint)) << "ends on the default tint";
  EXPECT_EQ(money->txt()->numberOfRunningActions(), 0u);
}

TEST_F(GameMoneyTest, OnlyAChangedAmountFlashesAndFlashesDoNotStopEachOther) {
  attach(DeviceProfile::Idiom::Phone);
  auto zero = GameMoney::gameMoneyWithType(1, 0);
  EXPECT_EQ(zero->txt()->string(), "0 ");
  EXPECT_EQ(zero->txt()->numberOfRunningActions(), 0u) << "made with 0: no flash";

  auto money = GameMoney::gameMoneyWithType(3, 20);
  scene_->addChild(money);
  // Being made with 20 starts a flash; 1.5 s lets it end, so the counts below belong to the
  // setMoneyValue() calls.
  advance(1.5);
  ASSERT_EQ(money->txt()->numberOfRunningActions(), 0u);
  money->setMoneyValue(20);
  EXPECT_EQ(money->txt()->numberOfRunningActions(), 0u) << "the same amount";
  money->setMoneyValue(21);
  EXPECT_EQ(money->txt()->numberOfRunningActions(), 1u);
  advance(0.1);
  // This change comes 0.1 s into the flash for 21. Both then run on the same label and both must
  // end on the default tint.
  money->setMoneyValue(-30);
  EXPECT_EQ(money->txt()->string(), "-30 ") << "the minus sign shows";
  EXPECT_EQ(money->moneyValue(), -30);
  EXPECT_EQ(money->txt()->numberOfRunningActions(), 2u) << "the running flash goes on";
  advance(1.5);
  EXPECT_EQ(money->txt()->numberOfRunningActions(), 0u);
  EXPECT_TRUE(sameColour(money->txt()->color(), GameMoney::kDefaultTint));
}

TEST_F(GameMoneyTest, ADisplayDroppedBeforeItWasShownLeavesNoLabelBehind) {
  if (!platform::Object::countsLiveObjects()) GTEST_SKIP() << "live objects are not counted in this build";
  attach(DeviceProfile::Idiom::Phone);
  const long labelsBefore = platform::Object::liveCount<VxLabelFX>();
  {
    // The display is not added to the scene and goes at the closing brace with its flash still
    // waiting. If that action kept its label alive, the live count would stay one too high.
    auto money = GameMoney::gameMoneyWithType(2, 1500);
    ASSERT_EQ(money->txt()->numberOfRunningActions(), 1u) << "a flash waits for the display to show";
    EXPECT_EQ(platform::Object::liveCount<VxLabelFX>(), labelsBefore + 1);
  }
  EXPECT_EQ(platform::Object::liveCount<VxLabelFX>(), labelsBefore);
}

TEST_F(GameMoneyTest, WidthIsIconAndLabelButAtLeastTheDevicesMinimum) {
  struct Case {
    DeviceProfile::Idiom idiom;
    float least;
    float iconSide;
  };
  for (const Case& c : {Case{DeviceProfile::Idiom::Phone, GameMoney::kPhoneMinWidth, 16},
                        Case{DeviceProfile::Idiom::Pad, GameMoney::kPadMinWidth, 32}}) {
    attach(c.idiom);
    auto small = GameMoney::gameMoneyWithType(1, 5);
    const CGSize icon = small->sprite()->contentSize();
    EXPECT_EQ(icon.width, c.iconSide);
    // Makes sure the sample really is narrower than the minimum; otherwise the next checks would
    // not show that the minimum is applied.
    ASSERT_LT(icon.width + small->txt()->contentSize().width, c.least);
    EXPECT_EQ(small->contentSize().width, c.least);
    EXPECT_EQ(small->rect().width, c.least);
    EXPECT_EQ(small->contentSize().height, std::max(icon.height, small->txt()->contentSize().height));

    // Ten digits push icon and label past the minimum, so the width is now their plain sum.
    auto large = GameMoney::gameMoneyWithType(1, 1234567890);
    const float labelWidth = large->txt()->contentSize().width;
    ASSERT_GT(icon.width + labelWidth, c.least);
    EXPECT_EQ(large->contentSize().width, icon.width + labelWidth);

    // The icon sits at half its width, the label just after it on its line.
    EXPECT_EQ(large->sprite()->position().y, c.iconSide / 2);
    EXPECT_EQ(large->txt()->position().y, c.iconSide / 2);
    // The label starts at 16 + 1 = 17 on the phone and 32 + 2 = 34 on the pad.
    EXPECT_EQ(large->txt()->position().x, c.iconSide + (c.idiom == DeviceProfile::Idiom::Pad ? 2 : 1));
  }
}

TEST_F(GameMoneyTest, UnknownKindsShowTheFirstIcon) {
  attach(DeviceProfile::Idiom::Phone);
  // Kinds outside 1 to 6 keep their number in type() but draw the icon of kind 1.
  for (int kind : {7, 0, -1}) {
    auto money = GameMoney::gameMoneyWithType(kind, 10);
    EXPECT_EQ(money->type(), kind);
    EXPECT_EQ(money->sprite()->texture(), icon(1)) << kind;
  }
  for (int kind = 1; kind <= 6; ++kind) {
    EXPECT_EQ(GameMoney::gameMoneyWithType(kind, 10)->sprite()->texture(), icon(kind)) << kind;
  }
  auto text = GameMoney::gameStringWithType(4, 8);
  EXPECT_EQ(text->sprite()->texture(), icon(1)) << "the kind is not used";
  EXPECT_EQ(text->txt()->string(), "8 ");
}

TEST_F(GameMoneyTest, TextFormShowsTheLocalisedNameAndTheAmountFromTheLeft) {
  attach(DeviceProfile::Idiom::Phone);
  // Made as kind 2 with 0, so the name seen later must come from the kind passed to
  // setMoneyValue(), and no earlier flash disturbs the count of 1.
  auto money = GameMoney::gameMoneyWithType(2, 0);
  const CGSize icon = money->sprite()->contentSize();
  money->setMoneyValue(1, 30);
  const std::string name = gameui::localizedText("money_coin1");
  // If the key came back unchanged, the text check below would compare the key with itself and
  // prove nothing.
  ASSERT_NE(name, "money_coin1") << "the name is localised";
  EXPECT_EQ(money->txt()->string(), name + " : 30");
  EXPECT_EQ(money->txt()->position().x, 0);
  EXPECT_EQ(money->txt()->position().y, icon.width / 2);
  EXPECT_EQ(money->sprite()->parent(), nullptr) << "the icon is gone";
  EXPECT_EQ(money->txt()->numberOfRunningActions(), 1u);
  EXPECT_EQ(money->contentSize().width,
            std::max(GameMoney::kPhoneMinWidth, icon.width + money->txt()->contentSize().width))
      << "the icon still counts";

  for (int kind = 1; kind <= 6; ++kind) {
    const std::string key = GameMoney::nameKey(kind);
    EXPECT_EQ(GameMoney::getMoneyString(kind, -2), gameui::localizedText(key) + " : -2") << key;
  }
  // An unknown kind leaves the name empty but keeps the separator and the amount.
  EXPECT_EQ(GameMoney::getMoneyString(9, 4), " : 4") << "no name for another kind";
}

}  // namespace
