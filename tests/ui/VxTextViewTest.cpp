// The engine-drawn multi-line text view: typed text takes the road of the
// text field (SDL events, the application's delegate, the GL view, the
// view that is the text responder); the return key is a line break offered
// to the delegate like any text; a tap inside the view begins editing, one
// outside does not; a long text wraps at the view's width and scrolls so
// that its end shows; leaving the scene ends the edit.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/text/FontRasterizer.h"
#include "tests/ui/TypingFixture.h"
#include "ui/VxTextView.h"

namespace {

using vxtest::key;
using vxtest::typed;

class TextViewRecorder : public platform::Object, public VxTextViewDelegate {
 public:
  std::vector<std::string> log;
  std::string refuse;

  bool textView(VxTextView* /*view*/, NSRange range, const std::string& replacement) override {
    log.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" +
                  replacement + "'");
    return refuse.empty() || replacement != refuse;
  }
  void textViewDidChange(VxTextView* /*view*/) override { log.push_back("changed"); }
  void textViewDidBeginEditing(VxTextView* /*view*/) override { log.push_back("begin"); }
  void textViewDidEndEditing(VxTextView* /*view*/) override { log.push_back("end"); }
};

class VxTextViewTest : public vxtest::TypingFixture {};

TEST_F(VxTextViewTest, TypingReturnAndBackspaceGoThroughTheDelegate) {
  auto view = VxTextView::viewWithFrame(CGRect{{100, 100}, {300, 120}});
  ASSERT_TRUE(view);
  auto recorder = platform::make<TextViewRecorder>();
  view->setDelegate(recorder.get());
  ASSERT_TRUE(view->addToView());
  EXPECT_EQ(view->position().x, 100);
  EXPECT_EQ(view->position().y, 768 - 100);

  type({typed("x")});
  EXPECT_EQ(view->text(), "") << "no text before the view takes the keyboard";

  ASSERT_TRUE(view->becomeFirstResponder());
  type({typed("ab"), key(SDLK_RETURN), typed("林"), key(SDLK_BACKSPACE), typed("c")});
  EXPECT_EQ(view->text(), "ab\nc") << "return is a line break, backspace one whole character";
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"begin", "change 0+0 'ab'", "changed", "change 2+0 '\n'",
                                                     "changed", "change 3+0 '林'", "changed", "change 3+3 ''",
                                                     "changed", "change 3+0 'c'", "changed"}));

  // A refused change leaves the text and tells no change.
  recorder->log.clear();
  recorder->refuse = "z";
  type({typed("z")});
  EXPECT_EQ(view->text(), "ab\nc");
  EXPECT_EQ(recorder->log, std::vector<std::string>{"change 4+0 'z'"});

  // Leaving the scene ends the edit and tells it.
  recorder->log.clear();
  view->removeFromSuperview();
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_FALSE(platform::Application::shared().isTextInputActive());
  type({typed("q")});
  EXPECT_EQ(view->text(), "ab\nc");
}

TEST_F(VxTextViewTest, ATapInsideBeginsEditingAndOneOutsideDoesNot) {
  auto view = VxTextView::viewWithFrame(CGRect{{100, 100}, {300, 120}});
  ASSERT_TRUE(view);
  auto recorder = platform::make<TextViewRecorder>();
  view->setDelegate(recorder.get());
  ASSERT_TRUE(view->addToView());
  // Something under the view that takes every touch: the view is asked first.
  Ref<vxtest::TouchCounterLayer> under = addTouchCounter(5);

  tap(CGPoint{50, 400});
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_EQ(under->touches, 1);

  tap(CGPoint{150, 768 - 150});
  EXPECT_TRUE(view->isFirstResponder());
  EXPECT_EQ(under->touches, 1) << "the view's tap reaches nothing under it";
  EXPECT_EQ(recorder->log, std::vector<std::string>{"begin"});

  // A hidden view takes no taps.
  view->resignFirstResponder();
  view->setHidden(true);
  tap(CGPoint{150, 768 - 150});
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_EQ(under->touches, 2);
}

// A touch beginning outside the view while it edits ends the edit (told)
// and still reaches what lies there.
TEST_F(VxTextViewTest, ATouchOutsideEndsTheEditAndGoesOnToWhatLiesThere) {
  auto view = VxTextView::viewWithFrame(CGRect{{100, 100}, {300, 120}});
  auto recorder = platform::make<TextViewRecorder>();
  view->setDelegate(recorder.get());
  ASSERT_TRUE(view->addToView());
  Ref<vxtest::TouchCounterLayer> under = addTouchCounter(5);

  tap(CGPoint{150, 768 - 150});
  ASSERT_TRUE(view->isFirstResponder());
  type({typed("note")});
  tap(CGPoint{150, 768 - 160});
  EXPECT_TRUE(view->isFirstResponder()) << "a touch inside";
  tap(CGPoint{50, 400});
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_EQ(view->text(), "note");
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"begin", "change 0+0 'note'", "changed", "end"}));
  EXPECT_EQ(under->touches, 1);
}

TEST_F(VxTextViewTest, ALongTextWrapsAtTheWidthAndItsEndShows) {
  auto view = VxTextView::viewWithFrame(CGRect{{100, 100}, {160, 60}});
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->addToView());
  view->setText("short");
  const float oneLine = view->label()->contentSize().height;
  EXPECT_GT(oneLine, 0);
  EXPECT_LE(view->label()->contentSize().width, 160);

  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "word ";
  view->setText(longText);
  VxLabelTTF* label = view->label();
  EXPECT_LE(label->contentSize().width, 160) << "wrapped at the view's width";
  EXPECT_GT(label->contentSize().height, 3 * oneLine);
  // The label's bottom (its end) lies inside the view, its top above it.
  const CGPoint top = label->convertToWorldSpace(CGPoint{0, label->contentSize().height});
  const CGPoint bottom = label->convertToWorldSpace(CGPoint{0, 0});
  EXPECT_GE(bottom.y, 768 - 100 - 60 - 0.5f);
  EXPECT_GT(top.y, 768 - 100);

  // Line breaks are kept: three lines are taller than one.
  view->setText("a\nb\nc");
  EXPECT_GT(view->label()->contentSize().height, 2 * oneLine);
}

// A phone draws a small size at its readable minimum: the label's box holds
// every line the text takes at that size (one measured at the size asked for
// cut the second line of a guild notice).
TEST_F(VxTextViewTest, OnAPhoneTheLabelsBoxHoldsEveryLineAtTheSizeItDraws) {
  start(platform::DeviceProfile::Idiom::Phone);
  auto view = VxTextView::viewWithFrame(CGRect{{20, 20}, {180, 80}});
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->addToView());
  view->setFont("Verdana-Bold", 8);
  view->setText("今晚八点公会领地集合，一起招财猫和篆刻，不见不散！");
  VxLabelTTF* label = view->label();
  ASSERT_GT(label->fontSize(), 8) << "raised to the phone's minimum";
  platform::TextStyle style;
  style.fontName = label->fontName();
  style.fontSize = label->fontSize();
  style.lineBreak = platform::LineBreakMode::WordWrap;
  const auto text =
      platform::FontRasterizer::shared().measure(label->string(), style, {label->dimensions().width, 0});
  ASSERT_TRUE(text);
  EXPECT_GT(text->height, 1.5f * label->fontSize()) << "two lines at least";
  EXPECT_GE(label->dimensions().height, text->height);
}

TEST_F(VxTextViewTest, AFrameChangeMovesTheViewAtOnceOrOverTime) {
  auto view = VxTextView::viewWithFrame(CGRect{{100, 100}, {160, 60}});
  ASSERT_TRUE(view);
  ASSERT_TRUE(view->addToView());
  view->setFrame(CGRect{{100, 40}, {160, 60}}, 0.25f);
  EXPECT_EQ(view->frame().origin.y, 40);
  EXPECT_EQ(view->position().y, 768 - 100) << "it moves over time";
  advance(0.3);
  EXPECT_EQ(view->position().y, 768 - 40);
  view->setFrame(CGRect{{10, 20}, {160, 60}});
  EXPECT_EQ(view->position().x, 10);
  EXPECT_EQ(view->position().y, 768 - 20);
}

}  // namespace
