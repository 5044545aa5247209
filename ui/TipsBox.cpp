/*
 * Puts a text box on the shared window, moves it upward and removes it when the movement ends. The
 * content is either rich text, built by initWithMessage, or a plain label, built by
 * initWithString. Both set the content size before the position, because centring subtracts half
 * of that size. Both also start rise, whose last step calls actionDone.
 */
#include "ui/TipsBox.h"

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace gameui {

Ref<TipsBox> TipsBox::create() { return createWithString(localizedText("tips_box_no_material"), 0, 0); }

Ref<TipsBox> TipsBox::createWithString(const std::string& text) { return createWithString(text, 0, 0); }

Ref<TipsBox> TipsBox::createWithString(const std::string& text, float width, float height) {
  auto box = make<TipsBox>();
  return box->initWithString(text, width, height) ? box : nullptr;
}

Ref<TipsBox> TipsBox::showMessage(const std::optional<std::string>& markup) {
  const CGSize window = windowSize();
  return showMessage(markup, CGPoint{window.width / 2, window.height / 2});
}

Ref<TipsBox> TipsBox::showMessage(const std::optional<std::string>& markup, CGPoint position) {
  auto box = make<TipsBox>();
  return box->initWithMessage(markup, position) ? box : nullptr;
}

// The callback follows the move in the sequence, so `seconds` is also how long the box lasts
// before it is removed.
void TipsBox::rise(float seconds, CGPoint by) {
  runAction(VxSequence::actions(VxEaseOut::actionWithAction(VxMoveBy::actionWithDuration(seconds, by), 2.0f),
                                VxCallFunc::actionWithTarget(this, VX_SEL(TipsBox::actionDone))));
}

void TipsBox::putOnWindow() {
  if (Window* window = Window::shared()) window->addChild(Ref<VxNode>(this), kZ);
}

bool TipsBox::initWithMessage(const std::optional<std::string>& markup, CGPoint position) {
  if (!VxLayerColor::init()) return false;
  // Null markup becomes an empty string, since StringSprite lays nothing out without a value. Off
  // a pad it halves these sizes: the width 400 becomes 200 and the row height 20 becomes 10.
  auto text = StringSprite::create(markup.value_or(""), kFontName, "#EEE4D0", CGSize{400, 0},
                                   static_cast<int>(kFontSize), 20, true);
  if (text) {
    text->setAnchorPoint(CGPoint{0, 0});
    setContentSize(text->contentSize());
    addChild(text);
  } else {
    setContentSize(CGSize{0, 0});
  }
  rise(1.5f, CGPoint{0, 130});
  const CGSize size = contentSize();
  setPosition(CGPoint{position.x - size.width / 2, position.y - size.height / 2});
  putOnWindow();
  return true;
}

bool TipsBox::initWithString(const std::string& text, float width, float height) {
  if (!VxLayerColor::init()) return false;
  tipsLabel_ = VxLabelTTF::labelWithString(text, kFontName, kFontSize);
  if (!tipsLabel_) return false;
  // Only two zeros size the box from its text; with one nonzero value both are used as given.
  if (width == 0 && height == 0) {
    const CGSize line = tipsLabel_->contentSize();
    if (line.width >= kWrapWidth) {
      // Whole lines enough for the text at 300 points a line.
      const float lines = static_cast<float>(static_cast<int>(line.width / kWrapWidth + 1));
      // A 700-point line gives 700 / 300 + 1 = 3.33, cut to 3 lines; exactly 300 points gives 2.
      const float textHeight = line.height * lines;
      tipsLabel_ = VxLabelTTF::labelWithString(text, kFontName, kFontSize, CGSize{kWrapWidth, textHeight}, 0);
      if (!tipsLabel_) return false;
      tipsLabel_->setAnchorPoint(CGPoint{0, 0});
      tipsLabel_->setPosition(CGPoint{25, 25});
      setContentSize(CGSize{kWrapWidth + 50, textHeight + 50});
    } else {
      // A margin of 25 points on each side: a 100 x 20 line makes a 150 x 70 box with the label at
      // 75, 35.
      setContentSize(CGSize{line.width + 50, line.height + 50});
      tipsLabel_->setPosition(CGPoint{(line.width + 50) / 2, (line.height + 50) / 2});
    }
  } else {
    tipsLabel_->setPosition(CGPoint{width / 2, height / 2});
    setContentSize(CGSize{width, height});
  }
  tipsLabel_->setColor(_vxColor3B{237, 226, 207});
  addChild(tipsLabel_);
  rise(1.2f, CGPoint{0, 150});
  const CGSize window = windowSize();
  const CGSize size = contentSize();
  setPosition(CGPoint{window.width / 2 - size.width / 2, window.height / 2 - size.height / 2});
  putOnWindow();
  return true;
}

void TipsBox::actionDone() {
  // The parent may hold the last reference, so this one keeps the box alive until the method
  // returns.
  Ref<TipsBox> self(this);
  removeFromParentAndCleanup(true);
}

}  // namespace gameui
