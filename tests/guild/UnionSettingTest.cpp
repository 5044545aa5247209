// The guild notice dialog: opened over the guild window at z 9000 (none
// without the window; none kept without a guild record) with the record's
// texts; the pictograph filter; the byte limits at saving (270 / 271 with
// 180, 75 / 76 with 50); no edit sends nothing; one "allyCPost" at a time; a
// refusal keeps the dialog and its texts; success stores the texts sent; on
// a phone the introduction past 75 bytes takes only deletions; the dialog
// and its views move up for a screen keyboard only; a late success reaches
// the player's guild record.

#include "guild/UnionSetting.h"

#include <gtest/gtest.h>

#include <string>

#include "guild/UnionInfo.h"
#include "tests/guild/DialogInWindow.h"
#include "tests/guild/GuildWindowFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"

namespace guildwindowtest {
namespace {

class UnionSettingTest : public GuildWindowFixture {
 protected:
  UnionSetting* openDialog() {
    UnionSetting::show();
    advance(0.1);
    return UnionSetting::current();
  }
  // An edit through the view's delegate, as typing makes it.
  static void edit(VxTextView* view, const std::string& text) {
    view->setText(text);
    view->delegate()->textViewDidChange(view);
  }
  static std::string bytes(std::size_t n) { return std::string(n, 'a'); }
};

TEST_F(UnionSettingTest, PictographsAreRefusedAndOtherTextPasses) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case cases[] = {{"", true},
                        {"abc", true},
                        {"青云", true},
                        {"\xF0\x9F\x98\x80", false},
                        {"\xF0\xA0\x80\x80", true},
                        {"\xE2\x80\x8B", false},
                        {"\xE2\x9E\xA1", false},
                        {"\xE2\x9F\x80", true},
                        {"1\xE2\x83\xA3", false},
                        {":\xE2\x83\xA3", false},
                        {"0\xE2\x83\xA3", true},
                        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE2\x80\x8B", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(UnionSetting::acceptsReplacement(c.text), c.accepted);
  }
}

TEST_F(UnionSettingTest, TheDialogOpensOverTheWindowWithTheRecordsTexts) {
  start(Idiom::Pad);
  UnionSetting::show();
  EXPECT_EQ(UnionSetting::current(), nullptr) << "no window, no dialog";

  // A window still without its record: the dialog closes as it enters.
  UnionPanel* window = startWindow(Idiom::Pad);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(openDialog(), nullptr);

  answer("allyOwn", success("allyOwn", Value(guildWindowOwnData(1))));
  const Ref<UnionSetting> first(openDialog());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), window);
  EXPECT_EQ(first->zOrder(), UnionPanel::kDialogZ);
  EXPECT_EQ(first->postInput()->text(), "旧公告");
  EXPECT_EQ(first->infoInput()->text(), "旧简介");
  EXPECT_NE(first->postInput()->parent(), nullptr) << "the views are on the screen";

  // Opened again: the open one is replaced, its views gone.
  UnionSetting* second = openDialog();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.get());
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(first->postInput()->parent(), nullptr);

  // The dialog stands over the info face, which stays in sight under its
  // shade (also after a replacement); the window's close button hides
  // under it, and comes back.
  EXPECT_TRUE(window->content()->visible());
  EXPECT_NE(guildwindowtest::shadeOf(second), nullptr);
  EXPECT_FALSE(window->closeButton()->visible());
  UnionSetting::hide();
  EXPECT_TRUE(window->content()->visible());
  EXPECT_TRUE(window->closeButton()->visible());
  second = openDialog();
  ASSERT_NE(second, nullptr);

  // It closes with the window.
  const Ref<VxTextView> view(second->postInput());
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  EXPECT_EQ(UnionSetting::current(), nullptr);
  EXPECT_EQ(view->parent(), nullptr);
}

TEST_F(UnionSettingTest, TheByteLimitsAreCheckedAtSavingAndNoEditSendsNothing) {
  UnionPanel* window = openWindow(Idiom::Pad, 1);
  ASSERT_NE(window, nullptr);

  // No edit: closes, nothing sent.
  UnionSetting* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->doSave(nullptr);
  EXPECT_EQ(UnionSetting::current(), nullptr);
  EXPECT_TRUE(sentOf("allyCPost").empty());

  struct Case {
    std::size_t notice, intro;
    bool sent;
    const char* number;
  };
  const Case cases[] = {{271, 10, false, "180"}, {270, 76, false, "50"}, {270, 75, true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.notice) + " " + std::to_string(c.intro));
    gameui::ShowItem::removeAllTips();
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    edit(dialog->postInput(), bytes(c.notice));
    edit(dialog->infoInput(), bytes(c.intro));
    socket_.writes.clear();
    dialog->doSave(nullptr);
    EXPECT_EQ(sentOf("allyCPost").size(), c.sent ? 1u : 0u);
    if (c.number) {
      EXPECT_EQ(UnionSetting::current(), dialog) << "the dialog stays";
      EXPECT_TRUE(toasted(c.number));
    }
  }
  const Value texts = sentOf("allyCPost").front();
  EXPECT_EQ(platform::stringValue(platform::get(texts, "ct")), bytes(270));
  EXPECT_EQ(platform::stringValue(platform::get(texts, "inf")), bytes(75));
}

TEST_F(UnionSettingTest, ARefusalKeepsTheDialogAndSuccessStoresTheTextsSent) {
  UnionPanel* window = openWindow(Idiom::Pad, 2);
  ASSERT_NE(window, nullptr);
  UnionSetting* dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  edit(dialog->postInput(), "今晚八点集合");
  edit(dialog->infoInput(), "欢迎加入");
  dialog->doSave(nullptr);
  dialog->doSave(nullptr);
  EXPECT_EQ(sentOf("allyCPost").size(), 1u) << "one at a time";

  answer("allyCPost", failure("allyCPost", 5));
  EXPECT_EQ(UnionSetting::current(), dialog);
  EXPECT_EQ(dialog->postInput()->text(), "今晚八点集合");
  EXPECT_FALSE(sceneLabelTexts().empty());
  EXPECT_EQ(window->unionInfo()->noticeLabel()->string(), "旧公告");

  // Saved again; the views change while the request waits: the texts sent
  // are the ones stored.
  dialog->doSave(nullptr);
  EXPECT_EQ(sentOf("allyCPost").size(), 2u);
  dialog->postInput()->setText("改过的");
  answer("allyCPost", success("allyCPost"));
  EXPECT_EQ(UnionSetting::current(), nullptr);
  EXPECT_EQ(platform::stringValue(platform::get(window->info(), "post")), "今晚八点集合");
  EXPECT_EQ(platform::stringValue(platform::get(playerAlly(), "info")), "欢迎加入");
  EXPECT_EQ(window->unionInfo()->noticeLabel()->string(), "今晚八点集合");

  // A save whose window closed before the reply: the player's record.
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  window = openWindow(Idiom::Pad, 2);
  ASSERT_NE(window, nullptr);
  dialog = openDialog();
  ASSERT_NE(dialog, nullptr);
  edit(dialog->postInput(), "迟到的公告");
  dialog->doSave(nullptr);
  window_->removeFromParentAndCleanup(true);
  window_ = nullptr;
  answer("allyCPost", success("allyCPost"));
  EXPECT_EQ(platform::stringValue(platform::get(playerAlly(), "post")), "迟到的公告");
}

TEST_F(UnionSettingTest, OnAPhoneALongIntroductionTakesOnlyDeletions) {
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    const bool phone = idiom == Idiom::Phone;
    SCOPED_TRACE(phone ? "phone" : "pad");
    UnionPanel* window = openWindow(idiom, 1);
    ASSERT_NE(window, nullptr);
    UnionSetting* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    VxTextView* intro = dialog->infoInput();
    intro->setText(bytes(76));
    EXPECT_EQ(dialog->textView(intro, NSRange{76, 0}, "b"), !phone);
    EXPECT_TRUE(dialog->textView(intro, NSRange{75, 1}, ""));
    EXPECT_TRUE(dialog->textView(dialog->postInput(), NSRange{0, 0}, "b")) << "the notice is free";
    intro->setText(bytes(75));
    EXPECT_TRUE(dialog->textView(intro, NSRange{75, 0}, "b"));
    EXPECT_FALSE(dialog->textView(intro, NSRange{75, 0}, "\xF0\x9F\x98\x80"));
    UnionSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

TEST_F(UnionSettingTest, TheDialogMovesForAScreenKeyboardOnlyAndItsViewsFollow) {
  for (const bool keyboard : {false, true}) {
    SCOPED_TRACE(keyboard ? "screen keyboard" : "no screen keyboard");
    platform::Application::shared().setScreenKeyboard(keyboard);
    UnionPanel* window = openWindow(Idiom::Pad, 1);
    ASSERT_NE(window, nullptr);
    UnionSetting* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const CGPoint rest = dialog->position();
    EXPECT_EQ(rest.x, window->contentSize().width / 2);
    EXPECT_EQ(rest.y, window->contentSize().height / 2 - 1);
    // The notice view lies under its header, inside the frame.
    const float viewTop = dialog->postInput()->position().y;
    const float headerY = dialog->convertToWorldSpace(CGPoint{0, 185}).y;
    EXPECT_LT(viewTop, headerY);
    EXPECT_GT(viewTop, headerY - 40);

    ASSERT_TRUE(dialog->infoInput()->becomeFirstResponder());
    advance(0.5);
    const float lift = keyboard ? 265 : 0;
    EXPECT_EQ(dialog->position().y, rest.y + lift);
    EXPECT_FLOAT_EQ(dialog->postInput()->position().y, viewTop + lift) << "the views follow the dialog";

    // A touch outside the views gives the keyboard up: back to rest.
    tapAt(CGPoint{5, 5});
    EXPECT_FALSE(dialog->infoInput()->isFirstResponder());
    EXPECT_EQ(dialog->position().y, rest.y);
    EXPECT_FLOAT_EQ(dialog->postInput()->position().y, viewTop);
    EXPECT_EQ(UnionSetting::current(), dialog) << "nothing else changes";
    UnionSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

// On every device the dialog stands on the window's face, clear of its
// bottom border by at least its own frame's edge (a dialog sitting on the
// border reads as cut), and both text views lie inside the dialog's frame.
TEST_F(UnionSettingTest, TheDialogStandsClearOfTheWindowsBorderWithItsViewsInside) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionPanel* window = openWindow(device.idiom, 1, 1, 100, device.tall);
    ASSERT_NE(window, nullptr);
    UnionSetting* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    advance(0.5);
    const CGRect frame = dialogFrameBox(dialog);
    ASSERT_GT(frame.size.height, 0);
    // The border is followed down the window's bare field: the face under
    // the dialog's shade is left out of this drawing.
    window->content()->setVisible(false);
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    window->content()->setVisible(true);
    const float border = borderTopUnder(frame.origin.x - 12, frame.origin.y + frame.size.height / 2,
                                        [this](float x, float y) { return atPoint(x, y); });
    const float edge = device.idiom == Idiom::Pad ? 8 : 4;
    EXPECT_GE(frame.origin.y, border + edge) << "the border's top at " << border;
    for (VxNode* view :
         {static_cast<VxNode*>(dialog->postInput()), static_cast<VxNode*>(dialog->infoInput())}) {
      const CGRect v = vxtest::worldBox(view);
      EXPECT_GE(v.origin.x, frame.origin.x);
      EXPECT_GE(v.origin.y, frame.origin.y);
      EXPECT_LE(v.origin.x + v.size.width, frame.origin.x + frame.size.width);
      EXPECT_LE(v.origin.y + v.size.height, frame.origin.y + frame.size.height);
    }
    UnionSetting::hide();
    window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
  }
}

}  // namespace
}  // namespace guildwindowtest
