/*
 * Draws wrapped text in a label of measured height, scrolls it so that its end shows, and puts the
 * caret after the last line. Changes of frame, text, text colour or editing state end in
 * refreshLabel, which works everything out again from the stored fields. A tap makes the view the
 * text responder; typed text and the return key then pass through replace, which asks the delegate
 * before the change and tells it afterwards. Edits finish in endEditing, whose flag says whether
 * the delegate hears of it.
 */
#include "ui/VxTextView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxTouch.h"
#include "platform/text/FontRasterizer.h"
#include "ui/textEditing.h"

namespace {

constexpr _vxColor3B kTextViewMarkedColour{150, 150, 255};
constexpr float kTextViewInset = 4;

// The view's inside: its text is clipped there.
class TextViewClip : public gameui::textediting::BoxClip {};

}  // namespace

Ref<VxTextView> VxTextView::viewWithFrame(const CGRect& frame) {
  auto view = makeNode<VxTextView>();
  if (view) view->setFrame(frame);
  return view;
}

bool VxTextView::init() {
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0})) return false;
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint(CGPoint{0, 1});
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  addClipAndCaret(makeNode<TextViewClip>(), CGPoint{0, 1}, textColor_);
  return true;
}

void VxTextView::setFrame(const CGRect& frame) { setFrame(frame, 0); }

// Only the position slides; the size and the text layout take their final values at once. Stopping
// the actions first keeps an earlier slide from pulling the view back to its old target, and a
// slide interrupted halfway continues from where it stood. A view that is not running goes
// straight to its place.
void VxTextView::setFrame(const CGRect& frame, float duration) {
  frame_ = frame;
  stopAllActions();
  const CGPoint from = position();
  layout();
  if (duration > 0 && isRunning()) {
    const CGPoint to = position();
    setPosition(from);
    runAction(VxMoveTo::actionWithDuration(duration, to));
  }
}

void VxTextView::setTextColor(_vxColor3B colour) {
  textColor_ = colour;
  refreshLabel();
}

void VxTextView::setBackgroundColor(_vxColor4B colour) {
  setColor(_vxColor3B{colour.r, colour.g, colour.b});
  setOpacity(colour.a);
}

VxTextViewDelegate* VxTextView::delegate() const {
  return dynamic_cast<VxTextViewDelegate*>(delegate_.lock().get());
}

void VxTextView::layout() {
  placeAtFrame();
  refreshLabel();
}

void VxTextView::refreshLabel() {
  if (!label_ || !clip_) return;
  const std::string shown = text_ + marked_;
  // At least 1, so that measuring and the label always get a positive width to wrap at.
  const float inside = std::max(frame_.size.width - 2 * kTextViewInset, 1.0f);
  const float insideHeight = std::max(frame_.size.height - 2 * kTextViewInset, 0.0f);
  // The height the text takes wrapped at the inside width.
  float textHeight = 0;
  float lastLineWidth = 0;
  // Measured at the size the label draws at: on a phone the label raises a
  // small size to the readable minimum, and a box measured at the size asked
  // for cut the lines that no longer fitted.
  const float drawnSize = label_->fontSize() > 0 ? label_->fontSize() : fontSize_;
  if (!shown.empty()) {
    platform::TextStyle style;
    style.fontName = fontName_;
    style.fontSize = drawnSize;
    // When measuring fails the height stays 0: the label then gets a box 1 high and nothing
    // scrolls.
    if (auto size = platform::FontRasterizer::shared().measure(shown, style, {inside, 0})) {
      textHeight = size->height;
    }
    // The caret follows the last line: measure it alone.
    const std::size_t lineStart = shown.rfind('\n');
    const std::string last = lineStart == std::string::npos ? shown : shown.substr(lineStart + 1);
    if (!last.empty()) {
      if (auto size = platform::FontRasterizer::shared().measure(last, style, {inside, 0})) {
        // A last paragraph taller than 1.6 times the font size has wrapped, and the width of its
        // final row is not known, so the caret goes to the right edge. At size 16 the limit is
        // 25.6: one row of about 19 stays below it, two rows of about 38 do not.
        lastLineWidth = size->height > drawnSize * 1.6f ? inside : size->width;
      }
    }
  }
  // A label keeps its last picture when it cannot draw a text (an empty one):
  // an empty view shows no label at all.
  label_->setVisible(!shown.empty());
  if (!shown.empty()) {
    label_->setDimensions(CGSize{inside, std::max(textHeight, 1.0f)});
    label_->setHorizontalAlignment(0);
    label_->setString(shown);
  }
  label_->setColor(marked_.empty() ? textColor_ : kTextViewMarkedColour);
  // A text taller than the inside scrolls up so that its end shows.
  const float scroll = std::max(textHeight - insideHeight, 0.0f);
  clip_->setContentSize(CGSize{inside, insideHeight});
  clip_->setPosition(CGPoint{kTextViewInset, kTextViewInset});
  // The label hangs from its top edge, with y upward. In a view 100 high the inside is 92; a text
  // 120 high scrolls by 28, which puts its top at 120 and its bottom at 0, the clip's lower edge.
  label_->setPosition(CGPoint{0, insideHeight + scroll});
  if (caret_) {
    const float lineHeight = std::max(drawnSize * 1.2f, 2.0f);
    const float endsAt = shown.empty() ? 0 : std::min(textHeight, insideHeight);
    const bool newLine = !shown.empty() && shown.back() == '\n';
    // The top edge of the caret's row. With the inside of 92 full and a font size of 16, it is 4 +
    // 92 - (92 - 19.2) = 23.2, so the caret stands from 4 to 23.2. After a trailing line break the
    // caret goes one row lower, at the left inset; if the inside is full, top is 4 and the caret
    // is cut to that height.
    const float top =
        kTextViewInset + insideHeight - (newLine ? endsAt : std::max(endsAt - lineHeight, 0.0f));
    const float x =
        newLine ? kTextViewInset : std::min(kTextViewInset + lastLineWidth + 1, frame_.size.width - 2);
    caret_->setContentSize(CGSize{2, std::min(lineHeight, std::max(top, 1.0f))});
    caret_->setPosition(CGPoint{x, std::max(top - lineHeight, 0.0f)});
    caret_->setVisible(editing_);
  }
}

void VxTextView::removeFromSuperview() {
  Ref<VxTextView> keep(this);
  // Ends the edit silently before the view leaves; otherwise onExit would end it and tell the
  // delegate.
  endEditing(false);
  if (parent()) removeFromParentAndCleanup(true);
}

bool VxTextView::becomeFirstResponder() {
  VxGLView* view = glView();
  if (!view || !parent()) return false;
  // Already editing: the delegate is not told of a second beginning.
  if (editing_) return true;
  Ref<VxTextView> keep(this);
  view->setTextResponder(this);
  editing_ = true;
  refreshLabel();
  // Told last, when the state is complete. The callback may end the edit or remove the view; the
  // result is still true.
  if (VxTextViewDelegate* target = delegate()) target->textViewDidBeginEditing(this);
  return true;
}

bool VxTextView::resignFirstResponder() {
  endEditing(true);
  return true;
}

void VxTextView::endEditing(bool tell) {
  if (!editing_) return;
  Ref<VxTextView> keep(this);
  dropKeyboard();
  // Marked text is dropped before the delegate is told, so it finds only committed text.
  marked_.clear();
  refreshLabel();
  if (!tell) return;
  if (VxTextViewDelegate* target = delegate()) target->textViewDidEndEditing(this);
}

void VxTextView::endEditingElsewhere() { endEditing(true); }

void VxTextView::replace(NSRange range, const std::string& replacement) {
  if (!clampRange(range)) return;
  if (VxTextViewDelegate* target = delegate(); target && !target->textView(this, range, replacement)) return;
  text_.replace(range.location, range.length, replacement);
  refreshLabel();
  // Looked up again, since the delegate asked above may be gone by now.
  if (VxTextViewDelegate* target = delegate()) target->textViewDidChange(this);
}

// An insertion at the end of the committed text: for "ab" the range is {2, 0}. The delegate can
// refuse it like any other change.
void VxTextView::returnKey() { replace(NSRange{text_.size(), 0}, "\n"); }

bool VxTextView::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || !isRunning()) return false;
  // A hidden parent hides the view even when its own flag says visible, so the whole chain is
  // checked before the touch is claimed.
  for (const VxNode* node = this; node; node = node->parent()) {
    if (!node->visible()) return false;
  }
  return containsPoint(touch->locationInGL());
}

void VxTextView::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  // Tested again at the end: a finger that slides off before lifting does not start an edit.
  if (touch && containsPoint(touch->locationInGL())) becomeFirstResponder();
}

void VxTextView::onExit() {
  endEditing(true);
  VxLayerColor::onExit();
}
