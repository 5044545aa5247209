// The mail reader: its panel, title and scrolling text where they stand on
// the pad and both phones (the text's view on the screen), the server's text
// shown as written, OK deleting the message ("mailReceive", its HUD button
// gone) and closing the reader, and a reader without a mail saying so.

#include "social/MailViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/VxRGBAProtocol.h"
#include "engine/nodes/VxLabelFX.h"
#include "social/MailList.h"
#include "social/installSocialUiHooks.h"
#include "tests/social/MailFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"

namespace {

using mailtest::List;
using mailtest::Value;

class MailViewerTest : public mailtest::MailFixture {
 protected:
  void SetUp() override {
    // The phones are retina phones, on which the title's shadowed label is
    // drawn at half its size in points.
    retinaPhone_ = true;
    MailFixture::SetUp();
    if (HasFatalFailure()) return;
    writeMailImages();
    gameui::Window::setPanelMakers(socialWindowMakers());
  }

  MailViewer* openReader(Idiom idiom, bool tall, const List& mails, std::int64_t id) {
    start(idiom, tall);
    enter({}, Value(mails));
    store().start();
    gameui::Window* host = gameui::Window::shared();
    if (!host->parent()) scene_->addChild(Ref<VxNode>(host));
    MailViewer::show(id);
    advance(0.5);
    return dynamic_cast<MailViewer*>(host->getChildByTag(MailViewer::kWindowType));
  }
};

TEST_F(MailViewerTest, ThePanelTitleAndTextStandOnTheScreen) {
  std::string body;
  for (int i = 0; i < 400; ++i) body += "邮";
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.profile);
    const bool pad = device.idiom == Idiom::Pad;
    MailViewer* reader = openReader(device.idiom, device.tall, List{message(1, "系统公告", body)}, 1);
    ASSERT_NE(reader, nullptr);
    const CGSize screen{static_cast<float>(width_), static_cast<float>(height_)};
    ASSERT_NE(reader->panel(), nullptr);
    EXPECT_FLOAT_EQ(reader->panel()->position().x, screen.width / 2);
    // A phone's panel, a little smaller, stands in the middle.
    EXPECT_FLOAT_EQ(reader->panel()->position().y, pad ? screen.height * 0.55f : screen.height / 2);
    EXPECT_FLOAT_EQ(reader->panel()->scale(), pad ? 1.0f : MailViewer::kPhoneScale);
    ASSERT_NE(reader->title(), nullptr);
    EXPECT_EQ(reader->title()->string(), "系统公告");
    ASSERT_NE(reader->okButton(), nullptr);
    // The text's view lies on the screen, below the title.
    VxPanel* view = reader->scrollView();
    ASSERT_NE(view, nullptr);
    const CGPoint low = view->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high =
        view->convertToWorldSpace(CGPoint{view->contentSize().width, view->contentSize().height});
    EXPECT_GE(low.x, 0);
    EXPECT_LE(high.x, screen.width);
    EXPECT_GE(low.y, 0);
    const CGPoint titleBottom = reader->title()->convertToWorldSpace(CGPoint{0, 0});
    EXPECT_LE(high.y, titleBottom.y);
    // ...and above OK, inside the panel.
    const CGPoint okTop =
        reader->okButton()->convertToWorldSpace(CGPoint{0, reader->okButton()->contentSize().height});
    EXPECT_GE(low.y, okTop.y);
    const CGPoint panelLow = reader->panel()->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint panelHigh = reader->panel()->convertToWorldSpace(
        CGPoint{reader->panel()->contentSize().width, reader->panel()->contentSize().height});
    EXPECT_GE(low.x, panelLow.x);
    EXPECT_LE(high.x, panelHigh.x);
    // A long text is taller than its view: the content scrolls and starts at
    // its top.
    VxNode* content = view->getContent();
    ASSERT_NE(content, nullptr);
    EXPECT_GT(content->contentSize().height, pad ? 250 : 118);
    // The view ends under a whole line: the last line it shows ends within a
    // point of its bottom, the next one lower than the view reaches.
    ASSERT_NE(content->children(), nullptr);
    auto* text = dynamic_cast<gameui::StringSprite*>(content->children()->objectAtIndex(0));
    ASSERT_NE(text, nullptr);
    std::set<float> bottoms;
    for (const gameui::GlyphPlacement& glyph : text->layout().glyphs) bottoms.insert(glyph.position.y);
    const float shown = view->contentSize().height;
    float deepestShown = 0;
    for (float bottom : bottoms) {
      const float depth = static_cast<float>(text->textureHeight()) - bottom;
      if (depth <= shown) deepestShown = std::max(deepestShown, depth);
    }
    EXPECT_GT(deepestShown, shown - 1) << "a line cut across by the view's bottom";
    // Its scroll bar stays to tell that the text goes on.
    advance(3.0);
    ASSERT_NE(view->scrollbar(), nullptr);
    auto* bar = dynamic_cast<VxRGBAProtocol*>(view->scrollbar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(static_cast<int>(bar->opacity()), 255);
    gameui::Window::stopAll();
    GameMail::stopAll();
    advance(0.1);
  }
}

// The text keeps off the frame round it: its letters stand at least 6
// points right of the frame's inner line (drawn 4 of its picture's 32
// texels in: 4 points on the pad, 2 on a phone before the panel's scale),
// as far as the window's other texts, and wrap inside the view, short of
// its scroll bar, so that none is cut on the right.
TEST_F(MailViewerTest, TheTextKeepsAMarginOffTheFramesLineAndIsNotCutOnTheRight) {
  std::string body;
  for (int i = 0; i < 400; ++i) body += i % 7 == 3 ? "W" : "邮";
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.profile);
    const bool pad = device.idiom == Idiom::Pad;
    MailViewer* reader = openReader(device.idiom, device.tall, List{message(1, "系统公告", body)}, 1);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->frame(), nullptr);
    ASSERT_NE(reader->scrollView(), nullptr);
    const float line = reader->frame()->convertToWorldSpace(CGPoint{pad ? 4.0f : 2.0f, 0}).x;
    VxPanel* view = reader->scrollView();
    const float viewRight = view->convertToWorldSpace(CGPoint{view->contentSize().width, 0}).x;
    VxNode* content = view->getContent();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->children(), nullptr);
    auto* text = dynamic_cast<gameui::StringSprite*>(content->children()->objectAtIndex(0));
    ASSERT_NE(text, nullptr);
    ASSERT_FALSE(text->layout().glyphs.empty());
    // The glyphs' boxes, laid out in the points of the picture that shows them.
    VxSprite* shown = text->textSprite();
    ASSERT_NE(shown, nullptr);
    float left = 1e9f;
    float right = -1e9f;
    for (const gameui::GlyphPlacement& glyph : text->layout().glyphs) {
      left = std::min(left, shown->convertToWorldSpace(CGPoint{glyph.position.x, 0}).x);
      right = std::max(right, shown->convertToWorldSpace(CGPoint{glyph.position.x + glyph.width, 0}).x);
    }
    EXPECT_GE(left - line, 6.0f) << "the letters from the frame's line";
    EXPECT_LE(right, viewRight) << "letters cut by the view's right edge";
    gameui::Window::stopAll();
    GameMail::stopAll();
    advance(0.1);
  }
}

TEST_F(MailViewerTest, TheServersTextShowsAsWritten) {
  MailViewer* reader = openReader(Idiom::Pad, false, List{message(1, "公告", "红色|#ff0000*^{!05}")}, 1);
  ASSERT_NE(reader, nullptr);
  VxNode* content = reader->scrollView()->getContent();
  ASSERT_NE(content, nullptr);
  ASSERT_NE(content->children(), nullptr);
  auto* text = dynamic_cast<gameui::StringSprite*>(content->children()->objectAtIndex(0));
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->contentStr());
  EXPECT_EQ(*text->contentStr(), "红色ff0000{!05}");
  // A text the view holds whole has no scroll bar.
  EXPECT_EQ(reader->scrollView()->scrollbar(), nullptr);
}

TEST_F(MailViewerTest, OkDeletesTheMessageAndClosesTheReader) {
  start(Idiom::Pad);
  enter({}, Value(List{message(1), message(2)}));
  store().start();
  Ref<MailList> list = MailList::node();
  scene_->addChild(list);
  list->showMailList();
  gameui::Window* host = gameui::Window::shared();
  scene_->addChild(Ref<VxNode>(host));
  MailViewer::show(1);
  advance(0.5);
  auto* reader = dynamic_cast<MailViewer*>(host->getChildByTag(MailViewer::kWindowType));
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(list->checkHasMailInList(1));
  reader->doPass(reader->okButton());
  EXPECT_EQ(receiveIds(), (std::vector<std::int64_t>{1}));
  EXPECT_FALSE(list->checkHasMailInList(1));
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{2}));
  advance(0.5);
  EXPECT_EQ(host->getChildByTag(MailViewer::kWindowType), nullptr);
  EXPECT_EQ(MailViewer::mailId(), 0);
  list->removeFromParentAndCleanup(true);
}

TEST_F(MailViewerTest, AReaderWithoutItsMailSaysSoAndOkOnlyCloses) {
  MailViewer* reader = openReader(Idiom::Phone, false, List{message(1)}, 42);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(reader->title(), nullptr);
  EXPECT_EQ(reader->title()->string(), "");
  VxNode* content = reader->scrollView()->getContent();
  ASSERT_NE(content, nullptr);
  ASSERT_NE(content->children(), nullptr);
  auto* text = dynamic_cast<gameui::StringSprite*>(content->children()->objectAtIndex(0));
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->contentStr());
  EXPECT_EQ(*text->contentStr(), gameui::localizedText(MailViewer::kNoMailKey));
  EXPECT_FALSE(text->contentStr()->empty());
  reader->doPass(reader->okButton());
  EXPECT_TRUE(receiveIds().empty());
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{1}));
  advance(0.5);
  EXPECT_EQ(gameui::Window::shared()->getChildByTag(MailViewer::kWindowType), nullptr);
}

}  // namespace
