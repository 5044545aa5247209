// The mail reader: its panel, title and scrolling text where they stand on
// the pad and both phones (the text's view on the screen), the server's text
// shown as written, OK deleting the message ("mailReceive", its HUD button
// gone) and closing the reader, and a reader without a mail.

#include "social/MailViewer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/VxLabelFX.h"
#include "social/MailList.h"
#include "social/installSocialUiHooks.h"
#include "tests/social/MailFixture.h"
#include "tests/support/EveryDevice.h"
#include "ui/StringSprite.h"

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
  std::string text;
  for (int i = 0; i < 400; ++i) text += "邮";
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.profile);
    const bool pad = device.idiom == Idiom::Pad;
    MailViewer* reader = openReader(device.idiom, device.tall, List{message(1, "系统公告", text)}, 1);
    ASSERT_NE(reader, nullptr);
    const CGSize screen{static_cast<float>(width_), static_cast<float>(height_)};
    ASSERT_NE(reader->panel(), nullptr);
    EXPECT_FLOAT_EQ(reader->panel()->position().x, screen.width / 2);
    EXPECT_FLOAT_EQ(reader->panel()->position().y, screen.height * 0.55f);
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
    // A long text is taller than its view: the content scrolls and starts at
    // its top.
    VxNode* content = view->getContent();
    ASSERT_NE(content, nullptr);
    EXPECT_GT(content->contentSize().height, pad ? 250 : 118);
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

TEST_F(MailViewerTest, AReaderWithoutItsMailShowsTheEmptyPanelAndOkOnlyCloses) {
  MailViewer* reader = openReader(Idiom::Phone, false, List{message(1)}, 42);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(reader->title(), nullptr);
  EXPECT_EQ(reader->title()->string(), "");
  reader->doPass(reader->okButton());
  EXPECT_TRUE(receiveIds().empty());
  EXPECT_EQ(heldIds(), (std::vector<std::int64_t>{1}));
  advance(0.5);
  EXPECT_EQ(gameui::Window::shared()->getChildByTag(MailViewer::kWindowType), nullptr);
}

}  // namespace
