// The engine-drawn text field and alert view. Typed text takes the road the
// touches take: SDL events injected into the application, the application's
// delegate (as the shell forwards them), the GL view, and the field that is
// the view's text responder.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "tests/ui/TypingFixture.h"
#include "ui/VxAlertView.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"

namespace {

using vxtest::key;
using vxtest::typed;

// Records what the field asks and can refuse changes and endings.
class FieldDelegate : public platform::Object, public VxTextFieldDelegate {
 public:
  std::vector<std::string> log;
  std::string refuse;  // a replacement refused
  bool mayEnd = true;

  bool textField(VxTextField* /*field*/, NSRange range, const std::string& replacement) override {
    log.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" +
                  replacement + "'");
    return replacement != refuse || refuse.empty();
  }
  bool textFieldShouldReturn(VxTextField* /*field*/) override {
    log.push_back("return");
    return true;
  }
  bool textFieldShouldEndEditing(VxTextField* /*field*/) override {
    log.push_back("should end");
    return mayEnd;
  }
  void textFieldDidEndEditing(VxTextField* /*field*/) override { log.push_back("did end"); }
};

class AlertDelegate : public platform::Object, public VxAlertViewDelegate {
 public:
  std::vector<std::string> log;
  void alertViewClickedButtonAtIndex(VxAlertView* /*alert*/, std::int32_t index) override {
    log.push_back("clicked " + std::to_string(index));
  }
  void alertView(VxAlertView* /*alert*/, std::int32_t index) override {
    log.push_back("dismissed " + std::to_string(index));
  }
};

class VxTextFieldTest : public vxtest::TypingFixture {};

TEST_F(VxTextFieldTest, TypedTextReachesTheFieldThroughTheInjectionPath) {
  auto field = VxTextField::fieldWithFrame(CGRect{{100, 120}, {200, 30}});
  ASSERT_TRUE(field);
  ASSERT_TRUE(field->addToView());
  // The frame's top-left corner, view points from the top, lies there in GL points.
  EXPECT_EQ(field->position().x, 100);
  EXPECT_EQ(field->position().y, 768 - 120);

  type({typed("x")});
  EXPECT_EQ(field->text(), "") << "no text before the field takes the keyboard";

  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(platform::Application::shared().isTextInputActive());
  type({typed("ab"), typed("林动"), key(SDLK_BACKSPACE), typed("c")});
  EXPECT_EQ(field->text(), "ab林c") << "backspace takes one whole character";
  EXPECT_EQ(field->label()->string(), "ab林c");

  EXPECT_TRUE(field->resignFirstResponder());
  EXPECT_FALSE(platform::Application::shared().isTextInputActive());
  type({typed("d")});
  EXPECT_EQ(field->text(), "ab林c");
}

TEST_F(VxTextFieldTest, TheDelegateFiltersChangesAndDecidesTheEnd) {
  auto delegate = make<FieldDelegate>();
  delegate->refuse = "!";
  auto field = VxTextField::fieldWithFrame(CGRect{{10, 10}, {200, 30}});
  field->setText("ab");
  field->setDelegate(delegate.get());
  field->addToView();
  field->becomeFirstResponder();

  type({typed("!"), typed("c"), key(SDLK_BACKSPACE), key(SDLK_RETURN)});
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(delegate->log,
            (std::vector<std::string>{"change 2+0 '!'", "change 2+0 'c'", "change 2+1 ''", "return"}));

  delegate->log.clear();
  delegate->mayEnd = false;
  EXPECT_FALSE(field->resignFirstResponder());
  EXPECT_TRUE(field->isFirstResponder());
  delegate->mayEnd = true;
  EXPECT_TRUE(field->resignFirstResponder());
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"should end", "should end", "did end"}));

  // A delegate that has gone is not called; the field still edits.
  field->becomeFirstResponder();
  delegate = nullptr;
  type({typed("z"), key(SDLK_RETURN)});
  EXPECT_EQ(field->text(), "abz");
}

// Typed text stays inside the field: a text wider than the field scrolls so
// that its end shows and nothing of it is drawn outside; a cleared field is
// white again.
TEST_F(VxTextFieldTest, TextStaysInsideTheFieldAndClearingLeavesNothing) {
  const CGRect frame{{100, 120}, {120, 30}};
  auto field = VxTextField::fieldWithFrame(frame);
  field->addToView();
  field->becomeFirstResponder();
  // The field's box in GL pixels (origin lower left), with its 1-point border.
  const int left = 100 - 1, right = 100 + 120 + 1, top = 768 - 120 + 1, bottom = 768 - 120 - 30 - 1;
  auto draw = [&] {
    clearScreen(1, 0, 1, 1);
    scene_->visit();
    readScreen();
  };
  auto inkInside = [&](int x0, int x1) {
    int ink = 0;
    for (int y = bottom + 2; y < top - 1; ++y)
      for (int x = x0; x < x1; ++x) {
        const vxtest::Rgba p = at(x, y);
        ink += p.r < 128 && p.g < 128 && p.b < 128;
      }
    return ink;
  };

  type({typed("WWWWWWWWWWWWWWWWWWWWWWWW"), typed("end")});
  ASSERT_GT(field->label()->contentSize().width, frame.size.width) << "the text is wider than the field";
  draw();
  int outside = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      if (x >= left && x < right && y >= bottom && y < top) continue;
      const vxtest::Rgba p = at(x, y);
      outside += !(p.r == 255 && p.g == 0 && p.b == 255);
    }
  EXPECT_EQ(outside, 0) << "pixels drawn outside the field";
  EXPECT_GT(inkInside(100 + 120 - 30, 100 + 120 - 4), 0) << "the end of the text, by the caret, shows";

  type({key(SDLK_BACKSPACE), key(SDLK_BACKSPACE), key(SDLK_BACKSPACE)});
  for (int i = 0; i < 24; ++i) type({key(SDLK_BACKSPACE)});
  EXPECT_EQ(field->text(), "");
  field->resignFirstResponder();
  draw();
  EXPECT_EQ(inkInside(100, 100 + 120), 0) << "the cleared text left a picture behind";
}

TEST_F(VxTextFieldTest, AFieldLeavingTheSceneGivesTheKeyboardUp) {
  auto field = VxTextField::fieldWithFrame(CGRect{{10, 10}, {200, 30}});
  field->addToView();
  field->becomeFirstResponder();
  EXPECT_EQ(view_->textResponder(), field.get());
  field->removeFromSuperview();
  EXPECT_EQ(view_->textResponder(), nullptr);
  EXPECT_FALSE(platform::Application::shared().isTextInputActive());
  EXPECT_FALSE(field->becomeFirstResponder()) << "off the scene it cannot take the keyboard";
}

// Text typed without the return key and then a button tapped elsewhere: the
// edit ends as the touch begins, before the button acts, so that the button
// finds the edit over and the text the field shows (a desktop has no screen
// keyboard to close). A touch inside the field keeps it editing; a delegate
// that will not end keeps it editing, and the button still acts.
TEST_F(VxTextFieldTest, ATouchElsewhereEndsTheEditBeforeAButtonActs) {
  auto delegate = make<FieldDelegate>();
  auto field = VxTextField::fieldWithFrame(CGRect{{100, 120}, {200, 30}});
  field->setDelegate(delegate.get());
  ASSERT_TRUE(field->addToView());
  auto button = VxSimpleButton::spriteWithSize(CGSize{100, 40}, [&] {
    delegate->log.push_back(std::string("button: ") + (field->isFirstResponder() ? "editing " : "ended ") +
                            field->text());
  });
  button->setPosition(CGPoint{600, 200});
  scene_->addChild(button);
  const CGPoint onButton = button->convertToWorldSpace(CGPoint{50, 20});

  ASSERT_TRUE(field->becomeFirstResponder());
  type({typed("gift")});
  delegate->log.clear();
  tap(CGPoint{150, 768 - 135});
  EXPECT_TRUE(field->isFirstResponder()) << "a touch inside the field";
  EXPECT_TRUE(delegate->log.empty());

  tap(onButton);
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"should end", "did end", "button: ended gift"}));
  EXPECT_FALSE(platform::Application::shared().isTextInputActive());
  EXPECT_EQ(view_->textResponder(), nullptr);

  delegate->log.clear();
  delegate->mayEnd = false;
  ASSERT_TRUE(field->becomeFirstResponder());
  advance(1.0);  // the button takes one tap at a time
  tap(onButton);
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"should end", "button: editing gift"}));
}

TEST_F(VxTextFieldTest, TheAlertClaimsEveryTouchAndReportsTheTappedButton) {
  int beneath = 0;
  auto button = VxSimpleButton::spriteWithSize(CGSize{1024, 768}, [&] { ++beneath; });
  button->setPosition(CGPoint{512, 384});
  scene_->addChild(button);
  tap(CGPoint{512, 384});
  advance(1);
  ASSERT_EQ(beneath, 1);

  auto delegate = make<AlertDelegate>();
  auto alert = VxAlertView::alertWithTitle("标题", "消息", delegate.get(), std::string("取消"), {"确定"});
  ASSERT_TRUE(alert->show());
  EXPECT_EQ(VxAlertView::visibleAlerts(), std::vector<VxAlertView*>{alert.get()});
  EXPECT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->cancelButtonIndex(), 0);

  tap(CGPoint{5, 5});  // outside the buttons: swallowed, nothing happens
  EXPECT_EQ(beneath, 1);
  EXPECT_TRUE(alert->isVisibleAlert());

  tap(alert->buttonCenter(1));
  EXPECT_EQ(beneath, 1);
  EXPECT_EQ(delegate->log, (std::vector<std::string>{"clicked 1", "dismissed 1"}));
  EXPECT_FALSE(alert->isVisibleAlert());
  EXPECT_EQ(alert->parent(), nullptr);
  EXPECT_TRUE(VxAlertView::visibleAlerts().empty());

  // Without its delegate an alert still goes away.
  auto lonely = VxAlertView::alertWithTitle("", "消息", nullptr, std::nullopt, {"好"});
  lonely->show();
  EXPECT_EQ(lonely->cancelButtonIndex(), -1);
  tap(lonely->buttonCenter(0));
  EXPECT_FALSE(lonely->isVisibleAlert());
  tap(CGPoint{512, 384});
  advance(1);
  EXPECT_EQ(beneath, 2);
}

}  // namespace
