// The hero card: its size and backgrounds on each device, one head icon
// however often it is filled (centred, stretched across on a phone as far as
// the card's width), none for role 0, and a background that follows the
// selection at the next frame; with the application's pictures, the head
// stays inside the card's rounded plate on every device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/ResourceFixture.h"
#include "ui/RoleCard.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/VxLayerList.h"

namespace {

using gameui::RoleCard;
using gameui::RoleIconViewerContent;

class RoleCardTest : public vxtest::ResourceFixture {
 protected:
  static constexpr vxtest::Rgba kPlain{200, 0, 0, 255};
  static constexpr vxtest::Rgba kSelected{0, 0, 200, 255};
  static constexpr vxtest::Rgba kRim{250, 210, 0, 255};

  void startOn(Idiom idiom) {
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    writeSolid(pad ? RoleCard::kPadBackground : RoleCard::kPhoneBackground, 40, 20, kPlain);
    writeSolid(pad ? RoleCard::kPadSelectedBackground : RoleCard::kPhoneSelectedBackground, 40, 20,
               kSelected);
    // The rim: a frame round a clear middle, the card's size, as wide as the
    // application's gold band (the card stretches it to lie round the plate).
    const int w = pad ? 95 : 48, h = pad ? 58 : 31;
    const int band = static_cast<int>(
        std::ceil(pad ? RoleCard::kPadSelectedRimBand : RoleCard::kPhoneSelectedRimBand));
    std::vector<std::uint8_t> rim(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (x >= band && x < w - band && y >= band && y < h - band) continue;
        std::uint8_t* p = &rim[(static_cast<std::size_t>(y) * w + x) * 4];
        p[0] = kRim.r, p[1] = kRim.g, p[2] = kRim.b, p[3] = kRim.a;
      }
    }
    writePng(pad ? RoleCard::kPadSelectedRim : RoleCard::kPhoneSelectedRim, w, h, rim);
  }

  // The card's children that are head icons.
  static int icons(RoleCard& card) {
    int found = 0;
    for (std::uint32_t i = 0; card.children() && i < card.children()->count(); ++i) {
      if (dynamic_cast<RoleIconViewerContent*>(card.children()->objectAtIndex(i))) ++found;
    }
    return found;
  }
};

TEST_F(RoleCardTest, SizeAndIconFollowTheDevice) {
  struct Case {
    Idiom idiom;
    CGSize size;
    float iconScaleX;
  };
  // On a phone the head's box (45 points across) is stretched to the card's
  // width, short of the 1.15 it would have beyond the card's rounded ends.
  for (const Case& c : {Case{Idiom::Pad, {95, 58}, 1.0f}, Case{Idiom::Phone, {47.5f, 31}, 47.5f / 45}}) {
    SCOPED_TRACE(c.idiom == Idiom::Pad ? "pad" : "phone");
    startOn(c.idiom);
    writeSolid("images/ui/characterIcon/mumber_icon/player_team_4.png", 10, 8, {0, 200, 0, 255});
    auto card = RoleCard::create(2);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->type(), 2);
    EXPECT_EQ(card->contentSize().width, c.size.width);
    EXPECT_EQ(card->contentSize().height, c.size.height);
    card->initFormID(4);
    EXPECT_EQ(card->RoleID(), 4);
    ASSERT_NE(card->icon(), nullptr);
    EXPECT_EQ(card->icon()->zOrder(), RoleCard::kIconZ);
    EXPECT_EQ(card->icon()->position().x, c.size.width / 2);
    EXPECT_EQ(card->icon()->position().y, c.size.height / 2);
    EXPECT_FLOAT_EQ(card->icon()->scaleX(), c.iconScaleX);
    EXPECT_FLOAT_EQ(card->icon()->scaleY(), 1.0f);
    EXPECT_TRUE(requests_.empty()) << "the head was present";
    scene_->addChild(card);
    ASSERT_NE(card->bg1(), nullptr);
    ASSERT_NE(card->bg2(), nullptr);
    EXPECT_EQ(card->bg1()->position().x, c.size.width / 2);
    EXPECT_EQ(card->bg2()->position().y, c.size.height / 2);
    card->removeFromParentAndCleanup(true);
  }
}

TEST_F(RoleCardTest, FillingTwiceLeavesOneIconTheLast) {
  startOn(Idiom::Phone);
  auto card = RoleCard::create(1);
  scene_->addChild(card);
  card->initFormID(3);
  card->initFormID(5);
  EXPECT_EQ(icons(*card), 1);
  EXPECT_EQ(card->RoleID(), 5);
  Ref<RoleIconViewerContent> icon(dynamic_cast<RoleIconViewerContent*>(card->icon()));
  ASSERT_NE(icon, nullptr);
  // The head of 5 is downloading; when it comes it shows in the one icon.
  ASSERT_FALSE(requests_.empty());
  EXPECT_EQ(requests_.back()->path, "images/ui/characterIcon/mumber_icon/player_team_5.png");
  deliver(requests_.size() - 1);
  EXPECT_NE(icon->icon(), nullptr);
  EXPECT_EQ(icons(*card), 1);

  // Setting the role alone keeps the icon; updateIcon replaces it.
  card->setRoleID(9);
  EXPECT_EQ(card->icon(), icon.get());
  card->updateIcon(9);
  EXPECT_EQ(icons(*card), 1);
  EXPECT_NE(card->icon(), icon.get());
  EXPECT_EQ(icon->parent(), nullptr);
  card->removeFromParentAndCleanup(true);
}

TEST_F(RoleCardTest, RoleZeroShowsOnlyTheBackground) {
  startOn(Idiom::Pad);
  auto card = RoleCard::create(2);
  card->setPosition(CGPoint{100, 100});
  scene_->addChild(card);
  card->initFormID(0);
  EXPECT_TRUE(requests_.empty());
  auto* icon = dynamic_cast<RoleIconViewerContent*>(card->icon());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->icon(), nullptr);
  EXPECT_EQ(icon->children() ? icon->children()->count() : 0u, 0u);
  clearScreen();
  scene_->visit();
  readScreen();
  EXPECT_EQ(atPoint(100 + 95 / 2, 100 + 58 / 2), kPlain);
  card->removeFromParentAndCleanup(true);
}

TEST_F(RoleCardTest, BackgroundFollowsTheListSelectionAtTheNextFrame) {
  startOn(Idiom::Phone);
  auto list = VxLayerList::listWith(VxLayerList::kColumn, CGPoint{0, 0}, 5, 0);
  ASSERT_TRUE(list);
  auto first = RoleCard::create(2);
  auto second = RoleCard::create(1);
  list->addChild(first);
  list->addChild(second);
  scene_->addChild(list);
  list->setSelected(first.get());
  const CGPoint firstCentre = first->convertToWorldSpace(CGPoint{20, 15});
  const CGPoint secondCentre = second->convertToWorldSpace(CGPoint{20, 15});
  clearScreen();
  scene_->visit();
  readScreen();
  EXPECT_EQ(atPoint(firstCentre.x, firstCentre.y), kSelected);
  EXPECT_EQ(atPoint(secondCentre.x, secondCentre.y), kPlain) << "cards of both types look alike";

  list->setSelected(second.get());
  clearScreen();
  scene_->visit();
  readScreen();
  EXPECT_EQ(atPoint(firstCentre.x, firstCentre.y), kPlain);
  EXPECT_EQ(atPoint(secondCentre.x, secondCentre.y), kSelected);

  // Entering again keeps one pair of backgrounds and one rim.
  list->removeFromParentAndCleanup(false);
  scene_->addChild(list);
  EXPECT_EQ(first->children()->count(), 3u);
  list->removeFromParentAndCleanup(true);
}

// A head as large as the card covers the backgrounds' rims; the selected
// card's gold rim is drawn over it, on every side, and goes with the
// selection.
TEST_F(RoleCardTest, TheSelectedCardsRimShowsOverAHeadAsLargeAsTheCard) {
  constexpr vxtest::Rgba kHead{0, 200, 0, 255};
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    startOn(idiom);
    const CGSize size = idiom == Idiom::Pad ? CGSize{95, 58} : CGSize{47.5f, 31};
    writeSolid("images/ui/characterIcon/mumber_icon/player_team_4.png", static_cast<int>(size.width),
               static_cast<int>(size.height), kHead);
    auto card = RoleCard::create(2);
    card->setPosition(CGPoint{100, 100});
    scene_->addChild(card);
    card->initFormID(4);
    // A point inside each side of the card, in its rim.
    const CGPoint sides[] = {{size.width / 2, 0.5f},
                             {size.width / 2, size.height - 0.5f},
                             {0.5f, size.height / 2},
                             {size.width - 0.5f, size.height / 2}};
    for (const bool selected : {true, false}) {
      card->setIsSelect(selected);
      clearScreen();
      scene_->visit();
      readScreen();
      for (const CGPoint& side : sides) {
        const CGPoint at = card->convertToWorldSpace(side);
        EXPECT_EQ(atPoint(at.x, at.y), selected ? kRim : kHead)
            << (selected ? "selected" : "not selected") << " at " << side.x << ", " << side.y;
      }
    }
    card->removeFromParentAndCleanup(true);
  }
}

// The application's own card plates and heads: a starting role's round
// medallion and a recruit's head, which fills its box. Whatever the head, it
// draws nothing outside the card's rounded plate, selected or not. Each
// device leaves its picture of the cards under
// <build>/test-output/ui/role-cards-<device>.png.
class RoleCardFaceTest : public vxtest::ResourceFixture,
                         public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  RoleCardFaceTest() { bundleResources_ = true; }

  void SetUp() override {
    ResourceFixture::SetUp();
    if (HasFatalFailure()) return;
    start(GetParam().idiom, GetParam().tall);
  }
  void TearDown() override {
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    ResourceFixture::TearDown();
  }

  // The pixels of the card's box and 4 points round it, over magenta.
  std::vector<vxtest::Rgba> around(RoleCard& card) {
    clearScreen(0.9f, 0.1f, 0.9f, 1);
    scene_->visit();
    readScreen();
    std::vector<vxtest::Rgba> out;
    const CGSize size = card.contentSize();
    for (float y = -4; y < size.height + 4; y += 0.5f) {
      for (float x = -4; x < size.width + 4; x += 0.5f) {
        const CGPoint at = card.convertToWorldSpace(CGPoint{x + 0.25f, y + 0.25f});
        out.push_back(atPoint(at.x, at.y));
      }
    }
    return out;
  }
};

TEST_P(RoleCardFaceTest, TheHeadStaysInsideTheCardsRoundedPlate) {
  const vxtest::Rgba magenta = [&] {
    clearScreen(0.9f, 0.1f, 0.9f, 1);
    readScreen();
    return at(0, 0);
  }();
  auto same = [](vxtest::Rgba a, vxtest::Rgba b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
  };
  struct Case {
    const char* what;
    std::int32_t role;
    bool selected;
  };
  const Case cases[] = {{"a starting role's medallion", 1, false},
                        {"a starting role's medallion, selected", 1, true},
                        {"a recruit's head", 11, false},
                        {"a recruit's head, selected", 11, true}};
  std::vector<Ref<RoleCard>> shown;
  float x = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto card = RoleCard::create(2);
    ASSERT_TRUE(card);
    card->setPosition(CGPoint{x, 100});
    x += card->contentSize().width + 12;
    scene_->addChild(card);
    card->setIsSelect(c.selected);
    // The plate alone marks the pixels the card covers.
    card->initFormID(0);
    const std::vector<vxtest::Rgba> plate = around(*card);
    card->initFormID(c.role);
    auto* icon = dynamic_cast<RoleIconViewerContent*>(card->icon());
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->icon(), nullptr) << "the head is in the bundle";
    const std::vector<vxtest::Rgba> headed = around(*card);
    const int across = static_cast<int>((card->contentSize().width + 8) * 2);
    int outside = 0;
    std::string first;
    for (std::size_t i = 0; i < plate.size(); ++i) {
      if (!same(plate[i], magenta) || same(headed[i], magenta)) continue;
      if (outside++ == 0) {
        first = std::to_string(static_cast<int>(i) % across * 0.5f - 4) + ", " +
                std::to_string(static_cast<int>(i) / across * 0.5f - 4);
      }
    }
    EXPECT_EQ(outside, 0) << "half points of the head outside the plate at scale " << icon->scaleX()
                          << ", the first at " << first << " in the card";
    shown.push_back(card);
  }
  clearScreen(0.9f, 0.1f, 0.9f, 1);
  scene_->visit();
  readScreen();
  EXPECT_TRUE(writeScreen(vxtest::testOutputDir() / "ui" /
                          (std::string("role-cards-") + GetParam().picture + ".png")));
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, RoleCardFaceTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
