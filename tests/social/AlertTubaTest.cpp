// The horn banner: the rows a text makes (the chat's rich text: colour, size
// and font fields held within its sizes, faces as pictures), the queue (texts within a second in one
// banner, a text during the scroll after the others in the same banner, at
// most 20 waiting, server markup taken out, a quest dialogue holding it
// back), the scroll's distance and time, the start right of the strip on
// every screen width, and the banner kept on the scene between banners and
// gone with the scene's children at the game's end (Game::endAll). What it
// would lie over holds it back (a window, a frame, a battle), no cap shows
// without its bar, and a row stands on one line inside the bar on every
// device.

#include "social/AlertTuba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "engine/support/VxArray.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/BrowLayer.h"
#include "ui/RichTextLayout.h"
#include "ui/ScreenCover.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/WorldHooks.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

template <class T>
std::vector<T*> tubaChildrenOf(VxNode* node) {
  std::vector<T*> out;
  if (!node || !node->children()) return out;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    if (auto* child = dynamic_cast<T*>(node->children()->objectAtIndex(i))) out.push_back(child);
  }
  return out;
}

class AlertTubaTest : public vxtest::OverlayFixture {
 protected:
  AlertTubaTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    AlertTuba::stopAll();
  }
  void TearDown() override {
    AlertTuba::stopAll();
    OverlayFixture::TearDown();
  }

  // The containers scrolling in the open banner, oldest first.
  static std::vector<VxNode*> containers() {
    AlertTuba* banner = AlertTuba::existing();
    return banner && banner->tc() ? tubaChildrenOf<VxNode>(banner->tc()) : std::vector<VxNode*>{};
  }
  // The text a row shows, its glyphs joined.
  static std::string rowText(VxNode* row) {
    std::string text;
    if (auto* sprite = dynamic_cast<gameui::StringSprite*>(row)) {
      for (const gameui::GlyphPlacement& glyph : sprite->layout().glyphs) text += glyph.glyph;
    }
    return text;
  }
  static std::vector<std::string> containerTexts(VxNode* container) {
    std::vector<std::string> texts;
    for (VxNode* row : tubaChildrenOf<VxNode>(container)) texts.push_back(rowText(row));
    return texts;
  }
  // Runs until the banner shows a container, at most `seconds`.
  bool runUntilScrolling(double seconds) {
    for (double t = 0; t < seconds; t += kStep) {
      if (!containers().empty()) return true;
      step();
    }
    return !containers().empty();
  }
};

TEST_F(AlertTubaTest, ARowTakesItsColourSizeAndFontFromTheFields) {
  const _vxColor3B red{255, 0, 0}, white{255, 255, 255}, yellow{255, 255, 0};
  struct Case {
    const char* text;
    _vxColor3B colour;
    float padSize, phoneSize;
    const char* font;
  } cases[] = {
      {"horn#ff0000#30#1", red, 30, 15, "Marker Felt"},
      {"horn#0Xff0000#30#1", red, 30, 15, "Marker Felt"},
      {"horn#0xFF0000", red, 16, 15, "Verdana-Bold"},
      {"horn#zz#20#2", white, 20, 10, "STHeitiTC-Medium"},
      {"horn# FF0000\n", red, 16, 15, "Verdana-Bold"},
      {"horn#f00", white, 16, 15, "Verdana-Bold"},
      {"horn", yellow, 16, 15, "Verdana-Bold"},
      {"horn#ffff00##9", yellow, 16, 15, "Verdana-Bold"},             // no such font
      {"horn#ffff00#99999999999", yellow, 200, 200, "Verdana-Bold"},  // held within the rich text's sizes
      {"horn#ffff00#0", yellow, 1, 1, "Verdana-Bold"},
  };
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    start(device.idiom, device.tall);
    const bool pad = device.idiom == Idiom::Pad;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(device.name) + " " + c.text);
      Ref<VxSprite> row = TubaContent::rowForText(c.text);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(rowText(row.get()), "horn");
      auto* sprite = dynamic_cast<gameui::StringSprite*>(row.get());
      ASSERT_NE(sprite, nullptr);
      for (const gameui::GlyphPlacement& glyph : sprite->layout().glyphs) {
        EXPECT_EQ(glyph.color, c.colour);
        EXPECT_EQ(glyph.fontSize, pad ? c.padSize : c.phoneSize);
        EXPECT_LE(glyph.fontSize, gameui::kMaxMarkupFontSize);
        EXPECT_EQ(glyph.fontName, c.font);
      }
    }
  }
}

TEST_F(AlertTubaTest, SegmentsFollowEachOtherOnOneLineInTheirOwnColours) {
  start(Idiom::Pad);
  Ref<VxSprite> row = TubaContent::rowForText("Bob#00ff00|: hello|!#ff0000#24");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(rowText(row.get()), "Bob: hello!");
  const auto& glyphs = dynamic_cast<gameui::StringSprite*>(row.get())->layout().glyphs;
  ASSERT_EQ(glyphs.size(), 11u);
  for (std::size_t i = 1; i < glyphs.size(); ++i) {
    EXPECT_GT(glyphs[i].position.x, glyphs[i - 1].position.x) << i;
  }
  EXPECT_EQ(glyphs.front().color, (_vxColor3B{0, 255, 0}));
  EXPECT_EQ(glyphs[4].color, (_vxColor3B{255, 255, 0}));
  EXPECT_EQ(glyphs.back().color, (_vxColor3B{255, 0, 0}));
  EXPECT_EQ(glyphs.back().fontSize, 24);
  // The whole text on one line, within the row.
  EXPECT_FALSE(dynamic_cast<gameui::StringSprite*>(row.get())->layout().wrapped);
  EXPECT_GE(row->contentSize().width, glyphs.back().position.x + glyphs.back().width);
}

// A face in a horn text is the chat's face picture, not its code.
TEST_F(AlertTubaTest, FacesInATextShowAsTheChatShowsThem) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    AlertTuba::stopAll();
    AlertTuba* banner = AlertTuba::share();
    banner->addPost("开心{!17}再见{!03}");
    ASSERT_TRUE(runUntilScrolling(5.0));
    const auto rows = tubaChildrenOf<VxNode>(containers().front());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rowText(rows[0]), "开心再见");
    auto* sprite = dynamic_cast<gameui::StringSprite*>(rows[0]);
    ASSERT_NE(sprite, nullptr);
    const auto& faces = sprite->layout().emoticons;
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].number, 17);
    EXPECT_EQ(faces[1].number, 3);
    // The faces' layer holds a picture for each, as in the chat.
    ASSERT_NE(sprite->textSprite(), nullptr);
    const auto layers = tubaChildrenOf<gameui::BrowLayer>(sprite->textSprite());
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(tubaChildrenOf<VxSprite>(layers[0]).size(), 2u);
  }
}

TEST_F(AlertTubaTest, ThreeTextsWithinASecondScrollInOneBannerEightyPointsApart) {
  start(Idiom::Pad);
  AlertTuba* banner = AlertTuba::share();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->parent(), scene_.get());
  banner->addPost("first");
  advance(0.4);
  banner->addPost("second");
  advance(0.4);
  banner->addPost("third");
  ASSERT_TRUE(runUntilScrolling(5.0));
  EXPECT_TRUE(banner->isOpen());
  const auto open = containers();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(containerTexts(open[0]), (std::vector<std::string>{"first", "second", "third"}));
  const auto rows = tubaChildrenOf<VxNode>(open[0]);
  ASSERT_EQ(rows.size(), 3u);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_FLOAT_EQ(rows[i]->position().x, rows[i - 1]->position().x + rows[i - 1]->contentSize().width + 80);
  }
  EXPECT_TRUE(banner->pendingTexts().empty());
  // The bar has opened 552 points wide at 0.8 of the screen's height.
  ASSERT_NE(banner->bg(), nullptr);
  EXPECT_FLOAT_EQ(banner->bg()->boundingBox().size.width, 552);
  EXPECT_FLOAT_EQ(banner->bg()->position().y, height_ * 0.8f);
}

TEST_F(AlertTubaTest, ATextDuringTheScrollFollowsInTheSameBanner) {
  start(Idiom::Phone);
  AlertTuba* banner = AlertTuba::share();
  banner->addPost("first");
  ASSERT_TRUE(runUntilScrolling(5.0));
  Ref<VxNode> first(containers().front());
  banner->addPost("later");
  EXPECT_EQ(banner->followTexts().size(), 1u);
  // The bar stays open until the later text has gone by too.
  bool closedBetween = false;
  bool sawLater = false;
  for (double t = 0; t < 40 && !sawLater; t += kStep) {
    step();
    if (!banner->isOpen() || !banner->bg()) closedBetween = true;
    for (VxNode* container : containers()) {
      if (containerTexts(container) == std::vector<std::string>{"later"}) sawLater = true;
    }
  }
  EXPECT_TRUE(sawLater);
  EXPECT_FALSE(closedBetween);
  // The finished container has left the strip.
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(containers().size(), 1u);
}

TEST_F(AlertTubaTest, TheBannerStaysOnTheSceneAndShowsTextsAfterItClosed) {
  start(Idiom::Pad);
  AlertTuba* banner = AlertTuba::share();
  banner->addPost("one");
  ASSERT_TRUE(runUntilScrolling(5.0));
  for (double t = 0; t < 60 && banner->isOpen(); t += kStep) step();
  ASSERT_FALSE(banner->isOpen());
  EXPECT_EQ(banner->parent(), scene_.get());
  EXPECT_EQ(AlertTuba::share(), banner);
  EXPECT_EQ(banner->bg(), nullptr);
  EXPECT_EQ(banner->left(), nullptr);

  banner->addPost("two");
  ASSERT_TRUE(runUntilScrolling(5.0));
  EXPECT_EQ(containerTexts(containers().front()), std::vector<std::string>{"two"});
}

TEST_F(AlertTubaTest, AQuestDialogueHoldsTheBannerBackUntilItHasGone) {
  start(Idiom::Pad);
  bool talking = true;
  hooks_->isQuestTalking = [&talking] { return talking; };
  AlertTuba* banner = AlertTuba::share();
  banner->addPost("wait");
  advance(7.0);
  EXPECT_FALSE(banner->isOpen());
  EXPECT_EQ(banner->pendingTexts().size(), 1u);
  talking = false;
  advance(3.0);
  EXPECT_TRUE(banner->isOpen());
}

TEST_F(AlertTubaTest, TwentyTextsWaitAtMostAndServerMarkupIsTakenOut) {
  start(Idiom::Pad);
  AlertTuba* banner = AlertTuba::share();
  for (int i = 1; i <= 25; ++i) banner->addPost("text " + std::to_string(i));
  ASSERT_EQ(banner->pendingTexts().size(), AlertTuba::kMaxWaiting);
  EXPECT_EQ(banner->pendingTexts().front(), "text 6");
  EXPECT_EQ(banner->pendingTexts().back(), "text 25");

  AlertTuba::stopAll();
  banner = AlertTuba::share();
  banner->addPost("Bob|big#ff0000#999*row^{!07}");
  ASSERT_EQ(banner->pendingTexts().size(), 1u);
  EXPECT_EQ(banner->pendingTexts().front(), gameui::markupEscape("Bob|big#ff0000#999*row^{!07}"));
  ASSERT_TRUE(runUntilScrolling(5.0));
  const auto rows = tubaChildrenOf<gameui::StringSprite>(containers().front());
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_FALSE(rows[0]->layout().glyphs.empty());
  for (const gameui::GlyphPlacement& glyph : rows[0]->layout().glyphs) {
    EXPECT_EQ(glyph.color, (_vxColor3B{255, 255, 0}));
    EXPECT_EQ(glyph.fontSize, 16);
  }
}

TEST_F(AlertTubaTest, AContainerMovesItsWidthAndTheRunAtFiftyPointsASecond) {
  start(Idiom::Pad);
  AlertTuba* banner = AlertTuba::share();
  banner->setScreenSize(CGSize{width_, height_});
  Ref<TubaContent> content = TubaContent::node();
  content->setTarget(banner);
  banner->addChild(content);
  content->creatShowListAndMove({"horn"});
  const auto moving = tubaChildrenOf<VxNode>(content.get());
  ASSERT_EQ(moving.size(), 1u);
  Ref<VxNode> container(moving[0]);
  const auto rows = tubaChildrenOf<VxNode>(container.get());
  ASSERT_EQ(rows.size(), 1u);
  // The row and the gap of 80 after it; the run of 520 beyond.
  const float width = rows[0]->contentSize().width + 80;
  ASSERT_FLOAT_EQ(container->contentSize().width, width);
  const float run = width + 520;
  const double seconds = std::floor(run / 50);
  const float from = container->position().x;
  EXPECT_FLOAT_EQ(from, width_ / 2 + 273);
  advance(seconds / 2);
  EXPECT_NEAR(container->position().x, from - run / 2, 1.0f);
  advance(seconds / 2 - 0.1);
  EXPECT_GT(container->position().x, from - run);
  EXPECT_NE(container->parent(), nullptr);
  advance(0.2);
  EXPECT_EQ(container->parent(), nullptr);
}

TEST_F(AlertTubaTest, TextsStartRightOfTheStripAndTheBarFitsOnEveryScreen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    AlertTuba::stopAll();
    AlertTuba* banner = AlertTuba::share();
    banner->addPost("a horn on every screen");
    ASSERT_TRUE(runUntilScrolling(5.0));
    const bool pad = device.idiom == Idiom::Pad;
    const float strip = pad ? TubaContent::kPadRun : TubaContent::kPhoneRun;
    VxNode* container = containers().front();
    const CGPoint start = container->convertToWorldSpace(CGPoint{0, 0});
    EXPECT_GE(start.x, width_ / 2 + strip / 2 - 1);
    // The bar and its caps lie on the screen.
    for (VxNode* part : {static_cast<VxNode*>(banner->bg()), static_cast<VxNode*>(banner->left()),
                         static_cast<VxNode*>(banner->rigth())}) {
      if (!part) continue;
      const CGRect box = part->boundingBox();
      EXPECT_GE(box.origin.x, 0);
      EXPECT_LE(box.origin.x + box.size.width, width_);
      EXPECT_GE(box.origin.y, 0);
      EXPECT_LE(box.origin.y + box.size.height, height_);
    }
    ASSERT_NE(banner->bg(), nullptr);
    // On a phone the HUD's player panel, with the silver count, takes the
    // top 65 points: the bar stays under it.
    if (!pad) {
      const CGRect bar = banner->bg()->boundingBox();
      EXPECT_LE(bar.origin.y + bar.size.height, height_ - 65);
    }
  }
}

TEST_F(AlertTubaTest, TheBannerAndItsWaitingTextsGoWithTheScenesChildren) {
  start(Idiom::Pad);
  AlertTuba* banner = AlertTuba::share();
  banner->addPost("before the end");
  ASSERT_TRUE(runUntilScrolling(5.0));
  banner->addPost("still waiting");
  // The game's end drops every child of the scene.
  scene_->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(AlertTuba::existing(), nullptr);
  AlertTuba* next = AlertTuba::share();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->parent(), scene_.get());
  EXPECT_FALSE(next->isOpen());
  EXPECT_TRUE(next->pendingTexts().empty());
  EXPECT_TRUE(next->followTexts().empty());
  next->addPost("after");
  ASSERT_TRUE(runUntilScrolling(5.0));
  EXPECT_EQ(containerTexts(containers().front()), std::vector<std::string>{"after"});
}

TEST_F(AlertTubaTest, TheGamesEndTakesTheBannerAndItsTextsAway) {
  gameworld::ScopedWorldHooks world;
  scene_ = Game::shared();
  start(Idiom::Pad);
  hooks_->gameScene = []() -> VxNode* { return Game::shared(); };
  AlertTuba* banner = AlertTuba::share();
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->parent(), Game::existing());
  banner->addPost("before the end");
  Game::shared()->endAll();
  EXPECT_EQ(AlertTuba::existing(), nullptr);
  AlertTuba* next = AlertTuba::share();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->pendingTexts().empty());
  AlertTuba::stopAll();
  // What the game's end left: the loading screen it shows, the scene.
  GameLoading::urgentHide();
  gameui::Window::stopAll();
  GameLayer::stopAll();
  Game::stopAll();
}

// A burst of toasts while the banner is open: each on a line of its own,
// none under the banner's bar, where its grey would dim them.
TEST_F(AlertTubaTest, ToastsRestOnLinesOfTheirOwnBelowTheOpenBanner) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    AlertTuba::stopAll();
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    AlertTuba* banner = AlertTuba::share();
    banner->addPost("今晚八点城门集合");
    ASSERT_TRUE(runUntilScrolling(5.0));
    for (int i = 1; i <= 5; ++i) gameui::ShowItem::showItemAct("获得 银两 x" + std::to_string(i * 100));
    advance(1.25);  // risen, resting
    ASSERT_NE(banner->bg(), nullptr);
    const CGRect bar = banner->bg()->boundingBox();
    std::vector<CGRect> boxes;
    for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
      if (toast->zOrder() == gameui::ShowItem::kZ) boxes.push_back(toast->boundingBox());
    }
    ASSERT_EQ(boxes.size(), 5u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const CGRect& box = boxes[i];
      EXPECT_LE(box.origin.y + box.size.height, bar.origin.y) << "toast " << i << " under the bar";
      EXPECT_GE(box.origin.y, 0) << i;
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const CGRect& other = boxes[j];
        const bool apart = box.origin.y >= other.origin.y + other.size.height ||
                           other.origin.y >= box.origin.y + box.size.height;
        EXPECT_TRUE(apart) << "toasts " << i << " and " << j << " overlap";
      }
    }
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    advance(6.0);
  }
}

// A window on the window host, a window's frame laid on the scene, a battle:
// the banner does not open over them, and one that scrolls when they come
// is taken down (at once for a window, which the host tells of; at the next
// check for the others). The texts it showed and those that were to follow
// come first in the next banner, once nothing holds it back any more.
TEST_F(AlertTubaTest, WhatTheBannerWouldLieOverHoldsItBack) {
  enum class Holder { Window, Frame, Battle };
  struct Case {
    const char* name;
    Holder holder;
  };
  const Case cases[] = {
      {"a window on the host", Holder::Window},
      {"a window's frame on the scene", Holder::Frame},
      {"a battle", Holder::Battle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(Idiom::Pad);
    AlertTuba::stopAll();
    bool fighting = false;
    hooks_->isFighting = [&fighting] { return fighting; };
    AlertTuba* banner = AlertTuba::share();
    banner->addPost("first");
    banner->addPost("second");
    ASSERT_TRUE(runUntilScrolling(5.0));
    banner->addPost("third");
    advance(1.0);
    ASSERT_TRUE(banner->isOpen());

    Ref<VxNode> holder;
    switch (c.holder) {
      case Holder::Window:
        holder = VxLayer::node();
        gameui::Window::shared()->addChild(holder, 10, 19);
        EXPECT_FALSE(banner->isOpen()) << "the window's coming takes the banner down at once";
        break;
      case Holder::Frame:
        holder = VxNode::node();
        holder->setContentSize(CGSize{300, 200});
        holder->addChild(gameui::HudShade::node());
        scene_->addChild(holder, 20);
        break;
      case Holder::Battle:
        fighting = true;
        break;
    }
    advance(AlertTuba::kCheckInterval + 0.1);
    EXPECT_FALSE(banner->isOpen());
    EXPECT_EQ(banner->bg(), nullptr);
    EXPECT_EQ(banner->left(), nullptr);
    EXPECT_EQ(banner->rigth(), nullptr);
    EXPECT_EQ(std::vector<std::string>(banner->pendingTexts().begin(), banner->pendingTexts().end()),
              (std::vector<std::string>{"first", "second", "third"}));
    banner->addPost("fourth");
    advance(3 * AlertTuba::kCheckInterval);
    EXPECT_FALSE(banner->isOpen()) << "held back while it stands";

    if (holder) holder->removeFromParentAndCleanup(true);
    fighting = false;
    ASSERT_TRUE(runUntilScrolling(AlertTuba::kCheckInterval + 1.5));
    EXPECT_EQ(containerTexts(containers().front()),
              (std::vector<std::string>{"first", "second", "third", "fourth"}));
    gameui::Window::stopAll();
    AlertTuba::stopAll();
  }
}

// While it opens and closes, a cap shows no more than the bar between the
// caps has grown: never a cap on its own in the middle of the screen. Once
// closed nothing of it is left.
TEST_F(AlertTubaTest, NoCapShowsWithoutTheBarBetweenTheCaps) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    AlertTuba::stopAll();
    AlertTuba* banner = AlertTuba::share();
    banner->addPost("短");
    const float fullWidth = device.idiom == Idiom::Pad ? 552 : 276;
    bool opened = false;
    float worst = 0;
    for (double t = 0; t < 40 && (!opened || banner->isOpen()); t += kStep) {
      step();
      opened = opened || banner->isOpen();
      if (!banner->isOpen()) continue;
      const float bar = banner->bg() ? banner->bg()->boundingBox().size.width / fullWidth : 0;
      for (VxSprite* cap : {banner->left(), banner->rigth()}) {
        if (!cap || !cap->visible()) continue;
        worst = std::max(worst, static_cast<float>(cap->opacity()) / 255 - bar);
      }
    }
    EXPECT_TRUE(opened);
    EXPECT_FALSE(banner->isOpen());
    EXPECT_LE(worst, 0.1f) << "a cap showed that much more than the bar had grown";
    EXPECT_EQ(banner->left(), nullptr);
    EXPECT_EQ(banner->rigth(), nullptr);
    EXPECT_EQ(banner->bg(), nullptr);
  }
}

// A long text's row on every device: one line, its letters inside the bar's
// height, not wrapped over and under it.
TEST_F(AlertTubaTest, ARowStandsOnOneLineInsideTheBarOnEveryDevice) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    AlertTuba::stopAll();
    AlertTuba* banner = AlertTuba::share();
    banner->addPost("布局巡查：今晚八点城门集合，一起去打山贼！{!01}不见不散");
    ASSERT_TRUE(runUntilScrolling(5.0));
    const auto rows = tubaChildrenOf<gameui::StringSprite>(containers().front());
    ASSERT_EQ(rows.size(), 1u);
    const gameui::RichTextLayout& layout = rows[0]->layout();
    ASSERT_FALSE(layout.glyphs.empty());
    EXPECT_FALSE(layout.wrapped);
    for (const gameui::GlyphPlacement& glyph : layout.glyphs) {
      EXPECT_FLOAT_EQ(glyph.position.y, layout.glyphs.front().position.y)
          << glyph.glyph << " on another line";
    }
    ASSERT_NE(banner->bg(), nullptr);
    const CGRect bar = banner->bg()->boundingBox();
    const CGPoint low = rows[0]->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high = rows[0]->convertToWorldSpace(CGPoint{0, rows[0]->contentSize().height});
    // The row's box (its line with the room round it) as high as the bar,
    // give or take a point or two.
    EXPECT_GE(low.y, bar.origin.y - 2);
    EXPECT_LE(high.y, bar.origin.y + bar.size.height + 2);
  }
}

}  // namespace
