/*
 * Checks the modal dialog and the floating tips box through what a player or an owner would
 * notice: geometry, callbacks, touches and lifetime. A dialog is made in one of two forms, with a
 * target and selectors for its OK and cancel buttons, or with a delegate and a kind that sets its
 * size. It starts to work when it is added to the scene, where it reports to its delegate and
 * takes touches. Tips boxes differ in that they put themselves on the shared window and leave it
 * by their own animation, so tests of them must advance time.
 */
#include "ui/CFDialog.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/TipsBox.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace {

using gameui::CFDialog;
using gameui::TipsBox;
using gameui::Window;

// Records the callbacks the dialog sends it.
class Owner : public platform::Object, public gameui::VxDialogDelegate {
 public:
  void confirm(const platform::Dict* args) {
    // Null arguments log the bare word, so a call without arguments can be told from one with an
    // empty dictionary.
    log.push_back(args ? "confirm " + platform::toJson(*args) : "confirm");
  }
  void cancel(const platform::Dict* args) {
    log.push_back(args ? "cancel " + platform::toJson(*args) : "cancel");
  }
  void onDialogEnter(CFDialog* dialog) override { log.push_back(dialog ? "enter" : "enter null"); }
  std::vector<std::string> log;
};

// Another class with a method of the same signature: a target of Owner
// does not answer it.
class Stranger : public platform::Object {
 public:
  void confirm(const platform::Dict*) { ++calls; }
  int calls = 0;
};

class CFDialogTest : public vxtest::OverlayFixture {
 protected:
  void TearDown() override {
    // Tips boxes hang on the shared window, not on the test's scene, so they are stopped
    // separately, while the base fixture is still up.
    Window::stopAll();
    OverlayFixture::TearDown();
  }
  // A handler after the dialog: it sees what the dialog lets through.
  vxtest::TouchCounterLayer* probe() { return vxtest::addTouchCounter(scene_.get()).get(); }
};

TEST_F(CFDialogTest, TheButtonsSendTheirSelectorsWithTheArgumentsAndClose) {
  start(Idiom::Pad);
  auto owner = make<Owner>();
  auto stranger = make<Stranger>();
  platform::Dict args;
  args["id"] = 7;
  struct Case {
    const char* what;
    CGPoint tap;  // OK spans 96..236 x 26..74, cancel 340..480
    bool withCancel;
    bool withArgs;
    bool strangerConfirm;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"OK with arguments", {150, 50}, true, true, false, {"confirm {\"id\":7}"}},
      {"OK without arguments", {100, 30}, true, false, false, {"confirm"}},
      {"cancel with arguments", {400, 50}, true, true, false, {"cancel {\"id\":7}"}},
      {"cancel without a cancel selector", {400, 50}, false, true, false, {}},
      {"a selector the target does not answer", {150, 50}, true, false, true, {}},
  };
  for (const Case& c : cases) {
    owner->log.clear();
    const CFDialog::Call confirm =
        c.strangerConfirm ? VX_SEL(Stranger::confirm) : CFDialog::Call(VX_SEL(Owner::confirm));
    auto dialog =
        CFDialog::create(owner.get(), confirm, c.withCancel ? VX_SEL(Owner::cancel) : CFDialog::Call(),
                         c.withArgs ? std::optional<platform::Dict>(args) : std::nullopt);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->contentSize(), (CGSize{600, 300})) << c.what;
    scene_->addChild(dialog);
    tap(c.tap);
    // No expected log holds "enter": in this form the owner is a target for the selectors and not
    // a delegate.
    EXPECT_EQ(owner->log, c.log) << c.what;
    // The dialog closes in every case, also when the button had no selector to run or the target
    // did not answer it.
    EXPECT_EQ(dialog->parent(), nullptr) << c.what;
    EXPECT_EQ(stranger->calls, 0);
  }
}

TEST_F(CFDialogTest, TheSecondFormsButtonsAndLabel) {
  start(Idiom::Pad);
  auto dialog = CFDialog::create(nullptr, CFDialog::Call(), CFDialog::Call(), std::nullopt);
  ASSERT_NE(dialog, nullptr);
  VxMenu* menu = dialog->menu();
  ASSERT_NE(menu, nullptr);
  // The menu sits at z 1 in this form, while the form that takes a kind puts it at INT_MAX.
  EXPECT_EQ(menu->zOrder(), 1);
  EXPECT_TRUE(menu->ignoreAnchorPointForPosition());
  auto* ok = menu->getChildByTag(CFDialog::kOkTag);
  auto* cancel = menu->getChildByTag(CFDialog::kCancelTag);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(ok->position(), (CGPoint{96, 50}));
  EXPECT_EQ(cancel->position(), (CGPoint{340, 50}));
  // The anchor is the middle of the left edge, so a 140 x 48 button at (96, 50) spans x 96..236
  // and y 26..74.
  EXPECT_EQ(ok->anchorPoint(), (CGPoint{0, 0.5f}));
  EXPECT_EQ(ok->contentSize(), (CGSize{140, 48}));
  EXPECT_EQ(dialog->contentRect(), (CGRect{{50, 90}, {483, 160}}));
  VxLabelTTF* label = dialog->contentLabel();
  ASSERT_NE(label, nullptr);
  // This is the top left corner of the content rectangle: 90 + 160 = 250. With the anchor at (0,
  // 1) the text hangs down from there.
  EXPECT_EQ(label->position(), (CGPoint{50, 250}));
  EXPECT_EQ(label->anchorPoint(), (CGPoint{0, 1}));
  // With no target, OK only closes.
  scene_->addChild(dialog);
  tap(CGPoint{150, 50});
  EXPECT_EQ(dialog->parent(), nullptr);
}

TEST_F(CFDialogTest, TheDialogSwallowsEveryTouchWhileItIsUpAndOnlyThen) {
  start(Idiom::Pad);
  vxtest::TouchCounterLayer* behind = probe();
  auto owner = make<Owner>();
  // Made and never shown: it takes nothing.
  auto unshown = CFDialog::create(owner.get(), 0);
  tap(CGPoint{900, 700});
  // The touch got through although a dialog exists: swallowing begins with entering the scene, not
  // with creation.
  EXPECT_EQ(behind->touches, 1);

  auto dialog = CFDialog::create(owner.get(), 0);
  scene_->addChild(dialog);
  // One entry only, although the unshown dialog has the same owner: being created does not notify
  // the delegate.
  EXPECT_EQ(owner->log, (std::vector<std::string>{"enter"}));
  tap(CGPoint{900, 700});  // far from the dialog too
  tap(CGPoint{10, 10});
  EXPECT_EQ(behind->touches, 1);
  // Its owner's buttons in its menu still work.
  int pressed = 0;
  auto item = VxMenuItem::itemWithBlock([&pressed](platform::Object*) { ++pressed; });
  item->setContentSize(CGSize{40, 40});
  item->setPosition(CGPoint{100, 100});
  dialog->menu()->addChild(item);
  tap(CGPoint{100, 100});
  EXPECT_EQ(pressed, 1);
  // A touch that a button in the menu uses is also kept from the handler behind.
  EXPECT_EQ(behind->touches, 1);

  dialog->removeFromParentAndCleanup(true);
  tap(CGPoint{900, 700});
  EXPECT_EQ(behind->touches, 2);
  // Back on the scene, it swallows again.
  scene_->addChild(dialog);
  tap(CGPoint{900, 700});
  EXPECT_EQ(behind->touches, 2);
  // The delegate was let go when the dialog left: it is not told again.
  EXPECT_EQ(owner->log.size(), 1u);
}

TEST_F(CFDialogTest, FirstFormFramesByKindAndDevice) {
  struct Case {
    Idiom idiom;
    int kind;
    CGSize size;
  };
  // For kinds 0 and 1 the phone size is half the pad size, 592 x 298 against 296 x 149. Kind 5
  // does not follow that rule.
  const Case cases[] = {
      {Idiom::Pad, 1, {592, 298}},   {Idiom::Phone, 1, {296, 149}}, {Idiom::Pad, 0, {600, 300}},
      {Idiom::Phone, 0, {300, 150}}, {Idiom::Pad, 5, {1024, 768}},  {Idiom::Phone, 5, {480, 320}},
  };
  for (const Case& c : cases) {
    // The size depends on the device, so the fixture is started anew before each dialog is
    // created.
    start(c.idiom);
    auto dialog = CFDialog::create(nullptr, c.kind);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->contentSize(), c.size) << c.kind;
    ASSERT_NE(dialog->menu(), nullptr);
    EXPECT_EQ(dialog->menu()->zOrder(), INT_MAX);
    EXPECT_EQ(dialog->menu()->position(), (CGPoint{0, 0}));
    if (c.kind == 0 || c.kind == 1) {
      // The frame at the centre.
      auto* frame = dynamic_cast<VxNode*>(dialog->children()->objectAtIndex(dialog->children()->count() - 1));
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->position(), (CGPoint{c.size.width / 2, c.size.height / 2}));
    }
  }
}

TEST_F(CFDialogTest, ACentredDialogInAMovedParentEndsCentredOnTheScreen) {
  start(Idiom::Pad);
  auto parent = VxNode::node();
  parent->setPosition(CGPoint{130, -40});
  scene_->addChild(parent);
  auto dialog = CFDialog::create(nullptr, 0);
  dialog->setIsCenterPoint(true);
  // A position that must not survive: entering the parent replaces it. To reach (212, 234) on the
  // screen under a parent at (130, -40), the dialog's own position has to become (82, 274).
  dialog->setPosition(CGPoint{5, 5});
  parent->addChild(dialog);
  const CGPoint world = parent->convertToWorldSpace(dialog->position());
  EXPECT_EQ(world, (CGPoint{212, 234}));  // (1024 - 600) / 2, (768 - 300) / 2
}

TEST_F(CFDialogTest, TheDelegateIsNotHeldAndIsForgottenOnExit) {
  start(Idiom::Pad);
  auto owner = make<Owner>();
  auto dialog = CFDialog::create(owner.get(), 2);
  EXPECT_EQ(dialog->delegate(), owner.get());
  // The count is still the one reference held by this test, so the dialog does not keep its
  // delegate alive.
  EXPECT_EQ(owner->retainCount(), 1u);
  scene_->addChild(dialog);
  dialog->removeFromParentAndCleanup(true);
  EXPECT_EQ(dialog->delegate(), nullptr);
  // A delegate gone before the dialog enters is not told.
  auto later = CFDialog::create(make<Owner>().get(), 2);
  scene_->addChild(later);
  EXPECT_EQ(later->delegate(), nullptr);
}

// The tips box.

class TipsBoxTest : public CFDialogTest {};

TEST_F(TipsBoxTest, BoxesFitTheirTextAndWrapLongOnes) {
  start(Idiom::Pad);
  const std::string shortText = "Not enough";
  const std::string longText =
      "A notice long enough to need more than two lines of three hundred points when it is written out";
  // Both texts are first measured on a single line, so the expected sizes follow the font of the
  // machine and are not fixed numbers.
  const CGSize shortLine = VxLabelTTF::labelWithString(shortText, TipsBox::kFontName, 16)->contentSize();
  const CGSize longLine = VxLabelTTF::labelWithString(longText, TipsBox::kFontName, 16)->contentSize();
  ASSERT_LT(shortLine.width, 300);
  ASSERT_GE(longLine.width, 600);  // three lines or more
  const float lines = static_cast<float>(static_cast<int>(longLine.width / 300 + 1));

  struct Case {
    std::string text;
    float w, h;
    CGSize box;
    CGPoint label;
  };
  // A width and height of 0 let the box fit its text plus 50 each way. Long text wraps at 300,
  // giving a box 350 wide with its label 25 in from the lower left corner. A given size is used as
  // it is, with the label at its centre: 200 x 80 puts it at (100, 40).
  const Case cases[] = {
      {shortText,
       0,
       0,
       {shortLine.width + 50, shortLine.height + 50},
       {(shortLine.width + 50) / 2, (shortLine.height + 50) / 2}},
      {longText, 0, 0, {350, longLine.height * lines + 50}, {25, 25}},
      {longText, 200, 80, {200, 80}, {100, 40}},
  };
  for (const Case& c : cases) {
    auto box = TipsBox::createWithString(c.text, c.w, c.h);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->contentSize(), c.box) << c.text;
    ASSERT_NE(box->tipsLabel(), nullptr);
    EXPECT_EQ(box->tipsLabel()->position(), c.label);
    EXPECT_EQ(box->tipsLabel()->color(), (_vxColor3B{237, 226, 207}));
    // On the window layer, centred on the screen.
    EXPECT_EQ(box->parent(), Window::shared());
    EXPECT_EQ(box->zOrder(), TipsBox::kZ);
    EXPECT_EQ(box->position(), (CGPoint{512 - c.box.width / 2, 384 - c.box.height / 2}));
  }
  auto wrapped = TipsBox::createWithString(longText, 0, 0);
  EXPECT_EQ(wrapped->tipsLabel()->dimensions(), (CGSize{300, longLine.height * lines}));
  EXPECT_EQ(wrapped->tipsLabel()->anchorPoint(), (CGPoint{0, 0}));
  // The default text.
  auto missing = TipsBox::create();
  EXPECT_EQ(missing->tipsLabel()->string(), gameui::localizedText("tips_box_no_material"));
  // Comparing with the lookup alone would also pass if the lookup handed back the bare key, so
  // this makes sure that a real text exists.
  EXPECT_NE(missing->tipsLabel()->string(), "tips_box_no_material");
}

TEST_F(TipsBoxTest, BoxesRiseAndRemoveThemselves) {
  start(Idiom::Pad);
  auto plain = TipsBox::createWithString("Saved");
  auto rich = TipsBox::showMessage(std::string("Saved"), CGPoint{300, 200});
  // Having no message still yields a box, and it has to remove itself like the others.
  auto empty = TipsBox::showMessage(std::nullopt);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(rich, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(rich->parent(), Window::shared());
  EXPECT_EQ(rich->zOrder(), TipsBox::kZ);
  const CGPoint plainStart = plain->position();
  const CGPoint richStart = rich->position();
  // Centred on the point given.
  EXPECT_EQ(richStart.x + rich->contentSize().width / 2, 300);
  EXPECT_EQ(richStart.y + rich->contentSize().height / 2, 200);
  EXPECT_GT(rich->contentSize().width, 0);
  advance(1.0);
  EXPECT_GT(plain->position().y, plainStart.y + 100);
  EXPECT_NE(plain->parent(), nullptr);
  advance(0.25);  // 1.25 s: the plain box has risen its 150 points and gone
  EXPECT_EQ(plain->parent(), nullptr);
  // The test's own reference keeps the box alive after it has left the window, so its final
  // position can still be read.
  EXPECT_EQ(plain->position().y, plainStart.y + 150);
  EXPECT_NE(rich->parent(), nullptr);
  // At 1.55 s in all the second box is gone too. It was still up at 1.25 s, so it outlasts the
  // plain one although it rises less, 130 points against 150.
  advance(0.3);
  EXPECT_EQ(rich->parent(), nullptr);
  EXPECT_EQ(rich->position().y, richStart.y + 130);
  EXPECT_EQ(empty->parent(), nullptr);
}

}  // namespace
