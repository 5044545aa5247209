// The in-game browser on a pad and a phone: its landscape panel with the bar
// over the page, the link texts it hands to the desktop's opener (recorded,
// never opened), a page that fails, and closing it; the presenter keeps every
// touch from what lies below. Beside it, the tracking hooks that send nothing.

#include "app/InAppBrowser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/AdServiceHelper.h"
#include "app/AdTracking.h"
#include "engine/input/VxLayerColor.h"
#include "platform/app/SystemBrowser.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/VxModalPresenter.h"
#include "ui/localizedFormat.h"

namespace {

using vxtest::OverlayFixture;

class InAppBrowserTest : public OverlayFixture {
 protected:
  InAppBrowserTest() { bundleResources_ = true; }
  void SetUp() override {
    OverlayFixture::SetUp();
    launcher_.emplace([this](const std::string& url) {
      opened_.push_back(url);
      return opens_;
    });
  }
  void TearDown() override {
    InAppBrowser::hide();
    launcher_.reset();
    OverlayFixture::TearDown();
  }
  static InAppBrowser* shown() { return dynamic_cast<InAppBrowser*>(VxModalPresenter::presentedView()); }

  std::vector<std::string> opened_;
  bool opens_ = true;
  std::optional<platform::ScopedBrowserLauncher> launcher_;
};

TEST_F(InAppBrowserTest, TheLandscapePanelHasTheBarOnTopOverThePageAndTheBackground) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    opened_.clear();
    InAppBrowser* browser = InAppBrowser::show("www.a.example/news", "公告");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(shown(), browser);
    ASSERT_NE(browser->parent(), nullptr);
    EXPECT_EQ(browser->parent()->parent(), scene_.get());
    const float w = width_, h = height_;
    EXPECT_EQ(browser->contentSize().width, w);
    EXPECT_EQ(browser->contentSize().height, h);
    EXPECT_EQ(browser->title(), "公告");

    VxLayerColor* bar = browser->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position().y, h - InAppBrowser::kBarHeight);
    EXPECT_EQ(bar->contentSize().width, w);
    EXPECT_EQ(bar->contentSize().height, InAppBrowser::kBarHeight);
    EXPECT_EQ(bar->opacity(), InAppBrowser::kBarColour.a);
    // The background from under the bar down, as tall as the panel; the page
    // the whole panel with its content starting under the bar.
    EXPECT_EQ(browser->background()->position().y, -InAppBrowser::kBarHeight);
    EXPECT_EQ(browser->background()->contentSize().height, h);
    EXPECT_EQ(browser->webView()->contentSize().height, h);
    EXPECT_EQ(browser->webView()->contentInsetTop(), InAppBrowser::kBarHeight);
    // Bar over page over background.
    EXPECT_GT(bar->zOrder(), browser->webView()->zOrder());
    EXPECT_GT(browser->webView()->zOrder(), browser->background()->zOrder());

    // The close button on the bar's right.
    const CGPoint close = browser->closeButtonCenter();
    EXPECT_GT(close.x, w * 3 / 4);
    EXPECT_LT(close.x, w);
    EXPECT_GT(close.y, h - InAppBrowser::kBarHeight);
    EXPECT_LT(close.y, h);

    // The address went to the opener with "http://" in front, and the white
    // background went away with the load.
    EXPECT_EQ(opened_, (std::vector<std::string>{"http://www.a.example/news"}));
    EXPECT_EQ(browser->webView()->request(), "http://www.a.example/news");
    EXPECT_FALSE(browser->background()->visible());
    InAppBrowser::hide();
    EXPECT_EQ(shown(), nullptr);
  }
}

TEST_F(InAppBrowserTest, LinkTextsReachTheOpenerOnlyAsHttpHttpsOrMailto) {
  // No scene to show it on: nothing is shown and nothing opened.
  EXPECT_EQ(InAppBrowser::show("a.example"), nullptr);
  EXPECT_TRUE(opened_.empty());
  start(Idiom::Pad);
  struct Case {
    const char* text;
    const char* opened;  // null: nothing opened, the page stays blank
  };
  const Case cases[] = {
      {"https://a.example/x?y=1", "https://a.example/x?y=1"},
      {"http://a.example", "http://a.example"},
      {"a.example", "http://a.example"},
      {"mailto:help@a.example", "mailto:help@a.example"},
      {"a.exa\nmple\r", "http://a.example"},
      {"", nullptr},
      {"javascript:alert(1)", nullptr},
      {"file:///etc/passwd", nullptr},
      {"ftp://a.example", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    opened_.clear();
    InAppBrowser* browser = InAppBrowser::show(c.text);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->title(), "");
    if (c.opened) {
      EXPECT_EQ(opened_, (std::vector<std::string>{c.opened}));
      EXPECT_EQ(browser->webView()->request(), c.opened);
      EXPECT_FALSE(browser->background()->visible());
    } else {
      EXPECT_TRUE(opened_.empty());
      EXPECT_EQ(browser->webView()->request(), "");
      EXPECT_TRUE(browser->background()->visible());
    }
  }
}

TEST_F(InAppBrowserTest, APageThatFailsHidesTheBackgroundAndLeavesThePageAsItWas) {
  start(Idiom::Phone);
  InAppBrowser* browser = InAppBrowser::show("a.example");
  ASSERT_NE(browser, nullptr);
  opens_ = false;
  browser->setUrl("b.example");
  EXPECT_EQ(opened_, (std::vector<std::string>{"http://a.example", "http://b.example"}));
  EXPECT_EQ(browser->webView()->request(), "http://a.example");
  EXPECT_FALSE(browser->background()->visible());
  // Refused before the opener: the same.
  browser->setUrl("mailto:");
  EXPECT_EQ(opened_.size(), 2u);
  EXPECT_EQ(browser->webView()->request(), "http://a.example");
}

TEST_F(InAppBrowserTest, OnlyTheCloseButtonClosesItAndNothingBelowGetsATouch) {
  start(Idiom::Pad);
  Ref<vxtest::TouchCounterLayer> below = addTouchCounter();

  InAppBrowser* first = InAppBrowser::show("a.example", "一");
  ASSERT_NE(first, nullptr);
  // A second one takes the first one's place.
  Ref<InAppBrowser> second(InAppBrowser::show("b.example", "二"));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(shown(), second.get());
  EXPECT_EQ(onScene<VxModalPresenter>().size(), 1u);

  tap(CGPoint{width_ / 2, height_ / 2});
  tap(CGPoint{width_ / 2, height_ - InAppBrowser::kBarHeight / 2});
  EXPECT_EQ(shown(), second.get());
  // Pressed on the button, lifted away from it: nothing.
  send(platform::TouchPhase::Began, second->closeButtonCenter());
  send(platform::TouchPhase::Ended, CGPoint{width_ / 2, height_ / 2});
  EXPECT_EQ(shown(), second.get());
  EXPECT_EQ(below->touches, 0);

  tap(second->closeButtonCenter());
  EXPECT_EQ(shown(), nullptr);
  EXPECT_EQ(second->parent(), nullptr);
  EXPECT_TRUE(onScene<VxModalPresenter>().empty());
  tap(CGPoint{width_ / 2, height_ / 2});
  EXPECT_EQ(below->touches, 1);
  // Hiding with nothing shown changes nothing.
  InAppBrowser::hide();
  EXPECT_EQ(shown(), nullptr);
}

TEST_F(InAppBrowserTest, TheCloseButtonCarriesItsText) {
  start(Idiom::Phone);
  InAppBrowser* browser = InAppBrowser::show("a.example");
  ASSERT_NE(browser, nullptr);
  EXPECT_FALSE(gameui::localizedText("browser_close").empty());
  EXPECT_NE(gameui::localizedText("browser_close"), "browser_close");
  ASSERT_NE(browser->closeButton(), nullptr);
  ASSERT_NE(browser->closeButton()->children(), nullptr);
  EXPECT_EQ(browser->closeButton()->children()->count(), 1u);
}

TEST(AdTrackingTest, TheTrackingHooksKeepThemselvesAliveAndSendNothing) {
  AdServiceHelper* helper = AdServiceHelper::shared();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(AdServiceHelper::shared(), helper);
  helper->sendTracking();
  AdServiceHelper::stopAll();
  EXPECT_FALSE(AdServiceHelper::exists());

  EXPECT_FALSE(AdTracking::hasTrackingList());
  platform::WeakRef<AdTracking> watched;
  {
    auto tracker = make<AdTracking>();
    auto other = make<AdTracking>();
    watched = tracker.get();
    tracker->tracking();
    tracker->tracking();
    other->tracking();
    EXPECT_EQ(AdTracking::trackingCount(), 2u);
    other->over();
  }
  // Still alive while it tracks.
  Ref<AdTracking> again = watched.lock();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(AdTracking::trackingCount(), 1u);
  again->over();
  EXPECT_FALSE(AdTracking::hasTrackingList());
  again = nullptr;
  EXPECT_EQ(watched.lock(), nullptr);
}

}  // namespace
